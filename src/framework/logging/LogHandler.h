#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

#include "framework/logging/Logger.h"
#include "framework/logging/VelLoggingFormatter.h"

namespace kestrion {

// An output of the logging facility: a threshold, a formatter and a place to write to.
// Each record's text is formatted first and then written as one unit under the output's own
// lock, so records from different threads never interleave and reach the output in the
// order in which they took the lock.
class LogHandler {
public:
    LogHandler(std::unique_ptr<VelLoggingFormatter> formatter, LogLevel level);
    virtual ~LogHandler() = default;
    LogHandler(const LogHandler&) = delete;
    LogHandler& operator=(const LogHandler&) = delete;

    // Writes the record if it passes this output's threshold. Write failures are swallowed:
    // the issuing code must never fail because a log line was lost.
    void publish(const LogRecord& record);

    LogLevel getLevel() const { return level_.load(std::memory_order_relaxed); }
    void setLevel(LogLevel level) { level_.store(level, std::memory_order_relaxed); }
    const VelLoggingFormatter& getFormatter() const { return *formatter_; }

protected:
    // Writes one record's whole text and flushes it; called with the output's lock held.
    virtual void write(std::string_view text) = 0;

    // Writes all of the text to a file descriptor, retrying after partial writes and
    // interruptions; gives up silently on any other error.
    static void writeFully(int fd, std::string_view text);

private:
    std::unique_ptr<VelLoggingFormatter> formatter_;
    std::atomic<LogLevel> level_;
    std::mutex lock_;
};

}  // namespace kestrion
