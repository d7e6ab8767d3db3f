#pragma once

#include <span>
#include <string_view>

namespace kestrion {

// An engine that comes with the program: the name users choose it by and the name it is
// registered under (which the settings files keep).
struct BuiltInEngine {
    std::string_view name;
    std::string_view className;
};

// Makes the engines that come with the program known to the player registry under their
// qualified names. The core library is a static library, so registration cannot rely on
// static initialisers (the linker drops unreferenced objects); every front end calls this
// once before it creates engine players. Calling it again does nothing.
void registerBuiltInEngines();

// The built-in engines in the order front ends offer them, the program's own engine (the
// default) first.
std::span<const BuiltInEngine> builtInEngines();

// The built-in engine of that name, or of that class name; null when there is none.
const BuiltInEngine* findBuiltInEngineByName(std::string_view name);
const BuiltInEngine* findBuiltInEngineByClass(std::string_view className);

}  // namespace kestrion
