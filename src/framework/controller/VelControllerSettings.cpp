/*
 * Declares the entries common to the front ends with their defaults, and works out where a user's
 * files live. The constructor with a file first runs the one without, so the fields exist before
 * load fills them. getUserDirectory builds on getUserHome, and the default log path builds on
 * getUserDirectory.
 */
#include "framework/controller/VelControllerSettings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kestrion {

VelControllerSettings::VelControllerSettings(const std::string& projectName,
                                             const std::string& logFileName) {
    // The log path is computed here from the projectName argument, not from the PROJECT_NAME
    // entry, so changing that entry later does not move the log.
    declareFields({
        Field::text(std::string(LOG_LEVEL), "INFO", "Loglevel."),
        Field::text(std::string(LOG_FILE), getUserDirectory(projectName) + "/" + logFileName,
                    "Logfile."),
        Field::boolean(std::string(LOG_TO_FILE), true, "Do log into file."),
        Field::boolean(std::string(LOG_TO_CONSOLE), true, "Do log to console."),
        Field::text(std::string(RES_LANGUAGE), "en", "Language"),
        Field::text(std::string(RES_SKIN), "default", "GUI Resource skin"),
        Field::text(std::string(PROJECT_NAME), projectName, "Project Name (do not change!)"),
    });
}

VelControllerSettings::VelControllerSettings(const std::string& projectName,
                                             const std::string& logFileName,
                                             const std::filesystem::path& file)
    : VelControllerSettings(projectName, logFileName) {
    load(file);
}

std::string VelControllerSettings::getUserHome() {
    std::string home;
    // An empty HOME counts as unset; otherwise it would be taken for the root directory.
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
        home = env;
    } else {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // getpwuid_r also returns 0 when the user has no entry, so found must be tested as well. A
        // buffer too small for the entry is reported as an error and leads to ".".
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr) {
            // Copied into home because pw_dir points into buffer, which is gone after this block.
            home = found->pw_dir;
        } else {
            home = ".";
        }
    }
    // "/home/ann/" and "/home/ann" name the same directory; joining must not double the
    // slash. The root directory becomes "", so that its per-user directory is "/.kestrion".
    while (!home.empty() && home.back() == '/') home.pop_back();
    return home;
}

std::string VelControllerSettings::getUserDirectory(const std::string& projectName) {
    // With the fallback home "." the result is relative, "./.kestrion", and follows the working
    // directory.
    return getUserHome() + "/." + projectName;
}

}  // namespace kestrion
