#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/SearchRequest.h"
#include "engines/external/EngineOption.h"

namespace kestrion {

// The text of UCI as the board program's side speaks it: one line an engine wrote read into a
// record, and the commands for a search request. Reading never throws: an engine's output is
// not trusted, and what cannot be read is reported in the record (kind MALFORMED or UNKNOWN,
// or a problem beside the parts that could be read).
namespace UciEngineLines {

enum class Kind {
    EMPTY,      // nothing but white space
    ID_NAME,    // id name TEXT
    ID_AUTHOR,  // id author TEXT
    OPTION,     // option name ... type ...
    UCIOK,
    READYOK,
    BESTMOVE,   // bestmove MOVE [ponder MOVE]
    INFO,       // info ...
    UNKNOWN,    // a first word UCI does not give an engine
    MALFORMED,  // a known first word with a rest that cannot be used
};

// A score from the engine's point of view: centipawns, or moves to mate (negative: the engine
// is mated), and whether it is only a bound.
struct Score {
    bool mate = false;
    long long value = 0;
    bool lowerBound = false;
    bool upperBound = false;

    bool operator==(const Score&) const = default;
};

// What an info line says; a field the line did not give (or gave unreadably) has no value.
struct Info {
    std::optional<long long> depth;
    std::optional<long long> selDepth;
    std::optional<long long> multiPv;
    std::optional<Score> score;
    std::optional<long long> nodes;
    std::optional<long long> nps;
    std::optional<long long> timeMillis;
    std::optional<long long> hashFull;
    std::optional<long long> tbHits;
    std::optional<long long> currMoveNumber;
    std::optional<std::string> currMove;
    std::vector<std::string> pv;
    // info string: the rest of the line as written.
    std::optional<std::string> text;
};

struct Line {
    Kind kind = Kind::EMPTY;
    // ID_NAME, ID_AUTHOR: the text; UNKNOWN: the first word.
    std::string text;
    EngineOption option;
    // BESTMOVE: the move as written ("e2e4", "(none)", "0000"), and the move to ponder on.
    std::string bestMove;
    std::optional<std::string> ponderMove;
    Info info;
    // Why the line, or a part of it, could not be read; each quotes the word it is about.
    std::vector<std::string> problems;

    // A best move that is no move: the engine has none to play (mate or stalemate).
    bool hasNoBestMove() const { return bestMove == "(none)" || bestMove == "0000"; }
};

// Reads one line an engine wrote (its line end, if any, is ignored).
Line read(std::string_view line) noexcept;
// The rest of an "option" line (after the word "option"); problems go to `problems`.
std::optional<EngineOption> readOption(std::string_view rest, std::vector<std::string>& problems);

// "setoption name N value V". A check's value is sent as true or false (it may be given as
// 1/0 or any case of true/false), a button with no value, an empty string as "<empty>", the
// word engines announce an empty default with. An EngineException when a name or value holds
// a line break or a check's value is not a truth value.
std::string setOption(const EngineOption& option, const std::string& value);
// "position startpos [moves ...]" or "position fen FEN [moves ...]".
std::string position(const SearchRequest& request);
// The "go" command of the request; see the source for how the clock and settings map to it.
std::string go(const SearchRequest& request);

}  // namespace UciEngineLines
}  // namespace kestrion
