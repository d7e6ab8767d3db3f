// The window as a player meets it beyond the basic flow: faults that once left it stuck, the
// status bar, marks, flipping, stepping through the game, the clipboard, make next move and
// windows that come back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "DesktopTestSupport.h"
#include "ModalDialogs.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "control/GameController.h"
#include "control/GameControllerResult.h"
#include "control/player/PlayerEngine.h"
#include "model/move/MoveTools.h"
#include "model/move/Score.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

class DesktopPlayerTest : public DesktopFixture {
protected:
    // Both sides human, from `fen`.
    void startHumanGame(
        const std::string& fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") {
        controller().getGame()->replaceGame(std::make_unique<GameController>(
            std::make_unique<PlayerHuman>("Ann"), std::make_unique<PlayerHuman>("Bob"), fen));
    }
    // A human White against the engine, out of the opening book, so that the engine searches.
    void startOutOfBook() {
        controller().getGame()->replaceGame(std::make_unique<GameController>(
            std::make_unique<PlayerHuman>("Ann"), controller().getDefaultPlayerEngine(),
            "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
    }
    GameController& game() { return *controller().getGame()->getGameController(); }
    std::size_t moves() { return game().getGame().getHistoryMoves().size(); }
    std::string status() { return desktop().getStatusText(); }
    // A key pressed in the main window, made active first: a closed dialog may have left no
    // window active, and shortcuts reach only the active one.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        desktop().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&desktop()));
        QTest::keyClick(&desktop(), static_cast<Qt::Key>(key), modifiers);
    }
    static std::string readLog() { return readFile(userDirectory() / "desktop.log"); }
};

// A name in the settings that no engine answers to: logged, and the program's own engine
// plays, whether it opens the game or answers the human.
TEST_F(DesktopPlayerTest, UnknownEngineNamePlaysWithTheDefaultEngine) {
    for (bool whiteEngine : {true, false}) {
        SCOPED_TRACE(whiteEngine ? "engine White" : "engine Black");
        writeEngineSettings(1);
        DesktopSettings settings;
        settings.setBoolean(DesktopSettings::DEFAULT_GAME_WHITE_ENGINE, whiteEngine);
        settings.setBoolean(DesktopSettings::DEFAULT_GAME_BLACK_ENGINE, !whiteEngine);
        settings.setString(DesktopSettings::DEFAULT_ENGINE_NAME, "no.such.Engine");
        settings.setBoolean(VelControllerSettings::LOG_TO_CONSOLE, false);
        settings.save(userDirectory() / "desktop-0.5.xml");
        startDesktop();
        if (!whiteEngine) clickMove("e2", "e4");
        ASSERT_TRUE(waitForEngine());
        EXPECT_EQ(moves(), whiteEngine ? 1u : 2u);
        EXPECT_TRUE(board().isInputEnabled());
        EXPECT_NE(readLog().find("WARNING"), std::string::npos);
        EXPECT_NE(readLog().find("Unknown engine no.such.Engine"), std::string::npos);
        TearDown();
    }
}

// An engine that cannot be created: the board is the human's again and the status says why.
TEST_F(DesktopPlayerTest, AnEngineThatCannotStartHandsTheBoardBack) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    controller().getGame()->replaceGame(std::make_unique<GameController>(
        std::make_unique<PlayerEngine>(EngineClass(), EngineSettings()),
        std::make_unique<PlayerHuman>("Bob")));
    EXPECT_FALSE(controller().getGame()->isEngineComputing());
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_TRUE(status().starts_with("The engine gave no move: ")) << status();
    EXPECT_NE(desktop().getCurrentEngineFrame()->getText(), "Thinking ....");
}

// A stalemate or mate on the board with the engine to move is announced at once.
TEST_F(DesktopPlayerTest, AGameThatStartsFinishedIsAnnounced) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    struct Case {
        const char* fen;
        const char* result;
    };
    for (const Case& c : {Case{"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2"},
                          Case{"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "1-0"}}) {
        SCOPED_TRACE(c.fen);
        const Message announced = messageOf([&] {
            controller().getGame()->replaceGame(
                std::make_unique<GameController>(std::make_unique<PlayerHuman>("Ann"),
                                                 controller().getDefaultPlayerEngine(), c.fen));
        });
        EXPECT_TRUE(announced.text.starts_with(c.result)) << announced.text;
        EXPECT_FALSE(controller().getGame()->isEngineComputing());
        EXPECT_NE(desktop().getCurrentEngineFrame()->getText(), "Thinking ....");
        EXPECT_EQ(status(), announced.text);
    }
}

// The time in whole milliseconds, and the calculated moves after one empty line.
TEST_F(DesktopPlayerTest, EngineWindowShowsMillisecondsAndAnEmptyLineBeforeTheMoves) {
    writeDesktopSettings(false, true);
    writeEngineSettings(2);
    startDesktop();
    startOutOfBook();
    clickMove("f1", "c4");
    ASSERT_TRUE(waitForEngine());
    const std::string text = desktop().getCurrentEngineFrame()->getText();
    const std::size_t time = text.find("Total time in sec: ");
    ASSERT_NE(time, std::string::npos) << text;
    const std::string seconds = text.substr(time + 19, text.find('\n', time) - time - 19);
    EXPECT_LE(seconds.size() - seconds.find('.'), 4u) << seconds;
    const std::size_t caption = text.find("\n\nScores from White's side, in pawns\n");
    EXPECT_NE(caption, std::string::npos) << text;
}

// A save that fails names the file the user chose and the system's reason, as a warning.
TEST_F(DesktopPlayerTest, AFailedSaveNamesTheChosenFileAndTheReason) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    TempDir dir;
    std::ofstream(dir.path() / "plain file") << "x";
    const std::filesystem::path target = dir.path() / "plain file" / "game.pgn";
    const Message failure = messageOf([&] { controller().getGame()->saveGame(target); });
    EXPECT_EQ(failure.icon, QMessageBox::Warning);
    EXPECT_EQ(failure.text, "Save failed!\n" + target.string() + ": Not a directory");
}

// A start that fails says which file and why, not only the kind of error.
TEST_F(DesktopPlayerTest, AStartUpFailureSaysWhichFileAndWhy) {
    TempDir dir;
    const std::filesystem::path notADirectory = dir.path() / "home";
    std::ofstream(notADirectory) << "a file where the home directory should be";
    const std::string home = std::getenv("HOME");
    setenv("HOME", notADirectory.c_str(), 1);
    testing::internal::CaptureStderr();
    const bool started = controller().start({});
    const std::string errors = testing::internal::GetCapturedStderr();
    setenv("HOME", home.c_str(), 1);
    EXPECT_FALSE(started);
    EXPECT_TRUE(errors.starts_with("Kestrion desktop start-up failed: ")) << errors;
    EXPECT_NE(errors.find(notADirectory.string()), std::string::npos) << errors;
    EXPECT_NE(errors.find("Not a directory"), std::string::npos) << errors;
}

// Whose move it is, that the engine thinks, and why a move was refused.
TEST_F(DesktopPlayerTest, StatusBarSaysWhoseMoveItIsAndWhyAMoveWasRefused) {
    writeDesktopSettings(false, true);
    writeEngineSettings(3);
    startDesktop();
    startOutOfBook();
    EXPECT_EQ(status(), "White to move");
    clickMove("e4", "e6");
    EXPECT_EQ(status(), "Illegal move: e4\u2013e6");
    clickMove("f1", "c4");
    EXPECT_EQ(status(), "Black to move \u2013 engine thinking");
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(status(), "White to move");
}

// The selected piece's targets and the king in check are marked on the board.
TEST_F(DesktopPlayerTest, LegalTargetsAndCheckAreMarked) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    const QImage e4 = squareImage("e4");
    const QImage e5 = squareImage("e5");
    clickSquare("e2");
    EXPECT_NE(squareImage("e4"), e4);
    EXPECT_EQ(squareImage("e5"), e5);

    startHumanGame("4k3/8/8/8/8/8/q7/4K3 w - - 0 1");
    EXPECT_FALSE(board().getCheckedKingSquare().has_value());
    const QImage quiet = squareImage("e1");
    startHumanGame("4k3/8/8/8/8/8/4q3/4K3 w - - 0 1");
    EXPECT_EQ(board().getCheckedKingSquare(), std::optional<std::string>("e1"));
    EXPECT_NE(squareImage("e1"), quiet);
}

// Ctrl+F turns the board: the corners a1 and h8 change places on the screen.
TEST_F(DesktopPlayerTest, CtrlFFlipsTheBoard) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    board().setCoordinatesShown(false);
    const int size = board().getSquareSize();
    const QRect bottomLeft(0, 7 * size, size, size);
    const QRect topRight(7 * size, 0, size, size);
    auto shown = [&](const QRect& r) { return board().grab().toImage().copy(r); };
    const QImage a1 = shown(bottomLeft);
    const QImage h8 = shown(topRight);
    ASSERT_NE(a1, h8);
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(board().isFlipped());
    EXPECT_EQ(shown(topRight), a1);
    EXPECT_EQ(shown(bottomLeft), h8);
    // Clicks follow the turned board.
    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(game().getGame().getHistoryMoves().front().getSanDescription(), "e4");
}

// A human Black against an engine sees the board from Black's side, unless the setting is
// off; a settings file written before the setting existed still turns it.
TEST_F(DesktopPlayerTest, TheBoardTurnsForAHumanPlayingBlack) {
    struct Case {
        const char* name;
        std::optional<bool> setting;  // no value: the entry is missing from the file
        bool flipped;
    };
    for (const Case& c : {Case{"on", true, true}, Case{"off", false, false},
                          Case{"older file", std::nullopt, true}}) {
        SCOPED_TRACE(c.name);
        writeEngineSettings(1);
        if (c.setting) {
            DesktopSettings settings;
            settings.setBoolean(DesktopSettings::DEFAULT_GAME_WHITE_ENGINE, true);
            settings.setBoolean(DesktopSettings::DEFAULT_GAME_BLACK_ENGINE, false);
            settings.setBoolean(DesktopSettings::FLIP_BOARD_FOR_BLACK, *c.setting);
            settings.save(userDirectory() / "desktop-0.5.xml");
        } else {
            std::ofstream(userDirectory() / "desktop-0.5.xml")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SETTINGS>\n"
                   "  <SETTING NAME=\"DEFAULT_GAME_WHITE_ENGINE\" VALUE=\"true\" "
                   "DESCRIPTION=\"\" TYPE=\"boolean\" />\n"
                   "  <SETTING NAME=\"DEFAULT_GAME_BLACK_ENGINE\" VALUE=\"false\" "
                   "DESCRIPTION=\"\" TYPE=\"boolean\" />\n</SETTINGS>\n";
        }
        startDesktop();
        ASSERT_TRUE(waitForEngine());
        EXPECT_EQ(board().isFlipped(), c.flipped);
        EXPECT_EQ(desktop().findChild<QAction*>("Menu.Game.FlipBoard")->isChecked(), c.flipped);
        TearDown();
    }
}

// Each completed iteration adds a thinking line, and they come before the engine's move.
TEST_F(DesktopPlayerTest, ThinkingLinesAppearBeforeTheEnginesMove) {
    writeDesktopSettings(false, true);
    writeEngineSettings(3);
    startDesktop();
    auto* thinking = desktop().getCurrentEngineFrame()->findChild<QPlainTextEdit*>("thinking");
    ASSERT_NE(thinking, nullptr);
    // What the history window showed when each line arrived: the game before the engine's move.
    std::vector<std::string> historyWhenShown;
    startOutOfBook();
    thinking = desktop().getCurrentEngineFrame()->findChild<QPlainTextEdit*>("thinking");
    QObject::connect(thinking, &QPlainTextEdit::textChanged, thinking, [&] {
        if (thinking->toPlainText().isEmpty()) return;
        historyWhenShown.push_back(desktop().getCurrentHistoryFrame()->getText());
    });
    clickMove("f1", "c4");
    const std::string beforeAnswer = desktop().getCurrentHistoryFrame()->getText();
    ASSERT_TRUE(waitForEngine());
    ASSERT_NE(desktop().getCurrentHistoryFrame()->getText(), beforeAnswer);
    ASSERT_EQ(historyWhenShown.size(), 3u);
    for (const std::string& shown : historyWhenShown) EXPECT_EQ(shown, beforeAnswer);
    const QStringList lines = thinking->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    for (int depth = 1; depth <= 3; ++depth) {
        EXPECT_TRUE(lines[depth - 1].trimmed().startsWith(QString::number(depth) + " "))
            << lines[depth - 1].toStdString();
    }
    // The last line starts with the move played (after depth, score and speed).
    EXPECT_TRUE(lines[2].mid(24).startsWith(
        QString::fromStdString(game().getLastMove().getSanDescription())))
        << lines[2].toStdString();
}

// A thinking line shows the engine's whole line in SAN, move by move from the position.
TEST(EngineFrameTest, ThinkingLineShowsTheWholeLineInSan) {
    MoveInput input("g1", "f3");
    MoveInput::ScoreTree tree;
    for (const auto& [from, to] : {std::pair{"g1", "f3"}, {"d7", "d5"}, {"d2", "d4"}}) {
        tree.push_back(std::make_shared<const MoveInput>(from, to));
    }
    input.setScoreTree(tree);
    input.setScore(25);
    input.setScoreDepth(3);
    const Move move = MoveTools::convertToMove(COLOR_WHITE, Board(), input);
    const GameControllerResult result(move, {move},
                                      EngineResult(input, {input}, 1000, "", 50000, 0, 0, 3));
    const std::string line = EngineFrame::getThinkingLine(result, true);
    EXPECT_EQ(line.substr(24), "Nf3 d5 d4") << line;
    EXPECT_EQ(line.substr(0, 5), "    3") << line;
}

// The move list speaks as the thinking lines do: White's side, in pawns, under a caption. A
// search that proved the later moves only no better than the best (Kestrion Pro) shows
// those scores as bounds: "≤" from White's side when White moved, "≥" when Black did.
TEST(EngineFrameTest, MoveListScoresAreWhitesInPawnsAndBoundsAreMarked) {
    struct Case {
        const char* name;
        int color;
        bool bounds;
        std::vector<std::vector<std::string>> lines;  // the words of each move line
    };
    const Case cases[] = {
        {"White, exact scores",
         COLOR_WHITE,
         false,
         {{"e4", "+0.35"}, {"d4", "+0.20"}, {"a3", "-#2"}}},
        {"White, bounds",
         COLOR_WHITE,
         true,
         {{"e4", "+0.35"}, {"d4", "\u2264", "+0.20"}, {"a3", "\u2264", "-#2"}}},
        {"Black, exact scores",
         COLOR_BLACK,
         false,
         {{"e5", "-0.35"}, {"d5", "-0.20"}, {"a6", "#2"}}},
        {"Black, bounds",
         COLOR_BLACK,
         true,
         {{"e5", "-0.35"}, {"d5", "\u2265", "-0.20"}, {"a6", "\u2265", "#2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool white = c.color == COLOR_WHITE;
        // The engine's scores, from its own side: a small edge, less, and being mated in two.
        const std::pair<const char*, const char*> squares[] = {
            white ? std::pair{"e2", "e4"} : std::pair{"e7", "e5"},
            white ? std::pair{"d2", "d4"} : std::pair{"d7", "d5"},
            white ? std::pair{"a2", "a3"} : std::pair{"a7", "a6"}};
        const int scores[] = {35, 20, -(MATE_SCORE - 3)};
        std::vector<MoveInput> inputs;
        std::vector<Move> moves;
        for (int i = 0; i < 3; ++i) {
            inputs.emplace_back(squares[i].first, squares[i].second);
            inputs.back().setScore(scores[i]);
            moves.push_back(MoveTools::convertToMove(c.color, Board(), inputs.back()));
        }
        EngineResult engine(inputs[0], inputs, 1000, "", 50000, 0, 0, 3);
        engine.setLaterScoresUpperBounds(c.bounds);
        EngineFrame frame;
        frame.setEngineStats(GameControllerResult(moves[0], moves, engine), white);
        const QStringList text = QString::fromStdString(frame.getText()).split('\n');
        const int caption = static_cast<int>(text.indexOf("Scores from White's side, in pawns"));
        ASSERT_GT(caption, 0) << frame.getText();
        EXPECT_TRUE(text[caption - 1].isEmpty());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const QStringList words =
                text.value(caption + 1 + static_cast<int>(i)).split(' ', Qt::SkipEmptyParts);
            std::vector<std::string> got;
            for (const QString& word : words) got.push_back(word.toStdString());
            EXPECT_EQ(got, c.lines[i]);
        }
    }
}

// Ctrl+M: the engine of the side to move plays; a human side gets one engine move and stays
// human. Ctrl+Z goes back to the human's last move; when that leaves the engine to move (it
// opened the game), the status bar says so.
TEST_F(DesktopPlayerTest, CtrlMMakesTheNextMove) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    startHumanGame();
    press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(moves(), 1u);
    EXPECT_EQ(game().getPlayerWhite().getPlayerName(), "Ann");
    EXPECT_TRUE(board().isInputEnabled());

    controller().getGame()->replaceGame(controller().generateDefaultGameController());
    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(moves(), 0u);
    EXPECT_EQ(status(), "White to move");

    controller().getGame()->replaceGame(std::make_unique<GameController>(
        controller().getDefaultPlayerEngine(), std::make_unique<PlayerHuman>("Ann")));
    ASSERT_TRUE(waitForEngine());
    ASSERT_EQ(moves(), 1u);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(moves(), 0u);
    EXPECT_EQ(status(),
              "White to move \u2013 the engine is to move: Game / Make next move (Ctrl+M)");
    press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(moves(), 1u);
    EXPECT_EQ(status(), "Black to move");
}

// Ctrl+Z in the moment after the engine entered its answer but before the window heard of it:
// the take-back goes back to the human's move (the answer is not dropped as stale with the
// human's move left standing), and the board opens for the human, not for the engine's side.
TEST_F(DesktopPlayerTest, TakeBackJustAfterTheAnswerReturnsToTheHumansMove) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    startOutOfBook();
    const std::string start = game().getFEN();
    clickMove("b1", "c3");
    ASSERT_TRUE(controller().getGame()->isEngineComputing());
    // No event is delivered meanwhile: the window has not been told of the answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (controller().getGame()->getReadableGame()->getHistoryMoves().size() < 2 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(controller().getGame()->getReadableGame()->getHistoryMoves().size(), 2u);
    triggerMenuItem("Menu.Game.TakeBack");
    deliverQueuedEvents();
    EXPECT_FALSE(controller().getGame()->isEngineComputing());
    EXPECT_EQ(moves(), 0u);
    EXPECT_EQ(game().getFEN(), start);
    EXPECT_TRUE(board().isInputEnabled());
    EXPECT_EQ(status(), "White to move");
}

// Stepping keys and a click in the history while the engine thinks read only the position the
// engine started from (its thread writes its move into the live game meanwhile) and leave the
// board at that position.
TEST_F(DesktopPlayerTest, SteppingWhileTheEngineThinksLeavesTheBoardAlone) {
    writeDesktopSettings(false, true);
    writeEngineSettings(30);
    startDesktop();
    startOutOfBook();
    clickMove("b1", "c3");
    ASSERT_TRUE(waitForThinking());
    const std::optional<Board> thinkingOn = board().getBoard();
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Right, Qt::Key_End}) {
        press(key);
        EXPECT_EQ(board().getBoard(), thinkingOn);
        EXPECT_FALSE(desktop().getShownPly().has_value());
    }
    QPlainTextEdit* history = desktop().getCurrentHistoryFrame()->getTextArea();
    QTextCursor cursor = history->textCursor();
    cursor.setPosition(static_cast<int>(history->toPlainText().toStdString().find("Nc3")) + 1);
    history->setTextCursor(cursor);
    EXPECT_EQ(board().getBoard(), thinkingOn);
    controller().getGame()->moveNow();
    ASSERT_TRUE(waitForEngine());
}

// Left, Right, Home, End and a click on a move in the history show earlier positions; the
// game stays as it is, and a move there that does not play (White's, with Black to move)
// enters nothing.
TEST_F(DesktopPlayerTest, StepsThroughTheGameWithoutChangingIt) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    startHumanGame();
    clickMove("e2", "e4");
    clickMove("e7", "e5");
    const std::vector<Board>& boards = game().getGame().getHistoryBoards();
    press(Qt::Key_Left);
    EXPECT_EQ(board().getBoard(), boards[1]);
    EXPECT_TRUE(board().isInputEnabled()) << "a move here would begin a variation";
    EXPECT_EQ(status(), "Earlier position: Right or End returns to the game");
    press(Qt::Key_Home);
    EXPECT_EQ(board().getBoard(), boards[0]);
    press(Qt::Key_Right);
    EXPECT_EQ(board().getBoard(), boards[1]);
    press(Qt::Key_End);
    EXPECT_EQ(board().getBoard(), boards[2]);
    EXPECT_TRUE(board().isInputEnabled());

    press(Qt::Key_Left);
    clickMove("g1", "f3");
    EXPECT_EQ(moves(), 2u);
    EXPECT_EQ(board().getBoard(), boards[1]);
    press(Qt::Key_Right);
    EXPECT_FALSE(desktop().getShownPly().has_value());
    clickMove("g1", "f3");
    EXPECT_EQ(moves(), 3u);

    // A click on "e4" in the history shows the position after it.
    QPlainTextEdit* history = desktop().getCurrentHistoryFrame()->getTextArea();
    QTextCursor cursor = history->textCursor();
    cursor.setPosition(static_cast<int>(history->toPlainText().toStdString().find("e4")) + 1);
    history->setTextCursor(cursor);
    EXPECT_EQ(desktop().getShownPly(), std::optional<int>(1));
    EXPECT_EQ(board().getBoard(), game().getGame().getHistoryBoards()[1]);
}

TEST(HistoryFrameTest, APositionInThePgnTextNamesItsPly) {
    const std::string pgn = "[White \"Ann\"]\n\n1.e4 e5 2.Nf3 *";
    struct Case {
        const char* at;
        std::optional<int> ply;
    };
    for (const Case& c : {Case{"e4", 1}, Case{"e5", 2}, Case{"Nf3", 3}, Case{"*", std::nullopt},
                          Case{"Ann", std::nullopt}}) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(HistoryFrame::getPlyAt(pgn, static_cast<int>(pgn.find(c.at))), c.ply);
    }
    const std::string fromBlack = "1... e5 2.Nf3 *";
    EXPECT_EQ(HistoryFrame::getPlyAt(fromBlack, 5), std::optional<int>(1));
}

// Ctrl+C and Ctrl+V carry a game, Ctrl+Shift+C and Ctrl+V a position; anything else is refused
// with a message and leaves the game as it was.
TEST_F(DesktopPlayerTest, ClipboardCarriesGamesAndPositions) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    startHumanGame();
    clickMove("e2", "e4");
    clickMove("e7", "e5");
    press(Qt::Key_C, Qt::ControlModifier);
    const std::string pgn = controller().getGame()->getPGN();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), pgn);
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const std::string fen = game().getFEN();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), fen);

    startHumanGame();
    QApplication::clipboard()->setText(QString::fromStdString(pgn));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(moves(), 2u);
    EXPECT_EQ(game().getFEN(), fen);

    startHumanGame();
    QApplication::clipboard()->setText(QString::fromStdString(fen));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(game().getGame().getInitialFEN(), fen);

    // Movetext without tags, as web pages and chat messages give a game.
    QApplication::clipboard()->setText("1.e4 e5 2.Nf3 *");
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(moves(), 3u);
    EXPECT_EQ(board().getToSquare(), "f3");

    // A refusal says what the text was taken for.
    struct Case {
        const char* text;
        const char* message;  // how the message starts
    };
    const Case refusals[] = {
        {"hello there", "The clipboard holds neither a PGN game nor a FEN position:"},
        {"four words of prose", "The clipboard holds neither a PGN game nor a FEN position:"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - z3 0 1", "This FEN was refused:"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.text);
        QApplication::clipboard()->setText(c.text);
        GameController* before = &game();
        const Message refused = messageOf([&] { press(Qt::Key_V, Qt::ControlModifier); });
        EXPECT_EQ(refused.icon, QMessageBox::Warning);
        EXPECT_TRUE(refused.text.starts_with(c.message)) << refused.text;
        EXPECT_EQ(&game(), before);
    }
}

// The squares of the last move stay framed when the position changes by other means than a
// move: a take-back frames the move now last (none at the start), a loaded game its last.
TEST_F(DesktopPlayerTest, TheLastMoveStaysFramedAfterTakeBackAndLoad) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    startHumanGame();
    clickMove("e2", "e4");
    clickMove("e7", "e5");
    clickMove("g1", "f3");
    triggerMenuItem("Menu.Game.TakeBack");
    ASSERT_EQ(moves(), 2u);
    EXPECT_EQ(board().getFromSquare(), "e7");
    EXPECT_EQ(board().getToSquare(), "e5");
    triggerMenuItem("Menu.Game.TakeBack");
    triggerMenuItem("Menu.Game.TakeBack");
    ASSERT_EQ(moves(), 0u);
    EXPECT_FALSE(board().getFromSquare().has_value());
    EXPECT_FALSE(board().getToSquare().has_value());

    TempDir dir;
    const std::filesystem::path file = dir.path() / "short.pgn";
    std::ofstream(file, std::ios::binary) << "[White \"A\"]\n[Black \"B\"]\n\n1.d4 d5 2.c4 *\n";
    controller().getGame()->loadGame(file);
    ASSERT_EQ(moves(), 3u);
    EXPECT_EQ(board().getFromSquare(), "c2");
    EXPECT_EQ(board().getToSquare(), "c4");
}

// A window closed by the user comes back from the Window menu with what it showed; a window
// made too small for the smallest board the layout gives scrolls.
TEST_F(DesktopPlayerTest, ClosedWindowsComeBackAndASmallWindowScrolls) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    desktop().getCurrentHistoryFrame()->close();
    desktop().getCurrentBoardFrame()->close();
    desktop().getCurrentEngineFrame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(desktop().getCurrentHistoryFrame(), nullptr);
    triggerMenuItem("Menu.Window.History");
    triggerMenuItem("Menu.Window.Board");
    triggerMenuItem("Menu.Window.Engine");
    ASSERT_NE(desktop().getCurrentHistoryFrame(), nullptr);
    EXPECT_EQ(desktop().getCurrentHistoryFrame()->getText(), controller().getGame()->getPGN());
    ASSERT_NE(desktop().getCurrentBoardFrame(), nullptr);
    EXPECT_EQ(board().getBoard(), game().getCurrentBoard());
    EXPECT_TRUE(board().isInputEnabled());
    ASSERT_NE(desktop().getCurrentEngineFrame(), nullptr);
    EXPECT_EQ(desktop().getDesktopPane()->subWindowList().size(), 3);

    desktop().resize(150, 150);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desktop().getDesktopPane()->verticalScrollBar()->isVisible(); }, 5000));
}

}  // namespace
}  // namespace kestrion::test
