#pragma once

#include <filesystem>
#include <string_view>

#include "framework/controller/VelControllerSettings.h"

namespace kestrion {

// Settings of the XBoard front end, kept as "xboard-0.5.xml" in the per-user directory.
// Console logging is off by default: the console is the board program's channel, and only
// protocol traffic belongs on standard output.
class XBoardSettings : public VelControllerSettings {
public:
    static constexpr std::string_view XBOARD_FEATURES = "XBOARD_FEATURES";
    static constexpr std::string_view ENGINE = "ENGINE";
    static constexpr std::string_view ENGINE_SETTINGS = "ENGINE_SETTINGS";

    // Defaults only.
    XBoardSettings();
    // Defaults, then the values of the file (failures as VelSettings::load).
    explicit XBoardSettings(const std::filesystem::path& file);
};

}  // namespace kestrion
