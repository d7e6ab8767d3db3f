// ctest-label: concurrency
// Saving a game into a big file: the copy runs on a worker thread while the window stays
// usable and says "Saving..."; meanwhile another save is refused, closing the window waits
// for the save, and a save that fails keeps the old file and says why. The test holds the
// worker before its copy, so that a small file stands for a big one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <future>
#include <thread>

#include "DesktopTestSupport.h"
#include "ModalDialogs.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/games/GameFiles.h"
#include "clients/desktop/gui/games/GameListFrame.h"
#include "clients/desktop/gui/games/GameSaver.h"
#include "model/pgn/PgnDatabase.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

const std::string SAVED_FIRST =
    "[White \"Anna\"]\n[Black \"Bert\"]\n[Result \"*\"]\n\n1.e4 e5 *\n\n";
const std::string SAVED_SECOND =
    "[White \"Carl\"]\n[Black \"Dora\"]\n[Result \"*\"]\n\n1.d4 d5 *\n";

class BackgroundSaveTest : public DesktopFixture {
protected:
    void SetUp() override {
        writeDesktopSettings(false, false);
        writeEngineSettings(1);
        // Every file is big enough, and the worker waits at the gate until the test opens it.
        GameSaver::setBackgroundBytesForTests(0);
        GameSaver::setBeforeWriteForTests([this] {
            writer_ = std::this_thread::get_id();
            arrived_ = true;
            gateOpened_.wait();
        });
        startDesktop();
    }

    void TearDown() override {
        openGate();
        DesktopFixture::TearDown();
        GameSaver::setBeforeWriteForTests({});
        GameSaver::setBackgroundBytesForTests(GameSaver::BACKGROUND_BYTES);
    }

    void openGate() {
        if (!opened_) gate_.set_value();
        opened_ = true;
    }

    // Lists the file of two games, opens the first and plays a move on it.
    GameListFrame& openAndChangeFirstGame(const std::string& name) {
        file_ = dir_.path() / name;
        std::ofstream(file_, std::ios::binary) << SAVED_FIRST + SAVED_SECOND;
        desktop().getGameFiles().open(file_);
        GameListFrame* list = desktop().getGameListFrame();
        if (list == nullptr) throw std::logic_error("no list of the file's games");
        EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isWorking(); }, 30000));
        desktop().getGameFiles().openGame(file_, 0);
        clickMove("g1", "f3");
        return *list;
    }

    // File / Save, up to the worker's gate.
    void startSave() {
        triggerMenuItem("Menu.File.SaveGame");
        ASSERT_TRUE(QTest::qWaitFor([this] { return arrived_.load(); }, 20000));
        ASSERT_TRUE(desktop().getGameFiles().isSaving());
    }

    // Lets the held save go on; the message that ends it, answered.
    std::string openGateForMessage() {
        std::string message;
        answerNextModal([&message](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            message = box->text().toStdString();
            box->accept();
        });
        openGate();
        EXPECT_TRUE(QTest::qWaitFor([&message] { return !message.empty(); }, 20000));
        return message;
    }

    std::string savedFirstGame() { return std::string(PgnDatabase::open(file_)->readGameText(0)); }

    TempDir dir_;
    std::filesystem::path file_;
    std::promise<void> gate_;
    std::shared_future<void> gateOpened_ = gate_.get_future().share();
    bool opened_ = false;
    std::atomic<bool> arrived_{false};
    std::thread::id writer_;
};

TEST_F(BackgroundSaveTest, TheWindowStaysUsableAndRefusesASecondSave) {
    GameListFrame& list = openAndChangeFirstGame("games.pgn");
    startSave();
    if (HasFatalFailure()) return;
    EXPECT_NE(writer_, std::this_thread::get_id());
    EXPECT_EQ(desktop().statusBar()->currentMessage().toStdString(),
              "Saving the game into games.pgn...");
    EXPECT_EQ(list.getStatus()->text().toStdString(), "Saving the game into games.pgn...");
    EXPECT_EQ(readFile(file_), SAVED_FIRST + SAVED_SECOND);
    // The window goes on: a move is played, and a second save is refused.
    clickMove("g8", "f6");
    EXPECT_EQ(answerMessageOf([this] { triggerMenuItem("Menu.File.SaveGame"); }),
              "A game is being saved. Save again once it is saved.");

    const std::string message = openGateForMessage();
    EXPECT_EQ(message, "Game saved.");
    EXPECT_FALSE(desktop().getGameFiles().isSaving());
    EXPECT_TRUE(desktop().statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(list.getStatus()->text().toStdString(), "2 games");
    // The move played before the save is in the file, the one after it not yet; the second
    // game's bytes stay, and the list's index is the file's.
    const std::string saved = readFile(file_);
    EXPECT_TRUE(saved.ends_with(SAVED_SECOND)) << saved;
    EXPECT_NE(savedFirstGame().find("Nf3"), std::string::npos) << saved;
    EXPECT_EQ(savedFirstGame().find("Nf6"), std::string::npos) << saved;
    EXPECT_TRUE(list.getDatabase()->isCurrent());
    EXPECT_EQ(list.getDatabase()->getEntry(1).offset, PgnDatabase::open(file_)->getEntry(1).offset);
}

TEST_F(BackgroundSaveTest, ClosingWaitsForTheSave) {
    openAndChangeFirstGame("games.pgn");
    startSave();
    if (HasFatalFailure()) return;
    desktop().close();
    ASSERT_NE(controller().getDesktop(), nullptr);
    EXPECT_TRUE(desktop().isVisible());
    openGate();
    // Saved without a message to answer, and the window closed then.
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller().getDesktop() == nullptr; }, 20000));
    // The close asked the application's event loop to end, which outside the program no loop
    // heard: the request stays and would end the next dialog's loop at once. Running the
    // application's loop once uses it up.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_NE(savedFirstGame().find("Nf3"), std::string::npos) << readFile(file_);
}

TEST_F(BackgroundSaveTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    // No file can be made beside this one: with the temporary file's marks its name is longer
    // than a name may be. (A read-only directory would not stop root, who runs some tests.)
    openAndChangeFirstGame(std::string(250, 'g'));
    startSave();
    if (HasFatalFailure()) return;
    const std::string message = openGateForMessage();
    EXPECT_TRUE(message.starts_with("Save failed!\n" + file_.string() + ": IO Error: cannot write"))
        << message;
    EXPECT_EQ(readFile(file_), SAVED_FIRST + SAVED_SECOND);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

}  // namespace
}  // namespace kestrion::test
