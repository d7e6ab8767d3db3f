#include "engines/external/EngineOption.h"

#include <array>
#include <utility>

#include "framework/TextTools.h"

namespace kestrion {

namespace {

constexpr std::array<std::pair<EngineOption::Type, std::string_view>, 10> TYPE_NAMES{{
    {EngineOption::Type::SPIN, "spin"},
    {EngineOption::Type::CHECK, "check"},
    {EngineOption::Type::COMBO, "combo"},
    {EngineOption::Type::STRING, "string"},
    {EngineOption::Type::BUTTON, "button"},
    {EngineOption::Type::FILE, "file"},
    {EngineOption::Type::PATH, "path"},
    {EngineOption::Type::SLIDER, "slider"},
    {EngineOption::Type::RESET, "reset"},
    {EngineOption::Type::SAVE, "save"},
}};

}  // namespace

std::optional<EngineOption::Type> EngineOption::typeFromName(std::string_view name) {
    for (const auto& [type, word] : TYPE_NAMES) {
        if (TextTools::equalsIgnoreCase(name, word)) return type;
    }
    return std::nullopt;
}

std::string_view EngineOption::typeName(Type type) {
    for (const auto& [known, word] : TYPE_NAMES) {
        if (known == type) return word;
    }
    return "string";
}

}  // namespace kestrion
