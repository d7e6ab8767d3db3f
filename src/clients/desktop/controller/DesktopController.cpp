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
#include "clients/desktop/controller/OutsideEngineLevels.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/WindowPlacement.h"
#include "control/player/PlayerEngine.h"
#include "engines/Engine.h"
#include "engines/book/OpeningBook.h"
#include "engines/list/BuiltInEngines.h"
#include "engines/list/EngineListFile.h"
#include "framework/KestrionException.h"
#include "framework/logging/Logger.h"
#include "model/game/TimeControl.h"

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

DesktopController::DesktopController()
    : FrontEndController(log(), "desktop", "Starting Kestrion 0.5."),
      engineList_(EngineListFile::defaultPath()) {}

DesktopController& DesktopController::getInstance() {
    // Never destroyed: engine threads and late Qt events may still reach it while the
    // process exits.
    static DesktopController* const instance = new DesktopController();
    return *instance;
}

std::filesystem::path DesktopController::getSettingsFile() {
    return getUserSettingsFile("desktop-0.5.xml");
}

std::shared_ptr<VelControllerSettings> DesktopController::loadSettings() {
    desktopSettings_ = loadOrResetSettings<DesktopSettings>(getSettingsFile());
    return desktopSettings_;
}

namespace {

// The error and every cause behind it, so that "IOException" also says which file and why.
std::string describeWithCauses(std::exception_ptr error) {
    std::string text;
    while (error) {
        std::exception_ptr cause;
        try {
            std::rethrow_exception(error);
        } catch (const KestrionException& e) {
            text += (text.empty() ? "" : ": ") + std::string(e.what());
            cause = e.getCause();
        } catch (const std::exception& e) {
            text += (text.empty() ? "" : ": ") + std::string(e.what());
        } catch (...) {
            text += (text.empty() ? "" : ": ") + std::string("unknown error");
        }
        error = cause;
    }
    return text;
}

}  // namespace

void DesktopController::runFrontEnd(const std::vector<std::string>& /*args*/) {
    log().info("Appending Uncaught Exception handling ...");
    static std::once_flag terminateInstalled;
    std::call_once(terminateInstalled, [] { std::set_terminate(terminateHandler); });
    if (dispatcher_ == nullptr) dispatcher_ = new GuiDispatcher(QCoreApplication::instance());
    engineList_.setDispatcher(dispatcher_);
    engineList_.load();
    // The first start finds the installed engines while the window opens.
    engineList_.discoverOnFirstStart();

    desktop_ = new Desktop(*this);
    desktop_->setTextTranslation(false);
    desktop_->setWindowTitle(QString::fromStdString(getWindowTitle()));
    restoreWindow();
    translateComponents(*desktop_);

    game_ = std::make_unique<DesktopGame>(
        *desktop_, *dispatcher_, [this] { return getDefaultPlayerEngine(); },
        [this](const Player& like) { return createFullStrengthEngine(like); });
    game_->setClockStartsAtOnce(desktopSettings_->getString(DesktopSettings::CLOCK_START) ==
                                DesktopSettings::CLOCK_START_AT_ONCE);
    desktop_->setGame(game_.get());
    ensureOpeningBook();
    game_->replaceGame(generateDefaultGameController());
}

std::string DesktopController::describeStartFailure(const std::exception&) const {
    return describeWithCauses(std::current_exception());
}

void DesktopController::abandonStart() {
    dispose();
    logShutdown();
}

void DesktopController::dispose() {
    rememberWindow();
    engineList_.stopBackgroundWork();
    if (desktop_) desktop_->setGame(nullptr);
    game_.reset();
    if (desktop_) {
        Desktop* desktop = desktop_;
        desktop_ = nullptr;
        desktop->hide();
        desktop->deleteLater();
    }
}

// The window opens as the last one closed: place, size and the side the board was seen from.
void DesktopController::restoreWindow() {
    const std::string side = desktopSettings_->getString(DesktopSettings::BOARD_ORIENTATION);
    if (side == DesktopSettings::ORIENTATION_WHITE || side == DesktopSettings::ORIENTATION_BLACK) {
        desktop_->keepOrientationForNextGame(side == DesktopSettings::ORIENTATION_BLACK);
    }
    desktop_->getInnerLayout().restore(*desktopSettings_);
    if (WindowPlacement::restore(*desktop_, *desktopSettings_)) {
        desktop_->showMaximized();
    } else {
        desktop_->show();
    }
}

void DesktopController::rememberWindow() {
    // A window that never opened (a failed start) has nothing to remember.
    if (!desktop_ || !desktop_->isVisible() || !desktopSettings_) return;
    WindowPlacement::remember(*desktop_, *desktopSettings_);
    desktop_->getInnerLayout().remember(*desktopSettings_);
    desktopSettings_->setString(
        DesktopSettings::BOARD_ORIENTATION,
        std::string(desktop_->isBoardFlipped() ? DesktopSettings::ORIENTATION_BLACK
                                               : DesktopSettings::ORIENTATION_WHITE));
    try {
        desktopSettings_->save(getSettingsFile());
    } catch (const std::exception&) {
        log().log(LogLevel::WARNING, "Settings not saved", std::current_exception());
    }
}

std::string DesktopController::getWindowTitle() {
    return getTranslation("ApplicationTitle") + " 0.5";
}

void DesktopController::shutdown() {
    dispose();
    logShutdown();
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
    const std::string name = desktopSettings_->getString(DesktopSettings::DEFAULT_ENGINE_NAME);
    std::optional<EngineChoice> choice = engineList_.find(name);
    // A name only the registry knows (a test's engine) plays as before.
    if (!choice && PlayerTools::findEngineClass(name)) {
        return PlayerTools::createPlayerEngine(name, getDefaultEngineSettings());
    }
    if (!choice) {
        const std::string fallback =
            DesktopSettings().getString(DesktopSettings::DEFAULT_ENGINE_NAME);
        log().warning("Unknown engine " + name + " in " + getSettingsFile().string() +
                      ", playing with " + fallback);
        choice = engineList_.find(fallback);
    }
    return createPlayerEngine(choice.value(), getDefaultEngineSettings());
}

std::unique_ptr<PlayerEngine> DesktopController::createPlayerEngine(const EngineChoice& choice,
                                                                    const EngineSettings& settings,
                                                                    std::optional<int> level) {
    if (choice.isBuiltIn()) return std::make_unique<PlayerEngine>(choice.builtIn->create, settings);
    // A level is chosen from what the engine was found to declare, so its levels are known.
    const OutsideEngineLevels levels =
        level ? OutsideEngineLevels::known(*choice.outside).value_or(OutsideEngineLevels())
              : OutsideEngineLevels();
    const OutsideEngine engine = levels.atLevel(*choice.outside, level);
    auto player = std::make_unique<PlayerEngine>(
        [engine, timeout = handshakeTimeout_] { return createOutsideEngine(engine, timeout); },
        settings);
    const bool levelled = level && levels.kind() != OutsideEngineLevels::Kind::NONE;
    player->setListEntry({choice.name, levelled ? level : std::nullopt,
                          levelled ? levels.levelText(*level) : std::string()});
    return player;
}

std::unique_ptr<PlayerEngine> DesktopController::createFullStrengthEngine(const Player& like) {
    const auto* engine = dynamic_cast<const PlayerEngine*>(&like);
    std::unique_ptr<PlayerEngine> fallback;
    if (engine == nullptr) {
        fallback = getDefaultPlayerEngine();
        engine = fallback.get();
    }
    EngineSettings settings = *engine->getEngineSettings();
    settings.setBoolean(EngineSettings::LIMIT_STRENGTH, false);
    if (const auto& entry = engine->getListEntry()) {
        if (const std::optional<EngineChoice> choice = engineList_.find(entry->name);
            choice && !choice->isBuiltIn()) {
            const OutsideEngine full = OutsideEngineLevels::atFullStrength(*choice->outside);
            auto player = std::make_unique<PlayerEngine>(
                [full, timeout = handshakeTimeout_] { return createOutsideEngine(full, timeout); },
                settings);
            player->setListEntry({choice->name, std::nullopt, ""});
            return player;
        }
    }
    return std::make_unique<PlayerEngine>(engine->getEngineClass(), settings);
}

std::unique_ptr<PlayerHuman> DesktopController::createPlayerHuman() {
    return PlayerTools::createPlayerHuman(getTranslation("Common.HumanPlayerName"));
}

EngineSettings DesktopController::getDefaultEngineSettings() {
    return EngineSettings(desktopSettings_->getString(DesktopSettings::DEFAULT_ENGINE_SETTINGS));
}

EngineSettings DesktopController::getAnalysisEngineSettings() {
    try {
        return getDefaultEngineSettings();
    } catch (const std::exception&) {
        log().log(LogLevel::WARNING, "Engine settings not read, analysing with the defaults",
                  std::current_exception());
    }
    return EngineSettings();
}

// A game of the window is a casual game between its two players; the PGN says so in its
// Event tag, which the standard's seven tags begin with.
std::unique_ptr<GameController> DesktopController::generateDefaultGameController() {
    auto controller =
        std::make_unique<GameController>(getDefaultWhitePlayer(), getDefaultBlackPlayer());
    controller->setTimeControl(getDefaultTimeControl());
    controller->setEventName(getTranslation("Game.Event"));
    return controller;
}

// The settings' time control, or none when the file holds something that is not one.
std::string DesktopController::getDefaultTimeControl() const {
    const std::string text = desktopSettings_->getString(DesktopSettings::TIME_CONTROL);
    const std::optional<TimeControl> control = TimeControl::parse(text);
    if (!control) {
        log().warning("Time control not understood, playing without: " + text);
        return "-";
    }
    return control->toString();
}

void DesktopController::rememberNewGame(const GameController& game) {
    const auto* white = dynamic_cast<const PlayerEngine*>(&game.getPlayerWhite());
    const auto* black = dynamic_cast<const PlayerEngine*>(&game.getPlayerBlack());
    desktopSettings_->setBoolean(DesktopSettings::DEFAULT_GAME_WHITE_ENGINE, white != nullptr);
    desktopSettings_->setBoolean(DesktopSettings::DEFAULT_GAME_BLACK_ENGINE, black != nullptr);
    // Both sides share one default engine: Black's, the usual opponent, when it has one.
    if (const PlayerEngine* engine = black != nullptr ? black : white) {
        try {
            // An outside engine by its list name; a built-in one by its class name, as the
            // files of earlier versions name it.
            if (const auto& entry = engine->getListEntry()) {
                desktopSettings_->setString(DesktopSettings::DEFAULT_ENGINE_NAME, entry->name);
            } else if (const BuiltInEngine* builtIn =
                           findBuiltInEngineByName(engine->getEngineInstance()->getEngineName())) {
                desktopSettings_->setString(DesktopSettings::DEFAULT_ENGINE_NAME,
                                            std::string(builtIn->className));
            }
            engine->getEngineSettings()->save(
                std::filesystem::path(VelControllerSettings::getUserDirectory("kestrion")) /
                desktopSettings_->getString(DesktopSettings::DEFAULT_ENGINE_SETTINGS));
        } catch (const std::exception&) {
            log().log(LogLevel::WARNING, "Engine settings not saved", std::current_exception());
        }
    }
    const std::string timeControl = game.getTimeControl().empty() ? "-" : game.getTimeControl();
    desktopSettings_->setString(DesktopSettings::TIME_CONTROL, timeControl);
    try {
        desktopSettings_->save(getSettingsFile());
    } catch (const std::exception&) {
        log().log(LogLevel::WARNING, "Settings not saved", std::current_exception());
    }
}

// Loads the process-wide opening book now, before the first engine needs it, so that the
// log shows the book's state at the start of the game.
void DesktopController::ensureOpeningBook() { OpeningBook::getInstance(); }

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
