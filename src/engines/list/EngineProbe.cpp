#include "engines/list/EngineProbe.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <set>
#include <sstream>
#include <thread>

#include "engines/external/EngineProcess.h"
#include "engines/external/UciEngine.h"
#include "engines/external/XBoardEngineLines.h"

namespace kestrion {

namespace {

using Clock = std::chrono::steady_clock;
namespace Lines = XBoardEngineLines;

// A program that answered the probe is asked to quit and has this long before it is ended.
constexpr std::chrono::milliseconds PROBE_QUIT_GRACE{300};

bool probeUci(const std::filesystem::path& program, std::chrono::milliseconds limit,
              EngineProbeResult& result, std::string& failure) {
    try {
        UciEngine engine(program, {}, limit);
        engine.start();
        result.protocol = OutsideEngine::Protocol::UCI;
        result.name = engine.getEngineName();
        result.options = engine.getOptions();
        return true;
    } catch (const std::exception& e) {
        failure = std::string("UCI: ") + e.what();
        return false;
    }
}

// Reads feature lines until done=1 or the deadline; whether any came.
bool readFeatures(EngineProcess& process, Clock::time_point deadline, Lines::Features& features) {
    bool sawFeature = false;
    while (features.done != std::optional<bool>(true)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        const EngineProcess::ReadResult read = process.readLine(left);
        if (read.status == EngineProcess::ReadStatus::CLOSED) break;
        if (read.status == EngineProcess::ReadStatus::TIMEOUT) continue;
        const Lines::Line line = Lines::read(read.line);
        if (line.kind != Lines::Kind::FEATURE) continue;
        sawFeature = true;
        std::vector<std::string> answers;
        features.apply(line, answers);
        for (const std::string& answer : answers) process.writeLine(answer);
    }
    return sawFeature;
}

bool probeXBoard(const std::filesystem::path& program, std::chrono::milliseconds limit,
                 EngineProbeResult& result, std::string& failure) {
    EngineProcess process;
    try {
        const Clock::time_point deadline = Clock::now() + limit;
        process.start(program, {});
        process.writeLine("xboard");
        process.writeLine("protover 2");
        Lines::Features features;
        const bool found = readFeatures(process, deadline, features);
        if (found) {
            result.protocol = OutsideEngine::Protocol::XBOARD;
            if (!features.myName.empty()) result.name = features.myName;
            result.options = features.options;
            process.writeLine("quit");
        } else {
            failure = "XBoard: no feature line within " + std::to_string(limit.count()) + " ms";
        }
    } catch (const std::exception& e) {
        failure = std::string("XBoard: ") + e.what();
    }
    process.stop(result.protocol ? PROBE_QUIT_GRACE : std::chrono::milliseconds(0));
    return result.protocol.has_value();
}

bool isExecutableFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

// The programs to probe, each once however it is reached.
std::vector<std::filesystem::path> candidates(const std::vector<std::filesystem::path>& dirs) {
    std::vector<std::filesystem::path> found;
    std::set<std::filesystem::path> seen;
    for (const std::filesystem::path& dir : dirs) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
             it.increment(error)) {
            if (isExecutableFile(it->path())) files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            const std::filesystem::path real = std::filesystem::weakly_canonical(file, error);
            if (seen.insert(error ? file : real).second) found.push_back(file);
        }
    }
    return found;
}

}  // namespace

OutsideEngine EngineProbeResult::toOutsideEngine() const {
    OutsideEngine engine;
    engine.name = name;
    engine.protocol = protocol.value_or(OutsideEngine::Protocol::UCI);
    engine.command = program;
    return engine;
}

EngineProbeResult probeEngine(const std::filesystem::path& program,
                              std::chrono::milliseconds timeLimit) {
    EngineProbeResult result;
    result.program = program;
    result.name = program.filename().string();
    std::string uciFailure;
    std::string xboardFailure;
    if (probeUci(program, timeLimit, result, uciFailure)) return result;
    if (probeXBoard(program, timeLimit, result, xboardFailure)) return result;
    result.failure = uciFailure + "; " + xboardFailure;
    return result;
}

std::vector<std::filesystem::path> defaultEngineDirectories() {
    std::vector<std::filesystem::path> dirs;
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        std::istringstream entries(path);
        for (std::string entry; std::getline(entries, entry, ':');) {
            // An empty or relative entry names a directory that depends on where we run. The
            // system's administration directories are never scanned: a probe starts every
            // program it finds, and there a program started without arguments may halt or
            // reboot the machine.
            if (entry.empty() || entry.front() != '/') continue;
            const std::filesystem::path dir = std::filesystem::path(entry).lexically_normal();
            const std::filesystem::path last =
                dir.has_filename() ? dir.filename() : dir.parent_path().filename();
            if (last == "sbin") continue;
            dirs.emplace_back(entry);
        }
    }
    if (std::find(dirs.begin(), dirs.end(), "/usr/games") == dirs.end())
        dirs.emplace_back("/usr/games");
    return dirs;
}

std::vector<EngineProbeResult> discoverEngines(const std::vector<std::filesystem::path>& dirs,
                                               std::chrono::milliseconds timeLimit,
                                               int parallelism) {
    const std::vector<std::filesystem::path> programs = candidates(dirs);
    std::vector<EngineProbeResult> results(programs.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < programs.size(); i = next++)
            results[i] = probeEngine(programs[i], timeLimit);
    };
    std::vector<std::thread> workers;
    const std::size_t count = std::min<std::size_t>(std::max(parallelism, 1), programs.size());
    for (std::size_t i = 0; i < count; ++i) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    std::erase_if(results, [](const EngineProbeResult& r) { return !r.isEngine(); });
    return results;
}

}  // namespace kestrion
