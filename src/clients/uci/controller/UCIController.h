#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clients/uci/controller/UCISettings.h"
#include "lib/controller/VelController.h"

namespace kestrion {

// Controller of the UCI front end: loads the UCI settings, sets up logging and resources,
// and runs the protocol handler on the calling thread until the board program quits.
class UCIController : public VelController {
public:
    static UCIController& getInstance();

    // The UCI start-up; returns when the protocol handler has read quit (or its input has
    // ended), or when the start-up failed. False when it failed: the handler never ran and
    // the failure is on standard error and in the log.
    bool start(const std::vector<std::string>& args);

    std::shared_ptr<UCISettings> getSettings() const { return settings_; }
    void setSettings(std::shared_ptr<UCISettings> settings) { settings_ = std::move(settings); }

    // Logs "Shutdown Kestrion."; there is nothing to release.
    void shutdown();

    // HOME/.kestrion/uci-0.5.xml
    static std::filesystem::path getSettingsFile();

private:
    UCIController() = default;
    std::shared_ptr<UCISettings> loadSettings() const;

    std::shared_ptr<UCISettings> settings_;
};

}  // namespace kestrion
