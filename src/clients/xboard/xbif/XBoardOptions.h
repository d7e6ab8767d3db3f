#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engines/EngineSettings.h"

namespace kestrion {

// The engine options the XBoard front end offers, declared once: the feature line announces
// them from this table and `option NAME=VALUE` is checked against it.
struct XBoardOption {
    std::string_view name;
    // As the protocol names the kind of control: "combo" or "spin".
    std::string_view kind;
    // A spin's range; 0 for a combo.
    int min = 0;
    int max = 0;
};

namespace XBoardOptions {

// The Strength option's top value: full strength, not limited to an Elo.
inline constexpr int FULL_STRENGTH = 2900;

// Engine (a combo box of the built-in engines), Strength and MultiPV.
const std::vector<XBoardOption>& getOptions();

// The option with this name (letter case as announced), or null.
const XBoardOption* find(std::string_view name);

// The feature line's option="..." parts, blank separated: the engine whose class name is
// `engineClassName` marked as chosen, the spins at the values of `settings`.
std::string getFeatures(const std::string& engineClassName, const EngineSettings& settings);

}  // namespace XBoardOptions
}  // namespace kestrion
