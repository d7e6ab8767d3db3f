#include "framework/logging/FileLogHandler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kestrion {

FileLogHandler::FileLogHandler(const std::filesystem::path& file,
                               std::unique_ptr<VelLoggingFormatter> formatter, LogLevel level)
    : LogHandler(std::move(formatter), level), file_(file) {
    // O_APPEND makes each write land at the current end, even with another process
    // appending to the same file.
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot open log file " + file.string());
    }
}

FileLogHandler::~FileLogHandler() { ::close(fd_); }

void FileLogHandler::write(std::string_view text) { writeFully(fd_, text); }

}  // namespace kestrion
