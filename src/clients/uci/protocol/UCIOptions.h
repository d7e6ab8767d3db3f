#pragma once

#include <string>
#include <vector>

#include "engines/EngineSettings.h"

namespace kestrion {

// The options the engine announces and the board program sets with setoption. Each one
// changes play: Engine chooses one of the built-in engines, Hash and Threads size Kestrion
// Pro's table and its search threads, OwnBook switches the opening book, Move Overhead is the
// time kept back from every timed move for the way to the board program, and the search mode
// with its limits is what a go without limits searches with (a go with limits overrides them).
class UCIOptions {
public:
    static constexpr int DEFAULT_MOVE_OVERHEAD_MILLIS = 50;

    // Starts from the engine settings (of the front end's engine settings file) and the
    // class name of the engine its settings name.
    UCIOptions(const EngineSettings& settings, std::string engineClassName);

    // One "option name ... type ..." line per option, defaults from the settings.
    std::vector<std::string> getOptionLines() const;

    // Applies "setoption name N [value V]" (the name in any letter case). Throws
    // UCIInputException for an unknown name or a value the option does not take; nothing
    // changes then.
    void set(const std::string& line);

    const EngineSettings& getEngineSettings() const { return settings_; }
    int getMoveOverheadMillis() const { return moveOverheadMillis_; }
    const std::string& getEngineClassName() const { return engineClassName_; }

private:
    struct Option;
    static const std::vector<Option>& getOptions();
    static std::string getModeName(int mode);
    static std::vector<std::string> getChoices(const Option& option);
    std::string getChoice(const Option& option) const;
    void choose(const Option& option, std::size_t index);

    EngineSettings settings_;
    std::string engineClassName_;
    int moveOverheadMillis_ = DEFAULT_MOVE_OVERHEAD_MILLIS;
};

}  // namespace kestrion
