// The window remembers: it opens where and as large as it was left, never larger than the
// screen, and the board keeps the side it was last seen from.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <fstream>

#include "DesktopTestSupport.h"
#include "clients/desktop/gui/WindowPlacement.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

class WindowMemoryTest : public DesktopFixture {
protected:
    // Human White against the engine, with the given remembered entries; an entry without a
    // value is left out of the file, as in a file written before it existed.
    void writeSettings(std::optional<std::string> geometry, std::optional<std::string> side,
                       bool whiteEngine = false, bool blackEngine = true) {
        std::ofstream file(userDirectory() / "desktop-0.5.xml");
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SETTINGS>\n";
        const std::string text(VelSettings::getTypeTag(VelSettings::FieldType::TEXT));
        auto entry = [&](const char* name, const std::string& value, const std::string& type) {
            file << "  <SETTING NAME=\"" << name << "\" VALUE=\"" << value
                 << "\" DESCRIPTION=\"\" TYPE=\"" << type << "\" />\n";
        };
        entry("DEFAULT_GAME_WHITE_ENGINE", whiteEngine ? "true" : "false", "boolean");
        entry("DEFAULT_GAME_BLACK_ENGINE", blackEngine ? "true" : "false", "boolean");
        entry("LOG_TO_CONSOLE", "false", "boolean");
        if (geometry) entry("WINDOW_GEOMETRY", *geometry, text);
        if (side) entry("BOARD_ORIENTATION", *side, text);
        file << "</SETTINGS>\n";
    }
    void restart() {
        controller().dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        startDesktop();
    }
    // The whole window and its status bar lie on the screen it opened on.
    void expectOnScreen(const char* screenName) {
        QScreen* screen = QGuiApplication::screenAt(desktop().frameGeometry().center());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->name().toStdString(), screenName);
        const QRect available = screen->availableGeometry();
        EXPECT_TRUE(available.contains(desktop().frameGeometry()));
        QStatusBar* bar = desktop().statusBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(available.contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
    }
};

// A file without the entries (or with a broken one) opens the window at nine tenths of the
// screen of the mouse pointer (at least 800 x 800) in its middle, cut to a screen too low for
// that (1024 x 768, right of the main screen); a remembered place and size come back, cut to the
// screen when it has become smaller, and on the main screen when theirs is gone.
TEST_F(WindowMemoryTest, TheWindowOpensAsItWasLeftAndWithinTheScreen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[1]->geometry(), QRect(1280, 0, 1024, 768));
    const QPoint mainScreen(640, 512);
    const QPoint smallScreen(1792, 384);
    const QPoint pointer = QCursor::pos();
    struct Case {
        const char* name;
        std::optional<std::string> geometry;
        QPoint pointer;
        QRect expected;
        const char* screen;
    };
    const Case cases[] = {
        {"older file", std::nullopt, mainScreen, QRect(64, 51, 1152, 922), "Main"},
        {"older file, small screen", std::nullopt, smallScreen, QRect(1331, 32, 922, 732), "Small"},
        {"broken entry", "wide", smallScreen, QRect(1331, 32, 922, 732), "Small"},
        {"remembered", "60,70,520,410", smallScreen, QRect(60, 70, 520, 410), "Main"},
        {"remembered, larger than its screen", "1300,20,800,800", mainScreen,
         QRect(1300, 32, 800, 732), "Small"},
        {"off every screen", "5000,4000,3000,2500", smallScreen, QRect(4, 32, 1272, 988), "Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeEngineSettings(1);
        writeSettings(c.geometry, std::nullopt);
        QCursor::setPos(c.pointer);
        startDesktop();
        EXPECT_EQ(desktop().geometry(), c.expected);
        expectOnScreen(c.screen);
        TearDown();
    }
    QCursor::setPos(pointer);
}

// What the window was at its close is what it is at the next start: place, size, and the
// side the board was seen from, even against the players' own (a human White sees from
// Black's side when the board was turned by hand).
TEST_F(WindowMemoryTest, PlaceSizeAndOrientationComeBackAtTheNextStart) {
    writeEngineSettings(1);
    writeSettings(std::nullopt, std::nullopt);
    startDesktop();
    EXPECT_FALSE(board().isFlipped());
    desktop().setGeometry(QRect(90, 50, 610, 450));
    triggerMenuItem("Menu.Game.FlipBoard");
    restart();
    EXPECT_EQ(desktop().geometry(), QRect(90, 50, 610, 450));
    EXPECT_TRUE(board().isFlipped());
    EXPECT_TRUE(desktop().findChild<QAction*>("Menu.Game.FlipBoard")->isChecked());
    const DesktopSettings written(DesktopController::getSettingsFile());
    EXPECT_EQ(written.getString(DesktopSettings::WINDOW_GEOMETRY), "90,50,610,450");
    EXPECT_EQ(written.getString(DesktopSettings::BOARD_ORIENTATION), "black");

    // Only the first game keeps it: a new game is turned by its players again.
    controller().getGame()->replaceGame(controller().generateDefaultGameController());
    EXPECT_FALSE(board().isFlipped());
    restart();
    EXPECT_FALSE(board().isFlipped());

    desktop().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop().isMaximized(); }, 5000));
    restart();
    EXPECT_TRUE(desktop().isMaximized());
    EXPECT_EQ(desktop().normalGeometry(), QRect(90, 50, 610, 450));
}

// The remembered side wins over the players' at start; "auto" (and an older file) leave it
// to the players: a human Black against an engine sees from Black's side.
TEST_F(WindowMemoryTest, TheRememberedSideDecidesTheFirstGame) {
    struct Case {
        std::optional<std::string> side;
        bool humanBlack;
        bool flipped;
    };
    const Case cases[] = {
        {std::nullopt, true, true}, {"auto", true, true},   {"auto", false, false},
        {"white", true, false},     {"black", false, true}, {"black", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side.value_or("older file") + (c.humanBlack ? ", human Black" : ""));
        writeEngineSettings(1);
        writeSettings(std::nullopt, c.side, c.humanBlack, !c.humanBlack);
        startDesktop();
        ASSERT_TRUE(waitForEngine());
        EXPECT_EQ(board().isFlipped(), c.flipped);
        TearDown();
    }
}

// Fitting a window to a screen: a 1024 x 768 screen with a 32-pixel panel at the top keeps
// the whole window, its frame and its status bar on it.
TEST(WindowPlacementTest, AWindowIsFittedToItsScreen) {
    const QRect screen(0, 32, 1024, 736);
    const QMargins frame(4, 32, 4, 4);
    struct Case {
        const char* name;
        QRect wanted;
        QRect fitted;
    };
    const Case cases[] = {
        {"fits", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"too tall", QRect(100, 50, 800, 800), QRect(100, 64, 800, 700)},
        {"off the right and bottom", QRect(900, 700, 400, 300), QRect(620, 464, 400, 300)},
        {"larger than the screen", QRect(-50, -50, 3000, 2000), QRect(4, 64, 1016, 700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect fitted = WindowPlacement::fitToScreen(c.wanted, screen, frame);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_TRUE(screen.contains(fitted.marginsAdded(frame)));
    }
    EXPECT_EQ(WindowPlacement::parseGeometry("-1200,10,640,480"), QRect(-1200, 10, 640, 480));
    EXPECT_EQ(WindowPlacement::formatGeometry(QRect(-1200, 10, 640, 480)), "-1200,10,640,480");
    for (const char* broken : {"", "1,2,3", "1,2,3,4,", "1,2,3,4,5", "1,2,0,4", "a,b,c,d",
                               "1,2,3,4x", "0,0,99999999,10", " 1,2,3,4"}) {
        EXPECT_FALSE(WindowPlacement::parseGeometry(broken).has_value()) << broken;
    }
}

}  // namespace
}  // namespace kestrion::test
