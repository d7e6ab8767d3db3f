#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/EngineSettings.h"
#include "engines/SearchLimits.h"

namespace kestrion {

class Game;

// Everything one search is given, as one object that goes from the front end through the game
// session to the engine unchanged: where the game began and the moves played since, how the
// engine plays, what this search is limited to, and the clock. It holds what a board program
// tells an engine in either protocol, so that an engine in this process and one in another
// read the same request: UCI's "position fen|startpos moves ..." and "go wtime btime winc binc
// movestogo movetime nodes mate infinite ponder searchmoves" (go depth is the settings' fixed
// depth), XBoard's setboard, usermove, level, time, otim, st and sd (the settings' fixed time
// per move and fixed depth).
struct SearchRequest {
    static constexpr const char* START_FEN =
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

    // A timed game's clocks as the board program (or the window) keeps them. Times are
    // milliseconds; a time below 0 (a clock that ran over) counts as 0. TimeBudget turns them
    // into the time of this move.
    struct Clock {
        // What is left on each side's clock; no value: that side plays without one.
        std::optional<long long> whiteMillis = std::nullopt;
        std::optional<long long> blackMillis = std::nullopt;
        // Added to each side's clock after each of its moves.
        long long whiteIncrementMillis = 0;
        long long blackIncrementMillis = 0;
        // Moves of the side to move to the end of its period, this one included; 0 or less:
        // none named (sudden death, or the board program does not say).
        int movesToGo = 0;
        // A fixed time for this one move: the clocks, increments and moves to go are not read.
        std::optional<long long> moveTimeMillis = std::nullopt;
        // The time control the clocks run on, as a board program announces it before a game
        // (XBoard's level MPS BASE INC): moves per period (0: the whole game) and the time a
        // period gives. The budget reads the clocks above, not these.
        int periodMoves = 0;
        long long periodMillis = 0;
        // Kept back from every timed move for the way to the board program and back.
        long long overheadMillis = 0;
        // Whether a twentieth of the clock (at most TimeBudget::MAX_TWENTIETH_MILLIS) is kept
        // back as well, so that a long clock keeps a larger margin than the overhead alone.
        bool keepTwentieth = false;

        // The clock of `color` (COLOR_WHITE or COLOR_BLACK), if that side has one.
        std::optional<long long> getRemainingMillis(int color) const;
        long long getIncrementMillis(int color) const;
        // Whether the move of `colorToMove` is timed by this clock: a fixed time for it, or a
        // clock of its own.
        bool isTimed(int colorToMove) const;
    };

    // The position the game began in, as FEN (six fields, or four or five with the counters
    // left out).
    std::string startFen = START_FEN;
    // The moves played since, oldest first, in coordinates ("e2e4", "e1g1" for castling,
    // "e7e8q"): the game's history, which the repetition rule and the opening book read.
    std::vector<std::string> moves;
    // How the engine plays: its game mode (the time or depth when the clock does not time the
    // move), table, threads, lines, book and strength. Null: the defaults.
    std::shared_ptr<const EngineSettings> settings;
    // What this search alone is limited to.
    SearchLimits limits;
    // The clocks; untimed by default, and then the settings' game mode gives the time.
    Clock clock;

    // The start position and the moves of `game`, which the request's position becomes.
    void setPosition(const Game& game);
    // The settings, or the defaults when there are none.
    std::shared_ptr<const EngineSettings> getSettings() const;
    // The request's game on the model: the start position with the moves played in it. An
    // EngineException naming the FEN or the first move that does not play, with the reason.
    Game replay() const;
};

}  // namespace kestrion
