// The Help menu's windows: the manual (F1) with its links between sections, the list of every
// key of the window, and the About box, which closes by its own button and by Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <set>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/ModalDialogs.h"
#include "clients/desktop/gui/about/AboutPanel.h"
#include "clients/desktop/gui/help/ManualDialog.h"
#include "clients/desktop/gui/help/ShortcutsDialog.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

class HelpMenuTest : public test::DesktopFixture {
protected:
    void SetUp() override {
        writeDesktopSettings(false, true);
        writeEngineSettings(1);
        startDesktop();
    }
};

// The manual as docs/ holds it: what the program must show.
QString manualSource() {
    return QString::fromStdString(
        test::readFile(std::string(KESTRION_FIXTURES_DIR) + "/../../docs/manual.md"));
}

// Every anchor name the document's text carries.
std::set<QString> anchorsOf(const QTextDocument& document) {
    std::set<QString> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (const QString& name : it.fragment().charFormat().anchorNames()) {
                anchors.insert(name);
            }
        }
    }
    return anchors;
}

TEST_F(HelpMenuTest, F1ShowsTheManualWhoseLinksReachTheirSections) {
    desktop().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desktop()));
    QTest::keyClick(&desktop(), Qt::Key_F1);
    ManualDialog* manual = desktop().getManual();
    ASSERT_NE(manual, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manual));
    EXPECT_EQ(manual->windowTitle().toStdString(), "Manual");
    EXPECT_EQ(manual->findChild<QPushButton*>("closeButton")->text().toStdString(), "Close");

    // Every heading of the file, as a heading; every link to a section finds it.
    const QString source = manualSource();
    QTextBrowser* browser = manual->getBrowser();
    const QString shown = browser->toPlainText();
    const std::set<QString> anchors = anchorsOf(*browser->document());
    const QRegularExpression heading("^#+ (.+)$", QRegularExpression::MultilineOption);
    int headings = 0;
    for (auto match = heading.globalMatch(source); match.hasNext(); ++headings) {
        const QString title = match.next().captured(1);
        EXPECT_TRUE(shown.contains(title)) << title.toStdString();
    }
    EXPECT_GT(headings, 5);
    const QRegularExpression link("\\]\\(#([a-z0-9_-]+)\\)");
    int links = 0;
    for (auto match = link.globalMatch(source); match.hasNext(); ++links) {
        const QString anchor = match.next().captured(1);
        EXPECT_TRUE(anchors.contains(anchor)) << anchor.toStdString();
    }
    EXPECT_GT(links, 5);

    // A click on the last section's link brings its heading into view.
    QTextBlock settings = browser->document()->begin();
    while (settings.isValid() &&
           (settings.text() != "Settings" || settings.blockFormat().headingLevel() == 0)) {
        settings = settings.next();
    }
    ASSERT_TRUE(settings.isValid());
    const auto headingInView = [&] {
        const int top = browser->cursorRect(QTextCursor(settings)).top();
        return top >= 0 && top < browser->viewport()->height();
    };
    EXPECT_FALSE(headingInView());
    manual->followLink(QUrl("#settings"));
    EXPECT_TRUE(headingInView());

    // F1 again brings the same window forward.
    QTest::keyClick(&desktop(), Qt::Key_F1);
    EXPECT_EQ(desktop().getManual(), manual);
    manual->close();
}

// A language without a manual of its own reads the English one.
TEST(ManualDialogTest, ALanguageWithoutAManualFallsBackToEnglish) {
    const QString english = ManualDialog::getManualText("en");
    EXPECT_TRUE(english.startsWith("# Kestrion manual"));
    EXPECT_EQ(ManualDialog::getManualText("xx"), english);
}

TEST(ManualDialogTest, HeadingsGetTheAnchorsMarkdownLinksName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Game files", "game-files"},
        {"Moving through a game", "moving-through-a-game"},
        {"Clocks", "clocks"},
        {"Engines, built-in & outside (UCI)", "engines-built-in--outside-uci"},
    };
    for (const auto& [heading, anchor] : cases) {
        EXPECT_EQ(ManualDialog::anchorOf(heading).toStdString(), anchor);
    }
}

// Every menu item with a key is in the list, with that key, however it was added to the menus.
TEST_F(HelpMenuTest, TheShortcutListNamesEveryActionThatHasAKey) {
    triggerMenuItem("Menu.Help.Shortcuts");
    ShortcutsDialog* list = desktop().getShortcuts();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle().toStdString(), "Keyboard shortcuts");
    const QTableWidget* table = list->getTable();
    std::map<QString, QString> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        rows[table->item(row, 0)->text()] = table->item(row, 1)->text();
    }
    int keyed = 0;
    for (const QAction* action : desktop().menuBar()->findChildren<QAction*>()) {
        if (action->shortcut().isEmpty()) continue;
        ++keyed;
        const QString text = QString(action->text()).remove('&');
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& entry) {
            return entry.first.endsWith(" / " + text);
        });
        ASSERT_NE(row, rows.end()) << text.toStdString();
        EXPECT_EQ(row->second, action->shortcut().toString(QKeySequence::NativeText))
            << text.toStdString();
    }
    EXPECT_GT(keyed, 30);
    EXPECT_EQ(rows["Help / Manual"], "F1");
    EXPECT_EQ(rows["Game / Hint"], "Ctrl+H");
    EXPECT_EQ(rows["A dialog: close it without a change"], "Esc");
    list->close();
}

// Some window managers draw no close button on a dialog: the About box has its own.
TEST_F(HelpMenuTest, TheAboutBoxClosesByItsCloseButtonAndByEscape) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> close;
    };
    const Case cases[] = {
        {"Close button",
         [](QWidget* modal) {
             auto* button = modal->findChild<QPushButton*>("closeButton");
             ASSERT_NE(button, nullptr);
             EXPECT_EQ(button->text().toStdString(), "Close");
             QTest::mouseClick(button, Qt::LeftButton);
         }},
        {"Esc",
         [](QWidget* modal) {
             QWidget* focus = QApplication::focusWidget();
             QTest::keyClick(focus != nullptr ? focus : modal, Qt::Key_Escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool closed = false;
        test::answerNextModal([&](QWidget* modal) {
            EXPECT_NE(modal->findChild<AboutPanel*>(), nullptr);
            c.close(modal);
            closed = !modal->isVisible();
            // Never left open: the test would wait for it for ever.
            if (!closed) modal->close();
        });
        triggerMenuItem("Menu.Help.About");
        EXPECT_TRUE(closed);
    }
}

}  // namespace
}  // namespace kestrion
