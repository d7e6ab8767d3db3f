#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrion {

// One option an engine in another process announces (UCI's "option name ... type ...", XBoard's
// feature option="NAME -TYPE ..."), kept as the engine said it so that a chooser can show it
// and the board program can send a value back in the engine's own words.
struct EngineOption {
    // UCI knows the first five; XBoard adds file, path, slider (a spin shown as a slider), and
    // reset and save (buttons with a meaning the board program gives them).
    enum class Type { SPIN, CHECK, COMBO, STRING, BUTTON, FILE, PATH, SLIDER, RESET, SAVE };

    std::string name;
    Type type = Type::STRING;
    // As the engine wrote it: "64", "true", "Solid", "" (UCI's "<empty>" reads as "").
    std::string defaultValue;
    // Spin and slider only.
    std::optional<long long> min;
    std::optional<long long> max;
    // Combo only, in the engine's order.
    std::vector<std::string> choices;

    // The type of the protocol's word ("spin", "check", ...; ASCII case ignored), if it is one.
    static std::optional<Type> typeFromName(std::string_view name);
    // The protocol's word for `type`, lower case.
    static std::string_view typeName(Type type);

    bool operator==(const EngineOption&) const = default;
};

}  // namespace kestrion
