#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/logging/LogHandler.h"
#include "framework/logging/Logger.h"

namespace kestrion {

// The process-wide logging facility behind every Logger: the threshold of the program root
// logger and the outputs attached to it.
//
// Until it is configured, records at INFO and above go to standard error in the console
// format. The controller base configures it once at start from its settings; configuring
// again replaces the outputs, it never doubles them. The facility lives until the very end
// of the process, so code running at exit can still log.
namespace Logging {

// Name of the program root logger; every class logger's name starts with it.
inline constexpr std::string_view ROOT_LOGGER_NAME = "tarnwell";

// The root logger's threshold.
LogLevel getLevel();
void setLevel(LogLevel level);

// Closes and removes every output.
void reset();

// Attaches an output to the root logger.
void addHandler(std::shared_ptr<LogHandler> handler);

// The outputs attached now, in the order they were attached.
std::vector<std::shared_ptr<LogHandler>> getHandlers();

// Hands a record to every attached output (each applies its own threshold).
void publish(const LogRecord& record);

// The configuration the controller base applies, in this order: reset; set the threshold
// parsed from levelName (parseLogLevel); if logToFile, attach a file output on the absolute
// form of logFile (relative to the working directory; the directory is not created); if
// logToConsole, attach a console output on standard error. Both outputs get the threshold.
// Throws std::system_error when the log file cannot be opened; the steps done before stay
// done, the later ones are not taken.
void configure(std::string_view levelName, bool logToFile, const std::filesystem::path& logFile,
               bool logToConsole);

}  // namespace Logging

}  // namespace kestrion
