#include "clients/xboard/controller/XBoardSettings.h"

#include <string>

namespace kestrion {

XBoardSettings::XBoardSettings() : VelControllerSettings("kestrion", "xboard.log") {
    declareFields({
        Field::boolean(std::string(LOG_TO_CONSOLE), false, "Do log to console."),
        Field::text(std::string(XBOARD_FEATURES), "sigint=0 sigterm=0 done=1", "XBoard Features"),
        Field::text(std::string(ENGINE), "tarnwell.kestrion.engines.kestrion.KestrionEngine",
                    "Engine"),
        Field::text(std::string(ENGINE_SETTINGS), "xboard-engine-settings-0.5.xml",
                    "Engine settings"),
    });
}

XBoardSettings::XBoardSettings(const std::filesystem::path& file) : XBoardSettings() { load(file); }

}  // namespace kestrion
