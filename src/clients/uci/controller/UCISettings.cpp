#include "clients/uci/controller/UCISettings.h"

#include <string>

namespace kestrion {

UCISettings::UCISettings() : VelControllerSettings("kestrion", "uci.log") {
    declareFields({
        Field::boolean(std::string(LOG_TO_CONSOLE), false, "Do log to console."),
        Field::text(std::string(ENGINE), "tarnwell.kestrion.engines.kestrion.KestrionEngine",
                    "Engine"),
        Field::text(std::string(ENGINE_SETTINGS), "uci-engine-settings-0.5.xml", "Engine settings"),
    });
}

UCISettings::UCISettings(const std::filesystem::path& file) : UCISettings() { load(file); }

}  // namespace kestrion
