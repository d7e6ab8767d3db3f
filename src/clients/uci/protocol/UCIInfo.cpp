#include "clients/uci/protocol/UCIInfo.h"

#include <algorithm>

#include "clients/uci/protocol/UCIMove.h"
#include "engines/EngineScore.h"

namespace kestrion::UCIInfo {

// A mate given on ply n (n odd) is mate in (n + 1) / 2 moves; one suffered on ply n (n even)
// in n / 2.
std::string getScoreText(int score) {
    if (!isMateScore(score)) return "cp " + std::to_string(score);
    const int plies = matePlies(score);
    if (score > 0) return "mate " + std::to_string(std::max(1, (plies + 1) / 2));
    return "mate -" + std::to_string(std::max(1, plies / 2));
}

std::string getInfoLine(const GameControllerResult& result) {
    const EngineResult& engine = result.getEngineResult();
    const auto millis = static_cast<long long>(engine.getTime());
    const long long nodes = engine.getNodes();
    const long long nps =
        static_cast<long long>(static_cast<double>(nodes) * 1000.0 / engine.getTime());
    return "info depth " + std::to_string(engine.getDepth()) + " score " +
           getScoreText(result.getSelectedMove().getScore()) + " time " + std::to_string(millis) +
           " nodes " + std::to_string(nodes) + " nps " + std::to_string(nps) + " pv " +
           UCIMove::format(result.getSelectedMove());
}

}  // namespace kestrion::UCIInfo
