#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "DesktopTestSupport.h"
#include "ModalDialogs.h"
#include "clients/desktop/controller/ErrorDialog.h"
#include "clients/desktop/gui/about/AboutPanel.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "clients/desktop/widgets/VelButton.h"
#include "clients/desktop/widgets/VelMenuBar.h"
#include "clients/desktop/widgets/VelTabWidget.h"
#include "engines/EngineSettings.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

class DesktopWindowTest : public DesktopFixture {};

// The menus in order, with their translated texts, separators and keys.
TEST_F(DesktopWindowTest, DesktopMenusHoldTheItemsInOrder) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    struct Entry {
        const char* text;  // "-" for a separator
        const char* shortcut;
    };
    const std::vector<std::pair<std::string, std::vector<Entry>>> expected = {
        {"File",
         {{"New Game", "Ctrl+N"},
          {"-", ""},
          {"Load", "Ctrl+O"},
          {"Save", "Ctrl+S"},
          {"Save As...", "Ctrl+Shift+S"},
          {"Recent files", ""},
          {"-", ""},
          {"Quit", "Ctrl+Q"}}},
        {"Edit",
         {{"Copy game (PGN)", "Ctrl+C"},
          {"Copy position (FEN)", "Ctrl+Shift+C"},
          {"Paste game or position", "Ctrl+V"},
          {"-", ""},
          {"Set up position...", "Ctrl+E"},
          {"-", ""},
          {"Comment on the move...", "Ctrl+K"},
          {"Promote the variation", "Ctrl+Up"},
          {"Delete the variation", "Ctrl+Del"},
          {"Good move (!)", "Ctrl+1"},
          {"Mistake (?)", "Ctrl+2"},
          {"Brilliant move (!!)", "Ctrl+3"},
          {"Blunder (?\?)", "Ctrl+4"},
          {"Interesting move (!?)", "Ctrl+5"},
          {"Dubious move (?!)", "Ctrl+6"},
          {"No glyph", "Ctrl+0"},
          {"-", ""},
          {"Preferences...", "Ctrl+,"}}},
        {"Game",
         {{"Settings", "Ctrl+G"},
          {"Engines...", "Ctrl+Shift+E"},
          {"-", ""},
          {"Take back move", "Ctrl+Z"},
          {"Make next move", "Ctrl+M"},
          {"Hint", "Ctrl+H"},
          {"Analyse", "Ctrl+A"},
          {"Analyse whole game...", "Ctrl+Shift+A"},
          {"-", ""},
          {"Offer draw", "Ctrl+D"},
          {"Resign", "Ctrl+R"},
          {"Abort game", "Ctrl+W"},
          {"-", ""},
          {"Type a move", "Ctrl+L"},
          {"Flip board", "Ctrl+F"},
          {"-", ""},
          {"Back one move", "Left"},
          {"Forward one move", "Right"},
          {"To the first position", "Home"},
          {"To the current position", "End"}}},
        {"Window",
         {{"Board", "Alt+1"},
          {"Engine", "Alt+2"},
          {"History", "Alt+3"},
          {"Games", "Alt+4"},
          {"-", ""},
          {"Reset layout", "Alt+0"}}},
        {"Help",
         {{"Manual", "F1"}, {"Keyboard shortcuts", "Shift+F1"}, {"-", ""}, {"About", "Ctrl+F1"}}},
    };
    const QList<QAction*> menus = desktop().menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].first);
        EXPECT_EQ(menus[m]->text().toStdString(), expected[m].first);
        const QList<QAction*> items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[m].second.size()));
        for (int i = 0; i < items.size(); ++i) {
            const Entry& entry = expected[m].second[i];
            if (std::string(entry.text) == "-") {
                EXPECT_TRUE(items[i]->isSeparator());
                continue;
            }
            EXPECT_EQ(items[i]->text().toStdString(), entry.text);
            EXPECT_EQ(items[i]->shortcut().toString().toStdString(), entry.shortcut);
        }
    }
}

// The three internal windows (their places are InnerLayoutTest's).
TEST_F(DesktopWindowTest, DesktopInternalWindowsStandAtTheirPlaces) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    EXPECT_EQ(desktop().getDesktopPane()->subWindowList().size(), 3);
    EngineFrame* engine = desktop().getCurrentEngineFrame();
    EXPECT_EQ(engine->windowTitle().toStdString(), "Engine");
    EXPECT_EQ(engine->getMoveNowButton()->text().toStdString(), "Move now!");

    // A new game shows the windows anew: still three of them.
    controller().getGame()->replaceGame(controller().generateDefaultGameController());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(desktop().getDesktopPane()->subWindowList().size(), 3);
}

// The about dialog: three tabs with the skin's texts, each line ended by a line feed.
TEST_F(DesktopWindowTest, DesktopAboutShowsTheThreeSkinTexts) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    std::vector<std::string> titles;
    std::vector<std::string> texts;
    std::string dialogTitle;
    answerNextModal([&](QWidget* modal) {
        dialogTitle = modal->windowTitle().toStdString();
        auto* panel = modal->findChild<AboutPanel*>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->size(), QSize(630, 403));
        for (int i = 0; i < panel->getTabs()->count(); ++i) {
            titles.push_back(panel->getTabs()->tabText(i).toStdString());
            texts.push_back(panel->getTabText(i));
        }
        modal->close();
    });
    triggerMenuItem("Menu.Help.About");
    EXPECT_EQ(dialogTitle, "About");
    EXPECT_EQ(titles, (std::vector<std::string>{"About", "Changelog", "GPL"}));
    ASSERT_EQ(texts.size(), 3u);
    const std::string skin = std::string(KESTRION_FIXTURES_DIR) + "/../../resources/gui/default/";
    const char* files[] = {"credits.txt", "changelog.txt", "gpl.txt"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i]);
        std::string expected = readFile(skin + files[i]);
        if (!expected.empty() && expected.back() != '\n') expected += '\n';
        EXPECT_EQ(texts[i], expected);
    }
}

// An error escaping an event handler is logged and shown, and the program goes on.
TEST_F(DesktopWindowTest, DesktopErrorInAnEventHandlerIsShownAndSurvived) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    std::string title;
    std::string text;
    answerNextModal([&](QWidget* modal) {
        title = modal->windowTitle().toStdString();
        auto* area = modal->findChild<QPlainTextEdit*>();
        if (area != nullptr) text = area->toPlainText().toStdString();
        modal->close();
    });
    QTimer::singleShot(0, desktop().getDesktopPane(),
                       [] { throw std::runtime_error("broken handler"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title.empty(); }, 10000));
    EXPECT_EQ(title, "Uncaught Exception!");
    EXPECT_NE(text.find("broken handler"), std::string::npos) << text;
    const std::string log = readFile(userDirectory() / "desktop.log");
    EXPECT_NE(log.find("Uncaught Exception catched!"), std::string::npos);
    // Still playing.
    clickMove("e2", "e4");
    EXPECT_TRUE(waitForEngine());
    EXPECT_EQ(controller().getGame()->getGameController()->getGame().getHistoryMoves().size(), 2u);
}

// A missing or malformed settings file is replaced by the defaults, as the XBoard front end
// does it.
TEST_F(DesktopWindowTest, DesktopSettingsFileIsRecreatedWhenUnreadable) {
    writeEngineSettings(1);
    const std::filesystem::path file = DesktopController::getSettingsFile();
    EXPECT_EQ(file, userDirectory() / "desktop-0.5.xml");
    const char* contents[] = {nullptr, "<SETTINGS><SETTING", "not xml at all"};
    for (const char* content : contents) {
        SCOPED_TRACE(content == nullptr ? "missing" : content);
        std::filesystem::remove(file);
        if (content != nullptr) std::ofstream(file) << content;
        startDesktop();
        const std::string written = readFile(file);
        EXPECT_NE(written.find("DEFAULT_GAME_BLACK_ENGINE"), std::string::npos);
        EXPECT_NE(written.find("Is white default an engine."), std::string::npos);
        EXPECT_EQ(DesktopSettings(file).getFieldNames().front(), "DEFAULT_GAME_WHITE_ENGINE");
        controller().dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Quit, or closing the window, logs "Shutdown Kestrion." and ends the process with status 0
// (run as a child process through the program's own start-up and event loop).
TEST(DesktopProcessTest, DesktopQuitEndsTheProcessWithStatusZero) {
    struct Case {
        const char* how;
        // Both sides engines with a deep search: past the opening book the engine thinks
        // when the user quits.
        bool engineThinks;
    };
    for (const Case& c :
         {Case{"menu", false}, Case{"close", false}, Case{"menu", true}, Case{"close", true}}) {
        SCOPED_TRACE(std::string(c.how) + (c.engineThinks ? ", engine thinking" : ""));
        TempDir home;
        const std::string oldHome = std::getenv("HOME");
        setenv("HOME", home.path().c_str(), 1);
        if (c.engineThinks) {
            DesktopSettings settings;
            settings.setBoolean(DesktopSettings::DEFAULT_GAME_WHITE_ENGINE, true);
            settings.setBoolean(DesktopSettings::DEFAULT_GAME_BLACK_ENGINE, true);
            settings.save(DesktopController::getSettingsFile());
            EngineSettings engine;
            engine.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
            engine.setInt(EngineSettings::FIXED_DEPTH, 30);
            engine.save(home.path() / ".kestrion" / "engine-settings-0.5.xml");
        }
        const ProcessResult result =
            runProgram("tests/clients/desktop/test_desktop", {"--quit-child", c.how});
        setenv("HOME", oldHome.c_str(), 1);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string log = readFile(home.path() / ".kestrion" / "desktop.log");
        EXPECT_NE(log.find("Starting Kestrion 0.5."), std::string::npos) << log;
        EXPECT_NE(log.find("Shutdown Kestrion."), std::string::npos) << log;
    }
}

// Without any display the program says in one line how to go on, and ends with status 1.
TEST(DesktopProcessTest, DesktopWithoutDisplayExplainsAndExits) {
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        unsetenv(name);
    }
    const ProcessResult result = runProgram("kestrion", {});
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("kestrion xboard"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

}  // namespace
}  // namespace kestrion::test
