/*
 * Replaces a file by writing a temporary one in the same directory and renaming it over the
 * target, so a failed write leaves the old content in place.
 */
#include "framework/FileTools.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

namespace kestrion::FileTools {

void replaceFile(const std::filesystem::path& file, std::string_view text) {
    const std::filesystem::path temporary =
        file.string() + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    try {
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
            // Closing flushes the buffer, so a late write error is seen before the rename.
            out.close();
            if (!out) {
                throw std::system_error(errno, std::generic_category(),
                                        "cannot write " + temporary.string());
            }
        }
        std::filesystem::rename(temporary, file);
    } catch (const std::exception&) {
        // This overload does not throw, so the original exception is the one rethrown.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace kestrion::FileTools
