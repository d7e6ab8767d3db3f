#pragma once

#include <filesystem>
#include <string_view>

#include "lib/controller/VelControllerSettings.h"

namespace kestrion {

// Settings of the desktop front end, kept as "desktop-0.5.xml" in the per-user directory: who
// plays each side of a new game, which engine (with which settings file) plays, and from which
// side the board is seen. Files written before an entry existed still load: a missing entry
// keeps its default.
class DesktopSettings : public VelControllerSettings {
public:
    static constexpr std::string_view DEFAULT_GAME_WHITE_ENGINE = "DEFAULT_GAME_WHITE_ENGINE";
    static constexpr std::string_view DEFAULT_GAME_BLACK_ENGINE = "DEFAULT_GAME_BLACK_ENGINE";
    static constexpr std::string_view DEFAULT_ENGINE_NAME = "DEFAULT_ENGINE_NAME";
    static constexpr std::string_view DEFAULT_ENGINE_SETTINGS = "DEFAULT_ENGINE_SETTINGS";
    // Whether the board turns to Black's side when a human plays Black against an engine.
    static constexpr std::string_view FLIP_BOARD_FOR_BLACK = "FLIP_BOARD_FOR_BLACK";
    // The time control of new games in the PGN TimeControl tag's syntax ("-": none, the
    // engine settings decide).
    static constexpr std::string_view TIME_CONTROL = "TIME_CONTROL";

    // Defaults only.
    DesktopSettings();
    // Defaults, then the values of the file (failures as VelSettings::load).
    explicit DesktopSettings(const std::filesystem::path& file);
};

}  // namespace kestrion
