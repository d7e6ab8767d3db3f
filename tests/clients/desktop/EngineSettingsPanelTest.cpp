#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "clients/desktop/ModalDialogs.h"
#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/settings/EngineSettingsPanel.h"
#include "clients/desktop/widgets/VelDialog.h"
#include "control/GameController.h"
#include "control/player/PlayerEngine.h"
#include "engines/EngineSettings.h"
#include "engines/kestrion/KestrionEngine.h"
#include "engines/list/BuiltInEngines.h"
#include "framework/controller/VelControllerSettings.h"

namespace kestrion {
namespace {

// The engine-settings panel in a dialog of its own, as the game set-up shows it, editing a
// settings object with values that differ from every default.
class EngineSettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        DesktopController& controller = DesktopController::getInstance();
        // The log file goes to the per-user directory, which a fresh HOME lacks.
        std::filesystem::create_directories(VelControllerSettings::getUserDirectory("kestrion"));
        if (controller.getResources() == nullptr) {
            controller.initController(std::make_shared<DesktopSettings>());
        }
        settings->setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVE);
        settings->setInt(EngineSettings::FIXED_DEPTH, 7);
        settings->setInt(EngineSettings::FIXED_TIME_PER_MOVE, 11);
        settings->setInt(EngineSettings::FIXED_TIME_PER_MOVES_SECONDS, 600);
        settings->setInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT, 40);
        panel = new EngineSettingsPanel(settings, &DesktopController::getInstance(), &dialog);
        dialog.resize(panel->size());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    QLineEdit* field(const char* name) { return panel->findChild<QLineEdit*>(name); }
    QAbstractButton* button(const char* name) { return panel->findChild<QAbstractButton*>(name); }
    void retype(const char* name, const QString& text) {
        field(name)->selectAll();
        QTest::keyClick(field(name), Qt::Key_Delete);
        QTest::keyClicks(field(name), text);
    }

    std::shared_ptr<EngineSettings> settings = std::make_shared<EngineSettings>();
    VelDialog dialog{"Engine settings", "EngineSettings.Title"};
    EngineSettingsPanel* panel = nullptr;
};

const char* const NUMBER_FIELDS[] = {"depthField", "secondsPerMoveField", "blockSecondsField",
                                     "blockMovesField"};

TEST_F(EngineSettingsPanelTest, ShowsTheSettingsTranslatedAtTheirPlaces) {
    EXPECT_EQ(panel->size(), QSize(473, 263));
    EXPECT_EQ(field("depthField")->text(), "7");
    EXPECT_EQ(field("secondsPerMoveField")->text(), "11");
    EXPECT_EQ(field("blockSecondsField")->text(), "600");
    EXPECT_EQ(field("blockMovesField")->text(), "40");
    EXPECT_TRUE(button("mode1")->isChecked());
    EXPECT_FALSE(button("mode0")->isChecked());
    EXPECT_EQ(field("blockSecondsField")->geometry(), QRect(215, 167, 55, 24));
    EXPECT_EQ(button("mode2")->geometry(), QRect(52, 70, 248, 19));
    EXPECT_EQ(button("saveButton")->geometry(), QRect(38, 217, 130, 22));
    EXPECT_EQ(button("saveButton")->text(), "Ok");
    DesktopController::getInstance().translateComponents(dialog);
    EXPECT_EQ(button("saveButton")->text(), "Save");
    EXPECT_EQ(button("mode2")->text(), "Fixed time per x moves");
    EXPECT_EQ(dialog.windowTitle(), "Engine settings");
}

TEST_F(EngineSettingsPanelTest, LettersTypedIntoANumberFieldNeverAppear) {
    for (const char* name : NUMBER_FIELDS) {
        SCOPED_TRACE(name);
        retype(name, "1a2 B-3.x4");
        EXPECT_EQ(field(name)->text(), "1234");
        field(name)->setCursorPosition(2);
        QTest::keyClicks(field(name), "e9");
        EXPECT_EQ(field(name)->text(), "12934");
    }
}

TEST_F(EngineSettingsPanelTest, CancelClosesAndChangesNothing) {
    const std::string before = settings->getXMLDump();
    test::clickButton(button("mode0"));
    for (const char* name : NUMBER_FIELDS) retype(name, "3");
    test::clickButton(button("cancelButton"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings->getXMLDump(), before);
}

TEST_F(EngineSettingsPanelTest, SaveWritesModeAndAllFourNumbersAndCloses) {
    struct Case {
        const char* mode;
        int gameMode;
    };
    for (const Case& c : {Case{"mode0", 0}, Case{"mode2", 2}, Case{"mode1", 1}}) {
        SCOPED_TRACE(c.mode);
        dialog.show();
        test::clickButton(button(c.mode));
        retype("depthField", "3");
        retype("secondsPerMoveField", "5");
        retype("blockSecondsField", "120");
        retype("blockMovesField", "20");
        test::clickButton(button("saveButton"));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(settings->getGameMode(), c.gameMode);
        EXPECT_EQ(settings->getInt(EngineSettings::FIXED_DEPTH), 3);
        EXPECT_EQ(settings->getInt(EngineSettings::FIXED_TIME_PER_MOVE), 5);
        EXPECT_EQ(settings->getInt(EngineSettings::FIXED_TIME_PER_MOVES_SECONDS), 120);
        EXPECT_EQ(settings->getInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT), 20);
    }
}

// An empty field (or a number beyond the settings' range) refuses the save: a message says
// why, the dialog stays open and not even the fields before it are written.
TEST_F(EngineSettingsPanelTest, AFieldWithoutAUsableNumberRefusesTheSave) {
    for (const char* name : NUMBER_FIELDS) {
        for (const QString& text : {QString(), QString("99999999999")}) {
            SCOPED_TRACE(testing::Message() << name << " '" << text.toStdString() << "'");
            const std::string before = settings->getXMLDump();
            test::clickButton(button("mode0"));
            for (const char* other : NUMBER_FIELDS) retype(other, "9");
            retype(name, text);
            QString message;
            test::answerNextModal([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) message = box->text();
                modal->close();
            });
            test::clickButton(button("saveButton"));
            EXPECT_EQ(message, "Please enter a number in every field.");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(settings->getXMLDump(), before);
        }
    }
    retype("blockMovesField", "30");
    test::clickButton(button("saveButton"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings->getInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT), 30);
}

// The object edited is the engine player's own, whose values the next search request carries:
// fixed depth 3 gives a depth-3 result.
TEST_F(EngineSettingsPanelTest, SavedFixedDepthIsTheDepthOfTheNextEngineMove) {
    auto engine = PlayerTools::createPlayerEngine(KestrionEngine::ENGINE_CLASS_NAME, *settings);
    std::shared_ptr<EngineSettings> shared = engine->getEngineSettings();
    GameController game(std::make_unique<PlayerHuman>("Human player"), std::move(engine),
                        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4");
    EngineSettingsPanel* onPlayer =
        new EngineSettingsPanel(shared, &DesktopController::getInstance(), &dialog);
    onPlayer->raise();
    test::clickButton(onPlayer->findChild<QAbstractButton*>("mode0"));
    QLineEdit* depth = onPlayer->findChild<QLineEdit*>("depthField");
    depth->selectAll();
    QTest::keyClicks(depth, "3");
    test::clickButton(onPlayer->findChild<QAbstractButton*>("saveButton"));
    std::optional<GameControllerResult> result = game.computeNextMoveNow({}, true);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->isOpeningMove());
    EXPECT_EQ(result->getEngineResult().getDepth(), 3);
}

}  // namespace
}  // namespace kestrion
