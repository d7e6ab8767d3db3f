#pragma once

#include <functional>
#include <memory>
#include <string>

#include "control/GameSession.h"
#include "engines/EngineSettings.h"

namespace kestrion {

class Engine;
class Game;
class GuiDispatcher;

// Analysis beside the game: Kestrion Pro searches the position the board shows, without end
// and on its own engine, three lines at once, and every completed depth goes to `show` on the
// window thread. The game itself is never touched; a new position stops the search under way
// and starts one on it.
//
// Threads: every operation runs on the window thread; the engine's reports are posted to it
// and dropped there once the position they belong to is no longer analysed.
class DesktopAnalysis : public GameSessionListener {
public:
    static constexpr int LINES = 3;

    // `show` gets each completed depth with whether White is to move in the analysed position.
    DesktopAnalysis(GuiDispatcher& dispatcher, const EngineSettings& settings,
                    std::function<void(const GameControllerResult&, bool whiteToMove)> show);
    ~DesktopAnalysis() override;
    DesktopAnalysis(const DesktopAnalysis&) = delete;
    DesktopAnalysis& operator=(const DesktopAnalysis&) = delete;

    // Analyses the position after `ply` half-moves of `game`, unless that is the position
    // analysed already. A position that has ended (mate, stalemate) is not searched.
    void follow(const Game& game, int ply);
    // The position analysed (FEN), empty when none.
    const std::string& getPosition() const { return position_; }

    void engineMoveEntered(const GameControllerResult& result, long computation) override;
    void engineIterationFinished(const GameControllerResult& result, long computation) override;
    void engineFailed(const std::string& message, long computation) override;

private:
    GuiDispatcher& dispatcher_;
    EngineSettings settings_;
    std::function<void(const GameControllerResult&, bool)> show_;
    std::shared_ptr<Engine> engine_;
    std::string position_;
    bool whiteToMove_ = true;
    // Expires with this object, so that reports posted for it are dropped afterwards.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    GameSession session_{*this};
};

}  // namespace kestrion
