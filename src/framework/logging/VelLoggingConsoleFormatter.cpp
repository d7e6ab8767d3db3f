/*
 * Builds the console text by appending level, message and line end in turn, so that an attached
 * error's trace starts on its own line.
 */
#include "framework/logging/VelLoggingConsoleFormatter.h"

namespace kestrion {

std::string VelLoggingConsoleFormatter::format(const LogRecord& record) const {
    std::string text;
    text.reserve(record.message.size() + 16);
    text += '[';
    text += getLogLevelName(record.level);
    text += "] ";
    text += record.message;
    text += getLineSeparator();
    if (record.error) text += printTrace(record.error, getLineSeparator());
    return text;
}

}  // namespace kestrion
