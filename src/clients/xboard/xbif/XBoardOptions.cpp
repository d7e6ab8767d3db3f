#include "clients/xboard/xbif/XBoardOptions.h"

#include <algorithm>

#include "engines/list/BuiltInEngines.h"

namespace kestrion::XBoardOptions {

const std::vector<XBoardOption>& getOptions() {
    static const std::vector<XBoardOption> options = {
        {"Engine", "combo"},
        {"Strength", "spin", EngineSettings::MIN_STRENGTH_ELO, FULL_STRENGTH},
        {"MultiPV", "spin", 1, EngineSettings::MAX_MULTI_PV},
    };
    return options;
}

const XBoardOption* find(std::string_view name) {
    const std::vector<XBoardOption>& options = getOptions();
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const XBoardOption& o) { return o.name == name; });
    return option == options.end() ? nullptr : &*option;
}

namespace {

// The engines as the combo box lists them, the chosen one marked with a star.
std::string engineChoices(const std::string& engineClassName) {
    std::string combo;
    for (const BuiltInEngine& engine : builtInEngines()) {
        if (!combo.empty()) combo += " /// ";
        if (engineClassName == engine.className) combo += "*";
        combo += engine.name;
    }
    return combo;
}

// A spin's value in the settings: full strength when the strength is not limited.
int spinValue(const XBoardOption& option, const EngineSettings& settings) {
    if (option.name == "Strength" && !settings.getBoolean(EngineSettings::LIMIT_STRENGTH)) {
        return FULL_STRENGTH;
    }
    const std::string_view field =
        option.name == "Strength" ? EngineSettings::STRENGTH_ELO : EngineSettings::MULTI_PV;
    return std::clamp(settings.getInt(field), option.min, option.max);
}

}  // namespace

std::string getFeatures(const std::string& engineClassName, const EngineSettings& settings) {
    std::string features;
    for (const XBoardOption& option : getOptions()) {
        if (!features.empty()) features += " ";
        features += "option=\"" + std::string(option.name) + " -" + std::string(option.kind) + " ";
        if (option.kind == "combo") {
            features += engineChoices(engineClassName);
        } else {
            features += std::to_string(spinValue(option, settings)) + " " +
                        std::to_string(option.min) + " " + std::to_string(option.max);
        }
        features += "\"";
    }
    return features;
}

}  // namespace kestrion::XBoardOptions
