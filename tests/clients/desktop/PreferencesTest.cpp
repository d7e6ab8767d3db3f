// Edit / Preferences: each choice shows on the board (or in the game) at once, is written to
// the settings file, and a new window in the same home directory starts with it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/ModalDialogs.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/preferences/PreferencesDialog.h"
#include "clients/desktop/widgets/VelMenuBar.h"
#include "control/GameController.h"
#include "control/player/PlayerEngine.h"

namespace kestrion {
namespace {

class PreferencesTest : public test::DesktopSession {
protected:
    // Opens Edit / Preferences, lets `work` use the dialog, and closes it.
    void withPreferences(const std::function<void(QDialog&)>& work) {
        test::answerNextModal(
            [&work](QWidget* modal) {
                auto* dialog = qobject_cast<QDialog*>(modal);
                work(*dialog);
                dialog->findChild<QPushButton*>("closeButton")->click();
            },
            [](QWidget* modal) { return modal->objectName() == "preferencesDialog"; });
        triggerMenuItem("Menu.Edit.Preferences");
    }

    static void choose(QDialog& dialog, const char* box, const char* value) {
        auto* choice = dialog.findChild<QComboBox*>(box);
        ASSERT_NE(choice, nullptr) << box;
        const int index = choice->findData(QString(value));
        ASSERT_GE(index, 0) << value;
        choice->setCurrentIndex(index);
    }

    // A new timed game between the human and the engine.
    void startTimedGame() {
        auto timed = std::make_unique<GameController>(controller().createPlayerHuman(),
                                                      controller().getDefaultPlayerEngine());
        timed->setTimeControl("180+2");
        controller().getGame()->replaceGame(std::move(timed));
    }

    // The window closes and a new one starts from the same settings file.
    void restart() {
        controller().dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        startDesktop();
    }
};

struct Choice {
    const char* box;
    const char* value;
    std::string_view setting;
    // What the board or the game shows of the choice.
    std::function<bool(BoardPanel&)> shown;
};

TEST_F(PreferencesTest, EachChoiceShowsAtOnceAndIsKeptForTheNextWindow) {
    const Choice choices[] = {
        {"themeChoice", "wood", DesktopSettings::BOARD_THEME,
         [](BoardPanel& board) {
             const QImage picture = board.grab().toImage();
             // a1 is dark: the bottom-left corner of the board seen from White's side.
             const int size = board.getSquareSize();
             return board.getTheme().name == "wood" &&
                    picture.pixelColor(size / 2, 8 * size - 2) == BoardTheme::find("wood").dark;
         }},
        {"pieceSetChoice", "geometric", DesktopSettings::PIECE_SET,
         [](BoardPanel& board) {
             return board.getChessSet().getSetName() == "geometric" &&
                    board.getChessSet().hasDrawings();
         }},
        {"animationChoice", "slow", DesktopSettings::MOVE_ANIMATION,
         [](BoardPanel& board) {
             return board.getMoveAnimation().getDuration() == MoveAnimation::SLOW_MILLIS;
         }},
        {"clockStartChoice", "at-once", DesktopSettings::CLOCK_START,
         [this](BoardPanel&) {
             startTimedGame();
             return controller().getGame()->runningClock() == COLOR_WHITE;
         }},
    };
    withPreferences([&](QDialog& dialog) {
        for (const Choice& choice : choices) {
            SCOPED_TRACE(choice.box);
            choose(dialog, choice.box, choice.value);
            EXPECT_TRUE(choice.shown(board()));
        }
        dialog.findChild<QCheckBox*>("coordinatesBox")->setChecked(false);
        EXPECT_FALSE(board().isCoordinatesShown());
        dialog.findChild<QCheckBox*>("soundBox")->setChecked(false);
        EXPECT_FALSE(controller().getDesktopSettings()->getBoolean(DesktopSettings::SOUND));
    });
    const DesktopSettings written(DesktopController::getSettingsFile());
    for (const Choice& choice : choices) {
        EXPECT_EQ(written.getString(choice.setting), choice.value) << choice.box;
    }
    EXPECT_FALSE(written.getBoolean(DesktopSettings::SHOW_COORDINATES));
    EXPECT_FALSE(written.getBoolean(DesktopSettings::SOUND));

    restart();
    if (HasFatalFailure()) return;
    for (const Choice& choice : choices) {
        EXPECT_TRUE(choice.shown(board())) << choice.box;
    }
    EXPECT_FALSE(board().isCoordinatesShown());
    // The dialog opens on what was chosen.
    withPreferences([&](QDialog& dialog) {
        for (const Choice& choice : choices) {
            EXPECT_EQ(dialog.findChild<QComboBox*>(choice.box)->currentData().toString(),
                      choice.value);
        }
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("coordinatesBox")->isChecked());
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("soundBox")->isChecked());
    });
}

// The languages are the translation tables there are: the packaged English one, and a table
// put below the working directory, which the window then speaks at once.
TEST_F(PreferencesTest, TheLanguagesAreTheTablesThereAre) {
    EXPECT_EQ(PreferencesDialog::findLanguages(), std::vector<std::string>{"en"});
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path directory = test::DesktopFixture::userDirectory() / "cwd";
    std::filesystem::create_directories(directory / "resources/translations");
    std::ofstream(directory / "resources/translations/translations_xx.properties")
        << "Menu.Edit=Xedit\nPreferences.Close=Xclose\n";
    std::filesystem::current_path(directory);
    EXPECT_EQ(PreferencesDialog::findLanguages(), (std::vector<std::string>{"en", "xx"}));
    withPreferences([&](QDialog& dialog) {
        auto* languages = dialog.findChild<QComboBox*>("languageChoice");
        EXPECT_EQ(languages->itemText(0).toStdString(), "English");
        EXPECT_EQ(languages->itemText(1).toStdString(), "xx");
        choose(dialog, "languageChoice", "xx");
        EXPECT_EQ(desktop().getVelMenuBar()->actions()[1]->text().toStdString(), "Xedit");
        choose(dialog, "languageChoice", "en");
    });
    std::filesystem::current_path(before);
    EXPECT_EQ(desktop().getVelMenuBar()->actions()[1]->text().toStdString(), "Edit");
    EXPECT_EQ(DesktopSettings(DesktopController::getSettingsFile())
                  .getString(VelControllerSettings::RES_LANGUAGE),
              "en");
}

TEST_F(PreferencesTest, TheDialogSpeaksTheTableAndOpensTheEngineList) {
    bool opened = false;
    withPreferences([&](QDialog& dialog) {
        QStringList texts{dialog.windowTitle()};
        for (auto* label : dialog.findChildren<QLabel*>()) texts << label->text();
        for (auto* button : dialog.findChildren<QAbstractButton*>()) texts << button->text();
        for (auto* box : dialog.findChildren<QComboBox*>()) {
            for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        }
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains("##TRANSLATION##")) << text.toStdString();
        }
        test::answerNextModal(
            [&opened](QWidget* modal) {
                opened = true;
                modal->close();
            },
            [](QWidget* modal) { return modal->objectName() == "EnginesDialog"; });
        dialog.findChild<QPushButton*>("enginesButton")->click();
    });
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace kestrion

namespace kestrion {
namespace {

// A clicked move and the engine's answer slide; a piece dropped by drag is already there.
TEST_F(PreferencesTest, AClickedMoveSlidesADraggedOneDoesNot) {
    MoveAnimation& animation = board().getMoveAnimation();
    animation.setDuration(MoveAnimation::SLOW_MILLIS);
    // The slides never end on their own in this test.
    animation.setTimeSource([] { return 0LL; });
    const auto sliding = [&animation](const char* from) {
        const std::vector<MoveAnimation::Slide>& slides = animation.getSlides();
        return animation.isRunning() &&
               std::any_of(slides.begin(), slides.end(), [from](const MoveAnimation::Slide& slide) {
                   return slide.from == from;
               });
    };
    clickMove("e2", "e4");
    EXPECT_TRUE(sliding("e2"));
    ASSERT_TRUE(waitForEngine());
    deliverQueuedEvents();
    EXPECT_TRUE(animation.isRunning());
    EXPECT_FALSE(sliding("e2"));

    const QPoint from = squareRect("g1").center();
    const QPoint to = squareRect("f3").center();
    QTest::mousePress(&board(), Qt::LeftButton, {}, from);
    EXPECT_FALSE(animation.isRunning());
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(&board(), from + (to - from) * step / 4);
    QTest::mouseRelease(&board(), Qt::LeftButton, {}, to);
    ASSERT_EQ(controller().getGame()->getReadableGame()->getHistoryMoves().size(), 3u);
    EXPECT_FALSE(sliding("g1"));
    ASSERT_TRUE(waitForEngine());
}

}  // namespace
}  // namespace kestrion
