#pragma once

#include "framework/logging/VelLoggingFormatter.h"

namespace kestrion {

// Console lines: "[LEVEL] message", short enough to read beside a running program.
class VelLoggingConsoleFormatter : public VelLoggingFormatter {
public:
    std::string format(const LogRecord& record) const override;
};

}  // namespace kestrion
