#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/move/MoveInput.h"

namespace kestrion {

// What an engine answers: the move it plays, every legal move with its score (best first)
// and the statistics of the search, or the book line the move came from.
class EngineResult {
public:
    // A search result.
    EngineResult(MoveInput selectedMove, std::vector<MoveInput> calculatedMoves, double time,
                 std::string engineInfo, std::int64_t nodes, std::int64_t abCutOffs,
                 std::int64_t positionsEvaluated, int depth)
        : selectedMove_(std::move(selectedMove)),
          time_(time),
          calculatedMoves_(std::move(calculatedMoves)),
          engineInfo_(std::move(engineInfo)),
          nodes_(nodes),
          abCutOffs_(abCutOffs),
          positionsEvaluated_(positionsEvaluated),
          depth_(depth) {}

    // A book result.
    EngineResult(MoveInput selectedMove, std::vector<MoveInput> calculatedMoves, double time,
                 std::string engineInfo, std::string openingLine)
        : selectedMove_(std::move(selectedMove)),
          time_(time),
          calculatedMoves_(std::move(calculatedMoves)),
          engineInfo_(std::move(engineInfo)),
          openingLine_(std::move(openingLine)),
          openingMove_(true) {}

    const MoveInput& getSelectedMove() const { return selectedMove_; }
    void setSelectedMove(MoveInput move) { selectedMove_ = std::move(move); }
    // Milliseconds; never 0, so that rates can be divided by it.
    double getTime() const { return time_ == 0 ? 1.0 : time_; }
    void setTime(double time) { time_ = time; }
    const std::vector<MoveInput>& getCalculatedMoves() const { return calculatedMoves_; }
    void setCalculatedMoves(std::vector<MoveInput> moves) { calculatedMoves_ = std::move(moves); }
    const std::string& getEngineInfo() const { return engineInfo_; }
    void setEngineInfo(std::string info) { engineInfo_ = std::move(info); }
    std::int64_t getNodes() const { return nodes_; }
    void setNodes(std::int64_t nodes) { nodes_ = nodes; }
    std::int64_t getAbCutOffs() const { return abCutOffs_; }
    void setAbCutOffs(std::int64_t cutOffs) { abCutOffs_ = cutOffs; }
    std::int64_t getPositionsEvaluated() const { return positionsEvaluated_; }
    void setPositionsEvaluated(std::int64_t count) { positionsEvaluated_ = count; }
    int getDepth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }
    const std::string& getOpeningLine() const { return openingLine_; }
    void setOpeningLine(std::string line) { openingLine_ = std::move(line); }
    bool isOpeningMove() const { return openingMove_; }
    void setOpeningMove(bool openingMove) { openingMove_ = openingMove; }
    // The deepest ply the search reached (checks and captures beyond its depth); 0: unknown.
    int getSelectiveDepth() const { return selectiveDepth_; }
    void setSelectiveDepth(int depth) { selectiveDepth_ = depth; }
    // How full the engine's table is, in thousandths; -1: the engine does not say.
    int getHashFull() const { return hashFull_; }
    void setHashFull(int permille) { hashFull_ = permille; }
    // How many of the calculated moves (the first ones) are whole lines searched with an exact
    // score (MultiPV); at least 1. Each such move's score tree is its principal variation as
    // the whole line, the move itself first, then the expected reply and so on (the game model
    // converts the tree up to the move's score depth, so that depth must cover the line). The
    // first line's second entry is the move the engine expects in reply, which the protocols
    // name for pondering. An engine that keeps no line leaves the tree empty.
    int getLineCount() const { return lineCount_; }
    void setLineCount(int count) { lineCount_ = count; }
    // Whether the scores of the calculated moves past the lines are only upper bounds: a
    // search that proved a move no better than the best, not by how much it is worse.
    bool areLaterScoresUpperBounds() const { return laterScoresUpperBounds_; }
    void setLaterScoresUpperBounds(bool bounds) { laterScoresUpperBounds_ = bounds; }

private:
    MoveInput selectedMove_;
    double time_ = 0;
    std::vector<MoveInput> calculatedMoves_;
    std::string engineInfo_;
    std::int64_t nodes_ = 0;
    std::int64_t abCutOffs_ = 0;
    std::int64_t positionsEvaluated_ = 0;
    int depth_ = 0;
    std::string openingLine_;
    bool openingMove_ = false;
    int selectiveDepth_ = 0;
    int hashFull_ = -1;
    int lineCount_ = 1;
    bool laterScoresUpperBounds_ = false;
};

// Where a search stands between its iterations, for the periodic lines of a board program.
struct EngineProgress {
    int depth = 0;
    std::int64_t nodes = 0;
    double millis = 0;
    // Thousandths; -1: the engine does not say.
    int hashFull = -1;
    // The root move now searched and its number (1 = first), when the engine says.
    std::optional<MoveInput> currentMove;
    int currentMoveNumber = 0;
};

// Receives an engine's results on the engine's thread, with the engine's lock held.
class EngineListener {
public:
    virtual ~EngineListener() = default;
    virtual void computeNextMoveFinished(const EngineResult& result) = 0;
    virtual void computeNextMoveDepthFinished(const EngineResult& result) = 0;
    // Now and then during a search (at most a few times a second, from its first second on).
    virtual void searchProgress(const EngineProgress& progress) { (void)progress; }
    // The search failed and no result will come; `message` says why.
    virtual void computeNextMoveFailed(const std::string& message) { (void)message; }
};

}  // namespace kestrion
