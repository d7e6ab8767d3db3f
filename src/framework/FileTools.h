#pragma once

#include <filesystem>
#include <string_view>

namespace kestrion::FileTools {

// Replaces the file's content with `text`, creating missing directories. The text is written
// next to the file and renamed over it, so that a crash or a full disk leaves either the old
// file or the new one, never a truncated one. Throws std::system_error (or
// std::filesystem::filesystem_error) on failure, and then leaves no temporary file behind.
void replaceFile(const std::filesystem::path& file, std::string_view text);

}  // namespace kestrion::FileTools
