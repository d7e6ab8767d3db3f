#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <string>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "engines/EngineSettings.h"
#include "lib/controller/VelControllerSettings.h"

namespace kestrion::test {

// The whole desktop front end started on the test's QApplication: the default desktop
// settings (human White, engine Black) and engine settings that search to a small fixed
// depth, written afresh for every test; disposed of afterwards so the next test starts
// again.
class DesktopSession : public ::testing::Test {
protected:
    static constexpr int ENGINE_DEPTH = 2;

    void SetUp() override {
        const std::filesystem::path dir = VelControllerSettings::getUserDirectory("kestrion");
        std::filesystem::create_directories(dir);
        DesktopSettings().save(dir / "desktop-0.5.xml");
        EngineSettings engine;
        engine.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
        engine.setInt(EngineSettings::FIXED_DEPTH, ENGINE_DEPTH);
        engine.save(dir / "engine-settings-0.5.xml");
        ASSERT_TRUE(controller().start({}));
        desktop = controller().getDesktop();
        ASSERT_NE(desktop, nullptr);
        ASSERT_TRUE(waitForEngine());
    }

    void TearDown() override { controller().dispose(); }

    static DesktopController& controller() { return DesktopController::getInstance(); }
    GameController& game() { return *controller().getGame()->getGameController(); }
    BoardPanel& board() { return desktop->getCurrentBoardFrame()->getBoardPanel(); }

    // A press and release in the middle of the named square of the main window's board.
    void clickSquare(const std::string& name) {
        BoardPanel& panel = board();
        const int size = panel.getSquareSize();
        const int col = name[0] - 'a';
        const int row = 8 - (name[1] - '0');
        QTest::mouseClick(&panel, Qt::LeftButton, {},
                          QPoint(col * size + size / 2, row * size + size / 2));
    }

    // Waits until no engine computes any more and its answer has reached the window.
    bool waitForEngine(int timeoutMs = 60000) {
        return QTest::qWaitFor([] { return !controller().getGame()->isEngineComputing(); }, timeoutMs);
    }

    // The menu item with that (translated) text.
    QAction* menuItem(const QString& text) {
        for (QAction* action : desktop->findChildren<QAction*>()) {
            if (action->text() == text && action->menu() == nullptr) return action;
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }

    Desktop* desktop = nullptr;
};

}  // namespace kestrion::test
