/*
 * Filters and formats a log record, then writes it under the output's lock, dropping a record
 * whose formatting fails.
 */
#include "framework/logging/LogHandler.h"

#include <unistd.h>

#include <cerrno>

namespace kestrion {

LogHandler::LogHandler(std::unique_ptr<VelLoggingFormatter> formatter, LogLevel level)
    : formatter_(std::move(formatter)), level_(level) {}

void LogHandler::publish(const LogRecord& record) {
    const LogLevel threshold = getLevel();
    if (threshold == LogLevel::OFF || record.level < threshold) return;
    std::string text;
    try {
        // Runs outside the lock, so several threads may be in the formatter at once.
        text = formatter_->format(record);
    } catch (...) {
        return;
    }
    std::lock_guard<std::mutex> guard(lock_);
    write(text);
}

void LogHandler::writeFully(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // If 4 of 10 bytes were taken, the next pass sends the other 6.
        text.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace kestrion
