#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "control/GameControllerResult.h"
#include "control/player/Player.h"
#include "engines/SearchRequest.h"
#include "model/board/Board.h"
#include "model/game/Game.h"

namespace kestrion {

class Engine;
class EngineResult;
class GameControllerListener;

// One game between two players: enters human moves, lets the engine of the side to move
// compute its move on the engine's thread and reports results to its listeners.
class GameController {
public:
    // Two human players "Undef White" and "Undef Black", the start position.
    GameController();
    GameController(std::unique_ptr<Player> white, std::unique_ptr<Player> black);
    GameController(std::unique_ptr<Player> white, std::unique_ptr<Player> black, const Board& board,
                   int colorToMove);
    GameController(std::unique_ptr<Player> white, std::unique_ptr<Player> black,
                   const std::string& fen);
    // Stops and waits for a computation still running, so no engine thread outlives the game.
    ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    void takeBackMove();
    void switchSides();
    void setPlayerWhite(std::unique_ptr<Player> player);
    void setPlayerBlack(std::unique_ptr<Player> player);
    void setEventSite(std::string site) { eventSite_ = std::move(site); }
    void setEventRound(std::string round) { eventRound_ = std::move(round); }
    void setEventName(std::string name) { eventName_ = std::move(name); }
    void setEventDate(std::string date) { eventDate_ = std::move(date); }
    // The time control the game is played at, in the PGN TimeControl tag's syntax; empty
    // when none was set.
    void setTimeControl(std::string timeControl) { timeControl_ = std::move(timeControl); }
    const std::string& getTimeControl() const { return timeControl_; }

    void addGameControllerListener(GameControllerListener* listener);
    void removeGameControllerListener(GameControllerListener* listener);
    void processComputeNextMoveFinishedEvent(const std::optional<GameControllerResult>& result);
    void processComputeNextMoveDepthFinishedEvent(
        const std::optional<GameControllerResult>& result);
    void processComputeNextMoveFailedEvent(const std::string& message);
    void processSearchProgressEvent(const EngineProgress& progress);

    // The engine's result in model moves; with enterMove the selected move is played. A
    // failure of the game model is logged and gives no result.
    std::optional<GameControllerResult> mapAndEnterResult(const EngineResult& result,
                                                          bool enterMove);

    bool isPromotionMove(const MoveInput& input) const { return game_.isPromotionMove(input); }
    std::shared_ptr<Engine> getCurrentEngine() const;

    const Player& getPlayerWhite() const { return *playerWhite_; }
    const Player& getPlayerBlack() const { return *playerBlack_; }
    const Player& getCurrentPlayer() const;
    std::string getPGN() const;
    const Move& getLastMove() const { return game_.getLastMove(); }
    Game& getGame() { return game_; }
    const Game& getGame() const { return game_; }
    std::string getFEN() const { return game_.getFEN(); }
    const std::string& getEventSite() const { return eventSite_; }
    const std::string& getEventRound() const { return eventRound_; }
    const std::string& getEventName() const { return eventName_; }
    const std::string& getEventDate() const { return eventDate_; }
    std::vector<Move> getCurrentLegalMoves() const { return game_.getCurrentLegalMoves(); }
    GameState getCurrentGameState() const { return game_.getCurrentGameState(); }
    int getCurrentColorToMove() const { return game_.getCurrentColorToMove(); }
    const Board& getCurrentBoard() const { return game_.getCurrentBoard(); }

    // Human and front-end moves; an illegal move is a GameIllegalMoveException.
    void enterMove(const std::string& san);
    void enterMove(const MoveInput& input);

    // Asks the running computation to stop and play the best move found so far.
    void engineMoveNow();
    // Computes the next move and waits for it; no listener is notified. `request` gives the
    // search's limits and clock; its position becomes the game's (its start position and its
    // moves) and its settings those of the player to move, whatever it held.
    std::optional<GameControllerResult> computeNextMoveNow(SearchRequest request, bool enterMove);
    // Starts computing the next move (the request as above) and returns; the result reaches
    // the listeners.
    void computeNextMove(SearchRequest request, bool enterMove);
    // Waits until the computation started last has ended (its listeners have been called).
    void waitForEngine();
    // A new controller for the same game: copies of the players (engines of their own), the
    // game record and its event tags; no listeners, no computation. For dialogs that edit a
    // game before it replaces the running one.
    std::unique_ptr<GameController> copyGame() const;

private:
    class EngineAdapter;
    void logMoveEntered() const;
    std::shared_ptr<Engine> engineOf(const Player& player) const;
    std::shared_ptr<Engine> prepareEngine(SearchRequest& request);

    mutable std::recursive_mutex lock_;
    std::vector<GameControllerListener*> listeners_;
    std::shared_ptr<Engine> currentEngine_;
    std::unique_ptr<Player> playerWhite_;
    std::unique_ptr<Player> playerBlack_;
    std::string eventDate_;
    std::string eventName_;
    std::string eventSite_;
    std::string eventRound_;
    std::string timeControl_;
    Game game_;
};

}  // namespace kestrion
