#pragma once

#include <string>
#include <vector>

#include "engines/EngineSettings.h"

namespace kestrion {

// The options the engine announces and the board program sets with setoption. Each one
// changes play: OwnBook switches the opening book, Move Overhead is the time kept back from
// every timed move for the way to the board program, and the search mode with its limits is
// what a go without limits searches with (a go with limits overrides them).
class UCIOptions {
public:
    static constexpr int DEFAULT_MOVE_OVERHEAD_MILLIS = 50;

    // Starts from the engine settings (of the front end's engine settings file).
    explicit UCIOptions(const EngineSettings& settings);

    // One "option name ... type ..." line per option, defaults from the settings.
    std::vector<std::string> getOptionLines() const;

    // Applies "setoption name N [value V]" (the name in any letter case). Throws
    // UCIInputException for an unknown name or a value the option does not take; nothing
    // changes then.
    void set(const std::string& line);

    const EngineSettings& getEngineSettings() const { return settings_; }
    int getMoveOverheadMillis() const { return moveOverheadMillis_; }

private:
    struct Option;
    static const std::vector<Option>& getOptions();
    static std::string getModeName(int mode);

    EngineSettings settings_;
    int moveOverheadMillis_ = DEFAULT_MOVE_OVERHEAD_MILLIS;
};

}  // namespace kestrion
