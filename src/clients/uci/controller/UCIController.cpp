#include "clients/uci/controller/UCIController.h"

#include <cstdlib>
#include <iostream>
#include <mutex>

#include "clients/uci/protocol/UCIInterface.h"
#include "engines/BuiltInEngines.h"
#include "lib/controller/VelSettingsException.h"
#include "lib/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.uci.controller.UCIController");
    return logger;
}

// Runs at process end, so that the log shows when the program stopped however it stopped.
void shutdownHook() { UCIController::getInstance().shutdown(); }

}  // namespace

UCIController& UCIController::getInstance() {
    // Never destroyed: the shutdown hook reaches it while the process exits.
    static UCIController* const instance = new UCIController();
    return *instance;
}

std::filesystem::path UCIController::getSettingsFile() {
    return std::filesystem::path(VelControllerSettings::getUserDirectory("kestrion")) /
           "uci-0.5.xml";
}

// A missing, malformed or mistyped file is replaced by the defaults, silently: logging is
// not configured yet. A file that still cannot be read after that is an error.
std::shared_ptr<UCISettings> UCIController::loadSettings() const {
    const std::filesystem::path file = getSettingsFile();
    try {
        return std::make_shared<UCISettings>(file);
    } catch (const VelSettingsException&) {
        UCISettings().save(file);
        return std::make_shared<UCISettings>(file);
    }
}

bool UCIController::start(const std::vector<std::string>& /*args*/) {
    try {
        settings_ = loadSettings();
        initController(settings_);
        log().info("Starting Kestrion UCI Interface 0.5.");
        static std::once_flag hookRegistered;
        std::call_once(hookRegistered, [] { std::atexit(shutdownHook); });
        UCIInterface uciInterface;
        uciInterface.run();
        return true;
    } catch (const std::exception& e) {
        std::cerr << "Kestrion UCI start-up failed: " << e.what() << std::endl;
        log().log(LogLevel::SEVERE, "Unexpected Exception, program halted !",
                  std::current_exception());
        shutdown();
        return false;
    }
}

void UCIController::shutdown() { log().info("Shutdown Kestrion."); }

}  // namespace kestrion
