#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <fstream>
#include <sstream>

#include "DesktopTestSupport.h"
#include "ModalDialogs.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "clients/desktop/widgets/VelButton.h"
#include "control/GameController.h"
#include "control/player/PlayerEngine.h"
#include "engines/Engine.h"
#include "engines/EngineException.h"
#include "engines/EngineTimer.h"
#include "model/board/Board.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

class DesktopFlowTest : public DesktopFixture {};

// Out of the opening book, so that the engine searches (and can be caught thinking).
const std::string ITALIAN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

int countLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The defaults: a human White, the engine Black. The human's first move is answered by the
// engine on its own; the marks, the history and the engine window follow each move.
TEST_F(DesktopFlowTest, DesktopHumanMoveIsAnsweredByTheEngine) {
    writeDesktopSettings(false, true);
    writeEngineSettings(2);
    startDesktop();
    // Nine tenths of the 1280 x 1024 screen.
    EXPECT_EQ(desktop().size(), QSize(1152, 922));
    EXPECT_EQ(desktop().windowTitle().toStdString(), "Kestrion 0.5");
    EXPECT_EQ(desktop().getCurrentBoardFrame()->windowTitle().toStdString(),
              "Human player   -   Kestrion Engine 0.5");
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_FALSE(desktop().getCurrentEngineFrame()->getMoveNowButton()->isEnabled());

    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    GameController& game = *controller().getGame()->getGameController();
    ASSERT_EQ(game.getGame().getHistoryMoves().size(), 2u);
    const Move& answer = game.getLastMove();
    EXPECT_EQ(board().getFromSquare(), answer.getFrom());
    EXPECT_EQ(board().getToSquare(), answer.getTo());
    EXPECT_NE(desktop().getCurrentHistoryFrame()->getText().find("1. e4 "), std::string::npos);
    EXPECT_EQ(desktop().getCurrentHistoryFrame()->getText(), controller().getGame()->getPGN());
    EXPECT_FALSE(desktop().getCurrentEngineFrame()->getText().empty());
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_FALSE(desktop().getCurrentEngineFrame()->getMoveNowButton()->isEnabled());

    // No opening line goes on with an early queen sortie: the engine searches, and its window
    // shows the statistics followed by one line per legal move.
    clickMove("d1", "h5");
    ASSERT_TRUE(waitForEngine());
    ASSERT_EQ(game.getGame().getHistoryMoves().size(), 4u);
    const std::string engineText = desktop().getCurrentEngineFrame()->getText();
    EXPECT_NE(engineText.find("Search depth: 2"), std::string::npos) << engineText;
    EXPECT_GT(countLines(engineText), 15) << engineText;
    EXPECT_NE(desktop().getCurrentHistoryFrame()->getText().find("2. Qh5"), std::string::npos);
}

// A position out of the book and a deep search: while the engine thinks, clicks do nothing
// and move-now is enabled; pressing it makes the engine play at once.
TEST_F(DesktopFlowTest, DesktopMoveNowEndsTheSearchAndClicksWaitForIt) {
    writeDesktopSettings(false, true);
    writeEngineSettings(30);
    startDesktop();
    controller().getGame()->replaceGame(std::make_unique<GameController>(
        controller().createPlayerHuman(), controller().getDefaultPlayerEngine(), ITALIAN));
    clickMove("b1", "c3");
    ASSERT_TRUE(controller().getGame()->isEngineComputing());
    EXPECT_FALSE(board().isInputEnabled());
    VelButton* moveNow = desktop().getCurrentEngineFrame()->getMoveNowButton();
    EXPECT_TRUE(moveNow->isEnabled());
    EXPECT_EQ(desktop().getCurrentEngineFrame()->getText(), "Thinking ....");
    clickSquare("d2");
    EXPECT_EQ(board().getFromSquare(), "b1");
    EXPECT_EQ(board().getToSquare(), "c3");

    QTest::mouseClick(moveNow, Qt::LeftButton);
    ASSERT_TRUE(waitForEngine(30000));
    EXPECT_EQ(controller().getGame()->getGameController()->getGame().getHistoryMoves().size(), 2u);
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_FALSE(moveNow->isEnabled());
}

// An engine whose search fails, as one would on a position it cannot handle.
class FailingEngine : public Engine {
public:
    std::string getEngineName() const override { return "Failing Engine"; }
    EngineResult computeNextMove(const SearchRequest&, const Game&) override {
        throw EngineException("no move for this position");
    }
};

// An engine that gives no move must not leave the human waiting at a closed board.
TEST_F(DesktopFlowTest, DesktopEngineFailureGivesTheBoardBack) {
    writeDesktopSettings(false, true);
    writeEngineSettings(2);
    startDesktop();
    controller().getGame()->replaceGame(std::make_unique<GameController>(
        controller().createPlayerHuman(),
        std::make_unique<PlayerEngine>([] { return std::make_shared<FailingEngine>(); },
                                       EngineSettings())));
    // The dialog that says so is answered by closing it: the game stays as it is.
    bool told = false;
    answerNextModal(
        [&told](QWidget* modal) {
            told = true;
            modal->close();
        },
        [](QWidget* modal) { return modal->objectName() == "engineFailed"; });
    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    ASSERT_TRUE(QTest::qWaitFor([&told] { return told; }, 20000));
    EXPECT_EQ(controller().getGame()->getGameController()->getGame().getHistoryMoves().size(), 1u);
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_FALSE(desktop().getCurrentEngineFrame()->getMoveNowButton()->isEnabled());
}

// Taking back while the engine thinks stops it, drops its answer and takes back the move it
// was answering; the human is to move again on the position before.
TEST_F(DesktopFlowTest, DesktopTakeBackStopsTheEngineFirst) {
    writeDesktopSettings(false, true);
    writeEngineSettings(30);
    startDesktop();
    const std::string& fen = ITALIAN;
    controller().getGame()->replaceGame(std::make_unique<GameController>(
        controller().createPlayerHuman(), controller().getDefaultPlayerEngine(), fen));
    clickMove("b1", "c3");
    ASSERT_TRUE(controller().getGame()->isEngineComputing());
    ASSERT_TRUE(waitForThinking());
    triggerMenuItem("Menu.Game.TakeBack");
    EXPECT_FALSE(controller().getGame()->isEngineComputing());
    GameController& game = *controller().getGame()->getGameController();
    EXPECT_EQ(game.getGame().getHistoryMoves().size(), 0u);
    EXPECT_EQ(game.getFEN(), fen);
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_EQ(desktop().getCurrentEngineFrame()->getText(), "Awaiting human move");
    // The lines of the search that was dropped are gone with it.
    EXPECT_EQ(desktop().getCurrentEngineFrame()->getThinkingText(), "");
    // Events still queued from the stopped engine change nothing.
    deliverQueuedEvents();
    EXPECT_EQ(game.getGame().getHistoryMoves().size(), 0u);
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_EQ(desktop().getCurrentEngineFrame()->getThinkingText(), "");

    // At rest, a take-back goes back to the human's last move: the engine's reply and the
    // move it answered.
    writeEngineSettings(1);
    controller().getGame()->replaceGame(std::make_unique<GameController>(
        controller().createPlayerHuman(), controller().getDefaultPlayerEngine(), fen));
    clickMove("d2", "d3");
    ASSERT_TRUE(waitForEngine());
    GameController& second = *controller().getGame()->getGameController();
    ASSERT_EQ(second.getGame().getHistoryMoves().size(), 2u);
    ASSERT_FALSE(desktop().getCurrentEngineFrame()->getThinkingText().empty());
    triggerMenuItem("Menu.Game.TakeBack");
    EXPECT_EQ(second.getGame().getHistoryMoves().size(), 0u);
    EXPECT_EQ(desktop().getCurrentHistoryFrame()->getText(), controller().getGame()->getPGN());
    EXPECT_EQ(desktop().getCurrentEngineFrame()->getText(), "Awaiting human move");
    // The thinking about the position taken back goes with it.
    EXPECT_EQ(desktop().getCurrentEngineFrame()->getThinkingText(), "");
}

// Save writes the game's PGN; loading the file restores the moves with input open.
TEST_F(DesktopFlowTest, DesktopSavedGameLoadsBack) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    const std::string pgn = controller().getGame()->getPGN();
    // The game of the window names its event, first of the tags as the standard orders them.
    EXPECT_TRUE(pgn.starts_with("[Event \"Casual game\"]\n[Site ")) << pgn;
    TempDir dir;
    const std::filesystem::path file = dir.path() / "game.pgn";
    EXPECT_EQ(chooseFileFor("Menu.File.SaveGame", file, true), "Game saved.");
    // A text file ends with a line break.
    EXPECT_EQ(readFile(file), pgn);
    EXPECT_TRUE(pgn.ends_with("*\n")) << pgn;

    triggerMenuItem("Menu.Game.TakeBack");
    triggerMenuItem("Menu.Game.TakeBack");
    ASSERT_EQ(controller().getGame()->getGameController()->getGame().getHistoryMoves().size(), 0u);
    chooseFileFor("Menu.File.LoadGame", file, false);
    GameController& loaded = *controller().getGame()->getGameController();
    EXPECT_EQ(loaded.getGame().getHistoryMoves().size(), 2u);
    EXPECT_EQ(controller().getGame()->getPGN(), pgn);
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_FALSE(controller().getGame()->isEngineComputing());
    EXPECT_EQ(desktop().getCurrentEngineFrame()->getText(), "Awaiting human move");
    EXPECT_EQ(desktop().getCurrentHistoryFrame()->getText(), controller().getGame()->getPGN());
}

// Loading a game while the engine thinks stops the engine first; its answer never reaches
// the loaded game.
TEST_F(DesktopFlowTest, DesktopLoadWhileTheEngineThinksStopsItFirst) {
    writeDesktopSettings(false, true);
    writeEngineSettings(30);
    startDesktop();
    TempDir dir;
    const std::filesystem::path file = dir.path() / "short.pgn";
    std::ofstream(file, std::ios::binary) << "[White \"A\"]\n[Black \"B\"]\n\n1.d4 d5 2.c4 *\n";
    controller().getGame()->replaceGame(std::make_unique<GameController>(
        controller().createPlayerHuman(), controller().getDefaultPlayerEngine(), ITALIAN));
    clickMove("b1", "c3");
    ASSERT_TRUE(controller().getGame()->isEngineComputing());
    ASSERT_TRUE(waitForThinking());
    chooseFileFor("Menu.File.LoadGame", file, false);
    EXPECT_FALSE(controller().getGame()->isEngineComputing());
    deliverQueuedEvents();
    GameController& loaded = *controller().getGame()->getGameController();
    EXPECT_EQ(loaded.getGame().getHistoryMoves().size(), 3u);
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_EQ(desktop().getCurrentHistoryFrame()->getText(), controller().getGame()->getPGN());
}

// A save that cannot replace its target says so and leaves the target as it was.
TEST_F(DesktopFlowTest, DesktopFailedSaveReportsAndKeepsTheTarget) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    TempDir dir;
    // A directory with content cannot be replaced by a file.
    const std::filesystem::path target = dir.path() / "taken.pgn";
    std::filesystem::create_directory(target);
    std::ofstream(target / "keep.txt") << "keep";
    const std::string message = answerMessageOf([&] { controller().getGame()->saveGame(target); });
    EXPECT_TRUE(message.starts_with("Save failed!")) << message;
    EXPECT_EQ(readFile(target / "keep.txt"), "keep");
    const std::vector<std::filesystem::path> left(std::filesystem::directory_iterator(dir.path()),
                                                  std::filesystem::directory_iterator());
    EXPECT_EQ(left.size(), 1u) << "no temporary file stays behind";
}

// Files that hold no game or an unplayable first game, and a missing file: "Load failed!"
// with the file and the reason, and the running game stays as it was.
TEST_F(DesktopFlowTest, DesktopUnreadableFilesFailToLoad) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    GameController* before = controller().getGame()->getGameController();
    const std::string pgn = controller().getGame()->getPGN();
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file at all
        const char* reason;   // what the message says is wrong, in a player's words
    };
    const Case cases[] = {
        {"empty file", "", "no complete game"},
        {"only a comment", "{ no game here }\n", "no complete game"},
        {"illegal first move", "[Event \"x\"]\n\n1.e5 e6 *\n", "the move 1.e5 does not play"},
        {"illegal later move", "1.e4 e5 2.Ke3 Nc6 *\n", "the move 2.Ke3 does not play"},
        {"unterminated comment", "1.e4 {forgot to close\n", "a comment is not closed"},
        {"a letter", "Dear Ann,\nthanks for the game.\n", "Not a PGN file"},
        {"missing file", nullptr, "File not found"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir.path() / (std::string(c.name) + ".pgn");
        if (c.content != nullptr) std::ofstream(file, std::ios::binary) << c.content;
        const std::string message =
            answerMessageOf([&] { controller().getGame()->loadGame(file); });
        // The message names the file and says what is wrong with it.
        EXPECT_TRUE(message.starts_with("Load failed!\n")) << message;
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(controller().getGame()->getGameController(), before);
        EXPECT_EQ(controller().getGame()->getPGN(), pgn);
        EXPECT_EQ(desktop().getCurrentHistoryFrame()->getText(), pgn);
    }
}

// Both sides engines: the game plays to its end without the user and the result is
// announced.
TEST_F(DesktopFlowTest, DesktopEngineAgainstEnginePlaysToTheEnd) {
    writeDesktopSettings(true, true);
    writeEngineSettings(1);
    std::string announced;
    answerNextModal(
        [&announced](QWidget* modal) {
            announced = qobject_cast<QMessageBox*>(modal)->text().toStdString();
            modal->close();
        },
        [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; }, 240000);
    startDesktop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.empty(); }, 240000));
    GameController& game = *controller().getGame()->getGameController();
    EXPECT_FALSE(game.getCurrentGameState().gameOpen());
    EXPECT_FALSE(controller().getGame()->isEngineComputing());
    EXPECT_TRUE(announced.starts_with("1-0") || announced.starts_with("0-1") ||
                announced.starts_with("1/2-1/2"))
        << announced;
    EXPECT_EQ(desktop().getCurrentHistoryFrame()->getText(), controller().getGame()->getPGN());
}

}  // namespace
}  // namespace kestrion::test
