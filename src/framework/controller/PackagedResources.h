#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The copies of the files below resources/ that are packed into the program when it is built
// (cmake/Resources.cmake). They let the program find its data from any working directory; a
// plain file of the same path below the working directory takes precedence over them (see
// VelResources).
namespace kestrion::PackagedResources {

// The bytes of a packaged file, by its path from the repository root with forward slashes
// ("resources/translations/translations_en.properties"); a leading "/" is ignored. Empty
// when no such file is packaged. The bytes live as long as the program.
std::optional<std::string_view> find(std::string_view path);

// The paths of all packaged files, sorted.
std::vector<std::string_view> getPaths();

}  // namespace kestrion::PackagedResources
