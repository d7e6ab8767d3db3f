#pragma once

#include <chrono>
#include <locale>
#include <string>

#include "framework/logging/VelLoggingFormatter.h"

namespace kestrion {

// File lines: date and time, level, source class and message, separated by tabs, so that a
// log file can be cut into columns:
//
//     <date> <time>\t[LEVEL]\t[source class]\tmessage
//
// Date and time use the user's locale (the LC_TIME / LANG environment) in its preferred date
// and time representations, the time with seconds. Without a configured locale (C or POSIX)
// the date is written as 2024-01-31 and the time as 14:05:09, which no reader can misread.
class VelLoggingFileFormatter : public VelLoggingFormatter {
public:
    VelLoggingFileFormatter();

    std::string format(const LogRecord& record) const override;

    // The date and time part of a line, exposed for tests.
    std::string formatTime(std::chrono::system_clock::time_point time) const;

private:
    std::locale locale_;
    const char* dateTimePattern_;
};

}  // namespace kestrion
