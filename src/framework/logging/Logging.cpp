#include "framework/logging/Logging.h"

#include <atomic>
#include <shared_mutex>

#include "framework/logging/ConsoleLogHandler.h"
#include "framework/logging/FileLogHandler.h"
#include "framework/logging/VelLoggingConsoleFormatter.h"
#include "framework/logging/VelLoggingFileFormatter.h"

namespace kestrion::Logging {

namespace {

struct State {
    std::atomic<LogLevel> level{LogLevel::INFO};
    // Publishing takes the lock shared, so outputs are written concurrently (each under its
    // own lock); reset and attach take it exclusively and so never pull an output away from
    // under a record being written.
    std::shared_mutex handlersLock;
    std::vector<std::shared_ptr<LogHandler>> handlers;

    State() {
        handlers.push_back(std::make_shared<ConsoleLogHandler>(
            std::make_unique<VelLoggingConsoleFormatter>(), LogLevel::INFO));
    }
};

// Created on first use and deliberately never destroyed: loggers are used from static
// initialisers and from code that runs at process exit.
State& state() {
    static State* const instance = new State();
    return *instance;
}

}  // namespace

LogLevel getLevel() { return state().level.load(std::memory_order_relaxed); }

void setLevel(LogLevel level) { state().level.store(level, std::memory_order_relaxed); }

void reset() {
    std::vector<std::shared_ptr<LogHandler>> removed;
    {
        std::unique_lock<std::shared_mutex> guard(state().handlersLock);
        removed.swap(state().handlers);
    }
    // The outputs close here, outside the lock, when their last user lets go.
}

void addHandler(std::shared_ptr<LogHandler> handler) {
    std::unique_lock<std::shared_mutex> guard(state().handlersLock);
    state().handlers.push_back(std::move(handler));
}

std::vector<std::shared_ptr<LogHandler>> getHandlers() {
    std::shared_lock<std::shared_mutex> guard(state().handlersLock);
    return state().handlers;
}

void publish(const LogRecord& record) {
    std::shared_lock<std::shared_mutex> guard(state().handlersLock);
    for (const auto& handler : state().handlers) handler->publish(record);
}

void configure(std::string_view levelName, bool logToFile, const std::filesystem::path& logFile,
               bool logToConsole) {
    reset();
    const LogLevel level = parseLogLevel(levelName);
    setLevel(level);
    if (logToFile) {
        addHandler(std::make_shared<FileLogHandler>(std::filesystem::absolute(logFile),
                                                    std::make_unique<VelLoggingFileFormatter>(),
                                                    level));
    }
    if (logToConsole) {
        addHandler(std::make_shared<ConsoleLogHandler>(
            std::make_unique<VelLoggingConsoleFormatter>(), level));
    }
}

}  // namespace kestrion::Logging
