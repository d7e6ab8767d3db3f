#pragma once

#include <filesystem>
#include <string_view>

#include "framework/controller/VelControllerSettings.h"

namespace kestrion {

// Settings of the UCI front end, kept as "uci-0.5.xml" in the per-user directory. Console
// logging is off by default: standard output is the board program's channel.
class UCISettings : public VelControllerSettings {
public:
    static constexpr std::string_view ENGINE = "ENGINE";
    static constexpr std::string_view ENGINE_SETTINGS = "ENGINE_SETTINGS";

    // Defaults only.
    UCISettings();
    // Defaults, then the values of the file (failures as VelSettings::load).
    explicit UCISettings(const std::filesystem::path& file);
};

}  // namespace kestrion
