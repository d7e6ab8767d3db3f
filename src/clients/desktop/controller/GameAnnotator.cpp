#include "clients/desktop/controller/GameAnnotator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "model/board/Board.h"
#include "model/game/Game.h"
#include "model/move/Score.h"
#include "model/pgn/PgnGame.h"

namespace kestrion::GameAnnotator {

namespace {

constexpr const char* EVAL = "eval";

// The comment's commands with its evaluation in place of any it had.
void setEvaluation(PgnComment& comment, int whiteScore) {
    std::vector<PgnCommand> commands;
    commands.emplace_back(EVAL, evalText(whiteScore));
    for (const PgnCommand& command : comment.getCommands()) {
        if (command.getName() != EVAL) commands.push_back(command);
    }
    comment.setCommands(std::move(commands));
}

bool hasJudgement(const PgnNode& node) {
    return std::any_of(node.getNags().begin(), node.getNags().end(),
                       [](int nag) { return nag >= 1 && nag <= 6; });
}

bool isMove(const Move& move, const MoveInput& input) {
    return move.getFrom() == input.getFrom() && move.getTo() == input.getTo() &&
           move.getPromotion() == input.getPromotion();
}

// The engine's line from the position before `node`, played on the model as far as it
// plays, as a variation beside `node`'s move.
void addVariation(PgnGame& game, const PgnNode& node, const std::vector<MoveInput>& line) {
    PgnNode* from = node.getParent();
    if (line.empty() || from == nullptr || node.getMove() == nullptr ||
        isMove(*node.getMove(), line.front())) {
        return;
    }
    Game position(from->getFen());
    const std::size_t plies = std::min(line.size(), VARIATION_PLIES);
    for (std::size_t i = 0; i < plies; ++i) {
        try {
            position.enterMove(line[i]);
        } catch (const std::exception&) {
            // An engine's line is not trusted: it ends at the first move that does not play.
            return;
        }
        from = &game.addMove(*from, position.getLastMove().getSanDescription());
    }
}

}  // namespace

std::string evalText(int whiteScore) {
    if (isMateScore(whiteScore)) {
        const int moves = (matePlies(whiteScore) + 1) / 2;
        if (moves == 0) return "#0";
        return (whiteScore < 0 ? "#-" : "#") + std::to_string(moves);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", whiteScore / 100.0);
    return text;
}

int cappedScore(int whiteScore) { return std::clamp(whiteScore, -CAP_CENTIPAWNS, CAP_CENTIPAWNS); }

Judgement judge(int before, int after, int moverColor, const Thresholds& thresholds) {
    const int side = moverColor == COLOR_WHITE ? 1 : -1;
    const int loss = side * (cappedScore(before) - cappedScore(after));
    if (loss >= thresholds.blunder) return Judgement::BLUNDER;
    if (loss >= thresholds.mistake) return Judgement::MISTAKE;
    if (loss >= thresholds.inaccuracy) return Judgement::INACCURACY;
    return Judgement::NONE;
}

int nagOf(Judgement judgement) {
    switch (judgement) {
        case Judgement::INACCURACY:
            return 6;
        case Judgement::MISTAKE:
            return 2;
        case Judgement::BLUNDER:
            return 4;
        case Judgement::NONE:
            break;
    }
    return 0;
}

Judgement annotateMove(PgnGame& game, PgnNode& node, const PositionEvaluation& before,
                       const PositionEvaluation& after, const Thresholds& thresholds) {
    setEvaluation(node.commentAfter(), after.whiteScore);
    const Judgement judgement =
        judge(before.whiteScore, after.whiteScore, node.getColor(), thresholds);
    if (judgement == Judgement::NONE) return judgement;
    if (!hasJudgement(node)) node.addNag(nagOf(judgement));
    addVariation(game, node, before.line);
    return judgement;
}

std::optional<int> evaluationOf(const PgnNode& node) {
    const PgnCommand* command = node.getCommentAfter().findCommand(EVAL);
    if (command == nullptr) return std::nullopt;
    const std::optional<PgnCommand::Evaluation> evaluation = command->getEvaluation();
    if (!evaluation) return std::nullopt;
    if (!evaluation->mate) return evaluation->centipawns;
    // "#0": the move mated, so the side that made it wins.
    const bool whiteWins =
        evaluation->mateIn == 0 ? node.getColor() == COLOR_WHITE : evaluation->mateIn > 0;
    const int plies = std::max(0, 2 * std::abs(evaluation->mateIn) - 1);
    return whiteWins ? MATE_SCORE - plies : -(MATE_SCORE - plies);
}

}  // namespace kestrion::GameAnnotator
