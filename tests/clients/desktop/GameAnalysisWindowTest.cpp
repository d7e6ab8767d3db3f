// Game / Analyse whole game... on the real window: the built-in engine at a small depth goes
// over a short game with the progress bar in the status bar, the graph below the board grows
// and shows a position when clicked, the saved game carries the evaluations and glyphs and
// brings its graph back when loaded; Cancel and a new game end an analysis under way.
// Like every window test, it runs in test_desktop, which ThreadSanitizer runs as a whole.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/ModalDialogs.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/analysis/EvalGraph.h"
#include "clients/desktop/gui/analysis/GameAnalysisDialog.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

// Scholar's mate: 3... Nf6 walks into mate, which even a shallow search sees.
constexpr const char* SCHOLARS_MATE = "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n";

class GameAnalysisWindowTest : public test::DesktopSession {
protected:
    GameAnalysisDisplay& analysis() { return desktop().getGameAnalysis(); }
    EvalGraph& graph() { return desktop().getCurrentBoardFrame()->getEvalGraph(); }
    std::string builtInEngine() { return controller().getEngineList().choices().front().name; }
    GameAnalysisDialog::Choice choice(int depth) {
        return {builtInEngine(), {depth, std::nullopt}, {}};
    }
    // The mate is announced in a message, as a game that has ended is.
    void startScholarsMate() {
        answerMessageOf(
            [this] { ASSERT_TRUE(controller().getGame()->startFromText(SCHOLARS_MATE)); });
    }
    bool waitForAnalysis() {
        return QTest::qWaitFor([this] { return !analysis().isRunning(); }, 120000);
    }
};

TEST_F(GameAnalysisWindowTest, AGameIsAnalysedGraphedSavedAndReadBack) {
    startScholarsMate();
    // The menu's dialog chooses the engine and the depth.
    test::answerNextModal(
        [this](QWidget* modal) {
            auto* dialog = dynamic_cast<GameAnalysisDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->engineBox().setCurrentText(QString::fromStdString(builtInEngine()));
            dialog->depthButton().setChecked(true);
            dialog->depthBox().setValue(3);
            dialog->accept();
        },
        [](QWidget* modal) { return dynamic_cast<GameAnalysisDialog*>(modal) != nullptr; });
    triggerMenuItem("Menu.Game.AnalyseGame");
    ASSERT_TRUE(analysis().isRunning());
    EXPECT_TRUE(analysis().getProgressBar().isVisible());
    ASSERT_TRUE(waitForAnalysis());
    EXPECT_EQ(analysis().getProgressBar().value(), 8);
    EXPECT_FALSE(analysis().getProgressBar().isVisible());

    ASSERT_TRUE(graph().isVisible());
    ASSERT_EQ(graph().getPoints().size(), 7u);
    EXPECT_EQ(graph().getPoints()[5].nag, 4);
    const GameAnnotator::Tally tally = analysis().getTally();
    EXPECT_EQ(tally[1][2], 1) << "Black's blunder";
    EXPECT_EQ(desktop().getStatusText(), analysis().summaryOf(tally));

    QTest::mouseClick(&graph(), Qt::LeftButton, {}, QPoint(graph().xOfPly(3), 10));
    EXPECT_EQ(desktop().getShownPly(), 3);
    EXPECT_EQ(graph().getShownPly(), 3);

    const std::filesystem::path file = userDirectory() / "analysed.pgn";
    EXPECT_EQ(answerMessageOf([&] { controller().getGame()->saveGame(file); }), "Game saved.");
    // The movetext as one line: where the writer breaks its lines is no concern here.
    std::string saved = test::readFile(file);
    std::replace(saved.begin(), saved.end(), '\n', ' ');
    for (const char* wanted :
         {"[Annotator \"", "3... Nf6 $4 {[%eval #1]}", "{[%eval #0]}", "{[%eval "}) {
        EXPECT_NE(saved.find(wanted), std::string::npos) << wanted << " in\n" << saved;
    }

    answerMessageOf([&] { controller().getGame()->loadGame(file); });
    ASSERT_EQ(graph().getPoints().size(), 7u);
    EXPECT_EQ(graph().getPoints()[5].nag, 4);
}

TEST_F(GameAnalysisWindowTest, CancelAndANewGameEndTheAnalysis) {
    // A game without moves has nothing to analyse.
    EXPECT_FALSE(analysis().start(choice(2)));
    EXPECT_FALSE(analysis().isRunning());

    startScholarsMate();
    // Deep enough not to end before it is cancelled.
    ASSERT_TRUE(analysis().start(choice(60)));
    QTest::mouseClick(&analysis().getCancelButton(), Qt::LeftButton);
    EXPECT_FALSE(analysis().isRunning());
    EXPECT_FALSE(analysis().getProgressBar().isVisible());

    ASSERT_TRUE(analysis().start(choice(60)));
    // Another game takes the place of the one analysed.
    ASSERT_TRUE(controller().getGame()->startFromText("1. d4 d5 *\n"));
    EXPECT_FALSE(analysis().isRunning());
    // The next analysis waits for the last one's thread and runs as before.
    startScholarsMate();
    ASSERT_TRUE(analysis().start(choice(2)));
    ASSERT_TRUE(waitForAnalysis());
    EXPECT_EQ(graph().getPoints().size(), 7u);
}

}  // namespace
}  // namespace kestrion
