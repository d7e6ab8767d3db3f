#include "clients/obcreate/OBCreate.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "clients/obcreate/OBImporterCallable.h"
#include "framework/FileTools.h"

namespace kestrion {

namespace {

// The ".pgn" files of the directory, by name, so that repeated runs report in the same order.
std::vector<std::filesystem::path> listGameFiles(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        throw OBCreateException("Source directory not found: " + directory.string());
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().filename().string().ends_with(".pgn")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void writeBook(const std::set<std::string>& lines, const std::filesystem::path& bookFile) {
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\n");
    // A failed run leaves the old book intact.
    try {
        FileTools::replaceFile(bookFile, text);
    } catch (const std::exception&) {
        throw OBCreateException("Cannot write book file " + bookFile.string());
    }
}

}  // namespace

std::size_t OBCreate::createBook(const std::filesystem::path& sourceDirectory,
                                 const std::filesystem::path& bookFile, std::ostream& out) {
    const std::vector<std::filesystem::path> files = listGameFiles(sourceDirectory);
    if (files.empty()) {
        // An empty book would silently replace the one the engine plays from.
        throw OBCreateException("No .pgn files in " + sourceDirectory.string());
    }

    std::mutex outMutex;
    const auto report = [&](const std::string& line) {
        std::lock_guard lock(outMutex);
        out << line << '\n';
    };

    // Tasks in submission order; the workers take the next one in turn, which makes the
    // vector the pool's first-in first-out queue.
    std::vector<std::packaged_task<OBImporterResult()>> tasks;
    std::vector<std::future<OBImporterResult>> results;
    for (const auto& file : files) {
        tasks.emplace_back(
            [callable = OBImporterCallable(file, report)]() mutable { return callable.call(); });
        results.push_back(tasks.back().get_future());
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::set<std::string> lines;
    int skipped = 0;
    {
        std::vector<std::jthread> workers;
        for (int i = 0; i < WORKER_THREADS; ++i) {
            workers.emplace_back([&] {
                for (std::size_t t; !failed && (t = next++) < tasks.size();) tasks[t]();
            });
        }
        try {
            for (auto& result : results) {
                const OBImporterResult r = result.get();
                lines.insert(r.getOpenings().begin(), r.getOpenings().end());
                skipped += r.getSkippedGames();
            }
        } catch (...) {
            // The workers take no further file; those they are reading are joined here.
            failed = true;
            throw;
        }
    }

    if (lines.empty()) {
        // Nothing was read: replacing the book would leave the engine without one.
        throw OBCreateException("No opening line read from the games in " +
                                sourceDirectory.string() + "; the book file is left as it was");
    }
    writeBook(lines, bookFile);
    if (skipped > 0) out << "Games skipped: " << skipped << '\n';
    out << "Openings written: " << lines.size() << '\n';
    return lines.size();
}

std::string OBCreate::usage() {
    return std::string(
               "usage: obcreate DIRECTORY [BOOK_FILE]\n"
               "\n"
               "Makes the engine's opening book from the .pgn files of DIRECTORY: the first\n"
               "seven moves of every game from the start position, sorted, without duplicates,\n"
               "written to BOOK_FILE (default ") +
           BOOK_FILE +
           ").\n"
           "\n"
           "  --help, -h   this text\n"
           "  --version    the program's name and version\n";
}

int OBCreate::main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << usage();
            return 0;
        }
        if (arg == "--version") {
            std::cout << "obcreate (Kestrion) " << KESTRION_VERSION << "\n";
            return 0;
        }
    }
    // A directory whose name starts with a dash is still reachable as ./-name.
    const auto option = std::find_if(args.begin(), args.end(),
                                     [](const std::string& arg) { return arg.starts_with("-"); });
    std::string refusal;
    if (option != args.end()) {
        refusal = "unknown option \"" + *option + "\"\n";
    } else if (args.size() > 2) {
        refusal = "too many arguments\n";
    }
    if (args.empty() || !refusal.empty()) {
        std::cerr << (refusal.empty() ? "" : "obcreate: " + refusal) << usage();
        return 2;
    }
    try {
        createBook(args[0], args.size() == 2 ? args[1] : BOOK_FILE, std::cout);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "obcreate: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace kestrion
