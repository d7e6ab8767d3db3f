// Finding engines among programs: a directory with a UCI engine, an XBoard engine, a program
// that ends at once, one that never answers, and files that are no programs; exactly the two
// engines are found with their names and protocols, and no process is left. Probes run on a
// pool of threads.
// ctest-label: concurrency
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engines/list/EngineProbe.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using namespace std::chrono_literals;

// Long enough for a python3 engine to start and answer under the sanitizers; only the program
// that never answers is waited for this long.
constexpr auto PROBE_WAIT = 2000ms;

// Each script notes its process id in the file PIDS, so that the test can see it is gone.
constexpr const char* PROBE_UCI_ENGINE = R"(#!/usr/bin/env python3
import os, sys
open("PIDS", "a").write(str(os.getpid()) + "\n")
for line in sys.stdin:
    line = line.strip()
    if line == "uci":
        print("id name Probe UCI 2.0", flush=True)
        print("option name Hash type spin default 16 min 1 max 64", flush=True)
        print("uciok", flush=True)
    elif line == "isready":
        print("readyok", flush=True)
    elif line == "quit":
        break
)";

constexpr const char* PROBE_XBOARD_ENGINE = R"(#!/usr/bin/env python3
import os, sys
open("PIDS", "a").write(str(os.getpid()) + "\n")
for line in sys.stdin:
    line = line.strip()
    if line.startswith("protover"):
        print('feature myname="Probe XB 1.0" ping=1 option="Depth -spin 5 1 20"', flush=True)
        print("feature done=1", flush=True)
    elif line == "quit":
        break
    elif line and not line.startswith("accepted") and not line.startswith("rejected"):
        print("Error (unknown command): " + line, flush=True)
)";

constexpr const char* PROBE_SILENT_PROGRAM = R"(#!/usr/bin/env python3
import os, signal, time
open("PIDS", "a").write(str(os.getpid()) + "\n")
signal.signal(signal.SIGTERM, signal.SIG_IGN)
while True:
    time.sleep(1)
)";

struct ProbeDir {
    test::TempDir engines;
    test::TempDir notes;
    std::filesystem::path pids = notes.path() / "pids.txt";

    void addScript(const std::string& name, std::string text) {
        text.replace(text.find("PIDS"), 4, pids.string());
        test::writeFile(engines.path() / name, text);
        std::filesystem::permissions(engines.path() / name, std::filesystem::perms::owner_all);
    }
    std::vector<pid_t> startedProcesses() const {
        std::istringstream text(test::readFile(pids));
        std::vector<pid_t> started;
        for (pid_t pid; text >> pid;) started.push_back(pid);
        return started;
    }
};

bool probedProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(EngineProbeTest, FindsExactlyTheEnginesOfADirectoryAndLeavesNoProcess) {
    ProbeDir dir;
    dir.addScript("my uci engine", PROBE_UCI_ENGINE);
    dir.addScript("xb", PROBE_XBOARD_ENGINE);
    dir.addScript("silent", PROBE_SILENT_PROGRAM);
    std::filesystem::copy_file("/bin/true", dir.engines.path() / "true");
    test::writeFile(dir.engines.path() / "readme.txt", "not a program");
    std::filesystem::create_directory(dir.engines.path() / "subdir");

    const auto begin = std::chrono::steady_clock::now();
    const std::vector<EngineProbeResult> found =
        discoverEngines({dir.engines.path(), dir.engines.path()}, PROBE_WAIT);
    const auto took = std::chrono::steady_clock::now() - begin;

    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].program, dir.engines.path() / "my uci engine");
    EXPECT_EQ(found[0].protocol, OutsideEngine::Protocol::UCI);
    EXPECT_EQ(found[0].name, "Probe UCI 2.0");
    ASSERT_EQ(found[0].options.size(), 1u);
    EXPECT_EQ(found[0].options[0].name, "Hash");
    EXPECT_EQ(found[1].program, dir.engines.path() / "xb");
    EXPECT_EQ(found[1].protocol, OutsideEngine::Protocol::XBOARD);
    EXPECT_EQ(found[1].name, "Probe XB 1.0");
    ASSERT_EQ(found[1].options.size(), 1u);
    EXPECT_EQ(found[1].options[0].name, "Depth");
    EXPECT_EQ(found[1].toOutsideEngine().command, dir.engines.path() / "xb");
    // Two tries of the silent program, and the time to end it, with room for a slow machine.
    EXPECT_LT(took, 2 * PROBE_WAIT + 3s);
    // The UCI engine once; the XBoard engine and the silent program once per protocol.
    const std::vector<pid_t> started = dir.startedProcesses();
    EXPECT_EQ(started.size(), 5u);
    for (pid_t pid : started) EXPECT_TRUE(probedProcessGone(pid)) << pid;
}

TEST(EngineProbeTest, ProgramThatIsNoEngineGivesItsReasons) {
    test::TempDir dir;
    const EngineProbeResult missing = probeEngine(dir.path() / "missing", 200ms);
    EXPECT_FALSE(missing.isEngine());
    EXPECT_EQ(missing.name, "missing");
    EXPECT_NE(missing.failure.find("UCI"), std::string::npos) << missing.failure;
    EXPECT_NE(missing.failure.find("XBoard"), std::string::npos) << missing.failure;
}

// A scan starts every program it finds: never those of the administration directories
// (halt, reboot), whatever PATH holds.
TEST(EngineProbeTest, DefaultDirectoriesAreAbsoluteHoldTheGamesAndNoSbin) {
    const char* saved = std::getenv("PATH");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin/:/bin:relative", 1);
    const std::vector<std::filesystem::path> dirs = defaultEngineDirectories();
    setenv("PATH", previous.c_str(), 1);
    const std::vector<std::filesystem::path> expected = {"/usr/local/bin", "/usr/bin", "/bin",
                                                         "/usr/games"};
    EXPECT_EQ(dirs, expected);
}

}  // namespace
}  // namespace kestrion
