#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/EngineResult.h"
#include "model/move/Move.h"

namespace kestrion {

// An engine's result in model moves, with the statistics texts the front ends show.
class GameControllerResult {
public:
    GameControllerResult(Move selectedMove, std::vector<Move> calculatedMoves,
                         EngineResult engineResult)
        : selectedMove_(std::move(selectedMove)),
          calculatedMoves_(std::move(calculatedMoves)),
          engineResult_(std::move(engineResult)) {}

    const Move& getSelectedMove() const { return selectedMove_; }
    const std::vector<Move>& getCalculatedMoves() const { return calculatedMoves_; }
    const EngineResult& getEngineResult() const { return engineResult_; }
    bool isOpeningMove() const { return engineResult_.isOpeningMove(); }
    // The lines searched in full (MultiPV), at least 1 and no more than there are moves.
    std::size_t getLineCount() const;
    // The principal variation of line `index` (0: the selected move's), its first move
    // first; just that move when the engine kept no line for it, empty past the last line.
    std::vector<Move> getLine(std::size_t index) const;

    // "Depth=6 Time=7.412 Move=Nf3 Score=35 Nodes=... ABCuts=... PosEval=...(...)".
    std::string getEngineStatsOneLine() const;
    // The same statistics, one per line.
    std::string getEngineStatsFull() const;

    // Seconds of a time in milliseconds, as the shortest decimal that reads back the same,
    // with at least one digit after the point (7000 -> "7.0", 7412 -> "7.412").
    static std::string formatSeconds(double milliseconds);

private:
    long long getPositionsPerSecond() const;

    Move selectedMove_;
    std::vector<Move> calculatedMoves_;
    EngineResult engineResult_;
};

// Receives a game controller's results, on the engine's thread.
class GameControllerListener {
public:
    virtual ~GameControllerListener() = default;
    // An absent result means the engine's answer could not be entered into the game.
    virtual void computeNextMoveFinished(const std::optional<GameControllerResult>& result) = 0;
    virtual void computeNextMoveDepthFinished(
        const std::optional<GameControllerResult>& result) = 0;
    // The engine's computation failed: no move will come for this request and the game is
    // unchanged. `message` says why. A front end reopens its input here.
    virtual void computeNextMoveFailed(const std::string& message) = 0;
    // Where the search stands, now and then between its iterations.
    virtual void searchProgress(const EngineProgress& /*progress*/) {}
};

}  // namespace kestrion
