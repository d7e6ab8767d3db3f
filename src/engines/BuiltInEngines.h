#pragma once

namespace kestrion {

// Makes the engines that come with the program known to the player registry under their
// qualified names. The core library is a static library, so registration cannot rely on
// static initialisers (the linker drops unreferenced objects); every front end calls this
// once before it creates engine players. Calling it again does nothing.
void registerBuiltInEngines();

}  // namespace kestrion
