#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/EngineSettings.h"
#include "engines/SearchLimits.h"
#include "engines/SearchRequest.h"

namespace kestrion {

// A go command's parameters. Times are milliseconds.
struct UCIGo {
    // Deepest search the engine is given: its move lists hold 100 plies, and the quiescence
    // search goes on below the last full ply.
    static constexpr int MAX_DEPTH = 60;

    std::optional<long long> wtime, btime, winc, binc, movetime, nodes;
    std::optional<int> movestogo, depth, perft, mate;
    // The root moves to search, as the board program wrote them; legality is the position's
    // question (UCIInterface drops the moves that are not legal there).
    std::vector<std::string> searchmoves;
    bool infinite = false;
    bool ponder = false;
    // What the engine leaves out, one text each: unknown words and numbers that do not read.
    std::vector<std::string> ignored;

    // The parameters of a whole line. Nothing makes a go fail: the board program waits for
    // its bestmove whatever the line held, so what cannot be read is left out and named in
    // `ignored`. Times below 0 (a clock that ran over) count as 0.
    static UCIGo parse(const std::string& line);
};

// How one search is run: the engine's settings, the limits and the clock of its search request,
// and whether its move waits for stop (or ponderhit) however early the search ends.
struct UCISearchPlan {
    EngineSettings settings;
    SearchLimits limits;
    SearchRequest::Clock clock;
    bool holdBestMove = false;
    // For the log and debug mode: "depth 3", "1850 ms for 40 moves", ...
    std::string description;

    // The plan of a go for the side to move (COLOR_WHITE or COLOR_BLACK). `base` are the
    // settings a go without limits searches with. The clocks and a movetime go to the engine
    // as the request's clock, whose time budget keeps `overheadMillis` and a twentieth of the
    // clock (at most a second) back for the way to the board program, so that the engine's
    // move arrives before its flag falls. A time limit wins over a depth (the clock must never
    // run out) and a search until stop has none. A depth is the settings' fixed depth; a mate
    // search without a clock or a depth goes as deep as a mate in that many moves reaches (an
    // engine that cannot stop at the mate still finds it there), and searchmoves keep the
    // opening book out (it knows no such restriction).
    static UCISearchPlan create(const UCIGo& go, const EngineSettings& base, int colorToMove,
                                int overheadMillis);
};

}  // namespace kestrion
