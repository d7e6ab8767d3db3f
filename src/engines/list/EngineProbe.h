#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engines/external/EngineOption.h"
#include "engines/list/OutsideEngine.h"

namespace kestrion {

// What starting a program and speaking to it found out: whether it is an engine, in which
// protocol, and what it calls itself and lets be set.
struct EngineProbeResult {
    std::filesystem::path program;
    // No value: the program answered neither UCI nor XBoard in time.
    std::optional<OutsideEngine::Protocol> protocol;
    // The engine's "id name" or "myname"; the program's file name when it gave none.
    std::string name;
    std::vector<EngineOption> options;
    // Why no protocol was found, one reason per protocol tried; empty when one was.
    std::string failure;

    bool isEngine() const { return protocol.has_value(); }
    // An entry of the engine list for the engine found: its name, protocol and program.
    OutsideEngine toOutsideEngine() const;
};

// How long a probe gives each protocol unless told otherwise: enough for an engine's
// handshake, short enough for a scan of hundreds of programs.
inline constexpr std::chrono::milliseconds DEFAULT_PROBE_LIMIT{1500};
// How many programs a scan probes at once.
inline constexpr int DEFAULT_PROBE_PARALLELISM = 4;

// Starts `program` without arguments and tries UCI ("uci" until "uciok"), then XBoard
// ("xboard", "protover 2" until a feature line with done=1, or any feature line by the end of
// the limit), each within `timeLimit`. Never throws for a program that is missing, no engine,
// crashes or hangs: the reason is in the result. No process is left when it returns.
EngineProbeResult probeEngine(const std::filesystem::path& program,
                              std::chrono::milliseconds timeLimit = DEFAULT_PROBE_LIMIT);

// The directories of PATH (absolute ones, in order, but no sbin directory) and /usr/games.
std::vector<std::filesystem::path> defaultEngineDirectories();

// Every executable regular file in `directories` (each program once, however many
// directories or links lead to it) probed, `parallelism` at a time; the engines found, in the
// order of the directories and, within one, of the file names. Users name engines as they
// like, so no name is passed over. Takes a few seconds for a full PATH: meant for a thread
// other than the window's.
std::vector<EngineProbeResult> discoverEngines(
    const std::vector<std::filesystem::path>& directories = defaultEngineDirectories(),
    std::chrono::milliseconds timeLimit = DEFAULT_PROBE_LIMIT,
    int parallelism = DEFAULT_PROBE_PARALLELISM);

}  // namespace kestrion
