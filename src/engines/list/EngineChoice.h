#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/list/BuiltInEngines.h"
#include "engines/list/OutsideEngine.h"

namespace kestrion {

class Engine;

// One engine a chooser can offer: a built-in engine, or one of the user's outside engines.
// Choosers list them all through engineChoices and make the chosen one with create, so that
// the two kinds are offered and started alike.
struct EngineChoice {
    // How long an outside engine has for each step of its handshake.
    static constexpr std::chrono::milliseconds HANDSHAKE_TIMEOUT{10000};

    // The name users see and choose it by.
    std::string name;
    // The name for command lines and scripts: a built-in engine's short name, an outside
    // engine's own name.
    std::string shortName;
    // Exactly one of the two is set.
    const BuiltInEngine* builtIn = nullptr;
    std::optional<OutsideEngine> outside;

    bool isBuiltIn() const { return builtIn != nullptr; }
    // Whether the board program sets the engine's threads and table size; an outside engine
    // has options of its own for them.
    int maxThreads() const { return builtIn ? builtIn->maxThreads : 0; }
    bool hasTableSize() const { return builtIn && builtIn->hasTableSize; }

    // A new engine object; an outside engine's program starts with its first search.
    std::shared_ptr<Engine> create() const;
};

// The built-in engines in their order, then the outside ones in the list's order.
std::vector<EngineChoice> engineChoices(const std::vector<OutsideEngine>& outside);

// The engine of that display name or short name; a built-in engine comes first when an outside
// one has the same name. No value when there is none.
std::optional<EngineChoice> findEngineByName(std::string_view name,
                                             const std::vector<OutsideEngine>& outside);

// A UciEngine or XBoardEngine for `engine`: its program, arguments, working directory and
// option values; nothing starts before the first search.
std::shared_ptr<Engine> createOutsideEngine(
    const OutsideEngine& engine,
    std::chrono::milliseconds handshakeTimeout = EngineChoice::HANDSHAKE_TIMEOUT);

}  // namespace kestrion
