#include "engines/external/EngineProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engines/external/EngineProcessException.h"

namespace kestrion {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the process's exit looks again: short beside any grace period, long
// enough not to spin.
constexpr std::chrono::milliseconds EXIT_POLL_INTERVAL{5};
constexpr std::size_t READ_CHUNK = 4096;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string errnoText(int error) { return std::strerror(error); }

// Milliseconds left until `deadline` as poll() wants them, never negative.
int remainingMillis(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Both ends close-on-exec, so that no other process we start (another engine started at the
// same time on another thread) holds on to them: an engine would otherwise never see the end of
// its input, nor we the end of its output.
void makePipe(int fds[2], const std::string& program) {
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw EngineProcessException("cannot start engine program " + quoted(program) +
                                     ": pipe: " + errnoText(errno));
    }
}

// The child's side of the spawn: the pipes on its standard input and output, /dev/null for its
// standard error, its working directory, and every other descriptor closed.
void prepareFileActions(posix_spawn_file_actions_t& actions, int childIn, int childOut,
                        const std::filesystem::path& workingDirectory) {
    posix_spawn_file_actions_adddup2(&actions, childIn, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childOut, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
}

// A process group of its own, default dispositions for every signal (an ignored SIGPIPE or
// SIGTERM of ours would otherwise be inherited) and no blocked signals.
void prepareAttributes(posix_spawnattr_t& attributes) {
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
}

// Spawns the program; returns 0 and its pid, or the error number of a failed start. glibc's
// posix_spawn reports a failed exec (ENOENT, EACCES, ENOEXEC) as its result and collects the
// child itself, so a program that cannot run leaves no zombie. It never falls back on a shell
// for a file that is no program.
int spawn(pid_t& pid, const std::filesystem::path& program, const std::vector<std::string>& args,
          int childIn, int childOut, const std::filesystem::path& workingDirectory) {
    std::vector<char*> argv;
    std::string argv0 = program.string();
    argv.push_back(argv0.data());
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    prepareFileActions(actions, childIn, childOut, workingDirectory);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    prepareAttributes(attributes);
    int result = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

EngineProcess::ExitStatus statusFromWait(int status) {
    EngineProcess::ExitStatus exit;
    if (WIFSIGNALED(status)) {
        exit.signalled = true;
        exit.code = WTERMSIG(status);
    } else {
        exit.code = WEXITSTATUS(status);
    }
    return exit;
}

// SIGPIPE blocked on this thread for as long as the object lives. A write to an engine that
// has ended then fails with EPIPE instead of killing the whole program; a SIGPIPE that the write
// raised is taken off again before the mask is restored. Blocking it on this thread (a write's
// SIGPIPE goes to the thread that wrote) leaves the program's own signal dispositions alone,
// which a library has no business changing.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeBlock() {
        if (raised_ && !wasPending_) {
            timespec zero{0, 0};
            while (sigtimedwait(&pipeOnly_, nullptr, &zero) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;
    void noteRaised() { raised_ = true; }

private:
    sigset_t pipeOnly_;
    sigset_t previous_;
    bool wasPending_ = false;
    bool raised_ = false;
};

}  // namespace

std::string EngineProcess::ExitStatus::describe() const {
    if (signalled) {
        const char* name = ::sigdescr_np(code);
        return "killed by signal " + std::to_string(code) +
               (name ? " (" + std::string(name) + ")" : "");
    }
    return "exited with code " + std::to_string(code);
}

EngineProcess::~EngineProcess() {
    stop(std::chrono::milliseconds(0));
    closeDescriptors();
}

void EngineProcess::start(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::filesystem::path& workingDirectory) {
    if (pid_ >= 0) {
        throw std::logic_error("engine process already started: " + quoted(program.string()));
    }
    if (program.empty()) throw EngineProcessException("cannot start engine program \"\": no path");
    // The child changes into its working directory before it executes the program, so a
    // relative path is made absolute against ours first.
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(program, ignored);
    int in[2];
    int out[2];
    makePipe(in, program.string());
    try {
        makePipe(out, program.string());
    } catch (...) {
        ::close(in[0]);
        ::close(in[1]);
        throw;
    }
    pid_t pid = -1;
    int error = spawn(pid, absolute, arguments, in[0], out[1], workingDirectory);
    ::close(in[0]);
    ::close(out[1]);
    if (error != 0) {
        ::close(in[1]);
        ::close(out[0]);
        std::string where = workingDirectory.empty()
                                ? ""
                                : " in working directory " + quoted(workingDirectory.string());
        throw EngineProcessException("cannot start engine program " + quoted(program.string()) +
                                     where + ": " + errnoText(error));
    }
    // Our end of its input never blocks: writeLine waits with poll() and a timeout instead.
    ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    toEngine_ = in[1];
    fromEngine_ = out[0];
}

void EngineProcess::writeLine(const std::string& text, std::chrono::milliseconds timeout) {
    if (text.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("a line to an engine holds a line break: " + quoted(text));
    }
    if (toEngine_ < 0)
        throw EngineProcessException("no engine process to write to: " + quoted(text));
    if (observer_) observer_(Direction::OUT, text);
    std::string bytes = text + "\n";
    auto deadline = Clock::now() + timeout;
    SigpipeBlock block;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(toEngine_, bytes.data() + done, bytes.size() - done);
        if (written >= 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EPIPE) {
            block.noteRaised();
            throw EngineProcessException("engine process no longer reads its input, line " +
                                         quoted(text) + " not sent");
        }
        if (errno != EAGAIN) {
            throw EngineProcessException("cannot write line " + quoted(text) +
                                         " to engine process: " + errnoText(errno));
        }
        pollfd ready{toEngine_, POLLOUT, 0};
        if (::poll(&ready, 1, remainingMillis(deadline)) == 0) {
            throw EngineProcessException("engine process does not read its input, line " +
                                         quoted(text) + " timed out");
        }
    }
}

// Takes the next complete line out of the buffer, or the first MAX_LINE_BYTES of one that has
// grown too long (the rest of it is then dropped as it arrives).
std::optional<EngineProcess::ReadResult> EngineProcess::takeBufferedLine() {
    if (discarding_) {
        std::size_t newline = buffer_.find('\n');
        if (newline == std::string::npos) {
            buffer_.clear();
            return std::nullopt;
        }
        buffer_.erase(0, newline + 1);
        discarding_ = false;
    }
    std::size_t newline = buffer_.find('\n');
    if (newline != std::string::npos && newline <= MAX_LINE_BYTES) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return deliver(std::move(line));
    }
    if (buffer_.size() > MAX_LINE_BYTES) {
        std::string line = buffer_.substr(0, MAX_LINE_BYTES);
        buffer_.erase(0, MAX_LINE_BYTES);
        discarding_ = true;
        return deliver(std::move(line));
    }
    return std::nullopt;
}

EngineProcess::ReadResult EngineProcess::deliver(std::string line) {
    if (observer_) observer_(Direction::IN, line);
    return ReadResult{ReadStatus::LINE, std::move(line)};
}

EngineProcess::ReadResult EngineProcess::readLine(std::chrono::milliseconds timeout) {
    if (fromEngine_ < 0) throw EngineProcessException("no engine process to read from");
    auto deadline = Clock::now() + timeout;
    while (true) {
        if (auto line = takeBufferedLine()) return *line;
        if (endOfOutput_) {
            if (buffer_.empty() || discarding_) return ReadResult{ReadStatus::CLOSED, {}};
            return deliver(std::exchange(buffer_, {}));
        }
        pollfd ready{fromEngine_, POLLIN, 0};
        int polled = ::poll(&ready, 1, remainingMillis(deadline));
        if (polled < 0 && errno != EINTR) {
            throw EngineProcessException("cannot read from engine process: " + errnoText(errno));
        }
        if (polled == 0) return ReadResult{ReadStatus::TIMEOUT, {}};
        if (polled < 0) continue;
        char chunk[READ_CHUNK];
        ssize_t got = ::read(fromEngine_, chunk, sizeof chunk);
        if (got > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            endOfOutput_ = true;
        }
    }
}

// Whether the process has exited, without collecting it (WNOWAIT): until stop collects it, its
// pid and its process group id cannot be given to another process.
bool EngineProcess::hasExited() {
    std::lock_guard<std::mutex> lock(statusMutex_);
    if (pid_ < 0 || reaped_) return true;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return true;
    }
    if (info.si_pid == 0) return false;
    ExitStatus exit;
    exit.signalled = info.si_code != CLD_EXITED;
    exit.code = info.si_status;
    exit_ = exit;
    return true;
}

bool EngineProcess::waitForExit(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (!hasExited()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(EXIT_POLL_INTERVAL);
    }
    return true;
}

bool EngineProcess::isRunning() { return !hasExited(); }

std::optional<EngineProcess::ExitStatus> EngineProcess::exitStatus() {
    hasExited();
    std::lock_guard<std::mutex> lock(statusMutex_);
    return exit_;
}

void EngineProcess::stop(std::chrono::milliseconds grace) {
    std::lock_guard<std::mutex> stopping(stopMutex_);
    if (pid_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(statusMutex_);
        if (reaped_) return;
    }
    if (!waitForExit(grace)) {
        ::kill(-pid_, SIGTERM);
        if (!waitForExit(TERM_WAIT)) ::kill(-pid_, SIGKILL);
    }
    reap();
}

// Ends whatever the engine left running in its group (the group id stays reserved while the
// exited engine is not yet collected), then collects the engine.
void EngineProcess::reap() {
    ::kill(-pid_, SIGKILL);
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid_, &status, 0);
    } while (got < 0 && errno == EINTR);
    std::lock_guard<std::mutex> lock(statusMutex_);
    reaped_ = true;
    if (got == pid_) exit_ = statusFromWait(status);
}

void EngineProcess::closeDescriptors() {
    closeIfOpen(toEngine_);
    closeIfOpen(fromEngine_);
}

}  // namespace kestrion
