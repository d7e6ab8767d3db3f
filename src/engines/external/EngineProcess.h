#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrion {

// An engine program running in a process of its own, spoken to in lines on its standard input
// and output; its standard error goes to /dev/null. The program is started directly, never
// through a shell, so its arguments reach it exactly as given. It runs in a process group of its
// own, so that ending it also ends whatever it started. Every wait is bounded by a timeout.
//
// Thread rules: one thread at a time calls readLine and one thread at a time calls writeLine
// (they may be two different threads); stop, waitForExit, isRunning and exitStatus may be
// called from any thread, also while another thread waits in readLine (that call then reports
// CLOSED). setLineObserver and start come before everything else; the destructor runs when no
// other call is under way, and ends a process still running as stop(0ms) would.
class EngineProcess {
public:
    // A line longer than this is cut here and the rest of it dropped, so that an engine that
    // floods us with one endless line cannot take our memory.
    static constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;
    // How long stop waits after SIGTERM before it sends SIGKILL.
    static constexpr std::chrono::milliseconds TERM_WAIT{200};
    static constexpr std::chrono::milliseconds WRITE_TIMEOUT{2000};

    enum class ReadStatus { LINE, TIMEOUT, CLOSED };
    // What readLine found: a line (without its "\n" or "\r\n"), nothing within the timeout, or
    // the end of the engine's output.
    struct ReadResult {
        ReadStatus status = ReadStatus::TIMEOUT;
        std::string line;
    };

    // How the process ended: its exit code, or the signal that ended it.
    struct ExitStatus {
        bool signalled = false;
        int code = 0;  // the exit code, or the signal number when signalled
        std::string describe() const;
    };

    enum class Direction { IN, OUT };
    // Told of every line read from the engine (IN) and written to it (OUT), on the thread that
    // reads or writes it; meant for the log.
    using LineObserver = std::function<void(Direction, const std::string&)>;

    EngineProcess() = default;
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    void setLineObserver(LineObserver observer) { observer_ = std::move(observer); }

    // Starts `program` (a path, not searched for on PATH; a relative one is taken from our own
    // working directory) with `arguments` as its argv[1...], in `workingDirectory` (ours when
    // empty). Throws EngineProcessException naming the program and the reason when it cannot be
    // executed; no process is left behind then.
    void start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& workingDirectory = {});

    // Writes `text` and a "\n". Throws EngineProcessException when the engine no longer reads
    // its input (it has ended) or does not take the line within `timeout`; std::invalid_argument
    // when `text` holds a line break, which would smuggle in a second line.
    void writeLine(const std::string& text, std::chrono::milliseconds timeout = WRITE_TIMEOUT);

    // The next line of the engine's output, waiting at most `timeout` for it. A last line without
    // its "\n" comes before CLOSED.
    ReadResult readLine(std::chrono::milliseconds timeout);

    // Ends the process: waits up to `grace` for it to exit by itself (after "quit"), then sends
    // SIGTERM to its group, after TERM_WAIT SIGKILL, and collects its exit status, so neither
    // the process nor anything else in its group is left. Does nothing when it has already been
    // stopped or never started.
    void stop(std::chrono::milliseconds grace);

    // Waits up to `timeout` for the process to exit; true when it has. Leaves it to stop to
    // collect the process, so that its group cannot be taken over by another process until
    // then.
    bool waitForExit(std::chrono::milliseconds timeout);

    bool isRunning();
    // How the process ended; no value while it runs or when it was never started.
    std::optional<ExitStatus> exitStatus();
    pid_t pid() const { return pid_; }

private:
    std::optional<ReadResult> takeBufferedLine();
    ReadResult deliver(std::string line);
    bool hasExited();
    void reap();
    void closeDescriptors();

    LineObserver observer_;
    pid_t pid_ = -1;
    int toEngine_ = -1;    // write end of the engine's standard input
    int fromEngine_ = -1;  // read end of the engine's standard output

    // Reader state (the reading thread only).
    std::string buffer_;
    bool discarding_ = false;  // dropping the rest of a line that was cut
    bool endOfOutput_ = false;

    // Whether the process was collected, and how it ended; guarded by statusMutex_ so that no
    // thread asks about a pid that has already been collected.
    std::mutex statusMutex_;
    bool reaped_ = false;
    std::optional<ExitStatus> exit_;
    std::mutex stopMutex_;
};

}  // namespace kestrion
