#include "clients/desktop/gui/Desktop.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QMdiArea>
#include <QMessageBox>
#include <QVBoxLayout>
#include <filesystem>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/gui/about/AboutPanel.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/gamesetup/GameSetupPanel.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "game/move/MoveInput.h"
#include "lib/logging/Logger.h"
#include "lib/widgets/VelMenu.h"
#include "lib/widgets/VelMenuBar.h"
#include "lib/widgets/VelMenuItem.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.Desktop");
    return logger;
}

constexpr const char* PGN_FILTER = "PGN - Portable Game Notation (*.pgn)";

}  // namespace

Desktop::Desktop(DesktopController& controller, QWidget* parent)
    : VelMainWindow("Kestrion", "ApplicationTitle", parent),
      controller_(controller),
      desktopPane_(new QMdiArea) {
    setCentralWidget(desktopPane_);
    buildMenus();
    resize(WIDTH, HEIGHT);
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
    auto* game = new VelMenu("Game", "Menu.Game", menuBar_);
    auto* help = new VelMenu("Help", "Menu.Help", menuBar_);
    const Item items[] = {
        {file, "New Game", "Menu.File.NewGame", "Ctrl+N", &Desktop::newGameInvoked, false},
        {file, "Load Game", "Menu.File.LoadGame", "Ctrl+O", &Desktop::loadGameInvoked, true},
        {file, "Save Game", "Menu.File.SaveGame", "Ctrl+S", &Desktop::saveGameInvoked, false},
        {file, "Quit", "Menu.File.Quit", "Ctrl+Q", &Desktop::closeDesktop, true},
        {game, "Settings", "Menu.Game.Settings", nullptr, &Desktop::gameSettingsInvoked, false},
        {game, "Take move back", "Menu.Game.TakeBack", "Ctrl+Z", &Desktop::takeMoveBackInvoked,
         true},
        {help, "About", "Menu.Help.About", "F1", &Desktop::aboutInvoked, false},
    };
    for (const Item& item : items) {
        if (item.separatorBefore) item.menu->addSeparator();
        auto* action = new VelMenuItem(item.text, item.key, item.menu);
        if (item.shortcut != nullptr) action->setShortcut(QKeySequence(item.shortcut));
        action->setObjectName(item.key);
        connect(action, &QAction::triggered, this, item.action);
        item.menu->addAction(action);
    }
    for (VelMenu* menu : {file, game, help}) menuBar_->addMenu(menu);
}

void Desktop::newGameInvoked() {
    log().fine("newGameInvoked()");
    GameSetupPanel* panel = nullptr;
    std::string title;
    try {
        std::unique_ptr<GameController> controller = controller_.generateDefaultGameController();
        panel = new GameSetupPanel(*controller, true);
        title = controller_.getTranslation("Setup.Title.NewGame");
    } catch (const std::exception&) {
        delete panel;
        log().log(LogLevel::SEVERE, "newGameInvoked() failed.", std::current_exception());
        return;
    }
    showPanelAsDialog(panel, title);
}

void Desktop::gameSettingsInvoked() {
    log().fine("gameSettingsInvoked()");
    GameController* current = controller_.getGameController();
    if (current == nullptr) return;
    // The dialog copies the live game, which only a resting engine leaves alone; an engine
    // that was thinking starts again when the dialog leaves this game running.
    const bool resume = controller_.suspendEngine();
    GameSetupPanel* panel = nullptr;
    std::string title;
    try {
        panel = new GameSetupPanel(*current, false);
        title = controller_.getTranslation("Setup.Title.SetupGame");
    } catch (const std::exception&) {
        delete panel;
        panel = nullptr;
        log().log(LogLevel::SEVERE, "gameSettingsInvoked() failed.", std::current_exception());
    }
    if (panel != nullptr) showPanelAsDialog(panel, title);
    if (resume) controller_.resumeEngine(current);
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
    controller_.loadGame(std::filesystem::path(dialog.selectedFiles().first().toStdString()));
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
    controller_.saveGame(std::filesystem::path(dialog.selectedFiles().first().toStdString()));
}

void Desktop::takeMoveBackInvoked() {
    log().fine("takeMoveBackInvoked()");
    try {
        controller_.takeMoveBack();
    } catch (const std::exception&) {
        log().log(LogLevel::SEVERE, "takeMoveBackInvoked() failed.", std::current_exception());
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

void Desktop::enterMove(const MoveInput& moveInput) { controller_.enterMove(moveInput); }

bool Desktop::isPromotionMove(const MoveInput& moveInput) {
    return controller_.isPromotionMove(moveInput);
}

void Desktop::moveNowInvoked() {
    log().fine("moveNowInvoked()");
    controller_.engineMoveNow();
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

void Desktop::addInternalFrame(QMdiSubWindow* frame, int x, int y) {
    desktopPane_->addSubWindow(frame);
    frame->move(x, y);
    frame->show();
}

void Desktop::showBoardFrame() {
    if (currentBoardFrame_) currentBoardFrame_->close();
    auto* frame = new BoardFrame(this);
    addInternalFrame(frame, 20, 20);
    // Packed: the frame's decorations around the board panel at its preferred size.
    const QSize decorations = frame->size() - frame->widget()->size();
    frame->resize(frame->widget()->sizeHint() + decorations);
    currentBoardFrame_ = frame;
}

void Desktop::showEngineFrame() {
    if (currentEngineFrame_) currentEngineFrame_->close();
    auto* frame = new EngineFrame;
    controller_.translateComponents(*frame);
    connect(frame, &EngineFrame::moveNowInvoked, this, &Desktop::moveNowInvoked);
    addInternalFrame(frame, 410, 20);
    currentEngineFrame_ = frame;
}

void Desktop::showHistoryFrame() {
    if (currentHistoryFrame_) currentHistoryFrame_->close();
    auto* frame = new HistoryFrame;
    addInternalFrame(frame, 20, 420);
    currentHistoryFrame_ = frame;
}

void Desktop::showCurrentPosition() {
    GameController* game = controller_.getGameController();
    if (currentBoardFrame_ && game != nullptr) {
        currentBoardFrame_->getBoardPanel().setBoard(game->getCurrentBoard());
    }
}

void Desktop::updateHistory() {
    if (currentHistoryFrame_) currentHistoryFrame_->setHistoryText(controller_.getPGN());
}

void Desktop::newGameStarted() {
    showEngineFrame();
    showHistoryFrame();
    updateHistory();
    showBoardFrame();
    showCurrentPosition();
}

void Desktop::gameLoaded() {
    updateHistory();
    if (currentEngineFrame_) currentEngineFrame_->setEngineMessage("Awaiting human move");
    if (currentBoardFrame_) currentBoardFrame_->getBoardPanel().clearSelection();
    showCurrentPosition();
}

void Desktop::openInterface() {
    if (currentBoardFrame_) {
        currentBoardFrame_->getBoardPanel().enableInput();
        currentBoardFrame_->setWindowTitle(QString::fromStdString(controller_.getPlayersTitle()));
    }
    if (currentEngineFrame_) currentEngineFrame_->setMoveNowEnabled(false);
}

void Desktop::closeInterface() {
    if (currentBoardFrame_) currentBoardFrame_->getBoardPanel().disableInput();
    if (currentEngineFrame_) currentEngineFrame_->setMoveNowEnabled(true);
}

void Desktop::engineIsComputing() {
    if (currentEngineFrame_) {
        currentEngineFrame_->setEngineMessage("Thinking ....");
        currentEngineFrame_->setMoveNowEnabled(true);
    }
}

// The squares of the move just entered stay marked on the new position.
void Desktop::showLastMove() {
    GameController* game = controller_.getGameController();
    if (!currentBoardFrame_ || game == nullptr) return;
    const Move& last = game->getLastMove();
    currentBoardFrame_->getBoardPanel().showPlayedMove(MoveInput(last.getFrom(), last.getTo()),
                                                       game->getCurrentBoard());
}

void Desktop::enteredMoveAcceptedHumanTurn() {
    showLastMove();
    updateHistory();
    if (currentEngineFrame_) currentEngineFrame_->setEngineMessage("Awaiting human move ...");
}

void Desktop::enteredMoveAcceptedEngineTurn() {
    showLastMove();
    updateHistory();
}

void Desktop::enteredMoveRejected() {
    if (currentBoardFrame_) currentBoardFrame_->getBoardPanel().clearSelection();
}

void Desktop::notifyComputeNextMoveFinished(const GameControllerResult& result) {
    GameController* game = controller_.getGameController();
    if (currentBoardFrame_ && game != nullptr) {
        const Move& move = result.getSelectedMove();
        currentBoardFrame_->getBoardPanel().showPlayedMove(MoveInput(move.getFrom(), move.getTo()),
                                                           game->getCurrentBoard());
    }
    if (currentEngineFrame_) currentEngineFrame_->setEngineStats(result);
    updateHistory();
}

void Desktop::notifyComputeNextMoveDepthFinished(const GameControllerResult& result) {
    if (currentEngineFrame_) currentEngineFrame_->setEngineStats(result);
}

void Desktop::moveTakenBack() {
    updateHistory();
    if (currentEngineFrame_) currentEngineFrame_->setEngineMessage("Awaiting human move");
    if (currentBoardFrame_) currentBoardFrame_->getBoardPanel().clearSelection();
    showCurrentPosition();
}

void Desktop::announceGameEnd(const std::string& text) {
    updateHistory();
    showMessage(text);
}

}  // namespace kestrion
