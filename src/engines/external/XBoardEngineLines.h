#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/SearchRequest.h"
#include "engines/external/EngineOption.h"

namespace kestrion {

// The text of the XBoard protocol as the board program's side speaks it: one line an engine
// wrote read into a record, the features it announced, and the commands for a search request.
// Reading never throws: what cannot be read is reported in the record (kind MALFORMED or
// UNKNOWN, or a problem beside the parts that could be read).
namespace XBoardEngineLines {

enum class Kind {
    EMPTY,         // nothing but white space
    FEATURE,       // feature NAME=VALUE ...
    MOVE,          // move M, or the older "N. ... M"
    THINKING,      // ply score time nodes pv
    PONG,          // pong N
    ILLEGAL_MOVE,  // Illegal move[: M] [(reason)]
    ERROR,         // Error (reason): command
    RESIGN,        // resign
    RESULT,        // 1-0 / 0-1 / 1/2-1/2 {comment}
    IGNORED,       // tellics, telluser and the like, and comments starting with #
    UNKNOWN,       // anything else
    MALFORMED,     // a known form with a rest that cannot be used
};

// One pair of a feature line, the value without its quotes.
struct Feature {
    std::string name;
    std::string value;

    bool operator==(const Feature&) const = default;
};

// What a thinking line says. Scores are centipawns from the engine's side; the protocol's
// mate scores (100000 + N for mate in N moves, -100000 - N for mated in N) also give mateIn.
struct Thinking {
    long long ply = 0;
    long long score = 0;
    std::optional<long long> mateIn;
    long long centiseconds = 0;
    long long nodes = 0;
    std::vector<std::string> pv;
};

struct Line {
    Kind kind = Kind::EMPTY;
    std::vector<Feature> features;
    // The option= features of the line that could be read.
    std::vector<EngineOption> options;
    // MOVE: the move; ILLEGAL_MOVE: the move named, if any.
    std::string move;
    Thinking thinking;
    long long pong = 0;
    // RESULT: "1-0", "0-1" or "1/2-1/2"; its comment is in `text`.
    std::string result;
    // ILLEGAL_MOVE and ERROR: the reason; RESULT: the comment; UNKNOWN, IGNORED: the line.
    std::string text;
    // Why the line, or a part of it, could not be read; each quotes the text it is about.
    std::vector<std::string> problems;
};

// Reads one line an engine wrote (its line end, if any, is ignored).
Line read(std::string_view line) noexcept;
// The value of an option= feature ("Hash -spin 64 1 4096"); problems go to `problems`.
std::optional<EngineOption> readOption(std::string_view value, std::vector<std::string>& problems);

// The features an engine announced, with the protocol's defaults for those it did not.
struct Features {
    std::string myName;
    bool setBoard = false;
    bool userMove = false;
    bool san = false;
    bool ping = false;
    bool analyze = true;
    bool sigint = true;
    bool sigterm = true;
    bool colors = true;
    bool playOther = false;
    bool time = true;
    bool draw = true;
    bool reuse = true;
    std::optional<std::string> variants;
    // No value: the engine has not said done; false: wait for more; true: all said.
    std::optional<bool> done;
    std::vector<EngineOption> options;

    // Takes in the features of `line`; each answer ("accepted NAME" or "rejected NAME") is
    // added to `answers`, which the board program sends back in order. A feature this
    // program does not use is rejected, and so is san=1: moves are always sent in
    // coordinates.
    void apply(const Line& line, std::vector<std::string>& answers);
};

// The commands that set the engine up for `request` from a new game: new, force, setboard
// (when the engine takes it), the moves since, and the time control. Empty, with `problem`
// set, when the request starts from a position the engine cannot be given.
struct Commands {
    std::vector<std::string> lines;
    std::optional<std::string> problem;
};
Commands startGame(const SearchRequest& request, const Features& features);

// One move as the engine wants it: "usermove M" or plain "M".
std::string userMove(const std::string& move, const Features& features);
// "level MPS BASE INC": BASE in minutes, or minutes:seconds; INC in seconds.
std::string level(int movesPerPeriod, long long baseMillis, long long incrementMillis);
// The commands for the request's time control: st (a fixed time per move), level (a clock),
// or the settings' game mode (sd for fixed depth, st, level) when the clock does not time
// the engine's move.
std::vector<std::string> timeControl(const SearchRequest& request);
// "time N" and "otim N" in centiseconds, the engine being the side to move; empty when the
// engine's move is not timed by clocks.
std::vector<std::string> clockTimes(const SearchRequest& request);
// "option NAME=VALUE"; a button (reset, save) as "option NAME", a check as 0 or 1 (given as
// 0/1 or true/false). An EngineException when a name or value holds a line break or a
// check's value is not a truth value.
std::string option(const EngineOption& option, const std::string& value);
std::string ping(long long number);

// Commands without arguments.
inline constexpr std::string_view NEW = "new";
inline constexpr std::string_view FORCE = "force";
inline constexpr std::string_view GO = "go";
inline constexpr std::string_view MOVE_NOW = "?";
inline constexpr std::string_view POST = "post";
inline constexpr std::string_view HARD = "hard";
inline constexpr std::string_view EASY = "easy";
inline constexpr std::string_view ANALYZE = "analyze";
inline constexpr std::string_view EXIT = "exit";
inline constexpr std::string_view QUIT = "quit";

}  // namespace XBoardEngineLines
}  // namespace kestrion
