#include "clients/desktop/gui/Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "clients/desktop/controller/DesktopAnalysis.h"
#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/about/AboutPanel.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/board/ClockPanel.h"
#include "clients/desktop/gui/board/EvalBar.h"
#include "clients/desktop/gui/engine/AnalysisFrame.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/gamesetup/GameSetupPanel.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "clients/desktop/widgets/VelMenu.h"
#include "clients/desktop/widgets/VelMenuBar.h"
#include "clients/desktop/widgets/VelMenuItem.h"
#include "control/player/PlayerEngine.h"
#include "framework/KestrionException.h"
#include "framework/logging/Logger.h"
#include "model/board/BoardTools.h"
#include "model/chess/Chess.h"
#include "model/move/MoveInput.h"
#include "model/move/MoveTools.h"
#include "model/move/Score.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.Desktop");
    return logger;
}

constexpr const char* PGN_FILTER = "PGN - Portable Game Notation (*.pgn)";

bool isEngine(const Player& player) {
    return dynamic_cast<const PlayerEngine*>(&player) != nullptr;
}

}  // namespace

Desktop::Desktop(DesktopController& controller, QWidget* parent)
    : VelMainWindow("Kestrion", "ApplicationTitle", parent),
      controller_(controller),
      desktopPane_(new QMdiArea) {
    // A window made smaller than its inner windows scrolls instead of cutting them off.
    desktopPane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    desktopPane_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(desktopPane_);
    buildMenus();
    statusLabel_ = new QLabel;
    statusLabel_->setObjectName("statusText");
    statusBar()->addWidget(statusLabel_, 1);
    resize(WIDTH, HEIGHT);
    // Ten times a second: the tenths a clock shows below ten seconds, and a flag seen to fall
    // within a tenth.
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(100);
    connect(clockTimer_, &QTimer::timeout, this, &Desktop::updateClocks);
    clockTimer_->start();
}

Desktop::~Desktop() { analysis_.reset(); }

void Desktop::analyseInvoked() {
    if (analysis_) {
        stopAnalysis();
        return;
    }
    if (controller_.getDispatcher() == nullptr) return;
    EngineSettings settings;
    try {
        settings = controller_.getDefaultEngineSettings();
    } catch (const std::exception&) {
        log().log(LogLevel::WARNING, "Engine settings not read, analysing with the defaults",
                  std::current_exception());
    }
    analysis_ = std::make_unique<DesktopAnalysis>(
        *controller_.getDispatcher(), settings,
        [this](const GameControllerResult& result, bool whiteToMove) {
            showAnalysis(result, whiteToMove);
        });
    if (!analysisFrame_) {
        auto* frame = new AnalysisFrame;
        frame->setWindowTitle(QString::fromStdString(translate("Analysis.Title")));
        addInternalFrame(frame, 410, 420);
        frame->resize(370, 250);
        analysisFrame_ = frame;
        // Closing the window ends the analysis.
        connect(frame, &QObject::destroyed, this, [this] {
            if (analysis_) stopAnalysis();
        });
        // The history makes room beside it.
        if (currentHistoryFrame_ && currentHistoryFrame_->pos() == QPoint(20, 420)) {
            currentHistoryFrame_->resize(380, currentHistoryFrame_->height());
        }
    }
    if (currentBoardFrame_) currentBoardFrame_->getEvalBar().show();
    analyseAction_->setChecked(true);
    followWithAnalysis();
}

void Desktop::stopAnalysis() {
    analysis_.reset();
    if (analysisFrame_) analysisFrame_->close();
    if (currentBoardFrame_) currentBoardFrame_->getEvalBar().hide();
    if (analyseAction_) analyseAction_->setChecked(false);
}

void Desktop::followWithAnalysis() {
    const Game* game = readableGame();
    if (!analysis_ || game == nullptr) return;
    const int ply = game_->isEngineComputing()
                        ? static_cast<int>(game->getHistoryMoves().size())
                        : shownPly_.value_or(static_cast<int>(game->getHistoryMoves().size()));
    const std::string before = analysis_->getPosition();
    analysis_->follow(*game, ply);
    if (analysis_->getPosition() != before) {
        if (analysisFrame_) analysisFrame_->clearLines();
        if (currentBoardFrame_) currentBoardFrame_->getEvalBar().setScore(std::nullopt);
    }
}

void Desktop::showAnalysis(const GameControllerResult& result, bool whiteToMove) {
    if (analysisFrame_) analysisFrame_->setLines(result, whiteToMove);
    if (currentBoardFrame_ && result.getLineCount() > 0) {
        const int score = result.getLine(0).front().getScore();
        const int white = whiteToMove ? score : -score;
        currentBoardFrame_->getEvalBar().setScore(white, isMateScore(white));
    }
}

void Desktop::updateClocks() {
    if (game_ == nullptr || !currentBoardFrame_) return;
    ClockPanel& clocks = currentBoardFrame_->getClockPanel();
    if (!game_->isTimed()) {
        clocks.hide();
        return;
    }
    game_->checkClock();
    // The game may have ended just now, and a new one begun from the announcement.
    if (!currentBoardFrame_ || !game_->isTimed()) return;
    ClockPanel& shown = currentBoardFrame_->getClockPanel();
    shown.setNames(QString::fromStdString(translate("Clock.White")),
                   QString::fromStdString(translate("Clock.Black")));
    shown.setClocks(game_->remainingMillis(COLOR_WHITE), game_->remainingMillis(COLOR_BLACK),
                    game_->runningClock());
    shown.show();
}

void Desktop::buildMenus() {
    menuBar_ = new VelMenuBar(this);
    setMenuBar(menuBar_);
    struct Item {
        VelMenu* menu;
        const char* text;
        const char* key;
        const char* shortcut;
        void (Desktop::*action)();
        bool separatorBefore;
    };
    auto* file = new VelMenu("File", "Menu.File", menuBar_);
    auto* edit = new VelMenu("Edit", "Menu.Edit", menuBar_);
    auto* game = new VelMenu("Game", "Menu.Game", menuBar_);
    auto* window = new VelMenu("Window", "Menu.Window", menuBar_);
    auto* help = new VelMenu("Help", "Menu.Help", menuBar_);
    const Item items[] = {
        {file, "New Game", "Menu.File.NewGame", "Ctrl+N", &Desktop::newGameInvoked, false},
        {file, "Load Game", "Menu.File.LoadGame", "Ctrl+O", &Desktop::loadGameInvoked, true},
        {file, "Save Game", "Menu.File.SaveGame", "Ctrl+S", &Desktop::saveGameInvoked, false},
        {file, "Quit", "Menu.File.Quit", "Ctrl+Q", &Desktop::closeDesktop, true},
        {edit, "Copy game (PGN)", "Menu.Edit.CopyGame", "Ctrl+C", &Desktop::copyGameInvoked, false},
        {edit, "Copy position (FEN)", "Menu.Edit.CopyPosition", "Ctrl+Shift+C",
         &Desktop::copyPositionInvoked, false},
        {edit, "Paste game or position", "Menu.Edit.Paste", "Ctrl+V", &Desktop::pasteInvoked,
         false},
        {game, "Settings", "Menu.Game.Settings", nullptr, &Desktop::gameSettingsInvoked, false},
        {game, "Take move back", "Menu.Game.TakeBack", "Ctrl+Z", &Desktop::takeMoveBackInvoked,
         true},
        {game, "Make next move", "Menu.Game.TakeOver", "Ctrl+M", &Desktop::makeNextMoveInvoked,
         false},
        {game, "Hint", "Menu.Game.Hint", "Ctrl+H", &Desktop::hintInvoked, false},
        {game, "Analyse", "Menu.Game.Analyse", "Ctrl+A", &Desktop::analyseInvoked, false},
        {game, "Offer draw", "Menu.Game.OfferDraw", "Ctrl+D", &Desktop::offerDrawInvoked, true},
        {game, "Resign", "Menu.Game.Resign", "Ctrl+R", &Desktop::resignInvoked, false},
        {game, "Abort game", "Menu.Game.Abort", "Ctrl+W", &Desktop::abortGameInvoked, false},
        {game, "Flip board", "Menu.Game.FlipBoard", "Ctrl+F", &Desktop::flipBoardInvoked, true},
        {game, "Back one move", "Menu.Game.Back", "Left", &Desktop::stepBack, true},
        {game, "Forward one move", "Menu.Game.Forward", "Right", &Desktop::stepForward, false},
        {window, "Board", "Menu.Window.Board", nullptr, &Desktop::reopenBoardFrame, false},
        {window, "Engine", "Menu.Window.Engine", nullptr, &Desktop::reopenEngineFrame, false},
        {window, "History", "Menu.Window.History", nullptr, &Desktop::reopenHistoryFrame, false},
        {help, "About", "Menu.Help.About", "F1", &Desktop::aboutInvoked, false},
    };
    for (const Item& item : items) {
        if (item.separatorBefore) item.menu->addSeparator();
        auto* action = new VelMenuItem(item.text, item.key, item.menu);
        if (item.shortcut != nullptr) action->setShortcut(QKeySequence(item.shortcut));
        action->setObjectName(item.key);
        connect(action, &QAction::triggered, this, item.action);
        item.menu->addAction(action);
        if (item.action == &Desktop::flipBoardInvoked) flipAction_ = action;
        if (item.action == &Desktop::analyseInvoked) analyseAction_ = action;
    }
    flipAction_->setCheckable(true);
    analyseAction_->setCheckable(true);
    // Home and End: the first and the current position.
    auto* first = new VelMenuItem("To the first position", "Menu.Game.First", game);
    first->setObjectName("Menu.Game.First");
    first->setShortcut(QKeySequence(Qt::Key_Home));
    connect(first, &QAction::triggered, this, [this] { showPly(0); });
    game->addAction(first);
    auto* last = new VelMenuItem("To the current position", "Menu.Game.Last", game);
    last->setObjectName("Menu.Game.Last");
    last->setShortcut(QKeySequence(Qt::Key_End));
    connect(last, &QAction::triggered, this, [this] { showPly(std::nullopt); });
    game->addAction(last);
    for (VelMenu* menu : {file, edit, game, window, help}) menuBar_->addMenu(menu);
}

std::string Desktop::translate(const std::string& key) const {
    return controller_.getTranslation(key);
}

GameController* Desktop::liveGame() const {
    return game_ != nullptr ? game_->getGameController() : nullptr;
}

const Game* Desktop::readableGame() const {
    return game_ != nullptr ? game_->getReadableGame() : nullptr;
}

void Desktop::newGameInvoked() {
    log().fine("newGameInvoked()");
    GameSetupPanel* panel = nullptr;
    std::string title;
    std::unique_ptr<GameController> started;
    try {
        std::unique_ptr<GameController> controller = controller_.generateDefaultGameController();
        panel = new GameSetupPanel(*controller, true, controller_);
        title = controller_.getTranslation("Setup.Title.NewGame");
    } catch (const std::exception&) {
        delete panel;
        log().log(LogLevel::SEVERE, "newGameInvoked() failed.", std::current_exception());
        return;
    }
    panel->setStartAction(
        [&started](std::unique_ptr<GameController> game) { started = std::move(game); });
    showPanelAsDialog(panel, title);
    if (!started || game_ == nullptr) return;
    // A position set up in the dialog is a new record, without the event of the default game.
    if (started->getEventName().empty()) started->setEventName(translate("Game.Event"));
    game_->replaceGame(std::move(started));
}

void Desktop::resignInvoked() {
    if (game_ != nullptr) game_->resign();
}

void Desktop::offerDrawInvoked() {
    if (game_ != nullptr) game_->offerDraw();
}

void Desktop::abortGameInvoked() {
    if (game_ != nullptr) game_->abortGame();
}

void Desktop::hintInvoked() {
    if (game_ == nullptr) return;
    showCurrentPosition();
    game_->hint();
}

void Desktop::showHint(const GameControllerResult& result) {
    const Game* game = readableGame();
    if (game == nullptr || !currentBoardFrame_) return;
    const Move& move = result.getSelectedMove();
    std::string san = move.getFrom() + "\u2013" + move.getTo();
    try {
        san = MoveTools::getSanDescription(move, game->getCurrentBoard(),
                                           game->getCurrentColorToMove());
    } catch (const KestrionException&) {
        // The squares say it as well.
    }
    currentBoardFrame_->getBoardPanel().setHint(std::make_pair(move.getFrom(), move.getTo()));
    if (currentEngineFrame_) currentEngineFrame_->setEngineStats(result, whiteAtComputation());
    setStatusNote(translate("Status.Hint") + ": " + san);
}

void Desktop::gameSettingsInvoked() {
    log().fine("gameSettingsInvoked()");
    if (game_ == nullptr) return;
    // The dialog copies the live game, which only a resting engine leaves alone; an engine
    // that was thinking starts again when the dialog leaves this game running.
    const bool resume = game_->suspendEngine();
    GameController* current = liveGame();
    if (current == nullptr) return;
    GameSetupPanel* panel = nullptr;
    std::string title;
    std::unique_ptr<GameController> started;
    try {
        panel = new GameSetupPanel(*current, false, controller_);
        title = controller_.getTranslation("Setup.Title.SetupGame");
    } catch (const std::exception&) {
        delete panel;
        panel = nullptr;
        log().log(LogLevel::SEVERE, "gameSettingsInvoked() failed.", std::current_exception());
    }
    if (panel != nullptr) {
        panel->setStartAction(
            [&started](std::unique_ptr<GameController> game) { started = std::move(game); });
        showPanelAsDialog(panel, title);
    }
    if (started) {
        game_->replaceGame(std::move(started), true);
    } else if (resume) {
        game_->resumeEngine(current);
    }
}

// The file dialogs are made as objects (not the static helpers) so that a test, or a
// desktop whose own dialogs misbehave, can ask for Qt's dialogs instead of the platform's.
void Desktop::loadGameInvoked() {
    log().fine("loadGameInvoked()");
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(PGN_FILTER);
    dialog.setDirectory(QDir::currentPath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    if (game_ != nullptr) {
        game_->loadGame(std::filesystem::path(dialog.selectedFiles().first().toStdString()));
    }
}

void Desktop::saveGameInvoked() {
    log().fine("saveGameInvoked()");
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(PGN_FILTER);
    dialog.setDefaultSuffix("pgn");
    const QString start = QDir::separator() + QString("pgn");
    if (QDir(start).exists()) dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    if (game_ != nullptr) {
        game_->saveGame(std::filesystem::path(dialog.selectedFiles().first().toStdString()));
    }
}

void Desktop::takeMoveBackInvoked() {
    log().fine("takeMoveBackInvoked()");
    if (game_ == nullptr) return;
    try {
        game_->takeMoveBack();
    } catch (const std::exception&) {
        log().log(LogLevel::SEVERE, "takeMoveBackInvoked() failed.", std::current_exception());
    }
}

void Desktop::makeNextMoveInvoked() {
    log().fine("makeNextMoveInvoked()");
    if (game_ == nullptr) return;
    showPly(std::nullopt);
    game_->makeNextMove();
}

void Desktop::flipBoardInvoked() {
    flipped_ = !flipped_;
    applyFlip();
}

void Desktop::applyFlip() {
    if (flipAction_ != nullptr) flipAction_->setChecked(flipped_);
    if (currentBoardFrame_) {
        currentBoardFrame_->getBoardPanel().setFlipped(flipped_);
        currentBoardFrame_->getEvalBar().setFlipped(flipped_);
    }
}

void Desktop::aboutInvoked() {
    log().fine("aboutInvoked()");
    AboutPanel* panel = nullptr;
    std::string title;
    try {
        panel = new AboutPanel(controller_);
        title = controller_.getTranslation("About.Title");
    } catch (const std::exception&) {
        delete panel;
        log().log(LogLevel::SEVERE, "aboutInvoked() failed.", std::current_exception());
        return;
    }
    showPanelAsDialog(panel, title);
}

void Desktop::copyGameInvoked() {
    if (game_ == nullptr) return;
    QApplication::clipboard()->setText(QString::fromStdString(game_->getPGN()));
}

void Desktop::copyPositionInvoked() {
    const Game* game = readableGame();
    if (game == nullptr) return;
    const std::string fen = game_->isEngineComputing() ? fenAtComputation_ : game->getFEN();
    QApplication::clipboard()->setText(QString::fromStdString(fen));
}

void Desktop::pasteInvoked() {
    if (game_ == nullptr) return;
    game_->startFromText(QApplication::clipboard()->text().toStdString());
}

void Desktop::closeDesktop() {
    log().fine("closeDesktop()");
    if (closing_) return;
    closing_ = true;
    controller_.shutdown();
}

void Desktop::closeEvent(QCloseEvent* event) {
    event->accept();
    closeDesktop();
}

void Desktop::enterMove(const MoveInput& moveInput) {
    // Moves are made at the current position only (the board takes no input elsewhere).
    if (game_ != nullptr && !shownPly_) game_->enterMove(moveInput);
}

bool Desktop::isPromotionMove(const MoveInput& moveInput) {
    return game_ != nullptr && !shownPly_ && game_->isPromotionMove(moveInput);
}

void Desktop::moveNowInvoked() {
    log().fine("moveNowInvoked()");
    if (game_ != nullptr) game_->moveNow();
}

void Desktop::showPanelAsDialog(QWidget* panel, const std::string& title) {
    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(panel);
    if (auto* translatable = dynamic_cast<TranslatableComponent*>(panel)) {
        controller_.translateComponents(*translatable);
    }
    dialog.adjustSize();
    dialog.exec();
}

void Desktop::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Information, windowTitle(), QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.exec();
}

void Desktop::showWarning(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.exec();
}

void Desktop::addInternalFrame(QMdiSubWindow* frame, int x, int y) {
    desktopPane_->addSubWindow(frame);
    frame->move(x, y);
    frame->show();
}

void Desktop::showBoardFrame() {
    if (currentBoardFrame_) currentBoardFrame_->close();
    auto* frame = new BoardFrame(controller_, this);
    addInternalFrame(frame, 20, 20);
    // Packed: the frame's decorations around the board panel at its preferred size.
    const QSize decorations = frame->size() - frame->widget()->size();
    frame->resize(frame->widget()->sizeHint() + decorations);
    currentBoardFrame_ = frame;
    if (analysis_) frame->getEvalBar().show();
    applyFlip();
}

void Desktop::showEngineFrame() {
    if (currentEngineFrame_) currentEngineFrame_->close();
    auto* frame = new EngineFrame;
    controller_.translateComponents(*frame);
    frame->setScoreCaption(translate("Engine.ScoreCaption"));
    frame->setThinkingHeader(translate("Engine.ThinkingHeader"));
    connect(frame, &EngineFrame::moveNowInvoked, this, &Desktop::moveNowInvoked);
    addInternalFrame(frame, 410, 20);
    currentEngineFrame_ = frame;
}

void Desktop::showHistoryFrame() {
    if (currentHistoryFrame_) currentHistoryFrame_->close();
    auto* frame = new HistoryFrame;
    controller_.translateComponents(*frame);
    // A click that shows nothing (the engine thinks) leaves the mark where it was.
    connect(frame, &HistoryFrame::plyClicked, this, [this](int ply) {
        showPly(ply);
        markShownMove();
    });
    addInternalFrame(frame, 20, 420);
    currentHistoryFrame_ = frame;
}

// The Window menu: a window the user closed comes back with what it showed; an open one
// comes to the front.
void Desktop::reopenBoardFrame() {
    if (currentBoardFrame_) {
        desktopPane_->setActiveSubWindow(currentBoardFrame_);
        return;
    }
    showBoardFrame();
    refreshBoard();
    if (interfaceOpen_) openInterface();
}

void Desktop::reopenEngineFrame() {
    if (currentEngineFrame_) {
        desktopPane_->setActiveSubWindow(currentEngineFrame_);
        return;
    }
    showEngineFrame();
    currentEngineFrame_->setMoveNowEnabled(game_ != nullptr && game_->isEngineComputing());
}

void Desktop::reopenHistoryFrame() {
    if (currentHistoryFrame_) {
        desktopPane_->setActiveSubWindow(currentHistoryFrame_);
        return;
    }
    showHistoryFrame();
    updateHistory();
}

void Desktop::showCurrentPosition() {
    shownPly_.reset();
    refreshBoard();
}

// While the engine thinks the board stays at the position it thinks about (no earlier one can
// be shown then), so there is nothing to step through.
void Desktop::showPly(std::optional<int> ply) {
    const Game* game = readableGame();
    if (game == nullptr || game_->isEngineComputing()) return;
    const int last = static_cast<int>(game->getHistoryBoards().size()) - 1;
    if (ply && *ply >= last) ply.reset();
    if (ply && *ply < 0) ply = 0;
    if (ply == shownPly_) return;
    shownPly_ = ply;
    if (!shownPly_) showLastMove();
    refreshBoard();
}

void Desktop::stepBack() {
    const Game* game = readableGame();
    if (game == nullptr || game_->isEngineComputing()) return;
    const int last = static_cast<int>(game->getHistoryBoards().size()) - 1;
    showPly(std::max(0, shownPly_.value_or(last) - 1));
}

void Desktop::stepForward() {
    if (shownPly_) showPly(*shownPly_ + 1);
}

// The board shows the position chosen (the current one unless an earlier one is shown),
// with the king in check and, at the current position with input open, the legal moves.
void Desktop::refreshBoard() {
    markShownMove();
    const Game* game = readableGame();
    if (!currentBoardFrame_ || game == nullptr) return;
    BoardPanel& panel = currentBoardFrame_->getBoardPanel();
    const bool computing = game_->isEngineComputing();
    const Game& record = *game;
    const int ply =
        computing ? 0 : shownPly_.value_or(static_cast<int>(record.getHistoryBoards().size()) - 1);
    const Board& board = computing ? boardAtComputation_ : record.getHistoryBoards()[ply];
    const int color = computing      ? colorAtComputation_
                      : ply % 2 == 0 ? record.getInitialColorToMove()
                                     : -record.getInitialColorToMove();
    if (shownPly_) panel.clearSelection();
    panel.setBoard(board);
    std::optional<std::string> checked;
    try {
        if (Chess::isInCheck(board, color)) {
            checked = BoardTools::getFieldName(board.getKingField(getOwnerOfColor(color)));
        }
    } catch (const KestrionException&) {
        // A position without a king has none to mark.
    }
    panel.setCheckedKingSquare(checked);
    std::vector<std::pair<std::string, std::string>> legal;
    if (!shownPly_ && interfaceOpen_ && !computing) {
        for (const Move& move : game->getCurrentLegalMoves())
            legal.emplace_back(move.getFrom(), move.getTo());
    }
    panel.setLegalMoves(legal);
    if (shownPly_) {
        panel.disableInput();
    } else if (interfaceOpen_) {
        panel.enableInput();
    }
    updateStatus();
    followWithAnalysis();
}

std::string Desktop::getPlayersTitle() {
    if (readableGame() == nullptr) return "";
    try {
        return game_->getPlayer(COLOR_WHITE).getPlayerName() + "   -   " +
               game_->getPlayer(COLOR_BLACK).getPlayerName();
    } catch (const std::exception&) {
        log().log(LogLevel::SEVERE, "Unexpected error", std::current_exception());
        return "";
    }
}

std::string Desktop::getStatusText() const { return statusLabel_->text().toStdString(); }

void Desktop::setStatusNote(const std::string& note) {
    statusNote_ = note;
    updateStatus();
}

void Desktop::updateStatus() {
    const Game* game = readableGame();
    std::string text;
    if (shownPly_) {
        text = translate("Status.Viewing");
    } else if (!statusNote_.empty()) {
        text = statusNote_;
    } else if (game != nullptr) {
        const bool white = game_->isEngineComputing()
                               ? whiteAtComputation()
                               : game->getCurrentColorToMove() == COLOR_WHITE;
        text = translate(white ? "Status.WhiteToMove" : "Status.BlackToMove");
        if (game_->isEngineComputing()) {
            text += " \u2013 " + translate("Status.EngineThinking");
        } else if (game_->isEngineToMove()) {
            text += " \u2013 " + translate("Status.EngineToMove");
        }
    }
    statusLabel_->setText(QString::fromStdString(text));
}

void Desktop::updateHistory() {
    if (currentHistoryFrame_ && game_ != nullptr) {
        currentHistoryFrame_->setHistoryText(game_->getPGN());
    }
    markShownMove();
}

void Desktop::markShownMove() {
    if (currentHistoryFrame_) currentHistoryFrame_->setShownPly(shownPly_);
}

void Desktop::newGameStarted() {
    statusNote_.clear();
    shownPly_.reset();
    // A human playing Black against an engine sees the board from Black's side.
    if (keepOrientation_) {
        keepOrientation_ = false;
    } else if (readableGame() != nullptr && controller_.getDesktopSettings()->getBoolean(
                                                DesktopSettings::FLIP_BOARD_FOR_BLACK)) {
        flipped_ =
            isEngine(game_->getPlayer(COLOR_WHITE)) && !isEngine(game_->getPlayer(COLOR_BLACK));
    }
    showEngineFrame();
    showHistoryFrame();
    updateHistory();
    showBoardFrame();
    showCurrentPosition();
    updateClocks();
}

void Desktop::gameLoaded() {
    updateHistory();
    if (currentEngineFrame_ && !game_->isEngineComputing()) {
        currentEngineFrame_->setEngineMessage("Awaiting human move");
    }
    if (currentBoardFrame_) currentBoardFrame_->getBoardPanel().clearSelection();
    showLastMove();
    showCurrentPosition();
}

void Desktop::openInterface() {
    interfaceOpen_ = true;
    if (currentBoardFrame_) {
        currentBoardFrame_->setWindowTitle(QString::fromStdString(getPlayersTitle()));
    }
    if (currentEngineFrame_) currentEngineFrame_->setMoveNowEnabled(false);
    refreshBoard();
}

void Desktop::closeInterface() {
    interfaceOpen_ = false;
    if (currentBoardFrame_) {
        currentBoardFrame_->getBoardPanel().disableInput();
        currentBoardFrame_->getBoardPanel().setLegalMoves({});
    }
    if (currentEngineFrame_) currentEngineFrame_->setMoveNowEnabled(true);
}

void Desktop::engineIsComputing() {
    // Read now, while the game is still the window's: the engine owns it from its start.
    if (const Game* game = readableGame()) {
        fenAtComputation_ = game->getFEN();
        boardAtComputation_ = game->getCurrentBoard();
        colorAtComputation_ = game->getCurrentColorToMove();
    }
    statusNote_.clear();
    showCurrentPosition();
    if (currentEngineFrame_) {
        currentEngineFrame_->setEngineMessage("Thinking ....");
        currentEngineFrame_->clearThinking();
        currentEngineFrame_->setMoveNowEnabled(true);
    }
}

bool Desktop::whiteAtComputation() const { return colorAtComputation_ == COLOR_WHITE; }

// The squares of the move just entered stay marked on the new position.
void Desktop::showLastMove() {
    const Game* game = readableGame();
    if (!currentBoardFrame_ || game == nullptr || game->getHistoryMoves().empty()) return;
    const Move& last = game->getLastMove();
    currentBoardFrame_->getBoardPanel().showPlayedMove(MoveInput(last.getFrom(), last.getTo()),
                                                       game->getCurrentBoard());
}

void Desktop::enteredMoveAcceptedHumanTurn() {
    statusNote_.clear();
    showLastMove();
    updateHistory();
    if (currentEngineFrame_) currentEngineFrame_->setEngineMessage("Awaiting human move ...");
    refreshBoard();
}

void Desktop::enteredMoveAcceptedEngineTurn() {
    statusNote_.clear();
    showLastMove();
    updateHistory();
    refreshBoard();
}

void Desktop::enteredMoveRejected(const MoveInput& moveInput) {
    if (currentBoardFrame_) currentBoardFrame_->getBoardPanel().clearSelection();
    setStatusNote(translate("Status.IllegalMove") + ": " + moveInput.getFrom() + "\u2013" +
                  moveInput.getTo());
}

void Desktop::notifyComputeNextMoveFinished(const GameControllerResult& result) {
    shownPly_.reset();
    GameController* game = liveGame();
    if (currentBoardFrame_ && game != nullptr) {
        const Move& move = result.getSelectedMove();
        currentBoardFrame_->getBoardPanel().showPlayedMove(MoveInput(move.getFrom(), move.getTo()),
                                                           game->getCurrentBoard());
    }
    if (currentEngineFrame_) currentEngineFrame_->setEngineStats(result, whiteAtComputation());
    updateHistory();
    refreshBoard();
}

void Desktop::notifyComputeNextMoveDepthFinished(const GameControllerResult& result) {
    if (!currentEngineFrame_) return;
    currentEngineFrame_->setEngineStats(result, whiteAtComputation());
    currentEngineFrame_->addThinkingLine(
        EngineFrame::getThinkingLine(result, whiteAtComputation()));
}

void Desktop::engineFailed(const std::string& reason) {
    const std::string text = translate("Status.EngineFailed") + ": " + reason;
    if (currentEngineFrame_) currentEngineFrame_->setEngineMessage(text);
    setStatusNote(text);
}

// The move now last is framed again, as it was when it was played.
void Desktop::moveTakenBack() {
    statusNote_.clear();
    updateHistory();
    if (currentEngineFrame_) currentEngineFrame_->setEngineMessage("Awaiting human move");
    if (currentBoardFrame_) currentBoardFrame_->getBoardPanel().clearSelection();
    showLastMove();
    showCurrentPosition();
}

// The lines of a search whose answer will never come describe nothing on the board.
void Desktop::engineStopped() {
    if (currentEngineFrame_) currentEngineFrame_->clearThinking();
}

void Desktop::announceGameEnd(const std::string& text) {
    updateHistory();
    if (currentEngineFrame_) currentEngineFrame_->setMoveNowEnabled(false);
    setStatusNote(text);
    showMessage(text);
}

}  // namespace kestrion
