#include "clients/xboard/controller/XBoardController.h"

#include <cstdlib>
#include <iostream>
#include <mutex>

#include "clients/xboard/xbif/XBoardInterface.h"
#include "engines/BuiltInEngines.h"
#include "lib/controller/VelException.h"
#include "lib/controller/VelSettingsException.h"
#include "lib/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.xboard.controller.XBoardController");
    return logger;
}

// Runs at process end, so that the log shows when the program stopped however it stopped.
void shutdownHook() { XBoardController::getInstance().shutdown(); }

}  // namespace

XBoardController& XBoardController::getInstance() {
    // Never destroyed: the shutdown hook reaches it while the process exits.
    static XBoardController* const instance = new XBoardController();
    return *instance;
}

std::filesystem::path XBoardController::getSettingsFile() {
    return std::filesystem::path(VelControllerSettings::getUserDirectory("kestrion")) /
           "xboard-0.5.xml";
}

// A missing, malformed or mistyped file is replaced by the defaults, silently: logging is
// not configured yet. A file that still cannot be read after that is an error.
std::shared_ptr<XBoardSettings> XBoardController::loadSettings() const {
    const std::filesystem::path file = getSettingsFile();
    try {
        return std::make_shared<XBoardSettings>(file);
    } catch (const VelSettingsException&) {
        XBoardSettings().save(file);
        return std::make_shared<XBoardSettings>(file);
    }
}

bool XBoardController::start(const std::vector<std::string>& /*args*/) {
    try {
        settings_ = loadSettings();
        initController(settings_);
        log().info("Starting Kestrion XBoard Interface 0.5.");
        static std::once_flag hookRegistered;
        std::call_once(hookRegistered, [] { std::atexit(shutdownHook); });
        XBoardInterface xboardInterface;
        xboardInterface.run();
        return true;
    } catch (const std::exception& e) {
        std::cerr << "Kestrion XBoard start-up failed: " << e.what() << std::endl;
        log().log(LogLevel::SEVERE, "Unexpected Exception, program halted !",
                  std::current_exception());
        shutdown();
        return false;
    }
}

void XBoardController::shutdown() { log().info("Shutdown Kestrion."); }

}  // namespace kestrion
