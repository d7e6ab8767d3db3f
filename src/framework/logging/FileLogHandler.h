#pragma once

#include <filesystem>

#include "framework/logging/LogHandler.h"

namespace kestrion {

// The file output: one file opened for appending, without size limit or rotation. Every
// record goes to the file in a single write, so the file is complete up to the last record
// however the process ends.
class FileLogHandler : public LogHandler {
public:
    // Opens (or creates) the file; its directory must exist. Throws std::system_error when
    // the file cannot be opened.
    FileLogHandler(const std::filesystem::path& file,
                   std::unique_ptr<VelLoggingFormatter> formatter, LogLevel level);
    ~FileLogHandler() override;

    const std::filesystem::path& getFile() const { return file_; }

protected:
    void write(std::string_view text) override;

private:
    std::filesystem::path file_;
    int fd_;
};

}  // namespace kestrion
