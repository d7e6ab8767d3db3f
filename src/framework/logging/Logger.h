#pragma once

#include <chrono>
#include <climits>
#include <exception>
#include <string>
#include <string_view>

namespace kestrion {

// Severity of a log record, most severe last. The numbers leave room between the levels and
// order them, so that a threshold test is one comparison. OFF and ALL are thresholds only.
enum class LogLevel : int {
    ALL = INT_MIN,
    FINEST = 300,
    FINER = 400,
    FINE = 500,
    CONFIG = 700,
    INFO = 800,
    WARNING = 900,
    SEVERE = 1000,
    OFF = INT_MAX,
};

// The name that settings files and log lines use for a level ("SEVERE", "FINE", ...).
std::string_view getLogLevelName(LogLevel level);

// The threshold a settings text selects: an exact, case-sensitive level name; any other text
// (lower case included) selects ALL, so that a misspelt level shows everything rather than
// silently hiding records.
LogLevel parseLogLevel(std::string_view name);

// One record on its way to the outputs.
struct LogRecord {
    LogLevel level = LogLevel::INFO;
    std::string message;
    std::chrono::system_clock::time_point time;
    std::string loggerName;
    // Qualified name of the issuing class; every class logs through a logger named after
    // itself, so this is the logger's name unless an issuer says otherwise.
    std::string sourceClassName;
    // Attached error, printed after the message line; may be empty.
    std::exception_ptr error;
};

// A named logger. Every class that logs keeps one for the life of the process:
//
//     static const auto& log = Logger::getLogger("tarnwell.kestrion.game.game.Game");
//     log.fine("...");
//     if (log.isLoggable(LogLevel::FINE)) log.fine(costlyDescription());
//
// Loggers have no threshold or outputs of their own: every record is tested against the
// threshold of the program root logger "tarnwell" and written to the outputs attached to it
// (see Logging.h). All operations are safe to call from any thread.
class Logger {
public:
    // The logger of that name, created on first request; the reference stays valid until the
    // process ends.
    static const Logger& getLogger(const std::string& name);

    const std::string& getName() const { return name_; }

    // Whether a record of this level would pass the threshold now. Guard texts that are costly
    // to build with it.
    bool isLoggable(LogLevel level) const;

    // Issues a record; an attached error is printed after the message line.
    void log(LogLevel level, const std::string& message, std::exception_ptr error = nullptr) const;

    void severe(const std::string& message) const { log(LogLevel::SEVERE, message); }
    void warning(const std::string& message) const { log(LogLevel::WARNING, message); }
    void info(const std::string& message) const { log(LogLevel::INFO, message); }
    void config(const std::string& message) const { log(LogLevel::CONFIG, message); }
    void fine(const std::string& message) const { log(LogLevel::FINE, message); }
    void finer(const std::string& message) const { log(LogLevel::FINER, message); }
    void finest(const std::string& message) const { log(LogLevel::FINEST, message); }

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    explicit Logger(std::string name) : name_(std::move(name)) {}

    std::string name_;
};

}  // namespace kestrion
