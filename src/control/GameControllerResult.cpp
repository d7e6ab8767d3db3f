#include "control/GameControllerResult.h"

#include <algorithm>
#include <cmath>

#include "framework/TextTools.h"

namespace kestrion {

// The engine measures whole milliseconds; a fraction of one would only show up as the noise
// of a binary double (0.013722716999999999 instead of 0.014).
std::string GameControllerResult::formatSeconds(double milliseconds) {
    return TextTools::formatDouble(static_cast<double>(std::llround(milliseconds)) / 1000);
}

long long GameControllerResult::getPositionsPerSecond() const {
    return static_cast<long long>(engineResult_.getPositionsEvaluated() / engineResult_.getTime() *
                                  1000);
}

std::string GameControllerResult::getEngineStatsOneLine() const {
    const std::string seconds = formatSeconds(engineResult_.getTime());
    const std::string& san = selectedMove_.getSanDescription();
    if (isOpeningMove()) return "Depth=OB Time=" + seconds + " Move=" + san;
    return "Depth=" + std::to_string(engineResult_.getDepth()) + " Time=" + seconds +
           " Move=" + san + " Score=" + std::to_string(selectedMove_.getScore()) +
           " Nodes=" + std::to_string(engineResult_.getNodes()) +
           " ABCuts=" + std::to_string(engineResult_.getAbCutOffs()) +
           " PosEval=" + std::to_string(engineResult_.getPositionsEvaluated()) + "(" +
           std::to_string(getPositionsPerSecond()) + ")";
}

std::string GameControllerResult::getEngineStatsFull() const {
    const std::string seconds = formatSeconds(engineResult_.getTime());
    if (isOpeningMove()) {
        return "Opening book: " + engineResult_.getOpeningLine() + "\n" +
               "Total time in sec: " + seconds + "\n";
    }
    return "Search depth: " + std::to_string(engineResult_.getDepth()) + "\n" +
           "Legal moves evaluated: " + std::to_string(calculatedMoves_.size()) + "\n" +
           "Total time in sec: " + seconds + "\n" +
           "Nodes searched: " + std::to_string(engineResult_.getNodes()) + "\n" +
           "AB Cuts: " + std::to_string(engineResult_.getAbCutOffs()) + "\n" +
           "Positions evaluated: " + std::to_string(engineResult_.getPositionsEvaluated()) + " (" +
           std::to_string(getPositionsPerSecond()) + " P/S) \n" + engineResult_.getEngineInfo();
}

std::size_t GameControllerResult::getLineCount() const {
    const auto lines = static_cast<std::size_t>(std::max(engineResult_.getLineCount(), 1));
    return std::max<std::size_t>(1, std::min(lines, calculatedMoves_.size()));
}

std::vector<Move> GameControllerResult::getLine(std::size_t index) const {
    if (index >= getLineCount()) return {};
    const Move& first = index == 0 ? selectedMove_ : calculatedMoves_[index];
    std::vector<Move> line = {first};
    const Move::ScoreTree& tree = first.getScoreTree();
    // A tree that does not begin with the move itself is no line of this move.
    if (tree.empty() || !tree[0] || tree[0]->getFrom() != first.getFrom() ||
        tree[0]->getTo() != first.getTo()) {
        return line;
    }
    for (std::size_t i = 1; i < tree.size() && tree[i]; ++i) line.push_back(*tree[i]);
    return line;
}

}  // namespace kestrion
