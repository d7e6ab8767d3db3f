/*
 * Keeps one logger for each requested name and passes on the records that clear the shared
 * threshold. getLogger creates loggers on demand in a registry guarded by a mutex. Logging through
 * an existing logger does not touch that registry: log asks isLoggable first, then fills a
 * LogRecord and hands it to Logging::publish. One table serves both directions between level names
 * and values.
 */
#include "framework/logging/Logger.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "framework/logging/Logging.h"

namespace kestrion {

namespace {

constexpr std::array<std::pair<std::string_view, LogLevel>, 9> LEVEL_NAMES{{
    {"ALL", LogLevel::ALL},
    {"FINEST", LogLevel::FINEST},
    {"FINER", LogLevel::FINER},
    {"FINE", LogLevel::FINE},
    {"CONFIG", LogLevel::CONFIG},
    {"INFO", LogLevel::INFO},
    {"WARNING", LogLevel::WARNING},
    {"SEVERE", LogLevel::SEVERE},
    {"OFF", LogLevel::OFF},
}};

struct Registry {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<Logger>, std::less<>> loggers;
};

// Never destroyed, like the facility itself: class loggers are kept in function statics and
// may be used while the process exits.
Registry& registry() {
    static Registry* const instance = new Registry();
    return *instance;
}

}  // namespace

std::string_view getLogLevelName(LogLevel level) {
    for (const auto& [name, value] : LEVEL_NAMES) {
        if (value == level) return name;
    }
    return "UNKNOWN";
}

LogLevel parseLogLevel(std::string_view name) {
    for (const auto& [levelName, value] : LEVEL_NAMES) {
        if (levelName == name) return value;
    }
    return LogLevel::ALL;
}

const Logger& Logger::getLogger(const std::string& name) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    auto found = reg.loggers.find(name);
    if (found == reg.loggers.end()) {
        // The constructor is private, so std::make_unique could not call it. Nothing erases
        // entries, which keeps returned references valid.
        found = reg.loggers.emplace(name, std::unique_ptr<Logger>(new Logger(name))).first;
    }
    return *found->second;
}

bool Logger::isLoggable(LogLevel level) const {
    const LogLevel threshold = Logging::getLevel();
    // OFF needs its own test, since a record issued at level OFF would satisfy the comparison.
    // With WARNING (900) as threshold, SEVERE (1000) passes and INFO (800) does not.
    return threshold != LogLevel::OFF && level >= threshold;
}

void Logger::log(LogLevel level, const std::string& message, std::exception_ptr error) const {
    if (!isLoggable(level)) return;
    LogRecord record;
    record.level = level;
    record.message = message;
    record.time = std::chrono::system_clock::now();
    record.loggerName = name_;
    record.sourceClassName = name_;
    record.error = std::move(error);
    Logging::publish(record);
}

}  // namespace kestrion
