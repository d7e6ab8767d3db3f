#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace kestrion {

// The opening book creator: reads every ".pgn" file of a directory on two worker threads,
// merges the opening lines of all games without duplicates, sorts them in byte order and
// writes them, one per line, as the engine's book file.
class OBCreate {
public:
    // Where the engine looks for its book, relative to the working directory.
    static constexpr const char* BOOK_FILE = "resources/engine/opening.data";
    static constexpr int WORKER_THREADS = 2;

    // Builds the book from the files of `sourceDirectory` and writes it to `bookFile`, which it
    // replaces; progress lines and the summary go to `out`. Returns the number of lines
    // written. A missing directory, a directory without game files, games that give no line
    // at all and a file that cannot be read or written are an OBCreateException, and the book
    // file is then left as it was.
    static std::size_t createBook(const std::filesystem::path& sourceDirectory,
                                  const std::filesystem::path& bookFile, std::ostream& out);

    // The tool's entry point: obcreate DIRECTORY [BOOK_FILE], or --help, or --version. A
    // command line it cannot use gets the usage on standard error and status 2, a failed run
    // one line there and status 1.
    static int main(int argc, char** argv);

    // What --help prints.
    static std::string usage();
};

}  // namespace kestrion
