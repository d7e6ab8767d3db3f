#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/controller/VelController.h"
#include "framework/controller/VelSettingsException.h"

namespace kestrion {

class Logger;

// The start-up every front end shares: load its settings (the defaults written over a
// missing or unreadable file), configure logging from them, log the start message, then run
// the front end; a start-up that fails says so on standard error and in the log, and the
// front end is shut down again.
class FrontEndController : public VelController {
public:
    // Returns when the front end has run (a protocol front end: when the board program has
    // quit; the window: once it is shown), or when the start-up failed. False when it failed:
    // one line "Kestrion NAME start-up failed: ..." on standard error, the error in the log,
    // then abandonStart.
    bool start(const std::vector<std::string>& args);

    // Logs "Shutdown Kestrion.".
    void logShutdown() const;

protected:
    // `name` names the front end in a start-up failure ("XBoard", "desktop"); `log` is the
    // front end's own logger, which logs the start message and the shutdown.
    FrontEndController(const Logger& log, std::string name, std::string startMessage);

    // HOME/.kestrion/FILE_NAME
    static std::filesystem::path getUserSettingsFile(const std::string& fileName);

    // The settings of a file. A missing, malformed or mistyped file is replaced by the
    // defaults, silently: logging is not configured yet. A file that still cannot be read
    // after that is an error.
    template <class Settings>
    static std::shared_ptr<Settings> loadOrResetSettings(const std::filesystem::path& file) {
        try {
            return std::make_shared<Settings>(file);
        } catch (const VelSettingsException&) {
            Settings().save(file);
            return std::make_shared<Settings>(file);
        }
    }

    // Once per controller: logShutdown runs at process end, so that the log shows when the
    // program stopped however it stopped.
    void logShutdownAtExit();

    // The front end's settings, kept by the front end (loadOrResetSettings reads them).
    virtual std::shared_ptr<VelControllerSettings> loadSettings() = 0;
    // The front end itself, once logging works.
    virtual void runFrontEnd(const std::vector<std::string>& args) = 0;
    // What standard error says of a failed start-up: the error's message.
    virtual std::string describeStartFailure(const std::exception& error) const;
    // After a failed start-up has been reported: logShutdown.
    virtual void abandonStart();

private:
    const Logger& log_;
    const std::string name_;
    const std::string startMessage_;
    bool shutdownLoggedAtExit_ = false;
};

}  // namespace kestrion
