#include "clients/desktop/gui/DesktopMenus.h"

#include <QKeySequence>
#include <filesystem>
#include <string_view>

#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/GameActions.h"
#include "clients/desktop/gui/games/GameFiles.h"
#include "clients/desktop/widgets/VelMenu.h"
#include "clients/desktop/widgets/VelMenuBar.h"
#include "clients/desktop/widgets/VelMenuItem.h"

namespace kestrion {

namespace {

// The two check items.
constexpr const char* FLIP = "Flip board";
constexpr const char* FLIP_KEY = "Menu.Game.FlipBoard";
constexpr const char* ANALYSE = "Analyse";
constexpr const char* ANALYSE_KEY = "Menu.Game.Analyse";

}  // namespace

DesktopMenus::DesktopMenus(Desktop& desktop, GameActions& actions)
    : menuBar_(new VelMenuBar(&desktop)) {
    desktop.setMenuBar(menuBar_);
    auto* file = new VelMenu("File", "Menu.File", menuBar_);
    auto* edit = new VelMenu("Edit", "Menu.Edit", menuBar_);
    auto* game = new VelMenu("Game", "Menu.Game", menuBar_);
    auto* window = new VelMenu("Window", "Menu.Window", menuBar_);
    auto* help = new VelMenu("Help", "Menu.Help", menuBar_);
    GameActions* a = &actions;
    Desktop* d = &desktop;
    const Item items[] = {
        {file, "New Game", "Menu.File.NewGame", "Ctrl+N", [a] { a->newGameInvoked(); }, false},
        {file, "Load Game", "Menu.File.LoadGame", "Ctrl+O", [a] { a->loadGameInvoked(); }, true},
        {file, "Save Game", "Menu.File.SaveGame", "Ctrl+S", [a] { a->saveGameInvoked(); }, false},
        {file, "Save As...", "Menu.File.SaveGameAs", "Ctrl+Shift+S",
         [a] { a->saveGameAsInvoked(); }, false},
        {file, "Quit", "Menu.File.Quit", "Ctrl+Q", [d] { d->closeDesktop(); }, true},
        {edit, "Copy game (PGN)", "Menu.Edit.CopyGame", "Ctrl+C", [a] { a->copyGameInvoked(); },
         false},
        {edit, "Copy position (FEN)", "Menu.Edit.CopyPosition", "Ctrl+Shift+C",
         [a] { a->copyPositionInvoked(); }, false},
        {edit, "Paste game or position", "Menu.Edit.Paste", "Ctrl+V", [a] { a->pasteInvoked(); },
         false},
        {edit, "Set up position...", "Menu.Edit.SetUpPosition", "Ctrl+E",
         [a] { a->setUpPositionInvoked(); }, true},
        // The move that led to the shown position, as the move list's right click edits it.
        {edit, "Comment on the move...", "Menu.Edit.CommentMove", "Ctrl+K",
         [d] { d->editShownMove(Desktop::MoveEdit::COMMENT); }, true},
        {edit, "Promote the variation", "Menu.Edit.PromoteVariation", "Ctrl+Up",
         [d] { d->editShownMove(Desktop::MoveEdit::PROMOTE); }, false},
        {edit, "Delete the variation", "Menu.Edit.DeleteVariation", "Ctrl+Del",
         [d] { d->editShownMove(Desktop::MoveEdit::DELETE); }, false},
        {edit, "Good move (!)", "Menu.Edit.GlyphGood", "Ctrl+1",
         [d] { d->editShownMove(Desktop::MoveEdit::GLYPH, 1); }, false},
        {edit, "Mistake (?)", "Menu.Edit.GlyphMistake", "Ctrl+2",
         [d] { d->editShownMove(Desktop::MoveEdit::GLYPH, 2); }, false},
        {edit, "Brilliant move (!!)", "Menu.Edit.GlyphBrilliant", "Ctrl+3",
         [d] { d->editShownMove(Desktop::MoveEdit::GLYPH, 3); }, false},
        {edit, "Blunder (?\?)", "Menu.Edit.GlyphBlunder", "Ctrl+4",
         [d] { d->editShownMove(Desktop::MoveEdit::GLYPH, 4); }, false},
        {edit, "Interesting move (!?)", "Menu.Edit.GlyphInteresting", "Ctrl+5",
         [d] { d->editShownMove(Desktop::MoveEdit::GLYPH, 5); }, false},
        {edit, "Dubious move (?!)", "Menu.Edit.GlyphDubious", "Ctrl+6",
         [d] { d->editShownMove(Desktop::MoveEdit::GLYPH, 6); }, false},
        {edit, "No glyph", "Menu.Edit.GlyphNone", "Ctrl+0",
         [d] { d->editShownMove(Desktop::MoveEdit::GLYPH, 0); }, false},
        {edit, "Preferences...", "Menu.Edit.Preferences", "Ctrl+,",
         [d] { d->preferencesInvoked(); }, true},
        {game, "Settings", "Menu.Game.Settings", "Ctrl+G", [a] { a->gameSettingsInvoked(); },
         false},
        {game, "Engines...", "Menu.Game.Engines", "Ctrl+Shift+E", [d] { d->enginesInvoked(); },
         false},
        {game, "Take move back", "Menu.Game.TakeBack", "Ctrl+Z", [a] { a->takeMoveBackInvoked(); },
         true},
        {game, "Make next move", "Menu.Game.TakeOver", "Ctrl+M", [a] { a->makeNextMoveInvoked(); },
         false},
        {game, "Hint", "Menu.Game.Hint", "Ctrl+H", [a] { a->hintInvoked(); }, false},
        {game, ANALYSE, ANALYSE_KEY, "Ctrl+A", [d] { d->analyseInvoked(); }, false},
        {game, "Analyse whole game...", "Menu.Game.AnalyseGame", "Ctrl+Shift+A",
         [d] { d->analyseGameInvoked(); }, false},
        {game, "Offer draw", "Menu.Game.OfferDraw", "Ctrl+D", [a] { a->offerDrawInvoked(); }, true},
        {game, "Resign", "Menu.Game.Resign", "Ctrl+R", [a] { a->resignInvoked(); }, false},
        {game, "Abort game", "Menu.Game.Abort", "Ctrl+W", [a] { a->abortGameInvoked(); }, false},
        {game, "Type a move", "Menu.Game.TypeMove", "Ctrl+L", [d] { d->focusMoveBox(); }, true},
        {game, FLIP, FLIP_KEY, "Ctrl+F", [d] { d->flipBoardInvoked(); }, false},
        {game, "Back one move", "Menu.Game.Back", "Left", [d] { d->stepBack(); }, true},
        {game, "Forward one move", "Menu.Game.Forward", "Right", [d] { d->stepForward(); }, false},
        {window, "Board", "Menu.Window.Board", "Alt+1", [d] { d->reopenBoardFrame(); }, false},
        {window, "Engine", "Menu.Window.Engine", "Alt+2", [d] { d->reopenEngineFrame(); }, false},
        {window, "History", "Menu.Window.History", "Alt+3", [d] { d->reopenHistoryFrame(); },
         false},
        {window, "Games", "Menu.Window.Games", "Alt+4", [d] { d->reopenGameListFrame(); }, false},
        {window, "Reset layout", "Menu.Window.ResetLayout", "Alt+0",
         [d] { d->resetLayoutInvoked(); }, true},
        {help, "Manual", "Menu.Help.Manual", "F1", [d] { d->manualInvoked(); }, false},
        {help, "Keyboard shortcuts", "Menu.Help.Shortcuts", "Shift+F1",
         [d] { d->shortcutsInvoked(); }, false},
        {help, "About", "Menu.Help.About", "Ctrl+F1", [d] { d->aboutInvoked(); }, true},
    };
    QAction* quit = nullptr;
    for (const Item& item : items) {
        QAction* action = addItem(desktop, item);
        if (std::string_view(item.key) == "Menu.File.Quit") quit = action;
        if (std::string_view(item.key) == FLIP_KEY) flipAction_ = action;
        if (std::string_view(item.key) == ANALYSE_KEY) analyseAction_ = action;
    }
    flipAction_->setCheckable(true);
    analyseAction_->setCheckable(true);
    addPositionItems(desktop, *game);
    // Above the separator before Quit, with the other items on files.
    const QList<QAction*> fileItems = file->actions();
    addRecentFiles(*file, fileItems[fileItems.indexOf(quit) - 1], actions.getFiles());
    for (VelMenu* menu : {file, edit, game, window, help}) menuBar_->addMenu(menu);
}

QAction* DesktopMenus::addItem(Desktop& desktop, const Item& item) {
    if (item.separatorBefore) item.menu->addSeparator();
    auto* action = new VelMenuItem(item.text, item.key, item.menu);
    if (item.shortcut != nullptr) action->setShortcut(QKeySequence(item.shortcut));
    action->setObjectName(item.key);
    QObject::connect(action, &QAction::triggered, &desktop, item.action);
    item.menu->addAction(action);
    return action;
}

void DesktopMenus::addPositionItems(Desktop& desktop, VelMenu& game) {
    auto* first = new VelMenuItem("To the first position", "Menu.Game.First", &game);
    first->setObjectName("Menu.Game.First");
    first->setShortcut(QKeySequence(Qt::Key_Home));
    QObject::connect(first, &QAction::triggered, &desktop, [&desktop] { desktop.showPly(0); });
    game.addAction(first);
    auto* last = new VelMenuItem("To the current position", "Menu.Game.Last", &game);
    last->setObjectName("Menu.Game.Last");
    last->setShortcut(QKeySequence(Qt::Key_End));
    QObject::connect(last, &QAction::triggered, &desktop,
                     [&desktop] { desktop.showPly(std::nullopt); });
    game.addAction(last);
}

// Made afresh each time it opens, from the recent files of the settings.
void DesktopMenus::addRecentFiles(VelMenu& file, QAction* before, GameFiles& files) {
    auto* recent = new VelMenu("Recent files", "Menu.File.Recent", &file);
    recent->setObjectName("Menu.File.Recent");
    file.insertMenu(before, recent);
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent, &files] {
        recent->clear();
        for (const std::filesystem::path& path : files.getRecentFiles()) {
            QAction* item = recent->addAction(QString::fromStdString(path.string()));
            QObject::connect(item, &QAction::triggered, recent,
                             [&files, path] { files.open(path); });
        }
        if (recent->isEmpty()) recent->addAction("-")->setEnabled(false);
    });
}

void DesktopMenus::setFlipChecked(bool checked) { flipAction_->setChecked(checked); }

void DesktopMenus::setAnalyseChecked(bool checked) { analyseAction_->setChecked(checked); }

}  // namespace kestrion
