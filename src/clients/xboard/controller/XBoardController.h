#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clients/xboard/controller/XBoardSettings.h"
#include "lib/controller/VelController.h"

namespace kestrion {

// Controller of the XBoard front end: loads the XBoard settings, sets up logging and
// resources, and runs the protocol handler on the calling thread until the board program
// quits. There are no windows.
class XBoardController : public VelController {
public:
    static XBoardController& getInstance();

    // The XBoard start-up; returns when the protocol handler has read quit (or its input has
    // ended), or when the start-up failed. False when it failed: the handler never ran and
    // the failure is on standard error and in the log.
    bool start(const std::vector<std::string>& args);

    std::shared_ptr<XBoardSettings> getSettings() const { return settings_; }
    void setSettings(std::shared_ptr<XBoardSettings> settings) { settings_ = std::move(settings); }

    // Logs "Shutdown Kestrion."; there is nothing to release.
    void shutdown();

    // HOME/.kestrion/xboard-0.5.xml
    static std::filesystem::path getSettingsFile();

private:
    XBoardController() = default;
    std::shared_ptr<XBoardSettings> loadSettings() const;

    std::shared_ptr<XBoardSettings> settings_;
};

}  // namespace kestrion
