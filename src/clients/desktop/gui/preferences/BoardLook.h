#pragma once

#include <string>

namespace kestrion {

class BoardPanel;
class DesktopSettings;
class VelController;

// The look of the board that the preferences keep in the desktop settings: colour theme,
// piece set, coordinates and the slide of a move's pieces.
namespace BoardLook {

// The slide's duration of MOVE_ANIMATION's "off", "fast" and "slow"; another word is "fast".
int animationMillisOf(const std::string& speed);

// The piece set of that name, or the default set for a name the program does not ship.
std::string knownPieceSet(const std::string& name);

// Gives the panel the look of the settings. A piece set is read from the skin of `resources`
// only when it is not the one the panel already draws.
void apply(const DesktopSettings& settings, VelController& resources, BoardPanel& panel);

}  // namespace BoardLook

}  // namespace kestrion
