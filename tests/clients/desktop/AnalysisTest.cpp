// Game / Analyse: Kestrion Pro's best lines for the shown position beside the game, following
// the board, with a bar beside the board.
#include <gtest/gtest.h>

#include <QTest>
#include <set>
#include <sstream>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/board/EvalBar.h"
#include "clients/desktop/gui/engine/AnalysisFrame.h"
#include "control/GameController.h"
#include "model/game/Game.h"
#include "model/move/MoveTools.h"

namespace kestrion {
namespace {

class AnalysisTest : public test::DesktopSession {
protected:
    DesktopGame& desktopGame() { return *controller().getGame(); }

    void startHumanGame(const std::string& fen) {
        desktopGame().replaceGame(std::make_unique<GameController>(
            controller().createPlayerHuman(), controller().createPlayerHuman(), fen));
    }

    // The analysis lines once they reach `depth`: "+0.35  e4 e5 ..." each.
    std::vector<std::string> linesAtDepth(int depth) {
        std::vector<std::string> lines;
        const bool reached = QTest::qWaitFor(
            [&] {
                if (!desktop().getAnalysisFrame()) return false;
                std::istringstream text(desktop().getAnalysisFrame()->getText());
                std::string header;
                if (!std::getline(text, header) || header.rfind("depth ", 0) != 0) return false;
                if (std::stoi(header.substr(6)) < depth) return false;
                lines.clear();
                for (std::string line; std::getline(text, line);) lines.push_back(line);
                return true;
            },
            30000);
        EXPECT_TRUE(reached);
        return lines;
    }

    // The first move of each line, which must be legal where the board stands.
    static std::vector<std::string> firstMoves(const std::vector<std::string>& lines) {
        std::vector<std::string> moves;
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string score, move;
            words >> score >> move;
            moves.push_back(move);
        }
        return moves;
    }

    static std::set<std::string> legalSans(const Game& game) {
        std::set<std::string> sans;
        for (const Move& move : game.getCurrentLegalMoves()) {
            sans.insert(MoveTools::getSanDescription(move, game.getCurrentBoard(),
                                                     game.getCurrentColorToMove()));
        }
        return sans;
    }
};

TEST_F(AnalysisTest, ThreeLinesOfTheShownPositionFollowTheBoard) {
    startHumanGame("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    clickMove("e2", "e4");
    triggerMenuItem("Menu.Game.Analyse");
    ASSERT_TRUE(desktop().isAnalysing());
    EXPECT_TRUE(desktop().getCurrentBoardFrame()->getEvalBar().isVisible());

    // Black to move: three different legal replies.
    Game afterE4 = *desktopGame().getReadableGame();
    std::vector<std::string> moves = firstMoves(linesAtDepth(4));
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(std::set<std::string>(moves.begin(), moves.end()).size(), 3u);
    for (const std::string& move : moves) EXPECT_TRUE(legalSans(afterE4).count(move)) << move;

    // Stepping back to the start, the lines are White's again.
    triggerMenuItem("Menu.Game.Back");
    afterE4.takeBackMove();
    moves = firstMoves(linesAtDepth(4));
    ASSERT_EQ(moves.size(), 3u);
    for (const std::string& move : moves) EXPECT_TRUE(legalSans(afterE4).count(move)) << move;

    // Again, the analysis ends: its window and the bar go.
    triggerMenuItem("Menu.Game.Analyse");
    EXPECT_FALSE(desktop().isAnalysing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop().getAnalysisFrame() == nullptr; }, 2000));
    EXPECT_FALSE(desktop().getCurrentBoardFrame()->getEvalBar().isVisible());
}

TEST_F(AnalysisTest, AMateIsScoredFromWhitesSideAndFillsTheBar) {
    // Black to move mates: the score is Black's mate, seen from White's side.
    startHumanGame("r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1");
    triggerMenuItem("Menu.Game.Analyse");
    const std::vector<std::string> lines = linesAtDepth(2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(lines.front().find_first_not_of(' '), 3), "-#1")
        << lines.front();
    EXPECT_NE(lines.front().find("Ra1#"), std::string::npos) << lines.front();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desktop().getCurrentBoardFrame()->getEvalBar().getWhiteShare() == 0.0; },
        5000));
}

}  // namespace
}  // namespace kestrion
