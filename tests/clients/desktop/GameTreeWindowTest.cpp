// The window's game as a tree: a file's comments, variations, glyphs and clocks survive
// loading and saving, the move list shows the main line with its glyphs, a timed game writes
// its clocks, pasted movetext keeps the players, and a file of many games opens at any game.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <algorithm>
#include <fstream>

#include "DesktopTestSupport.h"
#include "ModalDialogs.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "control/GameController.h"
#include "control/player/PlayerEngine.h"
#include "model/move/MoveInput.h"
#include "model/pgn/PgnGameReader.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

// Everything a player's file keeps beside the moves: a comment before the first move, a clock
// command, glyphs, a variation with a variation inside it.
const char* const ANNOTATED =
    "[Event \"Club championship\"]\n[Site \"Riverside\"]\n[Date \"2026.12.01\"]\n"
    "[Round \"3\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n[Result \"*\"]\n\n"
    "{Before the game.} 1. e4 {[%clk 0:04:58] best by test} 1... c5 $1 (1... e5 2. Nf3\n"
    "(2. f4 $5 {the gambit}) 2... Nc6) 2. Nf3 d6 $6 3. d4 *\n";

PgnGame readTree(const std::string& text) {
    PgnGameReader reader(text);
    return reader.readGame();
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class GameTreeWindowTest : public DesktopSession {
protected:
    DesktopGame& desktopGame() { return *controller().getGame(); }
    HistoryFrame& history() { return *desktop().getCurrentHistoryFrame(); }
    std::string playerName(int color) { return desktopGame().getPlayer(color).getPlayerName(); }
};

TEST_F(GameTreeWindowTest, AnAnnotatedGameLoadsAndSavesAsTheSameTree) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "annotated.pgn";
    writeText(file, ANNOTATED);
    desktopGame().loadGame(file);
    // The controller plays the main line to its end.
    EXPECT_EQ(game().getGame().getHistoryMoves().size(), 5u);
    EXPECT_EQ(HistoryFrame::getMoves(history().getText()).sans,
              (std::vector<std::string>{"e4", "c5!", "Nf3", "d6?!", "d4"}));
    EXPECT_EQ(history().getMoveList()->item(0, 1)->text().toStdString(), "c5!");

    const std::filesystem::path saved = dir.path() / "saved.pgn";
    EXPECT_EQ(answerMessageOf([&] { desktopGame().saveGame(saved); }), "Game saved.");
    const std::string text = readFile(saved);
    EXPECT_TRUE(text.ends_with("*\n")) << text;
    const PgnGame original = readTree(ANNOTATED);
    const PgnGame again = readTree(text);
    EXPECT_TRUE(again.sameGame(original)) << text;
    for (const auto& [name, value] : original.getTags()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(again.getTag(name), value);
    }
    EXPECT_NE(text.find("[%clk 0:04:58]"), std::string::npos) << text;
}

// A file of many games opens at the game asked for; one it does not hold is refused and the
// game on the board stays.
TEST_F(GameTreeWindowTest, AFileOfManyGamesOpensAtAnyGame) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "many.pgn";
    writeText(file, std::string(ANNOTATED) +
                        "\n[White \"Cleo\"]\n[Black \"Dan\"]\n\n1. d4 d5 2. c4 e6 *\n");
    desktopGame().loadGame(file, 1);
    EXPECT_EQ(playerName(COLOR_WHITE), "Cleo");
    EXPECT_EQ(game().getGame().getHistoryMoves().size(), 4u);
    const std::string pgn = desktopGame().getPGN();
    const std::string message = answerMessageOf([&] { desktopGame().loadGame(file, 2); });
    EXPECT_TRUE(message.starts_with("Load failed!\n")) << message;
    EXPECT_NE(message.find("has no game 3"), std::string::npos) << message;
    EXPECT_EQ(desktopGame().getPGN(), pgn);
}

// Each move of a timed game carries the clock of the side that made it, as a file keeps it.
TEST_F(GameTreeWindowTest, ATimedGameWritesEachMovesClock) {
    long long time = 0;
    desktopGame().setTimeSource([&time] { return time; });
    // Both moves on the running clocks, not free.
    desktopGame().setClockStartsAtOnce(true);
    auto timed = std::make_unique<GameController>(std::make_unique<PlayerHuman>("Ann"),
                                                  std::make_unique<PlayerHuman>("Bob"));
    timed->setTimeControl("60+2");
    desktopGame().replaceGame(std::move(timed));
    time += 4500;
    desktopGame().enterMove(MoveInput("e2", "e4"));
    time += 8000;
    desktopGame().enterMove(MoveInput("e7", "e5"));
    const std::string pgn = desktopGame().getPGN();
    desktopGame().setTimeSource({});
    // 60 s - 4.5 s + 2 s for White, 60 s - 8 s + 2 s for Black, in whole seconds.
    EXPECT_NE(pgn.find("1. e4 {[%clk 0:00:57]} 1... e5 {[%clk 0:00:54]}"), std::string::npos)
        << pgn;
}

// Movetext without names, as web pages give a game, goes on between the players at the board;
// a take-back undoes moves in the tree too.
TEST_F(GameTreeWindowTest, PastedMovetextKeepsThePlayers) {
    ASSERT_TRUE(desktopGame().startFromText("1.e4 e5 2.Nf3 {a comment} *"));
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(playerName(COLOR_WHITE), controller().createPlayerHuman()->getPlayerName());
    EXPECT_NE(dynamic_cast<const PlayerEngine*>(&desktopGame().getPlayer(COLOR_BLACK)), nullptr);
    const PgnGame tree = readTree(desktopGame().getPGN());
    EXPECT_EQ(tree.getTag("White"), playerName(COLOR_WHITE));
    EXPECT_EQ(tree.getTag("Black"), playerName(COLOR_BLACK));
    EXPECT_EQ(tree.getMainLine().size(), 5u) << "the engine's answer follows the comment";
    EXPECT_EQ(tree.getMainLine()[3]->getCommentAfter().getText(), "a comment");

    // Back to the human's move: the engine's answer and the move it answered are gone.
    triggerMenuItem("Menu.Game.TakeBack");
    EXPECT_EQ(game().getGame().getHistoryMoves().size(), 2u);
    EXPECT_EQ(readTree(desktopGame().getPGN()).getMainLine().size(), 3u);
    EXPECT_EQ(desktopGame().getCurrentNode().getSan(), "e5");
}

// Text that is no game is refused with the reader's reason; the game stays.
TEST_F(GameTreeWindowTest, PastedTextThatDoesNotReadIsRefused) {
    const std::string pgn = desktopGame().getPGN();
    const Message refused =
        messageOf([&] { EXPECT_FALSE(desktopGame().startFromText("1.e4 {never closed")); });
    EXPECT_NE(refused.text.find("a comment is not closed"), std::string::npos) << refused.text;
    EXPECT_EQ(desktopGame().getPGN(), pgn);
}

// A move at an earlier position: the game's own next move steps along its line, another one
// begins a variation, which the controller and the move list then follow.
TEST_F(GameTreeWindowTest, PlayingFromAnEarlierPositionStartsAVariation) {
    ASSERT_TRUE(desktopGame().startFromText(
        "[White \"Ann\"]\n[Black \"Bob\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *"));
    desktop().showPly(2);
    ASSERT_TRUE(board().isInputEnabled());
    clickMove("g1", "f3");
    EXPECT_EQ(desktop().getShownPly(), std::optional<int>(3)) << "the line's own move";
    EXPECT_EQ(game().getGame().getHistoryMoves().size(), 5u);

    desktop().showPly(2);
    clickMove("f1", "c4");
    EXPECT_EQ(desktop().getShownPly(), std::nullopt);
    EXPECT_EQ(game().getGame().getHistoryMoves().size(), 3u);
    const PgnNode& branch = *desktopGame().getGameTree().getRoot().next()->next();
    ASSERT_EQ(branch.getChildren().size(), 2u);
    EXPECT_EQ(branch.getChildren()[0]->getSan(), "Nf3");
    EXPECT_EQ(branch.getChildren()[1]->getSan(), "Bc4");
    EXPECT_EQ(HistoryFrame::getMoves(history().getText()).sans.size(), 5u) << "the main line";
    EXPECT_EQ(history().getMoveList()->item(1, 0)->text().toStdString(), "Bc4");
    EXPECT_NE(history().getText().find("2. Nf3 (2. Bc4) 2... Nc6"), std::string::npos)
        << history().getText();
    // The variation goes on as the game.
    clickMove("g8", "f6");
    EXPECT_EQ(desktopGame().getCurrentNode().getParent(), branch.getChildren()[1].get());

    // A piece dragged at an earlier position moves as a click does: the board offers the moves
    // of the position it shows.
    desktop().showPly(2);
    const QPoint from = squareRect("b1").center();
    const QPoint to = squareRect("c3").center();
    QTest::mousePress(&board(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(&board(), from + (to - from) * step / 4);
    QTest::mouseRelease(&board(), Qt::LeftButton, {}, to);
    ASSERT_EQ(branch.getChildren().size(), 3u);
    EXPECT_EQ(branch.getChildren()[2]->getSan(), "Nc3");
}

// A pawn's last step at an earlier position asks for its piece there as at the current one.
TEST_F(GameTreeWindowTest, APromotionAtAnEarlierPositionIsOne) {
    ASSERT_TRUE(
        desktopGame().startFromText("[FEN \"8/P7/8/8/8/8/8/k6K w - - 0 1\"]\n\n1. a8=Q Kb2 *"));
    EXPECT_FALSE(desktop().isPromotionMove(MoveInput("a7", "a8")));
    desktop().showPly(0);
    EXPECT_TRUE(desktop().isPromotionMove(MoveInput("a7", "a8")));
}

// Runs the action of the move list's edit menu with that name (and glyph), then drops the menu.
void runEdit(QMenu* menu, const char* name, int nag = -1) {
    const QList<QAction*> actions = menu->findChildren<QAction*>(name);
    const auto found = std::find_if(actions.begin(), actions.end(), [&](QAction* action) {
        return nag < 0 || action->data().toInt() == nag;
    });
    if (found == actions.end()) {
        ADD_FAILURE() << "no action " << name;
    } else {
        (*found)->trigger();
    }
    delete menu;
}

// A click on a variation's move in the PGN text takes the game into it; the edit menu
// promotes and deletes variations, sets a glyph and, through its dialog, a comment.
TEST_F(GameTreeWindowTest, TheMoveListEditsTheTree) {
    ASSERT_TRUE(desktopGame().startFromText(ANNOTATED));
    const std::string text = history().getText();
    const PgnNode* e5 = history().getNodeAt(static_cast<int>(text.find("(1... e5") + 6));
    ASSERT_NE(e5, nullptr);
    ASSERT_EQ(e5->getSan(), "e5");
    QTextCursor cursor = history().getTextArea()->textCursor();
    cursor.setPosition(static_cast<int>(text.find("(1... e5") + 6));
    history().getTextArea()->setTextCursor(cursor);
    EXPECT_EQ(desktop().getShownPly(), std::optional<int>(2));
    EXPECT_EQ(game().getGame().getHistoryMoves().size(), 4u) << "the variation to its end";
    EXPECT_EQ(history().getMoveList()->item(1, 1)->text().toStdString(), "Nc6");

    const PgnNode& root = desktopGame().getGameTree().getRoot();
    runEdit(history().createEditMenu(e5), "promoteVariation");
    EXPECT_EQ(root.next()->next()->getSan(), "e5");
    runEdit(history().createEditMenu(e5), "glyph", 6);
    EXPECT_EQ(e5->getNags(), std::vector<int>{6});
    answerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue("the old way");
        dialog->accept();
    });
    runEdit(history().createEditMenu(e5), "editComment");
    EXPECT_EQ(e5->getCommentAfter().getText(), "the old way");
    EXPECT_NE(history().getText().find("1... e5 $6 {the old way}"), std::string::npos)
        << history().getText();

    // c5, a variation now, goes with what follows it; the line played stays.
    const PgnNode* c5 = root.next()->getChildren()[1].get();
    runEdit(history().createEditMenu(c5), "deleteVariation");
    EXPECT_EQ(root.next()->getChildren().size(), 1u);
    EXPECT_EQ(game().getGame().getHistoryMoves().size(), 4u);
    EXPECT_EQ(history().getText().find("c5"), std::string::npos) << history().getText();
}

// The Edit menu's items (Ctrl+1 .. Ctrl+6, Ctrl+0, Ctrl+K, ...) edit the move that led to the
// shown position.
TEST_F(GameTreeWindowTest, TheEditMenuEditsTheShownMove) {
    ASSERT_TRUE(desktopGame().startFromText("1.e4 e5 2.Nf3 *"));
    const PgnNode& nf3 = *desktopGame().getGameTree().getRoot().next()->next()->next();
    ASSERT_EQ(nf3.getSan(), "Nf3");
    triggerMenuItem("Menu.Edit.GlyphBlunder");
    EXPECT_EQ(nf3.getNags(), std::vector<int>{4});
    triggerMenuItem("Menu.Edit.GlyphNone");
    EXPECT_TRUE(nf3.getNags().empty());
    answerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue("the usual move");
        dialog->accept();
    });
    triggerMenuItem("Menu.Edit.CommentMove");
    EXPECT_EQ(nf3.getCommentAfter().getText(), "the usual move");
    EXPECT_NE(desktopGame().getPGN().find("Nf3 {the usual move}"), std::string::npos)
        << desktopGame().getPGN();
}

// The status bar names the opening of the shown position, the move list that of the game.
TEST_F(GameTreeWindowTest, TheStatusBarNamesTheOpening) {
    const auto opening = [&] {
        return desktop().findChild<QLabel*>("openingText")->text().toStdString();
    };
    ASSERT_TRUE(desktopGame().startFromText("1.e4 c5 2.Nf3 d6 3.d4 cxd4 4.Nxd4 Nf6 5.Nc3 a6 *"));
    EXPECT_EQ(opening(), "B90 Sicilian Defense: Najdorf Variation");
    EXPECT_EQ(history().getOpeningText(), opening());
    desktop().showPly(2);
    EXPECT_EQ(opening(), "B20 Sicilian Defense");
    desktop().showPly(0);
    EXPECT_EQ(opening(), "");
}

}  // namespace
}  // namespace kestrion::test
