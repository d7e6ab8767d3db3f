#include "control/GameSession.h"

#include <cassert>

#include "control/GameControllerException.h"
#include "control/player/PlayerEngine.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger = Logger::getLogger("tarnwell.kestrion.game.GameSession");
    return logger;
}

}  // namespace

GameSession::GameSession(GameSessionListener& listener) : listener_(listener) {}

GameSession::~GameSession() {
    if (!controller_) return;
    stopComputation();
    controller_->removeGameControllerListener(this);
}

void GameSession::replaceGame(std::unique_ptr<GameController> controller) {
    if (controller_) {
        stopComputation();
        controller_->removeGameControllerListener(this);
    }
    controller_ = std::move(controller);
    if (controller_) controller_->addGameControllerListener(this);
    std::lock_guard<std::mutex> guard(lock_);
    ++computation_;
}

GameController& GameSession::getGameController() {
    assert(!isComputing() && "the engine's thread owns the game while it computes");
    return *controller_;
}

const GameController& GameSession::getGameController() const {
    assert(!isComputing() && "the engine's thread owns the game while it computes");
    return *controller_;
}

const Game& GameSession::getReadableGame() const {
    if (isComputing() && gameAtStart_) return *gameAtStart_;
    return controller_->getGame();
}

const Player& GameSession::getPlayer(int color) const {
    return color == COLOR_WHITE ? controller_->getPlayerWhite() : controller_->getPlayerBlack();
}

void GameSession::replacePlayers(std::unique_ptr<Player> white, std::unique_ptr<Player> black) {
    controller_->setPlayerWhite(std::move(white));
    controller_->setPlayerBlack(std::move(black));
}

long GameSession::startComputation(SearchRequest request, bool enterMove) {
    if (!controller_) throw GameControllerException("There is no game to compute a move in");
    // A previous engine's thread may still be on its way out after delivering its move: it
    // has finished with the game, and is let go before the next engine starts.
    controller_->waitForEngine();
    std::string pgn = controller_->getPGN();
    gameAtStart_ = controller_->getGame().clone();
    long computation = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        computing_ = true;
        discarding_ = false;
        computingColor_ = controller_->getCurrentColorToMove();
        enteringMove_ = enterMove;
        computation = ++computation_;
        pgnAtStart_ = std::move(pgn);
    }
    try {
        controller_->computeNextMove(std::move(request), enterMove);
    } catch (...) {
        std::lock_guard<std::mutex> guard(lock_);
        computing_ = false;
        throw;
    }
    return computation;
}

// Without the lock: the listener, called with the lock held, may ask as well.
bool GameSession::isComputing() const { return computing_.load(); }

std::optional<int> GameSession::getComputingColor() const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!computing_) return std::nullopt;
    return computingColor_;
}

bool GameSession::isCurrent(long computation) const {
    std::lock_guard<std::mutex> guard(lock_);
    return computation == computation_;
}

void GameSession::waitForComputation() {
    if (controller_) controller_->waitForEngine();
}

void GameSession::moveNow() {
    if (isComputing()) controller_->engineMoveNow();
}

bool GameSession::stopComputation() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++computation_;
        if (!computing_) return false;
        discarding_ = true;
        discardedMoveEntered_ = false;
    }
    log().fine("Stopping the engine; its move is dropped.");
    controller_->engineMoveNow();
    controller_->waitForEngine();
    bool entered = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        entered = discardedMoveEntered_;
        computing_ = false;
        discarding_ = false;
        discardedMoveEntered_ = false;
    }
    if (entered) controller_->takeBackMove();
    return true;
}

int GameSession::takeBack(int halfMoves) {
    if (!controller_) return 0;
    stopComputation();
    int taken = 0;
    for (; taken < halfMoves && !controller_->getGame().getHistoryMoves().empty(); ++taken) {
        controller_->takeBackMove();
    }
    return taken;
}

int GameSession::takeBackToHumanMove() {
    if (!controller_) return 0;
    const auto isHuman = [](const Player& player) {
        return dynamic_cast<const PlayerEngine*>(&player) == nullptr;
    };
    const bool humanPlays =
        isHuman(controller_->getPlayerWhite()) || isHuman(controller_->getPlayerBlack());
    int taken = takeBack(1);
    while (taken > 0 && humanPlays && !isHuman(controller_->getCurrentPlayer()) &&
           !controller_->getGame().getHistoryMoves().empty()) {
        controller_->takeBackMove();
        ++taken;
    }
    return taken;
}

std::string GameSession::getPGN() const {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (computing_) return pgnAtStart_;
    }
    return controller_ ? controller_->getPGN() : std::string();
}

void GameSession::computeNextMoveFinished(const std::optional<GameControllerResult>& result) {
    std::lock_guard<std::mutex> guard(lock_);
    if (discarding_ || !computing_) {
        discardedMoveEntered_ = result.has_value() && enteringMove_;
        return;
    }
    computing_ = false;
    if (result) {
        listener_.engineMoveEntered(*result, computation_);
    } else {
        // The controller has logged why the engine's answer could not be played.
        listener_.engineFailed("The engine's move could not be played", computation_);
    }
}

void GameSession::computeNextMoveDepthFinished(const std::optional<GameControllerResult>& result) {
    if (!result) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (discarding_ || !computing_) return;
    listener_.engineIterationFinished(*result, computation_);
}

void GameSession::searchProgress(const EngineProgress& progress) {
    std::lock_guard<std::mutex> guard(lock_);
    if (discarding_ || !computing_) return;
    listener_.engineSearchProgress(progress, computation_);
}

void GameSession::computeNextMoveFailed(const std::string& message) {
    std::lock_guard<std::mutex> guard(lock_);
    // A computation being stopped has nothing to report; stopComputation cleans up.
    if (discarding_ || !computing_) return;
    computing_ = false;
    listener_.engineFailed(message, computation_);
}

}  // namespace kestrion
