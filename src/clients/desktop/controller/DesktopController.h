#pragma once

#include <QPointer>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/desktop/controller/DesktopEngineList.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/Desktop.h"
#include "control/GameController.h"
#include "control/GameControllerResult.h"
#include "engines/EngineSettings.h"
#include "framework/controller/FrontEndController.h"

namespace kestrion {

class GuiDispatcher;
class MoveInput;
class Player;
class PlayerEngine;
class PlayerHuman;

// Controller of the windowed front end: starts the program (display check, settings, logging,
// error handling, the main window and the first game) and keeps the desktop settings and the
// players they describe. The game itself is played by DesktopGame.
//
// Threads: everything here runs on the window thread; an error on another thread reaches
// handleUncaughtError, which hands the dialog to the window thread.
class DesktopController : public FrontEndController {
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
    // first game. False when start-up failed (the failure, with every cause behind it, is on
    // standard error and in the log; the window, if any, is closed again).
    using FrontEndController::start;

    // Stops the engine, closes the main window, logs "Shutdown Kestrion." and ends the
    // event loop with status 0 (run then returns 0).
    void shutdown();
    // Stops the engine, drops the game and closes the main window (no log line), whose place,
    // size and board orientation the settings file keeps for the next start; start may be
    // called again afterwards. Shutdown's first half, also used by the tests.
    void dispose();

    const std::shared_ptr<DesktopSettings>& getDesktopSettings() const { return desktopSettings_; }
    // The engines the window offers, read at start-up from ~/.kestrion/engines.xml (found on
    // the system, in the background, when there is no such file yet).
    DesktopEngineList& getEngineList() { return engineList_; }
    Desktop* getDesktop() const { return desktop_; }
    // Hands work from engine threads to the window thread; null before start.
    GuiDispatcher* getDispatcher() const { return dispatcher_; }
    // The main window's title in the language chosen now.
    std::string getWindowTitle();
    // The game played in the window; absent before start and after dispose.
    DesktopGame* getGame() const { return game_.get(); }

    // Players and games of the settings.
    std::unique_ptr<Player> getDefaultWhitePlayer();
    std::unique_ptr<Player> getDefaultBlackPlayer();
    // An engine player for DEFAULT_ENGINE_NAME; a name that no engine answers to is logged as
    // a WARNING and the program's own engine plays instead.
    std::unique_ptr<PlayerEngine> getDefaultPlayerEngine();
    // A player of an engine of the list with `settings`; an outside engine plays at `level`
    // (a value of its OutsideEngineLevels; none: full strength) and is called by its list
    // name. A built-in engine's level is in its settings.
    std::unique_ptr<PlayerEngine> createPlayerEngine(const EngineChoice& choice,
                                                     const EngineSettings& settings,
                                                     std::optional<int> level = std::nullopt);
    // An engine of the same kind as `like` (the default engine when `like` is no engine
    // player) without any strength limit: the hint is the engine's best, whatever level the
    // opponent plays at.
    std::unique_ptr<PlayerEngine> createFullStrengthEngine(const Player& like);
    // How long an outside engine has for each step of its handshake (tests shorten it).
    std::chrono::milliseconds getHandshakeTimeout() const { return handshakeTimeout_; }
    void setHandshakeTimeout(std::chrono::milliseconds timeout) { handshakeTimeout_ = timeout; }
    std::unique_ptr<PlayerHuman> createPlayerHuman();
    EngineSettings getDefaultEngineSettings();
    // The same for an analyser: settings that cannot be read are logged and the defaults used.
    EngineSettings getAnalysisEngineSettings();
    std::unique_ptr<GameController> generateDefaultGameController();
    // The time control of new games (TIME_CONTROL), in the PGN tag's syntax.
    std::string getDefaultTimeControl() const;
    // The set-up of a game the user starts becomes the next New Game's default: who plays
    // each side, the engine and its settings (level included), the time control. Written to
    // the settings files; a file that cannot be written is logged and the game goes on.
    void rememberNewGame(const GameController& game);

    // The modal "Uncaught Exception!" dialog with the error's description.
    void showError(std::exception_ptr error, const std::string& message);
    // Logs an error that nothing else caught and shows it (on the window thread).
    void handleUncaughtError(std::exception_ptr error);

private:
    DesktopController();
    std::shared_ptr<VelControllerSettings> loadSettings() override;
    // The error handler, the main window and the first game.
    void runFrontEnd(const std::vector<std::string>& args) override;
    std::string describeStartFailure(const std::exception& error) const override;
    // Closes the window again (dispose), then logs the shutdown.
    void abandonStart() override;
    void ensureOpeningBook();
    // Shows the main window where and as it was when it last closed.
    void restoreWindow();
    // Writes the window's place, size and orientation to the settings file.
    void rememberWindow();

    std::shared_ptr<DesktopSettings> desktopSettings_;
    DesktopEngineList engineList_;
    std::chrono::milliseconds handshakeTimeout_ = EngineChoice::HANDSHAKE_TIMEOUT;
    QPointer<Desktop> desktop_;
    GuiDispatcher* dispatcher_ = nullptr;
    std::unique_ptr<DesktopGame> game_;
};

}  // namespace kestrion
