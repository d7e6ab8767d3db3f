#include "engines/EngineResources.h"

#include <optional>
#include <string_view>
#include <system_error>

#include "framework/TextTools.h"
#include "framework/controller/PackagedResources.h"
#include "framework/controller/VelResources.h"
#include "framework/controller/VelResourcesException.h"

namespace kestrion {

std::string EngineResources::getEngineResource(const std::string& name) const {
    const std::string path = std::string(ENGINE_DIRECTORY) + "/" + name;
    const std::filesystem::path plain =
        baseDirectory_.empty() ? std::filesystem::path(path) : baseDirectory_ / path;
    std::error_code error;
    if (std::filesystem::is_regular_file(plain, error)) {
        std::string bytes;
        if (!VelResources::readPlainFile(plain, bytes)) {
            throw VelResourcesException("Engine file load failed");
        }
        return TextTools::normaliseLines(bytes);
    }
    const std::optional<std::string_view> packaged = PackagedResources::find(path);
    if (!packaged) throw VelResourcesException("Engine file not found in Jar (" + path + ")");
    return TextTools::normaliseLines(*packaged);
}

}  // namespace kestrion
