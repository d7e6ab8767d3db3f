#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrion {

// An engine program the user added: how to start it and what to tell it. Kept in the user's
// engine list file (EngineListFile) beside the built-in engines, and chosen by its name like
// them.
struct OutsideEngine {
    enum class Protocol { UCI, XBOARD };

    // What users see and choose it by; unique in the list.
    std::string name;
    Protocol protocol = Protocol::UCI;
    // The program, an absolute path: it is started directly, never looked up on PATH, so that
    // the same entry always starts the same program.
    std::filesystem::path command;
    std::vector<std::string> arguments;
    // Where it runs; empty for the board program's own working directory.
    std::filesystem::path workingDirectory;
    // Option name to value, sent to the engine after its handshake.
    std::map<std::string, std::string> optionValues;

    // "uci" or "xboard".
    static std::string_view protocolName(Protocol protocol);
    // The protocol of that word (ASCII case ignored), if it is one.
    static std::optional<Protocol> protocolFromName(std::string_view name);

    bool operator==(const OutsideEngine&) const = default;
};

}  // namespace kestrion
