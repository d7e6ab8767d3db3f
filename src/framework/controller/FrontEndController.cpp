/*
 * Runs a front end's start-up as one guarded sequence and logs the shutdown when the process
 * exits. start takes the settings from loadSettings, hands them to initController, and calls
 * runFrontEnd only once logging and resources are ready. Controllers that ask for it are kept in a
 * process-wide list guarded by exitLock, which a single exit hook walks.
 */
#include "framework/controller/FrontEndController.h"

#include <cstdlib>
#include <iostream>
#include <mutex>

#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

// The controllers whose shutdown the exit hook logs. Never destroyed: the hook reads it while
// the process exits.
std::mutex exitLock;
// Holds plain pointers without ownership, so a registered controller must still exist when the
// process exits.
std::vector<const FrontEndController*>* loggedAtExit = nullptr;

void exitHook() {
    std::lock_guard<std::mutex> guard(exitLock);
    for (const FrontEndController* controller : *loggedAtExit) controller->logShutdown();
}

}  // namespace

FrontEndController::FrontEndController(const Logger& log, std::string name,
                                       std::string startMessage)
    : log_(log), name_(std::move(name)), startMessage_(std::move(startMessage)) {}

std::filesystem::path FrontEndController::getUserSettingsFile(const std::string& fileName) {
    return std::filesystem::path(VelControllerSettings::getUserDirectory("kestrion")) / fileName;
}

bool FrontEndController::start(const std::vector<std::string>& args) {
    try {
        // Comes before the first log call, because initController configures logging from the
        // settings just loaded.
        initController(loadSettings());
        log_.info(startMessage_);
        runFrontEnd(args);
        return true;
    } catch (const std::exception& e) {
        // Standard error comes first, since the failure may have struck before logging was
        // configured.
        std::cerr << "Kestrion " << name_ << " start-up failed: " << describeStartFailure(e)
                  << std::endl;
        log_.log(LogLevel::SEVERE, "Unexpected Exception, program halted !",
                 std::current_exception());
        abandonStart();
        return false;
    }
}

void FrontEndController::logShutdown() const { log_.info("Shutdown Kestrion."); }

void FrontEndController::logShutdownAtExit() {
    std::lock_guard<std::mutex> guard(exitLock);
    // Checked under the same lock that guards the list, so repeated calls add a controller once.
    if (shutdownLoggedAtExit_) return;
    shutdownLoggedAtExit_ = true;
    if (loggedAtExit == nullptr) {
        loggedAtExit = new std::vector<const FrontEndController*>();
        // Registered only when the list is created, so one hook serves every controller in it.
        std::atexit(exitHook);
    }
    loggedAtExit->push_back(this);
}

std::string FrontEndController::describeStartFailure(const std::exception& error) const {
    return error.what();
}

void FrontEndController::abandonStart() { logShutdown(); }

}  // namespace kestrion
