// The engine's long lines stay readable: in the engine window and in an analysis pane a line
// longer than the window wraps instead of running on behind a scroll bar.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "clients/desktop/gui/engine/AnalysisPane.h"
#include "clients/desktop/gui/engine/EngineFrame.h"

namespace kestrion::test {
namespace {

// Twenty moves of a line, far wider than either window.
const QString LONG_LINE =
    "    5    +0.31     812  e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 "
    "d4 Nbd7";

void expectWrapped(QWidget& window, const char* areaName) {
    window.resize(300, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* area = window.findChild<QPlainTextEdit*>(areaName);
    ASSERT_NE(area, nullptr);
    area->setPlainText(LONG_LINE);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(area->document()->documentLayout()->documentSize().height(), 1.0)
        << "the line takes more than one row";
    EXPECT_EQ(area->toPlainText(), LONG_LINE);
}

TEST(LongLinesTest, ThinkingLinesWrapInTheEngineWindow) {
    EngineFrame frame;
    expectWrapped(frame, "thinking");
}

TEST(LongLinesTest, AnalysisLinesWrapInTheirPane) {
    AnalysisPane pane({"Lines", "Start", "Stop", "Remove"}, 5, {});
    expectWrapped(pane, "analysisLines");
}

}  // namespace
}  // namespace kestrion::test
