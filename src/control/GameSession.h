#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "control/GameController.h"
#include "control/GameControllerResult.h"

namespace kestrion {

// What a front end hears of a session's computations. Every call comes on the engine's
// thread while the session's lock is held: an implementation copies what it needs, writes
// or posts it, and returns; it must not call back into the session.
class GameSessionListener {
public:
    virtual ~GameSessionListener() = default;
    // The engine's move has been entered into the game; the game belongs to the front end
    // again. `computation` is the number startComputation returned.
    virtual void engineMoveEntered(const GameControllerResult& result, long computation) = 0;
    // One more completed iteration of a computation that is still wanted.
    virtual void engineIterationFinished(const GameControllerResult& /*result*/,
                                         long /*computation*/) {}
    // The computation ended without a move (the engine failed, or its answer could not be
    // played); the game is as it was before the computation and belongs to the front end.
    virtual void engineFailed(const std::string& message, long computation) = 0;
    // Where a computation that is still wanted stands, now and then between its iterations.
    virtual void engineSearchProgress(const EngineProgress& /*progress*/, long /*computation*/) {}
};

// Whose turn, and is the engine computing: the one place where a front end starts, stops and
// discards an engine computation, takes moves back and replaces the game. The window, the
// XBoard and the UCI front ends all drive their games through a session.
//
// Threads. One front-end thread (the window thread, a protocol loop) calls every operation.
// While a computation runs, the engine's thread owns the live game: it enters its move into
// it. The front-end thread then reads only what the session copied before the start
// (getPGN), and does not change the game. The game is the front end's again
// - once the listener has been told of the move or the failure (the engine's thread has
//   written its last to the game before that call), or
// - once stopComputation, takeBack or replaceGame has returned: they wait for the engine's
//   thread, and a move it entered after all is taken back, so a dropped answer never stays
//   in the game.
// Answers of a computation that was stopped never reach the listener. Notifications the front
// end posted to another thread may still arrive after a stop: isCurrent tells them apart.
class GameSession : private GameControllerListener {
public:
    explicit GameSession(GameSessionListener& listener);
    // Stops a running computation and drops its answer.
    ~GameSession() override;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Makes `controller` the current game. A computation on the previous game is stopped and
    // its answer dropped first; the previous game is destroyed.
    void replaceGame(std::unique_ptr<GameController> controller);
    bool hasGame() const { return controller_ != nullptr; }
    // The current game (there must be one), while no computation runs: the engine's thread
    // owns it meanwhile, so asking for it then is a fault (asserted).
    GameController& getGameController();
    const GameController& getGameController() const;
    // The game as the front end may read it at any time (there must be one): the live game
    // while idle, the copy taken when the running computation started otherwise.
    const Game& getReadableGame() const;
    // The players, which only the front end's thread changes: readable at any time.
    const Player& getPlayer(int color) const;
    // New players for the current game, also while a computation runs (the engine's thread
    // never reads the players): for a time control that changes meanwhile. A player that goes
    // stops and waits for an engine of its own, so while a computation runs only players of an
    // engine the front end keeps itself (a shared one) are replaced.
    void replacePlayers(std::unique_ptr<Player> white, std::unique_ptr<Player> black);

    // Starts the engine of the side to move on its own thread with `request` and returns the
    // computation's number. The front end gives the request's limits and clock; the session
    // makes its position the game's (the start position and the moves since) and its settings
    // those of the player to move. Throws GameControllerException when there is nothing to
    // compute (the game has ended, the side to move is human, its engine cannot be created)
    // and the engine's EngineException when it refuses the request; nothing runs then.
    // Without `enterMove` (analysis) the engine's answer is reported but never played: the
    // game stays as it is.
    long startComputation(SearchRequest request = {}, bool enterMove = true);
    bool isComputing() const;
    // The colour the running computation plays; no value while none runs.
    std::optional<int> getComputingColor() const;
    // Whether `computation` is still the latest thing that happened to the game: no stop,
    // take-back, new game or new computation since it started.
    bool isCurrent(long computation) const;
    // Waits until the computation started last has ended (its listener has been told), without
    // touching the game: from any thread that is not the engine's.
    void waitForComputation();
    // Asks the running computation to play its best move now (it still arrives as usual).
    void moveNow();
    // Stops a running computation, waits for its thread and drops its answer: a move it had
    // entered is taken back. True when a computation was running.
    bool stopComputation();
    // Stops a running computation (see above), then takes back up to `halfMoves` moves of the
    // game. Returns the number taken back.
    int takeBack(int halfMoves);
    // Stops a running computation (see above), then takes moves back until a human is to move,
    // at least one and never past the game's start: back to the human's last move, also when
    // the engine's answer was already entered. In a game without a human, one move. Returns
    // the number taken back.
    int takeBackToHumanMove();
    // The game as PGN text: the live game when idle, the game as it was at the start of the
    // running computation otherwise.
    std::string getPGN() const;

private:
    void computeNextMoveFinished(const std::optional<GameControllerResult>& result) override;
    void computeNextMoveDepthFinished(const std::optional<GameControllerResult>& result) override;
    void computeNextMoveFailed(const std::string& message) override;
    void searchProgress(const EngineProgress& progress) override;

    GameSessionListener& listener_;
    std::unique_ptr<GameController> controller_;

    // Guards everything below; never held while waiting for the engine's thread.
    mutable std::mutex lock_;
    // Written under the lock; read without it as well (isComputing).
    std::atomic<bool> computing_{false};
    // Set while stopComputation waits: the engine's answer is then dropped.
    bool discarding_ = false;
    bool discardedMoveEntered_ = false;
    // Whether the running computation plays its answer into the game.
    bool enteringMove_ = true;
    int computingColor_ = 0;
    long computation_ = 0;
    std::string pgnAtStart_;
    // The game as it was when the running computation started; written only by the front
    // end's thread, before the engine starts.
    std::optional<Game> gameAtStart_;
};

}  // namespace kestrion
