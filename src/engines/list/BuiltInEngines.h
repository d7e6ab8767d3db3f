#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace kestrion {

class Engine;

// An engine that comes with the program. Every place that offers a choice of engines (the
// protocols' Engine options, the window's engine lists, the developer client's --engine, the
// match scripts through `kestrion-dev engines`) reads this list, so adding an engine is one
// entry in BuiltInEngines.cpp.
struct BuiltInEngine {
    // The name users see and choose it by ("Kestrion Pro 1.0").
    std::string_view name;
    // The name for command lines and scripts ("pro").
    std::string_view shortName;
    // The name it is registered under, which the settings files keep.
    std::string_view className;
    // Makes a new engine object; each lives as long as the player that owns it.
    std::shared_ptr<Engine> (*create)();
    // Whether the engine reads SEARCH_THREADS, and up to how many threads; 0 for an engine
    // whose thread count is its own.
    int maxThreads;
    // Whether the engine's table size follows HASH_SIZE_MB.
    bool hasTableSize;
};

// The built-in engines in the order front ends offer them, the program's own engine (the
// default) first.
std::span<const BuiltInEngine> builtInEngines();

// The built-in engine of that display name, short name or class name; null when there is
// none.
const BuiltInEngine* findBuiltInEngineByName(std::string_view name);
const BuiltInEngine* findBuiltInEngineByShortName(std::string_view shortName);
const BuiltInEngine* findBuiltInEngineByClass(std::string_view className);

}  // namespace kestrion
