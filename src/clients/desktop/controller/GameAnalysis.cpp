/*
 * Evaluates a game's main line position by position with an engine on a background thread.
 * positionsOf prepares one search request per position; the constructor starts the thread, which
 * searches them in order and posts each evaluation, then the end or a failure, through the
 * dispatcher. Scores are given from White's side throughout. Cancelling and starting a search
 * share a lock, and posted work is dropped once the analysis is cancelled or destroyed.
 */
#include "clients/desktop/controller/GameAnalysis.h"

#include "clients/desktop/controller/GuiDispatcher.h"
#include "engines/Engine.h"
#include "engines/EngineException.h"
#include "framework/logging/Logger.h"
#include "model/board/Board.h"
#include "model/move/Score.h"
#include "model/pgn/PgnGame.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.controller.GameAnalysis");
    return logger;
}

// Keeps the reason of a failed search; read once the engine's thread has ended.
class FailureListener : public EngineListener {
public:
    explicit FailureListener(std::shared_ptr<std::string> reason) : reason_(std::move(reason)) {}
    void computeNextMoveFinished(const EngineResult&) override {}
    void computeNextMoveDepthFinished(const EngineResult&) override {}
    void computeNextMoveFailed(const std::string& message) override { *reason_ = message; }

private:
    // Shared with the search that reads it, because the listener itself is handed over to the
    // engine.
    std::shared_ptr<std::string> reason_;
};

// The score of a position without a legal move, or of a game drawn on the board; none while
// the game goes on there.
std::optional<int> finalScoreOf(const Game& game) {
    const GameState state = game.getCurrentGameState();
    if (state.gameOpen()) return std::nullopt;
    // Positive is good for White, whoever is to move; an ended game without a mate scores 0.
    if (state.whiteMates()) return MATE_SCORE;
    if (state.blackMates()) return -MATE_SCORE;
    return 0;
}

// The engine's best line as its result gives it: the selected move's score tree when it
// begins with that move, the move alone otherwise.
std::vector<MoveInput> lineOf(const MoveInput& selected) {
    std::vector<MoveInput> line;
    const MoveInput::ScoreTree& tree = selected.getScoreTree();
    // The tree is used only if its first move has the selected move's squares; otherwise it would
    // show a line for another move.
    if (tree.empty() || !tree[0] || tree[0]->getFrom() != selected.getFrom() ||
        tree[0]->getTo() != selected.getTo()) {
        line.emplace_back(selected.getFrom(), selected.getTo(), selected.getPromotion());
        return line;
    }
    // The line stops at the first empty entry, and the copies carry just squares and promotion.
    for (const std::shared_ptr<const MoveInput>& move : tree) {
        if (!move) break;
        line.emplace_back(move->getFrom(), move->getTo(), move->getPromotion());
    }
    return line;
}

}  // namespace

// The settings are taken by value, so the changes below leave the caller's own untouched.
std::vector<GameAnalysis::Position> GameAnalysis::positionsOf(const PgnGame& game,
                                                              EngineSettings settings,
                                                              const Limit& limit) {
    // Full strength and one line: the analysis judges the moves, it does not play them.
    settings.setBoolean(EngineSettings::LIMIT_STRENGTH, false);
    // A book move would come without a search, and so without a score to judge by.
    settings.setBoolean(EngineSettings::OPENING_BOOK, false);
    settings.setInt(EngineSettings::MULTI_PV, 1);
    settings.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
    settings.setInt(EngineSettings::FIXED_DEPTH, limit.depth);
    // One read-only copy serves all the requests instead of one per position.
    const auto shared = std::make_shared<const EngineSettings>(settings);
    std::vector<Position> positions;
    for (const PgnNode* node : game.getMainLine()) {
        const Game played = game.gameTo(*node);
        Position position;
        position.request.setPosition(played);
        position.request.settings = shared;
        position.request.clock.moveTimeMillis = limit.moveTimeMillis;
        position.finalScore = finalScoreOf(played);
        // Kept for search, which needs the side to move to set the sign of the score.
        position.whiteToMove = played.getCurrentColorToMove() == COLOR_WHITE;
        positions.push_back(std::move(position));
    }
    return positions;
}

GameAnalysis::GameAnalysis(GuiDispatcher& dispatcher, std::shared_ptr<Engine> engine,
                           std::vector<Position> positions, Callbacks callbacks)
    : dispatcher_(dispatcher),
      engine_(std::move(engine)),
      positions_(std::move(positions)),
      callbacks_(std::move(callbacks)) {
    // Started in the body, after the members named above are set, since run uses them at once.
    thread_ = std::thread([this] { run(); });
}

GameAnalysis::~GameAnalysis() {
    // Cancel first, so that the join does not wait for the remaining positions to be searched.
    cancel();
    if (thread_.joinable()) thread_.join();
}

void GameAnalysis::cancel() {
    // The lock makes this fall either before a search's check of the flag, which then starts
    // nothing, or after its start, when setRunning reaches the running engine.
    std::lock_guard<std::mutex> guard(startLock_);
    cancelled_.store(true);
    engine_->setRunning(false);
}

void GameAnalysis::post(std::function<void()> work) {
    std::weak_ptr<int> alive = alive_;
    // The work may run after this object is gone, so the weak pointer is tested before cancelled_,
    // which is a member.
    dispatcher_.post([this, alive, work = std::move(work)] {
        if (!alive.expired() && !cancelled_.load()) work();
    });
}

void GameAnalysis::run() {
    try {
        // An empty list has no front; it skips the loop too and goes straight to finished.
        if (!positions_.empty()) engine_->prepareFor(*positions_.front().request.getSettings());
        for (std::size_t i = 0; i < positions_.size(); ++i) {
            std::optional<PositionEvaluation> evaluation = search(i);
            // No evaluation means cancelled: the thread ends without reporting finished or failed.
            if (!evaluation) return;
            post([this, i, evaluation = std::move(*evaluation)] {
                callbacks_.evaluated(i, evaluation);
            });
        }
        post([this] { callbacks_.finished(); });
    } catch (const std::exception& error) {
        log().log(LogLevel::WARNING, "Game analysis ended", std::current_exception());
        // The message is copied because the exception does not outlive this handler.
        post([this, message = std::string(error.what())] { callbacks_.failed(message); });
    }
}

std::optional<PositionEvaluation> GameAnalysis::search(std::size_t index) {
    const Position& position = positions_[index];
    // A finished game needs no engine, and its line is empty.
    if (position.finalScore) return PositionEvaluation{*position.finalScore, {}};
    auto reason = std::make_shared<std::string>();
    {
        std::lock_guard<std::mutex> guard(startLock_);
        if (cancelled_.load()) return std::nullopt;
        engine_->startEngine(position.request, std::make_unique<FailureListener>(reason));
    }
    // Waits outside the lock; holding it here would keep cancel from stopping the search.
    engine_->join();
    // A search that was cut short may still have a result, which must not pass for a full
    // evaluation.
    if (cancelled_.load()) return std::nullopt;
    const std::optional<EngineResult> result = engine_->getEngineResult();
    if (!result) {
        throw EngineException(reason->empty() ? "The engine gave no evaluation" : *reason);
    }
    const MoveInput& best = result->getSelectedMove();
    const int score = best.getScore();
    // The engine scores for the side to move, so 50 with Black to move becomes -50.
    return PositionEvaluation{position.whiteToMove ? score : -score, lineOf(best)};
}

}  // namespace kestrion
