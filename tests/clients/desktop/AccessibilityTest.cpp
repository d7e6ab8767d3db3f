// What a screen reader gets: each move played is announced in the status bar's accessible
// description, and every control of the window and its dialogs carries a name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "DesktopTestSupport.h"
#include "ModalDialogs.h"
#include "clients/desktop/gui/AccessibleNames.h"
#include "clients/desktop/gui/board/MoveBox.h"
#include "clients/desktop/gui/gamesetup/GameSetupPanel.h"
#include "clients/desktop/gui/settings/EngineSettingsPanel.h"
#include "control/GameController.h"
#include "control/player/Player.h"

namespace kestrion::test {
namespace {

class AccessibilityTest : public DesktopFixture {
protected:
    void startHumans(const char* fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") {
        controller().getGame()->replaceGame(std::make_unique<GameController>(
            std::make_unique<PlayerHuman>("Ann"), std::make_unique<PlayerHuman>("Bob"), fen));
    }
    std::string announced() {
        return desktop().findChild<QLabel*>("statusText")->accessibleDescription().toStdString();
    }
    void type(const char* move) {
        MoveBox& box = desktop().getCurrentBoardFrame()->getMoveBox();
        box.setText(move);
        box.playTyped();
    }
};

// Moves of both sides, captures, checks and mate, each said as it is played; stepping back
// says nothing, a variation begun there is announced.
TEST_F(AccessibilityTest, EachMovePlayedIsAnnounced) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    startHumans();
    struct Case {
        const char* move;
        const char* announcement;
    };
    const Case cases[] = {
        {"e4", "White played e4"},
        {"d5", "Black played d5"},
        {"exd5", "White played exd5"},
        {"e6", "Black played e6"},
        {"Bb5+", "White played Bb5+, check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        type(c.move);
        EXPECT_EQ(announced(), c.announcement);
    }
    desktop().stepBack();
    EXPECT_EQ(announced(), "White played Bb5+, check");
    type("Qe2");
    EXPECT_EQ(announced(), "White played Qe2");

    startHumans("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2");
    const std::string end = answerMessageOf([this] { type("Qh4#"); });
    EXPECT_FALSE(end.empty());
    EXPECT_EQ(announced(), "Black played Qh4#, checkmate");
}

// The engine's moves are announced as well.
TEST_F(AccessibilityTest, TheEnginesMoveIsAnnounced) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(announced().rfind("Black played ", 0), 0u) << announced();
}

// The controls below `root` that a screen reader could not name: no name of their own, no
// label naming them and, for a button, no text.
QStringList unnamedControls(QWidget& root) {
    QStringList unnamed;
    QList<QWidget*> named;
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (label->buddy() != nullptr) named << label->buddy();
    }
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        const bool control =
            qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
            qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
            qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
            qobject_cast<QTextEdit*>(widget) || widget->objectName() == "board";
        if (!control || !widget->isVisibleTo(&root) || named.contains(widget)) continue;
        // A combo box's own line, a spin box's field and a table's headers are parts of it,
        // named with it.
        if (qobject_cast<QHeaderView*>(widget)) continue;
        if (qobject_cast<QLineEdit*>(widget) &&
            (qobject_cast<QComboBox*>(widget->parentWidget()) ||
             qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))) {
            continue;
        }
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!widget->accessibleName().isEmpty() || (button && !button->text().isEmpty())) continue;
        unnamed << QString("%1 (%2)").arg(widget->objectName(), widget->metaObject()->className());
    }
    return unnamed;
}

// The main window with its analysis, and each dialog as it opens; every name the window
// gives is in the translation table.
TEST_F(AccessibilityTest, EveryControlOfTheWindowAndItsDialogsHasAName) {
    writeDesktopSettings(false, true);
    writeEngineSettings(1);
    startDesktop();
    for (const std::string& key : AccessibleNames::getKeys()) {
        EXPECT_TRUE(controller().getStrictTranslation(key).has_value()) << key;
    }
    triggerMenuItem("Menu.Game.Analyse");
    EXPECT_EQ(unnamedControls(desktop()).join(", ").toStdString(), "");
    triggerMenuItem("Menu.Game.Analyse");

    for (const char* menuKey :
         {"Menu.File.NewGame", "Menu.Game.Engines", "Menu.Edit.SetUpPosition"}) {
        SCOPED_TRACE(menuKey);
        answerNextModal([](QWidget* modal) {
            EXPECT_EQ(unnamedControls(*modal).join(", ").toStdString(), "");
            // The engine settings open from the set-up dialog, one modal over the other.
            if (auto* button = modal->findChild<QAbstractButton*>("blackEngineSettings")) {
                answerNextModal(
                    [](QWidget* inner) {
                        EXPECT_EQ(unnamedControls(*inner).join(", ").toStdString(), "");
                        inner->close();
                    },
                    [](QWidget* inner) { return inner->findChild<EngineSettingsPanel*>(); });
                button->click();
            }
            modal->close();
        });
        triggerMenuItem(menuKey);
    }
}

}  // namespace
}  // namespace kestrion::test
