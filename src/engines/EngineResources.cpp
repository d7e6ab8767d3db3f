#include "engines/EngineResources.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "lib/controller/PackagedResources.h"
#include "lib/controller/VelResourcesException.h"

namespace kestrion {

namespace {

// Every line followed by "\n"; a carriage return before a line feed is dropped.
std::string normaliseLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        size_t lineEnd = end;
        if (lineEnd > pos && text[lineEnd - 1] == '\r') --lineEnd;
        out.append(text.substr(pos, lineEnd - pos));
        out += '\n';
        pos = end + 1;
    }
    return out;
}

}  // namespace

std::string EngineResources::getEngineResource(const std::string& name) const {
    const std::string path = std::string(ENGINE_DIRECTORY) + "/" + name;
    const std::filesystem::path plain =
        baseDirectory_.empty() ? std::filesystem::path(path) : baseDirectory_ / path;
    std::error_code error;
    if (std::filesystem::is_regular_file(plain, error)) {
        std::ifstream in(plain, std::ios::binary);
        if (!in) throw VelResourcesException("Engine file load failed");
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw VelResourcesException("Engine file load failed");
        return normaliseLines(bytes);
    }
    const std::optional<std::string_view> packaged = PackagedResources::find(path);
    if (!packaged) throw VelResourcesException("Engine file not found in Jar (" + path + ")");
    return normaliseLines(*packaged);
}

}  // namespace kestrion
