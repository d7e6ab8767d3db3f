#pragma once

#include <QPointer>
#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/Desktop.h"
#include "engines/EngineSettings.h"
#include "game/GameController.h"
#include "game/GameControllerResult.h"
#include "lib/controller/VelController.h"

namespace kestrion {

class GuiDispatcher;
class MoveInput;
class Player;
class PlayerEngine;
class PlayerHuman;

// Controller of the windowed front end: loads the desktop settings, opens the main window,
// owns the current game and decides after every move whether the engine moves next.
//
// Threads: everything here runs on the window thread except the three listener operations,
// which the game controller calls on the engine's thread. Those copy the result and hand all
// further work to the window thread, so the live game and the widgets are only ever touched
// there, and only while no engine computes on them.
class DesktopController : public VelController, public GameControllerListener {
public:
    static DesktopController& getInstance();

    // HOME/.kestrion/desktop-0.5.xml
    static std::filesystem::path getSettingsFile();

    // The whole program in desktop mode: refuses to start without a display (one line on
    // standard error, status 1), creates the application, starts and runs the event loop
    // until the user quits. Returns the exit status.
    static int run(int& argc, char** argv, const std::vector<std::string>& args);
    // Run's second half, on an application object that exists already: starts and runs the
    // event loop until the user quits; returns the exit status.
    static int exec(const std::vector<std::string>& args);

    // Start-up on an existing QApplication: settings, logging, error handler, main window,
    // first game. False when start-up failed (the failure is on standard error and in the
    // log; the window, if any, is closed again).
    bool start(const std::vector<std::string>& args);

    // Stops the engine, closes the main window, logs "Shutdown Kestrion." and ends the
    // event loop with status 0 (run then returns 0).
    void shutdown();
    // Stops the engine, drops the game and closes the main window (no log line); start may
    // be called again afterwards. Shutdown's first half, also used by the tests.
    void dispose();

    const std::shared_ptr<DesktopSettings>& getDesktopSettings() const { return desktopSettings_; }
    Desktop* getDesktop() const { return desktop_; }

    // Players and games.
    std::unique_ptr<Player> getDefaultWhitePlayer();
    std::unique_ptr<Player> getDefaultBlackPlayer();
    std::unique_ptr<PlayerEngine> getDefaultPlayerEngine();
    std::unique_ptr<PlayerHuman> createPlayerHuman();
    EngineSettings getDefaultEngineSettings();
    std::unique_ptr<GameController> generateDefaultGameController();
    // Makes the game current: an engine still computing on the previous game is stopped
    // and its answer dropped first. Starts the engine when it is to move.
    void setGameController(std::unique_ptr<GameController> controller);
    GameController* getGameController() const { return gameController_.get(); }
    std::string getPlayersTitle();

    // Moves and game actions (window thread).
    void enterMove(const MoveInput& moveInput);
    void computeNextMove();
    // Takes the last move back; while the engine computes, its interrupted answer is
    // dropped and the move it was answering is taken back.
    void takeMoveBack();
    std::string getPGN();
    void saveGame(const std::filesystem::path& file);
    void loadGame(const std::filesystem::path& file);
    bool isPromotionMove(const MoveInput& moveInput);
    // The engine stops and plays its best move so far.
    void engineMoveNow();
    // True between asking the engine for a move and handling its answer.
    bool isEngineComputing() const { return computing_; }
    // For a dialog that copies the live game: stops a running computation and takes its
    // answer back, so the engine is to move again. True when an engine was computing.
    bool suspendEngine();
    // Starts the engine again after suspendEngine, if the game is still the current one and
    // the engine is to move.
    void resumeEngine(const GameController* suspended);
    // Stops a running computation and waits for its thread; its answer is dropped from the
    // window's view. True when the stopped engine had already entered its move in the game.
    bool stopEngine();

    // Game-controller listener (engine's thread).
    void computeNextMoveFinished(const std::optional<GameControllerResult>& result) override;
    void computeNextMoveDepthFinished(const std::optional<GameControllerResult>& result) override;
    void computeNextLegalMovesFinished(const std::optional<GameControllerResult>& result) override;
    // The engine gave no move: the human gets the board back instead of waiting for ever.
    void computeNextMoveFailed(const std::string& message) override;

    // The modal "Uncaught Exception!" dialog with the error's description.
    void showError(std::exception_ptr error, const std::string& message);
    // Logs an error that nothing else caught and shows it (on the window thread).
    void handleUncaughtError(std::exception_ptr error);

private:
    DesktopController();
    std::shared_ptr<DesktopSettings> loadSettings() const;
    void handleComputeNextMoveFinished(const std::optional<GameControllerResult>& result,
                                       int token);
    void announceGameEnd(const GameState& state);
    void ensureOpeningBook();
    static bool isEnginePlayer(const Player& player);

    std::shared_ptr<DesktopSettings> desktopSettings_;
    std::unique_ptr<GameController> gameController_;
    QPointer<Desktop> desktop_;
    GuiDispatcher* dispatcher_ = nullptr;
    bool computing_ = false;
    // Identifies the computation whose answers are still wanted; answers of a stopped
    // computation carry an older number and are dropped.
    std::atomic<int> computeToken_{0};
    // Set on the engine's thread when its answer has been entered in the game.
    std::atomic<bool> answerEntered_{false};
    // The game's PGN text as last read while no engine computed.
    std::string lastPGN_;
};

}  // namespace kestrion
