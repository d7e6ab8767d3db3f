// Playing without a mouse: the move box below the board reads SAN and coordinates, completes
// the legal moves and plays as the board does; the stepping keys stay the window's whatever
// has the focus.
#include <gtest/gtest.h>

#include <QAction>
#include <QCompleter>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStringListModel>
#include <QTableWidget>
#include <QTest>
#include <map>

#include "DesktopTestSupport.h"
#include "clients/desktop/gui/board/MoveBox.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "control/GameController.h"
#include "control/player/Player.h"
#include "control/player/PlayerEngine.h"
#include "model/game/Game.h"

namespace kestrion::test {
namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// What a text reads as among the legal moves of a position: the move's squares and promotion
// when it names one.
TEST(MoveBoxTest, TextsNameTheirMove) {
    struct Case {
        const char* fen;
        const char* text;
        MoveBox::Reading reading;
        const char* fromTo;  // the move found, as from-square and to-square
        int promotion;
    };
    const char* promotion = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
    const char* castling = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    const char* twoKnights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
    const Case cases[] = {
        {START, "Nf3", MoveBox::Reading::MOVE, "g1f3", 0},
        {START, " g1f3 ", MoveBox::Reading::MOVE, "g1f3", 0},
        {START, "G1F3", MoveBox::Reading::MOVE, "g1f3", 0},
        {START, "e4", MoveBox::Reading::MOVE, "e2e4", 0},
        {START, "e5", MoveBox::Reading::ILLEGAL, "", 0},
        {START, "e2e5", MoveBox::Reading::ILLEGAL, "", 0},
        {START, "Ke2", MoveBox::Reading::ILLEGAL, "", 0},
        {START, "x", MoveBox::Reading::UNREADABLE, "", 0},
        {START, "Zf3", MoveBox::Reading::UNREADABLE, "", 0},
        {START, "O-O", MoveBox::Reading::ILLEGAL, "", 0},
        {promotion, "e8=Q", MoveBox::Reading::MOVE, "e7e8", PIECE_QUEEN},
        {promotion, "e8=N+", MoveBox::Reading::MOVE, "e7e8", PIECE_KNIGHT},
        {promotion, "e7e8q", MoveBox::Reading::MOVE, "e7e8", PIECE_QUEEN},
        {promotion, "e8", MoveBox::Reading::AMBIGUOUS, "", 0},
        {promotion, "e7e8", MoveBox::Reading::AMBIGUOUS, "", 0},
        {castling, "O-O", MoveBox::Reading::MOVE, "e8g8", 0},
        {castling, "0-0-0", MoveBox::Reading::MOVE, "e8c8", 0},
        {castling, "o-o", MoveBox::Reading::MOVE, "e8g8", 0},
        {twoKnights, "Nd2", MoveBox::Reading::AMBIGUOUS, "", 0},
        {twoKnights, "Nbd2", MoveBox::Reading::MOVE, "b1d2", 0},
        {twoKnights, "Nfd2", MoveBox::Reading::MOVE, "f3d2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " / " + c.text);
        const MoveBox::Result result = MoveBox::read(c.text, Game(c.fen).getCurrentLegalMoves());
        EXPECT_EQ(result.reading, c.reading);
        ASSERT_EQ(result.move.has_value(), c.reading == MoveBox::Reading::MOVE);
        if (!result.move) continue;
        EXPECT_EQ(result.move->getFrom() + result.move->getTo(), c.fromTo);
        EXPECT_EQ(result.move->getPromotion(), c.promotion);
    }
}

class KeyboardPlayTest : public DesktopFixture {
protected:
    void SetUp() override {
        writeDesktopSettings(false, true);
        writeEngineSettings(1);
        startDesktop();
        controller().getGame()->replaceGame(std::make_unique<GameController>(
            std::make_unique<PlayerHuman>("Ann"), std::make_unique<PlayerHuman>("Bob"), START));
    }
    MoveBox& box() { return desktop().getCurrentBoardFrame()->getMoveBox(); }
    const Game& record() { return controller().getGame()->getGameController()->getGame(); }
    std::string lastSan() { return record().getLastMove().getSanDescription(); }
    // Types the text into the box and presses Enter there.
    void type(const QString& text) {
        box().setFocus();
        box().clear();
        QTest::keyClicks(&box(), text);
        QTest::keyClick(&box(), Qt::Key_Return);
    }
    // A key pressed where `widget`, which has the focus, gets it.
    void pressIn(QWidget* widget, Qt::Key key) {
        desktop().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&desktop()));
        widget->setFocus();
        QTest::keyClick(widget, key);
    }
};

// Typed moves play for both sides; a refused text is named in the status bar and stays.
TEST_F(KeyboardPlayTest, TypedMovesPlayAndRefusedOnesStayInTheBox) {
    type("Nf3");
    ASSERT_EQ(record().getHistoryMoves().size(), 1u);
    EXPECT_EQ(lastSan(), "Nf3");
    EXPECT_TRUE(box().text().isEmpty());
    type("e7e5");
    EXPECT_EQ(lastSan(), "e5");
    struct Case {
        const char* text;
        const char* status;
    };
    const Case refused[] = {
        {"Ke2", "Illegal move: Ke2"},
        {"x", "Not a move: x"},
        {"Nd5", "Illegal move: Nd5"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        type(c.text);
        EXPECT_EQ(record().getHistoryMoves().size(), 2u);
        EXPECT_EQ(desktop().getStatusText(), c.status);
        EXPECT_EQ(box().text().toStdString(), c.text);
    }
}

// While the engine thinks the box plays nothing, and says so.
TEST_F(KeyboardPlayTest, WhileTheEngineThinksTheBoxTakesNoMove) {
    writeEngineSettings(30);
    controller().getGame()->replaceGame(std::make_unique<GameController>(
        std::make_unique<PlayerHuman>("Ann"), controller().getDefaultPlayerEngine(),
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
    type("Nc3");
    ASSERT_TRUE(waitForThinking());
    type("a3");
    EXPECT_EQ(desktop().getStatusText(), "The board takes no move now: a3");
    EXPECT_EQ(box().text().toStdString(), "a3");
    controller().getGame()->moveNow();
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(record().getHistoryMoves().size(), 2u);
}

// The completer offers the legal moves of the position shown, in SAN.
TEST_F(KeyboardPlayTest, CompletionOffersTheShownPositionsMoves) {
    auto* model = qobject_cast<QStringListModel*>(box().getCompleter()->model());
    ASSERT_NE(model, nullptr);
    QStringList offered = model->stringList();
    EXPECT_EQ(offered.size(), 20);
    EXPECT_TRUE(offered.contains("Nf3"));
    EXPECT_TRUE(offered.contains("e4"));
    type("e4");
    offered = model->stringList();
    EXPECT_TRUE(offered.contains("Nc6"));
    EXPECT_FALSE(offered.contains("Nf3"));
}

// At an earlier position a typed move plays as a dragged one: the game's own next move steps
// along its line, another one begins a variation that the game goes on along.
TEST_F(KeyboardPlayTest, AtAnEarlierPositionTheVariationRuleHolds) {
    type("e4");
    type("e5");
    pressIn(&desktop(), Qt::Key_Left);
    ASSERT_EQ(desktop().getShownPly(), std::optional<int>(1));
    type("e5");
    EXPECT_FALSE(desktop().getShownPly().has_value());
    EXPECT_EQ(record().getHistoryMoves().size(), 2u);
    pressIn(&desktop(), Qt::Key_Left);
    type("c5");
    EXPECT_EQ(record().getHistoryMoves().size(), 2u);
    EXPECT_EQ(lastSan(), "c5");
}

// Ctrl+L and a letter typed on the board both bring the focus to the box; while it (or the
// move list) has the focus, Left, Right, Home and End still step through the game.
TEST_F(KeyboardPlayTest, KeysReachTheBoxAndTheSteppingKeysStayTheWindows) {
    type("e4");
    type("e5");
    desktop().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desktop()));
    board().setFocus();
    QTest::keyClick(&desktop(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(box().hasFocus());
    board().setFocus();
    QTest::keyClick(&board(), 'N');
    EXPECT_TRUE(box().hasFocus());
    EXPECT_EQ(box().text().toStdString(), "N");

    QWidget* moveList = desktop().getCurrentHistoryFrame()->getMoveList();
    for (QWidget* focused : {static_cast<QWidget*>(&box()), moveList}) {
        SCOPED_TRACE(focused->objectName().toStdString());
        pressIn(focused, Qt::Key_Left);
        EXPECT_EQ(desktop().getShownPly(), std::optional<int>(1));
        pressIn(focused, Qt::Key_Home);
        EXPECT_EQ(desktop().getShownPly(), std::optional<int>(0));
        pressIn(focused, Qt::Key_Right);
        EXPECT_EQ(desktop().getShownPly(), std::optional<int>(1));
        pressIn(focused, Qt::Key_End);
        EXPECT_FALSE(desktop().getShownPly().has_value());
    }
    EXPECT_EQ(box().text().toStdString(), "N");
}

// Every item of the menus has a key, and no key is had twice anywhere in the window, the
// inner windows' own menus and the analysis included, or Qt would call it ambiguous and do
// nothing.
TEST_F(KeyboardPlayTest, EveryMenuItemHasAKeyAndNoKeyIsUsedTwice) {
    clickMove("e2", "e4");
    triggerMenuItem("Menu.Game.Analyse");
    ASSERT_NE(desktop().getAnalysisFrame(), nullptr);
    std::map<QString, QStringList> owners;
    for (QAction* action : desktop().findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            owners[key.toString()] << action->objectName() + " " + action->text();
        }
    }
    for (QShortcut* shortcut : desktop().findChildren<QShortcut*>()) {
        owners[shortcut->key().toString()] << shortcut->objectName();
    }
    for (const auto& [key, names] : owners) {
        EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(", ").toStdString();
    }
    for (QAction* menu : desktop().menuBar()->actions()) {
        for (QAction* item : menu->menu()->actions()) {
            if (item->isSeparator() || item->menu() != nullptr) continue;
            EXPECT_FALSE(item->shortcut().isEmpty()) << item->text().toStdString();
        }
    }
    triggerMenuItem("Menu.Game.Analyse");
}

}  // namespace
}  // namespace kestrion::test
