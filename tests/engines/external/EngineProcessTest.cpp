// An engine program in a process of its own, played by small shell scripts: starting it without
// a shell, lines both ways, timeouts, crashes, floods and ending it. A reader thread waits while
// another thread stops the process, so this runs under ThreadSanitizer too.
// ctest-label: concurrency
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engines/external/EngineProcess.h"
#include "engines/external/EngineProcessException.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using namespace std::chrono_literals;
using Status = EngineProcess::ReadStatus;

// Long enough for a line that is on its way to arrive under the sanitizers; a test only waits
// this long when it fails.
constexpr auto LINE_WAIT = 2000ms;

// Writes an executable /bin/sh script with `body` below `dir`.
std::filesystem::path processScript(const test::TempDir& dir, const std::string& name,
                                    const std::string& body) {
    std::filesystem::path file = dir.path() / name;
    test::writeFile(file, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
}

// Processes of the group `pgid` that have not ended (zombies waiting for whoever adopted them
// have ended: they hold no resources and run no code).
int livingProcessesInGroup(pid_t pgid) {
    int living = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text)) continue;
        std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        long group = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %ld %ld", &state, &parent, &group) == 3 &&
            group == pgid && state != 'Z' && state != 'X') {
            ++living;
        }
    }
    return living;
}

// Waits (bounded) until nothing of the group `pgid` runs any more.
bool groupEnds(pid_t pgid) {
    auto deadline = std::chrono::steady_clock::now() + LINE_WAIT;
    while (livingProcessesInGroup(pgid) > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string nextLine(EngineProcess& process) {
    EngineProcess::ReadResult result = process.readLine(LINE_WAIT);
    EXPECT_EQ(result.status, Status::LINE);
    return result.line;
}

TEST(EngineProcessTest, ProgramsThatCannotRunAreReportedWithPathAndReason) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    test::writeFile(dir.path() / "plain", "#!/bin/sh\necho hello\n");
    test::writeFile(dir.path() / "text", "this is no program\n");
    std::filesystem::permissions(dir.path() / "text", std::filesystem::perms::owner_all);
    std::filesystem::path script = processScript(dir, "fine", "echo hello");
    struct Case {
        const char* name;
        std::filesystem::path program;
        std::filesystem::path workingDirectory;
        std::string reason;
    };
    const Case cases[] = {
        {"missing program", dir.path() / "missing", {}, "No such file or directory"},
        {"a directory", dir.path() / "folder", {}, "Permission denied"},
        {"no execute permission", dir.path() / "plain", {}, "Permission denied"},
        {"executable text, no program", dir.path() / "text", {}, "Exec format error"},
        {"missing working directory", script, dir.path() / "nowhere", "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineProcess process;
        try {
            process.start(c.program, {}, c.workingDirectory);
            ADD_FAILURE() << "started";
        } catch (const EngineProcessException& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("\"" + c.program.string() + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_FALSE(process.isRunning());
        // A failed start leaves no child behind, not even a zombie to collect.
        EXPECT_LE(::waitpid(-1, nullptr, WNOHANG), 0);
    }
}

TEST(EngineProcessTest, ArgumentsReachTheProgramUnchanged) {
    test::TempDir dir;
    std::filesystem::path program =
        processScript(dir, "args", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done");
    const std::vector<std::string> arguments = {"two words", "$HOME", "a;b|c&d>e", "`id`", "$(id)",
                                                "'q'\"",     "*",     "",          "-x"};
    EngineProcess process;
    process.start(program, arguments);
    for (const std::string& argument : arguments) EXPECT_EQ(nextLine(process), argument);
    EXPECT_EQ(process.readLine(LINE_WAIT).status, Status::CLOSED);
}

TEST(EngineProcessTest, LinesGoBothWaysAndAreObserved) {
    test::TempDir dir;
    std::filesystem::path program = processScript(
        dir, "echo", "printf 'one\\r\\n'; while read l; do echo \"got $l\"; done; printf tail");
    EngineProcess process;
    std::vector<std::string> seen;
    process.setLineObserver([&seen](EngineProcess::Direction direction, const std::string& line) {
        seen.push_back((direction == EngineProcess::Direction::IN ? "< " : "> ") + line);
    });
    process.start(program, {}, dir.path());
    EXPECT_EQ(nextLine(process), "one");
    process.writeLine("uci");
    EXPECT_EQ(nextLine(process), "got uci");
    process.writeLine("isready now");
    EXPECT_EQ(nextLine(process), "got isready now");
    EXPECT_THROW(process.writeLine("a\nb"), std::invalid_argument);
    process.stop(0ms);
    EXPECT_EQ(seen, (std::vector<std::string>{"< one", "> uci", "< got uci", "> isready now",
                                              "< got isready now"}));
}

TEST(EngineProcessTest, ALastLineWithoutLineBreakComesBeforeTheEnd) {
    test::TempDir dir;
    EngineProcess process;
    process.start(processScript(dir, "tail", "printf 'bestmove e2e4'"), {});
    EXPECT_EQ(nextLine(process), "bestmove e2e4");
    EXPECT_EQ(process.readLine(LINE_WAIT).status, Status::CLOSED);
}

TEST(EngineProcessTest, ReadingFromASilentEngineTimesOut) {
    test::TempDir dir;
    EngineProcess process;
    process.start(processScript(dir, "silent", "exec sleep 30"), {});
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(process.readLine(200ms).status, Status::TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 200ms);
    EXPECT_TRUE(process.isRunning());
}

TEST(EngineProcessTest, AnEngineThatEndsIsClosedAndSaysHow) {
    struct Case {
        const char* name;
        std::string body;
        bool signalled;
        int code;
    };
    const Case cases[] = {
        {"exit code", "echo bye; exit 3", false, 3},
        {"crash", "echo bye; ulimit -c 0; kill -SEGV $$", true, SIGSEGV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        EngineProcess process;
        process.start(processScript(dir, "ends", c.body), {});
        EXPECT_EQ(nextLine(process), "bye");
        EXPECT_EQ(process.readLine(LINE_WAIT).status, Status::CLOSED);
        ASSERT_TRUE(process.waitForExit(LINE_WAIT));
        EXPECT_FALSE(process.isRunning());
        std::optional<EngineProcess::ExitStatus> status = process.exitStatus();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->signalled, c.signalled) << status->describe();
        EXPECT_EQ(status->code, c.code) << status->describe();
    }
}

TEST(EngineProcessTest, AFloodingEngineCostsBoundedMemoryAndCanBeStopped) {
    struct Case {
        const char* name;
        std::string body;
        std::string firstLine;
    };
    const Case cases[] = {
        {"endless line", "yes x | tr -d '\\n'", std::string(EngineProcess::MAX_LINE_BYTES, 'x')},
        {"endless lines", "exec yes", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        EngineProcess process;
        process.start(processScript(dir, "flood", c.body), {});
        // The endless line is cut at the bound and what follows it is dropped, not kept.
        EXPECT_EQ(nextLine(process), c.firstLine);
        EngineProcess::ReadResult next = process.readLine(100ms);
        if (next.status == Status::LINE) {
            EXPECT_EQ(next.line, "y");
        }
        process.stop(0ms);
        EXPECT_FALSE(process.isRunning());
        EXPECT_TRUE(groupEnds(process.pid()));
    }
}

TEST(EngineProcessTest, StopEndsTheEngineAndItsWholeGroup) {
    struct Case {
        const char* name;
        std::string body;
        bool sendQuit;
        bool signalled;
        int code;
    };
    const Case cases[] = {
        {"quits within the grace", "echo ready; read l; exit 0", true, false, 0},
        {"ended by SIGTERM", "echo ready; sleep 30 & wait", false, true, SIGTERM},
        {"ignores SIGTERM", "trap '' TERM; echo ready; while :; do sleep 1; done", false, true,
         SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        EngineProcess process;
        process.start(processScript(dir, "stop", c.body), {});
        ASSERT_EQ(nextLine(process), "ready");
        if (c.sendQuit) process.writeLine("quit");
        auto before = std::chrono::steady_clock::now();
        process.stop(c.sendQuit ? LINE_WAIT : 0ms);
        EXPECT_LT(std::chrono::steady_clock::now() - before, EngineProcess::TERM_WAIT + 800ms);
        EXPECT_FALSE(process.isRunning());
        std::optional<EngineProcess::ExitStatus> status = process.exitStatus();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->signalled, c.signalled) << status->describe();
        EXPECT_EQ(status->code, c.code) << status->describe();
        EXPECT_EQ(::kill(process.pid(), 0), -1);
        EXPECT_TRUE(groupEnds(process.pid()));
    }
}

TEST(EngineProcessTest, WritingToAnEndedEngineThrowsInsteadOfSigpipe) {
    test::TempDir dir;
    EngineProcess process;
    process.start(processScript(dir, "gone", "exit 0"), {});
    ASSERT_TRUE(process.waitForExit(LINE_WAIT));
    EXPECT_THROW(process.writeLine("position startpos"), EngineProcessException);
    // Still here, and no SIGPIPE is left pending to hit us later.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(EngineProcessTest, StopFromAnotherThreadEndsAWaitingRead) {
    test::TempDir dir;
    EngineProcess process;
    process.start(processScript(dir, "silent", "echo ready; exec sleep 30"), {});
    ASSERT_EQ(nextLine(process), "ready");
    EngineProcess::ReadResult result;
    std::thread reader([&] { result = process.readLine(10s); });
    // Whether the reader is already waiting or not yet, its read ends with the process: CLOSED
    // long before its own timeout.
    auto before = std::chrono::steady_clock::now();
    process.stop(0ms);
    reader.join();
    EXPECT_EQ(result.status, Status::CLOSED);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

}  // namespace
}  // namespace kestrion
