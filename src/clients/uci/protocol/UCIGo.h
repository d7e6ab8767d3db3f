#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/EngineSettings.h"

namespace kestrion {

// A go command's parameters. Times are milliseconds.
struct UCIGo {
    // Deepest search the engine is given: its move lists hold 100 plies, and the quiescence
    // search goes on below the last full ply.
    static constexpr int MAX_DEPTH = 60;
    // Moves a clock without movestogo is spread over.
    static constexpr int CLOCK_HORIZON_MOVES = 40;

    std::optional<long long> wtime, btime, winc, binc, movetime;
    std::optional<int> movestogo, depth, perft;
    bool infinite = false;
    bool ponder = false;
    // Parameters the engine cannot honour (nodes, mate, searchmoves), as given.
    std::vector<std::string> unsupported;

    // The parameters of a whole line. Throws UCIInputException for an unknown word or a
    // number that does not read (or is negative).
    static UCIGo parse(const std::string& line);
    // Whether the line gives any limit; a go without one searches as the options say.
    bool hasLimit() const;
};

// How one search is run: the engine's settings and whether its move waits for stop (or
// ponderhit) however early the search ends.
struct UCISearchPlan {
    EngineSettings settings;
    bool holdBestMove = false;
    // For the log and debug mode: "depth 3", "1850 ms for 40 moves", ...
    std::string description;

    // The plan of a go for the side to move (COLOR_WHITE or COLOR_BLACK). `base` are the
    // settings a go without limits searches with. The clock's share of a move leaves
    // `overheadMillis` and a twentieth of the clock (at most a second) for the way to the
    // board program, so that the engine's move arrives before its flag falls.
    static UCISearchPlan create(const UCIGo& go, const EngineSettings& base, int colorToMove,
                                int overheadMillis);
};

}  // namespace kestrion
