/*
 * Writes a record as one tab-separated line, followed by the trace of any attached error. The
 * constructor picks the locale and a matching date pattern once, and formatTime applies both to
 * every record. Tabs or line breaks inside a message are written unchanged.
 */
#include "framework/logging/VelLoggingFileFormatter.h"

#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace kestrion {

namespace {

// The locale the user configured for dates and times, or the classic one when the
// environment names a locale that is not installed.
std::locale userTimeLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

// A locale with mixed categories has a composite name, so LC_TIME is searched for inside it:
// "LC_CTYPE=en_US.UTF-8;LC_TIME=C;..." counts as unconfigured.
bool isUnconfigured(const std::locale& locale) {
    const std::string name = locale.name();
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0 ||
           name.find("LC_TIME=C;") != std::string::npos ||
           name.find("LC_TIME=C.") != std::string::npos ||
           name.find("LC_TIME=POSIX") != std::string::npos;
}

}  // namespace

// The pattern is chosen from locale_, so locale_ must stay declared before dateTimePattern_ in the
// class.
VelLoggingFileFormatter::VelLoggingFileFormatter()
    : locale_(userTimeLocale()),
      dateTimePattern_(isUnconfigured(locale_) ? "%Y-%m-%d %H:%M:%S" : "%x %X") {}

std::string VelLoggingFileFormatter::formatTime(std::chrono::system_clock::time_point time) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // localtime_r fills the caller's struct, whereas localtime shares one buffer between threads.
    localtime_r(&seconds, &local);
    std::ostringstream out;
    out.imbue(locale_);
    out << std::put_time(&local, dateTimePattern_);
    return out.str();
}

std::string VelLoggingFileFormatter::format(const LogRecord& record) const {
    const std::string& source =
        record.sourceClassName.empty() ? record.loggerName : record.sourceClassName;
    std::string text = formatTime(record.time);
    text += "\t[";
    text += getLogLevelName(record.level);
    text += "]\t[";
    text += source;
    text += "]\t";
    text += record.message;
    text += getLineSeparator();
    if (record.error) text += printTrace(record.error, getLineSeparator());
    return text;
}

}  // namespace kestrion
