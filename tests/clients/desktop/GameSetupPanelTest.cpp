#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/ModalDialogs.h"
#include "clients/desktop/gui/gamesetup/GameSetupPanel.h"
#include "clients/desktop/gui/settings/EngineSettingsPanel.h"
#include "control/GameController.h"
#include "control/player/PlayerEngine.h"

namespace kestrion {
namespace {

const char* const PAWN_ENDING_BLACK = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
const char* const PAWN_ENDING_WHITE = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";

// Finds the panel of type T in a modal dialog.
template <class T>
std::function<bool(QWidget*)> holding() {
    return [](QWidget* modal) { return modal->findChild<T*>() != nullptr; };
}

template <class T>
T* widget(QWidget* in, const char* name) {
    T* found = in->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void retype(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void click(QWidget* in, const char* name) { test::clickButton(widget<QAbstractButton>(in, name)); }

bool isEngine(const Player& player) { return dynamic_cast<const PlayerEngine*>(&player); }

// The new-game and set-up dialogs, opened from the main window's menus and worked through
// their widgets.
class GameSetupPanelTest : public test::DesktopSession {
protected:
    // Opens the dialog from the menu; `work` gets the panel and must close the dialog.
    void withSetupDialog(const QString& item, std::function<void(GameSetupPanel*)> work) {
        bool answered = false;
        test::answerNextModal(
            [&](QWidget* modal) {
                answered = true;
                work(modal->findChild<GameSetupPanel*>());
                if (modal->isVisible()) {
                    ADD_FAILURE() << "the dialog stayed open";
                    modal->close();
                }
            },
            holding<GameSetupPanel>());
        QAction* action = menuItem(item);
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_TRUE(answered);
    }
};

TEST_F(GameSetupPanelTest, NewGameDialogShowsTheDefaultsTranslated) {
    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        EXPECT_EQ(panel->size(), QSize(588, 388));
        EXPECT_EQ(widget<QLineEdit>(panel, "whiteName")->text(), "Human player");
        EXPECT_TRUE(widget<QAbstractButton>(panel, "whiteHuman")->isChecked());
        EXPECT_FALSE(widget<QAbstractButton>(panel, "whiteEngineSettings")->isEnabled());
        EXPECT_TRUE(widget<QAbstractButton>(panel, "blackEngine")->isChecked());
        EXPECT_TRUE(widget<QAbstractButton>(panel, "blackEngineSettings")->isEnabled());
        EXPECT_EQ(widget<QAbstractButton>(panel, "blackEngine")->text(), "E");
        EXPECT_EQ(widget<QAbstractButton>(panel, "startButton")->text(), "Start new game");
        EXPECT_EQ(widget<QAbstractButton>(panel, "cancelButton")->text(), "Cancel");
        EXPECT_EQ(widget<QLineEdit>(panel, "fenField")->text(),
                  "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        EXPECT_TRUE(widget<QAbstractButton>(panel, "fenButton")->isEnabled());
        auto* preview = widget<BoardPanel>(panel, "preview");
        EXPECT_EQ(preview->geometry(), QRect(108, 54, 177, 178));
        EXPECT_EQ(preview->getSquareSize(), 22);
        EXPECT_EQ(preview->getBoard(), Board());
        EXPECT_FALSE(preview->isInputEnabled());
        click(panel, "cancelButton");
    });
}

// A FEN typed and applied starts the game from it, and the engine (Black) moves at once.
TEST_F(GameSetupPanelTest, AppliedFenStartsTheGameAndTheEngineMovesAtOnce) {
    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        retype(widget<QLineEdit>(panel, "fenField"), PAWN_ENDING_BLACK);
        click(panel, "fenButton");
        EXPECT_EQ(panel->getGameController().getFEN(), PAWN_ENDING_BLACK);
        EXPECT_EQ(widget<BoardPanel>(panel, "preview")->getBoard()->getFENPosition(),
                  "4k3/8/8/8/8/8/4P3/4K3");
        click(panel, "startButton");
    });
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(game().getGame().getInitialFEN(), PAWN_ENDING_BLACK);
    EXPECT_EQ(game().getCurrentColorToMove(), COLOR_WHITE);
    EXPECT_EQ(board().getToSquare(), game().getLastMove().getTo());
    EXPECT_TRUE(board().isInputEnabled());
    // A new game from a position is a new game all the same: its PGN names the event.
    EXPECT_TRUE(game().getPGN().starts_with("[Event \"Casual game\"]\n")) << game().getPGN();
}

// "H" and "E" are named in words for the mouse (tooltip) and for screen readers; the dialog
// opens with the focus on its start button, and a click on a toggle does not move the focus
// ring onto it, where it would look like the choice.
TEST_F(GameSetupPanelTest, TogglesAreNamedAndTheFocusRingStaysOffThem) {
    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        for (const char* side : {"white", "black"}) {
            SCOPED_TRACE(side);
            for (auto [kind, words] : {std::pair{"Human", "Human"}, {"Engine", "Engine"}}) {
                auto* toggle = widget<QAbstractButton>(panel, (side + std::string(kind)).c_str());
                EXPECT_EQ(toggle->toolTip(), words);
                EXPECT_EQ(toggle->accessibleName(), words);
            }
        }
        // The focus arrives once the dialog is the active window, which a loaded machine
        // may take a moment to make it.
        QWidget* start = widget<QWidget>(panel, "startButton");
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == start; }, 5000));
        click(panel, "blackHuman");
        EXPECT_TRUE(widget<QAbstractButton>(panel, "blackHuman")->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), widget<QWidget>(panel, "startButton"));
        click(panel, "cancelButton");
    });
}

// A refused FEN says what is wrong and keeps the game being set up, whether it is applied
// with the FEN button or typed and started without it.
TEST_F(GameSetupPanelTest, ARefusedFenKeepsTheGameBeingSetUp) {
    struct Case {
        const char* fen;
        const char* reason;  // part of the message
    };
    const Case cases[] = {
        {"not a position", "not a position"},
        {"8/8/8/8/8/8/8/8 w - - 0 1", "8/8/8/8/8/8/8/8 w - - 0 1"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - zero 1", "zero"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - z3 0 1", "z3"},
    };
    for (const char* button : {"fenButton", "startButton"}) {
        withSetupDialog("New Game", [&](GameSetupPanel* panel) {
            const std::string before = panel->getGameController().getFEN();
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(button) + ": " + c.fen);
                retype(widget<QLineEdit>(panel, "fenField"), c.fen);
                const test::Message refusal = test::messageOf([&] { click(panel, button); });
                const std::string& message = refusal.text;
                EXPECT_EQ(refusal.icon, QMessageBox::Warning);
                EXPECT_NE(message.find("This FEN was refused:"), std::string::npos) << message;
                EXPECT_NE(message.find(c.reason), std::string::npos) << message;
                EXPECT_EQ(panel->getGameController().getFEN(), before);
                EXPECT_EQ(widget<BoardPanel>(panel, "preview")->getBoard(), Board());
                EXPECT_TRUE(panel->isVisible());
            }
            click(panel, "cancelButton");
        });
    }
}

// A position typed and started without the FEN button is the one the game starts from.
TEST_F(GameSetupPanelTest, ATypedFenIsAppliedOnStart) {
    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        retype(widget<QLineEdit>(panel, "fenField"), PAWN_ENDING_BLACK);
        click(panel, "startButton");
    });
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(game().getGame().getInitialFEN(), PAWN_ENDING_BLACK);
}

TEST_F(GameSetupPanelTest, RenamedHumanShowsInTheBoardFramesTitle) {
    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        retype(widget<QLineEdit>(panel, "whiteName"), "Alice");
        click(panel, "startButton");
    });
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(desktop().getCurrentBoardFrame()->windowTitle().toStdString(),
              "Alice   -   Kestrion Engine 0.5");

    // Both sides human: both names typed are taken; an engine's name field is not.
    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        click(panel, "blackHuman");
        EXPECT_FALSE(widget<QAbstractButton>(panel, "blackEngineSettings")->isEnabled());
        EXPECT_EQ(widget<QLineEdit>(panel, "blackName")->text(), "Human player");
        retype(widget<QLineEdit>(panel, "whiteName"), "Ann");
        retype(widget<QLineEdit>(panel, "blackName"), "Bob");
        click(panel, "startButton");
    });
    EXPECT_EQ(desktop().getCurrentBoardFrame()->windowTitle().toStdString(), "Ann   -   Bob");
}

// Each engine player is one of the built-in engines, the program's own preselected; the engine
// chosen plays the game with the settings the side had, and the set-up dialog of the running
// game shows it.
TEST_F(GameSetupPanelTest, TheEngineChosenForASidePlaysIt) {
    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        auto* black = widget<QComboBox>(panel, "blackEngineChoice");
        auto* white = widget<QComboBox>(panel, "whiteEngineChoice");
        EXPECT_EQ(black->currentText(), "Kestrion Engine 0.5");
        EXPECT_EQ(black->count(), 2);
        EXPECT_TRUE(black->isEnabled());
        EXPECT_FALSE(white->isEnabled());
        QTest::keyClick(black, Qt::Key_Down);
        EXPECT_EQ(black->currentText(), "Kestrion Pro 1.0");
        EXPECT_EQ(widget<QLineEdit>(panel, "blackName")->text(), "Kestrion Pro 1.0");
        click(panel, "startButton");
    });
    EXPECT_EQ(game().getPlayerBlack().getPlayerName(), "Kestrion Pro 1.0");
    EXPECT_EQ(desktop().getCurrentBoardFrame()->windowTitle().toStdString(),
              "Human player   -   Kestrion Pro 1.0");
    clickSquare("e2");
    clickSquare("e4");
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(game().getCurrentColorToMove(), COLOR_WHITE);

    // The running game's dialog: white becomes an engine, the one the last new game chose,
    // and black stays Pro.
    withSetupDialog("Settings", [](GameSetupPanel* panel) {
        EXPECT_EQ(widget<QComboBox>(panel, "blackEngineChoice")->currentText(), "Kestrion Pro 1.0");
        click(panel, "whiteEngine");
        EXPECT_TRUE(widget<QComboBox>(panel, "whiteEngineChoice")->isEnabled());
        EXPECT_EQ(widget<QComboBox>(panel, "whiteEngineChoice")->currentText(), "Kestrion Pro 1.0");
        click(panel, "cancelButton");
    });
}

// A level chosen for an engine reaches its settings and its name, and the next New Game
// offers the same players, engine, level and clock.
TEST_F(GameSetupPanelTest, TheLevelChosenReachesTheEngineAndIsRemembered) {
    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        auto* level = widget<QComboBox>(panel, "blackLevel");
        // The program's own engine has no levels.
        EXPECT_FALSE(level->isEnabled());
        auto* engine = widget<QComboBox>(panel, "blackEngineChoice");
        QTest::keyClick(engine, Qt::Key_Down);
        ASSERT_TRUE(level->isEnabled());
        EXPECT_EQ(level->currentText(), "Full");
        QTest::keyClick(level, Qt::Key_End);
        EXPECT_EQ(level->currentText(), "Beginner (800)");
        QTest::keyClick(level, Qt::Key_Up);
        QTest::keyClick(level, Qt::Key_Up);
        EXPECT_EQ(level->currentText(), "Club (1600)");
        EXPECT_EQ(widget<QLineEdit>(panel, "blackName")->text(), "Kestrion Pro 1.0 (1600)");
        widget<QComboBox>(panel, "timeControlChoice")->setCurrentIndex(3);  // 5+3
        click(panel, "startButton");
    });
    const auto& black = dynamic_cast<const PlayerEngine&>(game().getPlayerBlack());
    EXPECT_TRUE(black.getEngineSettings()->getBoolean(EngineSettings::LIMIT_STRENGTH));
    EXPECT_EQ(black.getEngineSettings()->getInt(EngineSettings::STRENGTH_ELO), 1600);
    EXPECT_EQ(desktop().getCurrentBoardFrame()->windowTitle().toStdString(),
              "Human player   -   Kestrion Pro 1.0 (1600)");
    EXPECT_NE(game().getPGN().find("[Black \"Kestrion Pro 1.0 (1600)\"]"), std::string::npos);

    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        EXPECT_EQ(widget<QComboBox>(panel, "blackEngineChoice")->currentText(), "Kestrion Pro 1.0");
        EXPECT_EQ(widget<QComboBox>(panel, "blackLevel")->currentText(), "Club (1600)");
        EXPECT_EQ(widget<QComboBox>(panel, "timeControlChoice")->currentIndex(), 3);
        EXPECT_FALSE(widget<QComboBox>(panel, "whiteLevel")->isEnabled());
        click(panel, "cancelButton");
    });
}

// Whatever is changed in the dialog, cancel leaves the running game as it was.
TEST_F(GameSetupPanelTest, CancelLeavesTheRunningGameUntouched) {
    clickSquare("e2");
    clickSquare("e4");
    ASSERT_TRUE(waitForEngine());
    const GameController* running = &game();
    const std::string pgn = controller().getGame()->getPGN();
    const QString title = desktop().getCurrentBoardFrame()->windowTitle();

    for (const QString& item : {QString("New Game"), QString("Settings")}) {
        SCOPED_TRACE(item.toStdString());
        withSetupDialog(item, [&](GameSetupPanel* panel) {
            if (item == "New Game") {
                retype(widget<QLineEdit>(panel, "fenField"), PAWN_ENDING_WHITE);
                click(panel, "fenButton");
            } else {
                EXPECT_FALSE(widget<QAbstractButton>(panel, "fenButton")->isEnabled());
                EXPECT_EQ(widget<QAbstractButton>(panel, "startButton")->text(), "Continue game");
                EXPECT_EQ(widget<QLineEdit>(panel, "fenField")->text().toStdString(),
                          running->getFEN());
            }
            click(panel, "whiteEngine");
            click(panel, "blackHuman");
            retype(widget<QLineEdit>(panel, "blackName"), "Somebody");
            click(panel, "cancelButton");
        });
        EXPECT_EQ(&game(), running);
        EXPECT_EQ(controller().getGame()->getPGN(), pgn);
        EXPECT_FALSE(isEngine(game().getPlayerWhite()));
        EXPECT_TRUE(isEngine(game().getPlayerBlack()));
        EXPECT_EQ(desktop().getCurrentBoardFrame()->windowTitle(), title);
        EXPECT_FALSE(controller().getGame()->isEngineComputing());
        EXPECT_TRUE(board().isInputEnabled());
    }
}

// Game / Settings, the engine's settings dialog: a fixed depth saved and the game continued
// makes the engine's next move a search to that depth; cancelled, the depth of the settings
// file stays.
TEST_F(GameSetupPanelTest, EngineSettingsOfTheSetupDialogRuleTheNextEngineMove) {
    struct Case {
        const char* button;
        const char* depthTyped;
        int depthSearched;
    };
    for (const Case& c : {Case{"saveButton", "3", 3}, Case{"cancelButton", "5", ENGINE_DEPTH}}) {
        SCOPED_TRACE(c.button);
        controller().getGame()->replaceGame(std::make_unique<GameController>(
            controller().createPlayerHuman(), controller().getDefaultPlayerEngine(),
            PAWN_ENDING_WHITE));
        withSetupDialog("Settings", [&c](GameSetupPanel* panel) {
            test::answerNextModal(
                [&c](QWidget* modal) {
                    EXPECT_EQ(modal->windowTitle(), "Engine settings");
                    auto* settings = modal->findChild<EngineSettingsPanel*>();
                    click(settings, "mode0");
                    retype(widget<QLineEdit>(settings, "depthField"), c.depthTyped);
                    click(settings, c.button);
                    EXPECT_FALSE(modal->isVisible());
                },
                holding<EngineSettingsPanel>());
            click(panel, "blackEngineSettings");
            click(panel, "startButton");
        });
        clickSquare("e1");
        clickSquare("d1");
        ASSERT_TRUE(waitForEngine());
        ASSERT_EQ(game().getCurrentColorToMove(), COLOR_WHITE);
        const std::string stats = desktop().getCurrentEngineFrame()->getText();
        EXPECT_EQ(stats.rfind("Search depth: " + std::to_string(c.depthSearched) + "\n", 0), 0u)
            << stats;
    }
}

// The level list is wide enough for its longest entry, and a grey one says why: the
// program's own engine has no levels. The toggles say to screen readers whose they are.
TEST_F(GameSetupPanelTest, TheLevelListFitsItsEntriesAndSaysWhyItIsGrey) {
    withSetupDialog("New Game", [](GameSetupPanel* panel) {
        // Both sides' toggles say whose side they choose for.
        EXPECT_EQ(widget<QWidget>(panel, "whiteEngine")->accessibleDescription(), "White");
        EXPECT_EQ(widget<QWidget>(panel, "blackHuman")->accessibleDescription(), "Black");
        auto* level = widget<QComboBox>(panel, "blackLevel");
        EXPECT_FALSE(level->isEnabled());
        EXPECT_EQ(level->toolTip(), "This engine has no playing levels: it plays at full strength");
        EXPECT_EQ(level->accessibleDescription(), level->toolTip());
        QTest::keyClick(widget<QComboBox>(panel, "blackEngineChoice"), Qt::Key_Down);
        ASSERT_TRUE(level->isEnabled());
        EXPECT_EQ(level->toolTip(), "How strong the engine plays");
        for (int i = 0; i < level->count(); ++i) {
            SCOPED_TRACE(level->itemText(i).toStdString());
            // The text, the frame and the arrow: what the style asks for the widest entry.
            QStyleOptionComboBox option;
            option.initFrom(level);
            const QSize text(level->fontMetrics().horizontalAdvance(level->itemText(i)),
                             level->fontMetrics().height());
            const QSize needed =
                level->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, level);
            EXPECT_GE(level->width(), needed.width());
        }
        auto* engine = widget<QComboBox>(panel, "blackEngineChoice");
        EXPECT_LE(engine->geometry().right(), level->geometry().left());
        EXPECT_GE(engine->width(), engine->sizeHint().width());
        click(panel, "cancelButton");
    });
}

}  // namespace
}  // namespace kestrion
