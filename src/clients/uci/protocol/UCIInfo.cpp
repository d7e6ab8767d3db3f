#include "clients/uci/protocol/UCIInfo.h"

#include <algorithm>

#include "clients/uci/protocol/UCIMove.h"

namespace kestrion::UCIInfo {

namespace {

// Search scores count mates in plies from the root: 99999 - n for a mate given on ply n (n
// odd), -99999 + n for one suffered on ply n (n even). Anything at 99000 or beyond is a mate.
constexpr int MATE = 99999;
constexpr int MATE_FOUND = 99000;

}  // namespace

std::string getScoreText(int score) {
    if (score >= MATE_FOUND) return "mate " + std::to_string(std::max(1, (MATE - score + 1) / 2));
    if (score <= -MATE_FOUND) return "mate -" + std::to_string(std::max(1, (MATE + score) / 2));
    return "cp " + std::to_string(score);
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
