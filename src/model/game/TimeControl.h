#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrion {

// A game's time control in the syntax of the PGN TimeControl tag: "-" for none, "300" for
// five minutes sudden death, "180+2" with an increment of two seconds a move, "40/5400+30"
// for forty moves in ninety minutes, and periods one after the other separated by colons
// ("40/7200:3600"). The last period repeats for as long as the game goes on. "?" (unknown)
// reads as none. Times are whole seconds in the text and milliseconds in the periods.
class TimeControl {
public:
    struct Period {
        // Moves to make in the period; 0: the rest of the game.
        int moves = 0;
        long long millis = 0;
        long long incrementMillis = 0;
    };

    // No time control.
    TimeControl() = default;
    // Reads the tag's text; text that is not a time control gives no value.
    static std::optional<TimeControl> parse(const std::string& text);
    // The tag's text: "-" without periods.
    std::string toString() const;

    bool isNone() const { return periods_.empty(); }
    const std::vector<Period>& getPeriods() const { return periods_; }
    // The period that holds after `movesMade` moves of one side: its index into the periods
    // (the last one repeating).
    int periodAfter(int movesMade) const;
    // Moves to make, counted from `movesMade`, until the period that then runs ends; 0 when it
    // runs to the end of the game.
    int movesToGo(int movesMade) const;

    bool operator==(const TimeControl&) const = default;

private:
    std::vector<Period> periods_;
};

}  // namespace kestrion
