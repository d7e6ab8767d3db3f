#pragma once

#include <filesystem>
#include <string_view>

#include "lib/controller/VelControllerSettings.h"

namespace kestrion {

// Settings of the desktop front end, kept as "desktop-0.5.xml" in the per-user directory: who
// plays each side of a new game and which engine (with which settings file) plays.
class DesktopSettings : public VelControllerSettings {
public:
    static constexpr std::string_view DEFAULT_GAME_WHITE_ENGINE = "DEFAULT_GAME_WHITE_ENGINE";
    static constexpr std::string_view DEFAULT_GAME_BLACK_ENGINE = "DEFAULT_GAME_BLACK_ENGINE";
    static constexpr std::string_view DEFAULT_ENGINE_NAME = "DEFAULT_ENGINE_NAME";
    static constexpr std::string_view DEFAULT_ENGINE_SETTINGS = "DEFAULT_ENGINE_SETTINGS";

    // Defaults only.
    DesktopSettings();
    // Defaults, then the values of the file (failures as VelSettings::load).
    explicit DesktopSettings(const std::filesystem::path& file);
};

}  // namespace kestrion
