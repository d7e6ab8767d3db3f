#include "clients/uci/protocol/UCIOptions.h"

#include <algorithm>

#include "clients/uci/protocol/UCIGo.h"
#include "clients/uci/protocol/UCIInputException.h"
#include "lib/TextTools.h"

namespace kestrion {

namespace {

// The search modes by their names in the Search Mode option, in the engine's mode order.
const char* const MODE_NAMES[] = {"Depth", "Time per move", "Moves in time"};

// The words between two positions of a line, joined by single blanks.
std::string joinWords(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += (i == from ? "" : " ") + words[i];
    return text;
}

}  // namespace

// kind: "check", "spin" or "combo"; field: the engine setting it sets, empty for the move
// overhead, which is the front end's own.
struct UCIOptions::Option {
    const char* name;
    const char* kind;
    std::string_view field;
    int min = 0;
    int max = 0;
};

const std::vector<UCIOptions::Option>& UCIOptions::getOptions() {
    static const std::vector<Option> options = {
        {"OwnBook", "check", EngineSettings::OPENING_BOOK},
        {"Move Overhead", "spin", "", 0, 5000},
        {"Search Mode", "combo", EngineSettings::GAME_MODE},
        {"Search Depth", "spin", EngineSettings::FIXED_DEPTH, 1, UCIGo::MAX_DEPTH},
        {"Seconds Per Move", "spin", EngineSettings::FIXED_TIME_PER_MOVE, 1, 3600},
        {"Period Seconds", "spin", EngineSettings::FIXED_TIME_PER_MOVES_SECONDS, 1, 360000},
        {"Period Moves", "spin", EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT, 1, 1000},
    };
    return options;
}

UCIOptions::UCIOptions(const EngineSettings& settings) : settings_(settings) {}

std::string UCIOptions::getModeName(int mode) {
    return MODE_NAMES[std::clamp(mode, 0, static_cast<int>(std::size(MODE_NAMES)) - 1)];
}

std::vector<std::string> UCIOptions::getOptionLines() const {
    std::vector<std::string> lines;
    for (const Option& option : getOptions()) {
        std::string line = std::string("option name ") + option.name + " type " + option.kind;
        const std::string kind = option.kind;
        if (kind == "check") {
            line += settings_.getBoolean(option.field) ? " default true" : " default false";
        } else if (kind == "combo") {
            line += " default " + getModeName(settings_.getGameMode());
            for (const char* name : MODE_NAMES) line += std::string(" var ") + name;
        } else {
            const int value = option.field.empty() ? moveOverheadMillis_
                                                   : std::clamp(settings_.getInt(option.field),
                                                                option.min, option.max);
            line += " default " + std::to_string(value) + " min " + std::to_string(option.min) +
                    " max " + std::to_string(option.max);
        }
        lines.push_back(line);
    }
    return lines;
}

void UCIOptions::set(const std::string& line) {
    const std::vector<std::string> words = TextTools::splitWords(line);
    if (words.size() < 3 || words[1] != "name") {
        throw UCIInputException("expected setoption name N [value V]: \"" + line + "\"");
    }
    const auto valueAt = std::find(words.begin() + 2, words.end(), "value");
    const std::string name = joinWords(words, 2, static_cast<std::size_t>(valueAt - words.begin()));
    const std::string value =
        valueAt == words.end()
            ? ""
            : joinWords(words, static_cast<std::size_t>(valueAt - words.begin()) + 1, words.size());
    const auto& options = getOptions();
    const auto option = std::find_if(options.begin(), options.end(), [&](const Option& o) {
        return TextTools::equalsIgnoreCase(o.name, name);
    });
    if (option == options.end()) throw UCIInputException("no option named \"" + name + "\"");

    const std::string kind = option->kind;
    const std::string refused =
        "option " + std::string(option->name) + " does not take \"" + value + "\"";
    if (kind == "check") {
        if (value != "true" && value != "false") throw UCIInputException(refused);
        settings_.setBoolean(option->field, value == "true");
    } else if (kind == "combo") {
        const auto mode =
            std::find_if(std::begin(MODE_NAMES), std::end(MODE_NAMES),
                         [&](const char* m) { return TextTools::equalsIgnoreCase(m, value); });
        if (mode == std::end(MODE_NAMES)) throw UCIInputException(refused);
        settings_.setInt(option->field, static_cast<int>(mode - std::begin(MODE_NAMES)));
    } else {
        int number = 0;
        if (!TextTools::parseInt(value, number) || number < option->min || number > option->max) {
            throw UCIInputException(refused);
        }
        if (option->field.empty()) {
            moveOverheadMillis_ = number;
        } else {
            settings_.setInt(option->field, number);
        }
    }
}

}  // namespace kestrion
