#pragma once

#include <unistd.h>

#include "framework/logging/LogHandler.h"

namespace kestrion {

// The console output: standard error, never standard output, which in XBoard mode carries
// the protocol. Writes go straight to the descriptor, unbuffered, one write per record.
class ConsoleLogHandler : public LogHandler {
public:
    explicit ConsoleLogHandler(std::unique_ptr<VelLoggingFormatter> formatter, LogLevel level,
                               int fd = STDERR_FILENO)
        : LogHandler(std::move(formatter), level), fd_(fd) {}

protected:
    void write(std::string_view text) override { writeFully(fd_, text); }

private:
    int fd_;
};

}  // namespace kestrion
