#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "framework/controller/VelSettings.h"

namespace kestrion {

// The settings every front end shares: logging, language and skin. Each front end's own
// settings class derives from it and adds its entries.
class VelControllerSettings : public VelSettings {
public:
    static constexpr std::string_view LOG_LEVEL = "LOG_LEVEL";
    static constexpr std::string_view LOG_FILE = "LOG_FILE";
    static constexpr std::string_view LOG_TO_FILE = "LOG_TO_FILE";
    static constexpr std::string_view LOG_TO_CONSOLE = "LOG_TO_CONSOLE";
    static constexpr std::string_view RES_LANGUAGE = "RES_LANGUAGE";
    static constexpr std::string_view RES_SKIN = "RES_SKIN";
    static constexpr std::string_view PROJECT_NAME = "PROJECT_NAME";

    // Defaults only. LOG_FILE defaults to the per-user directory of the project followed by
    // "/" and the log file name, e.g. /home/ann/.kestrion/xboard.log.
    VelControllerSettings(const std::string& projectName, const std::string& logFileName);
    // Defaults, then the values of the file (see VelSettings::load for the failures).
    VelControllerSettings(const std::string& projectName, const std::string& logFileName,
                          const std::filesystem::path& file);

    // The user's home directory: $HOME, else the account's home directory from the user
    // database, else the working directory "."; without trailing slashes.
    static std::string getUserHome();

    // The per-user directory of a project: the home directory followed by "/." and the
    // project name (/home/ann/.kestrion).
    static std::string getUserDirectory(const std::string& projectName);
};

}  // namespace kestrion
