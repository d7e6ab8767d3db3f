#include "clients/desktop/controller/DesktopController.h"

#include <QApplication>
#include <QThread>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>

#include "clients/desktop/controller/ErrorDialog.h"
#include "clients/desktop/controller/GuiDispatcher.h"
#include "clients/desktop/controller/KestrionApplication.h"
#include "clients/desktop/gui/Desktop.h"
#include "engines/BuiltInEngines.h"
#include "engines/kestrion/OpeningBook.h"
#include "game/game/GameTools.h"
#include "game/pgn/PGN.h"
#include "game/player/PlayerEngine.h"
#include "lib/FileTools.h"
#include "lib/controller/VelSettingsException.h"
#include "lib/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.controller.DesktopController");
    return logger;
}

bool onWindowThread() {
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// An error that escapes a thread other than the window thread ends the process (the
// language allows nothing else); it is logged first so that the log says why.
[[noreturn]] void terminateHandler() {
    if (std::exception_ptr error = std::current_exception()) {
        log().log(LogLevel::SEVERE, "Uncaught Exception catched!", error);
    } else {
        log().severe("Uncaught Exception catched!");
    }
    std::abort();
}

}  // namespace

DesktopController::DesktopController() = default;

DesktopController& DesktopController::getInstance() {
    // Never destroyed: engine threads and late Qt events may still reach it while the
    // process exits.
    static DesktopController* const instance = new DesktopController();
    return *instance;
}

std::filesystem::path DesktopController::getSettingsFile() {
    return std::filesystem::path(VelControllerSettings::getUserDirectory("kestrion")) /
           "desktop-0.5.xml";
}

// A missing, malformed or mistyped file is replaced by the defaults, silently: logging is
// not configured yet. A file that still cannot be read after that is an error.
std::shared_ptr<DesktopSettings> DesktopController::loadSettings() const {
    const std::filesystem::path file = getSettingsFile();
    try {
        return std::make_shared<DesktopSettings>(file);
    } catch (const VelSettingsException&) {
        DesktopSettings().save(file);
        return std::make_shared<DesktopSettings>(file);
    }
}

bool DesktopController::start(const std::vector<std::string>& /*args*/) {
    try {
        desktopSettings_ = loadSettings();
        initController(desktopSettings_);
        log().info("Starting Kestrion 0.5.");
        log().info("Appending Uncaught Exception handling ...");
        static std::once_flag terminateInstalled;
        std::call_once(terminateInstalled, [] { std::set_terminate(terminateHandler); });
        if (dispatcher_ == nullptr) dispatcher_ = new GuiDispatcher(QCoreApplication::instance());
        registerBuiltInEngines();

        desktop_ = new Desktop(*this);
        desktop_->setTextTranslation(false);
        desktop_->setWindowTitle(
            QString::fromStdString(getTranslation("ApplicationTitle") + " 0.5"));
        desktop_->show();
        translateComponents(*desktop_);

        setGameController(generateDefaultGameController());
        return true;
    } catch (const std::exception& e) {
        std::cerr << "Kestrion desktop start-up failed: " << e.what() << std::endl;
        log().log(LogLevel::SEVERE, "Unexpected Exception, program halted !",
                  std::current_exception());
        dispose();
        log().info("Shutdown Kestrion.");
        return false;
    }
}

void DesktopController::dispose() {
    stopEngine();
    if (gameController_) {
        gameController_->removeGameControllerListener(this);
        gameController_.reset();
    }
    if (desktop_) {
        Desktop* desktop = desktop_;
        desktop_ = nullptr;
        desktop->hide();
        desktop->deleteLater();
    }
}

void DesktopController::shutdown() {
    dispose();
    log().info("Shutdown Kestrion.");
    QCoreApplication::exit(0);
}

std::unique_ptr<Player> DesktopController::getDefaultWhitePlayer() {
    if (desktopSettings_->getBoolean(DesktopSettings::DEFAULT_GAME_WHITE_ENGINE)) {
        return getDefaultPlayerEngine();
    }
    return createPlayerHuman();
}

std::unique_ptr<Player> DesktopController::getDefaultBlackPlayer() {
    if (desktopSettings_->getBoolean(DesktopSettings::DEFAULT_GAME_BLACK_ENGINE)) {
        return getDefaultPlayerEngine();
    }
    return createPlayerHuman();
}

std::unique_ptr<PlayerEngine> DesktopController::getDefaultPlayerEngine() {
    return PlayerTools::createPlayerEngine(
        desktopSettings_->getString(DesktopSettings::DEFAULT_ENGINE_NAME),
        getDefaultEngineSettings());
}

std::unique_ptr<PlayerHuman> DesktopController::createPlayerHuman() {
    return PlayerTools::createPlayerHuman(getTranslation("Common.HumanPlayerName"));
}

EngineSettings DesktopController::getDefaultEngineSettings() {
    return EngineSettings(desktopSettings_->getString(DesktopSettings::DEFAULT_ENGINE_SETTINGS));
}

std::unique_ptr<GameController> DesktopController::generateDefaultGameController() {
    return std::make_unique<GameController>(getDefaultWhitePlayer(), getDefaultBlackPlayer());
}

// Loads the process-wide opening book now, before the first engine needs it, so that the
// log shows the book's state at the start of the game.
void DesktopController::ensureOpeningBook() { OpeningBook::getInstance(); }

void DesktopController::setGameController(std::unique_ptr<GameController> controller) {
    ensureOpeningBook();
    stopEngine();
    if (gameController_) gameController_->removeGameControllerListener(this);
    gameController_ = std::move(controller);
    gameController_->addGameControllerListener(this);
    lastPGN_.clear();
    if (desktop_) {
        desktop_->newGameStarted();
        desktop_->openInterface();
    }
    if (isEnginePlayer(gameController_->getCurrentPlayer())) computeNextMove();
}

bool DesktopController::isEnginePlayer(const Player& player) {
    return dynamic_cast<const PlayerEngine*>(&player) != nullptr;
}

std::string DesktopController::getPlayersTitle() {
    try {
        return gameController_->getPlayerWhite().getPlayerName() + "   -   " +
               gameController_->getPlayerBlack().getPlayerName();
    } catch (const std::exception&) {
        log().log(LogLevel::SEVERE, "Unexpected error", std::current_exception());
        return "";
    }
}

void DesktopController::enterMove(const MoveInput& moveInput) {
    if (computing_ || !gameController_) return;
    try {
        gameController_->enterMove(moveInput);
    } catch (const std::exception& e) {
        log().fine(std::string("Move rejected: ") + e.what());
        if (desktop_) desktop_->enteredMoveRejected();
        return;
    }
    const GameState state = gameController_->getCurrentGameState();
    if (state.gameOpen() && isEnginePlayer(gameController_->getCurrentPlayer())) {
        desktop_->closeInterface();
        desktop_->enteredMoveAcceptedEngineTurn();
        computeNextMove();
    } else if (state.gameOpen()) {
        desktop_->enteredMoveAcceptedHumanTurn();
        desktop_->openInterface();
    } else {
        desktop_->enteredMoveAcceptedEngineTurn();
        desktop_->openInterface();
        announceGameEnd(state);
    }
}

void DesktopController::computeNextMove() {
    if (desktop_) {
        desktop_->closeInterface();
        desktop_->engineIsComputing();
    }
    lastPGN_ = gameController_->getPGN();
    answerEntered_ = false;
    computing_ = true;
    try {
        gameController_->computeNextMove(true);
    } catch (const std::exception&) {
        computing_ = false;
        log().log(LogLevel::SEVERE, "Unexpected error:", std::current_exception());
        if (desktop_) desktop_->openInterface();
    }
}

bool DesktopController::stopEngine() {
    if (!computing_) return false;
    gameController_->engineMoveNow();
    gameController_->waitForEngine();
    // Only now: the answer of the stopped engine was posted with the old number.
    ++computeToken_;
    computing_ = false;
    return answerEntered_.load();
}

void DesktopController::engineMoveNow() {
    if (computing_) gameController_->engineMoveNow();
}

bool DesktopController::suspendEngine() {
    if (!computing_) return false;
    if (stopEngine()) gameController_->takeBackMove();
    if (desktop_) desktop_->openInterface();
    return true;
}

void DesktopController::resumeEngine(const GameController* suspended) {
    if (computing_ || gameController_.get() != suspended || !gameController_) return;
    if (gameController_->getCurrentGameState().gameOpen() &&
        isEnginePlayer(gameController_->getCurrentPlayer())) {
        computeNextMove();
    }
}

void DesktopController::takeMoveBack() {
    if (computing_) {
        // The engine's interrupted answer goes, and with it the move it answered (when there
        // is one: an engine opening the game answered nothing).
        suspendEngine();
        if (!gameController_->getGame().getHistoryMoves().empty()) gameController_->takeBackMove();
    } else {
        gameController_->takeBackMove();
    }
    if (desktop_) {
        desktop_->moveTakenBack();
        desktop_->openInterface();
    }
}

std::string DesktopController::getPGN() {
    // While the engine computes the live game is its to change: the text of the position
    // it started from is shown instead.
    if (computing_ || !gameController_) return lastPGN_;
    try {
        lastPGN_ = gameController_->getPGN();
    } catch (const std::exception&) {
        log().log(LogLevel::SEVERE, "Unexpected error", std::current_exception());
        return "";
    }
    return lastPGN_;
}

// The text goes to a file beside the target that is then renamed over it, so a failed save
// never destroys the file that was there.
void DesktopController::saveGame(const std::filesystem::path& file) {
    std::string pgn = getPGN();
    try {
        FileTools::replaceFile(file, pgn);
    } catch (const std::exception& e) {
        log().log(LogLevel::SEVERE, "Save failed!", std::current_exception());
        if (desktop_) desktop_->showMessage(std::string("Save failed!\n") + e.what());
        return;
    }
    if (desktop_) desktop_->showMessage("Game saved.");
}

void DesktopController::loadGame(const std::filesystem::path& file) {
    std::unique_ptr<GameController> loaded;
    try {
        loaded = PGN::importFirstPGN(file);
    } catch (const std::exception&) {
        // A missing file, a file without a game or a first game that cannot be played: the
        // running game stays as it is.
        log().log(LogLevel::SEVERE, "Load failed!", std::current_exception());
        if (desktop_) desktop_->showMessage("Load failed!");
        return;
    }
    stopEngine();
    gameController_->removeGameControllerListener(this);
    gameController_ = std::move(loaded);
    gameController_->addGameControllerListener(this);
    if (desktop_) {
        desktop_->gameLoaded();
        desktop_->openInterface();
    }
}

bool DesktopController::isPromotionMove(const MoveInput& moveInput) {
    if (computing_ || !gameController_) return false;
    try {
        return gameController_->isPromotionMove(moveInput);
    } catch (const std::exception&) {
        log().log(LogLevel::SEVERE, "Unexpected error", std::current_exception());
        return false;
    }
}

void DesktopController::computeNextMoveFinished(const std::optional<GameControllerResult>& result) {
    if (result) answerEntered_ = true;
    const int token = computeToken_.load();
    dispatcher_->post([this, result, token] { handleComputeNextMoveFinished(result, token); });
}

void DesktopController::computeNextMoveDepthFinished(
    const std::optional<GameControllerResult>& result) {
    if (!result) return;
    const int token = computeToken_.load();
    dispatcher_->post([this, result, token] {
        if (token == computeToken_.load() && computing_ && desktop_) {
            desktop_->notifyComputeNextMoveDepthFinished(*result);
        }
    });
}

void DesktopController::computeNextLegalMovesFinished(
    const std::optional<GameControllerResult>& result) {
    computeNextMoveDepthFinished(result);
}

void DesktopController::computeNextMoveFailed(const std::string& message) {
    const int token = computeToken_.load();
    dispatcher_->post([this, message, token] {
        if (token != computeToken_.load() || !computing_ || !gameController_) return;
        gameController_->waitForEngine();
        computing_ = false;
        log().severe("The engine gave no move: " + message);
        if (desktop_) desktop_->openInterface();
    });
}

void DesktopController::handleComputeNextMoveFinished(
    const std::optional<GameControllerResult>& result, int token) {
    if (token != computeToken_.load() || !computing_ || !gameController_) return;
    gameController_->waitForEngine();
    computing_ = false;
    if (!result) {
        log().severe("Unexpected error");
        if (desktop_) desktop_->openInterface();
        return;
    }
    if (desktop_) desktop_->notifyComputeNextMoveFinished(*result);
    const GameState state = gameController_->getCurrentGameState();
    if (state.gameOpen() && isEnginePlayer(gameController_->getCurrentPlayer())) {
        computeNextMove();
    } else {
        if (desktop_) desktop_->openInterface();
        if (!state.gameOpen()) announceGameEnd(state);
    }
}

void DesktopController::announceGameEnd(const GameState& state) {
    const std::optional<GameTools::GameEnding> ending = GameTools::getGameEnding(state);
    if (!ending) return;
    log().info(ending->logText);
    if (desktop_) desktop_->announceGameEnd(ending->resultText);
}

void DesktopController::handleUncaughtError(std::exception_ptr error) {
    log().log(LogLevel::SEVERE, "Uncaught Exception catched!", error);
    if (onWindowThread()) {
        showError(error, "Uncaught Exception catched!");
    } else if (dispatcher_ != nullptr) {
        dispatcher_->post([this, error] { showError(error, "Uncaught Exception catched!"); });
    }
}

void DesktopController::showError(std::exception_ptr error, const std::string& message) {
    ErrorDialog::show(desktop_, error, message);
}

namespace {

// Whether a window can be shown at all: an X display, a Wayland display or a platform chosen
// by hand (offscreen, for instance).
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

constexpr const char* NO_DISPLAY_TEXT =
    "Kestrion: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set). "
    "Run `kestrion xboard` for the engine of a board program, or set QT_QPA_PLATFORM=offscreen "
    "to start the window without a screen.";
constexpr const char* DISPLAY_FAILED_TEXT =
    "Kestrion: the display cannot be opened. Run `kestrion xboard` for the engine of a board "
    "program, or set QT_QPA_PLATFORM=offscreen to start the window without a screen.";

QtMessageHandler previousMessageHandler = nullptr;

// While the application object is made, Qt ends the process on a display it cannot open;
// the user gets the same one line as without a display instead of an abort.
void startupMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtFatalMsg) {
        std::cerr << message.toStdString() << "\n" << DISPLAY_FAILED_TEXT << std::endl;
        std::_Exit(1);
    }
    if (previousMessageHandler != nullptr) previousMessageHandler(type, context, message);
}

}  // namespace

int DesktopController::run(int& argc, char** argv, const std::vector<std::string>& args) {
    if (!hasDisplay()) {
        std::cerr << NO_DISPLAY_TEXT << std::endl;
        return 1;
    }
    previousMessageHandler = qInstallMessageHandler(startupMessageHandler);
    KestrionApplication application(argc, argv);
    qInstallMessageHandler(previousMessageHandler);
    return exec(args);
}

int DesktopController::exec(const std::vector<std::string>& args) {
    DesktopController& controller = getInstance();
    if (!controller.start(args)) return 1;
    const int status = QApplication::exec();
    // Closing by other means than Quit (the session ends, say) still stops the engine.
    controller.dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

}  // namespace kestrion
