// The list of a game file's games: opened from File / Load Game for a file of more than one
// game, indexed on a thread of its own, sorted and filtered, a game that does not read marked
// with its reason, a double click starting the game, and saving through the list's index.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "DesktopTestSupport.h"
#include "ModalDialogs.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/games/GameFiles.h"
#include "clients/desktop/gui/games/GameListFrame.h"
#include "clients/desktop/gui/games/GameListModel.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "model/pgn/PgnDatabase.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

std::string gameText(const std::string& white, const std::string& black, const std::string& result,
                     const std::string& event, const std::string& moves) {
    return "[Event \"" + event + "\"]\n[White \"" + white + "\"]\n[Black \"" + black +
           "\"]\n[Result \"" + result + "\"]\n\n" + moves + " " + result + "\n\n";
}

class GameListTest : public DesktopFixture {
protected:
    void SetUp() override {
        writeDesktopSettings(false, false);
        writeEngineSettings(1);
        startDesktop();
    }

    // Loads the file through the menu and waits until its list is complete.
    GameListFrame& openList(const std::string& text) {
        file_ = dir_.path() / "games.pgn";
        std::ofstream(file_, std::ios::binary) << text;
        chooseFileFor("Menu.File.LoadGame", file_, false);
        GameListFrame* frame = desktop().getGameListFrame();
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([frame] { return !frame->isWorking(); }, 30000));
        return *frame;
    }
    // The White player of each row as the table shows them.
    static std::vector<std::string> whites(const GameListFrame& frame) {
        std::vector<std::string> names;
        const QAbstractItemModel& shown = *frame.getTable()->model();
        for (int row = 0; row < shown.rowCount(); ++row) {
            names.push_back(shown.index(row, GameListModel::WHITE).data().toString().toStdString());
        }
        return names;
    }
    std::string currentPgn() { return controller().getGame()->getGameController()->getPGN(); }
    std::size_t currentPlies() {
        return controller().getGame()->getGameController()->getGame().getHistoryMoves().size();
    }
    // Triggers the menu item, chooses `file` in the file dialog, answers the question whether
    // to add to an existing file with the button named `answer` (none: no question expected),
    // and returns the message that follows.
    std::string saveThroughMenu(const std::string& key, const std::filesystem::path& file,
                                const char* answer) {
        const auto isQuestion = [](QWidget* modal) {
            return modal->findChild<QPushButton*>("Save.Append") != nullptr;
        };
        if (answer != nullptr) {
            answerNextModal(
                [answer](QWidget* modal) { modal->findChild<QPushButton*>(answer)->click(); },
                isQuestion);
        }
        std::string message;
        answerNextModal(
            [&message](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                message = box->text().toStdString();
                box->accept();
            },
            [isQuestion](QWidget* modal) {
                return qobject_cast<QMessageBox*>(modal) != nullptr && !isQuestion(modal);
            });
        if (!file.empty()) answerFileDialogWith(file);
        triggerMenuItem(key);
        return message;
    }

    TempDir dir_;
    std::filesystem::path file_;
};

// Two games: the list shows both; a double click on the second starts it in the board window
// and the list stays for another choice.
TEST_F(GameListTest, DoubleClickStartsTheChosenGame) {
    GameListFrame& frame = openList(gameText("Anna", "Bert", "1-0", "Club", "1.e4 e5 2.Qh5") +
                                    gameText("Carl", "Dora", "0-1", "Open", "1.d4 d5"));
    ASSERT_EQ(frame.getModel().rowCount(), 2);
    EXPECT_EQ(whites(frame), (std::vector<std::string>{"Anna", "Carl"}));
    EXPECT_EQ(frame.getStatus()->text().toStdString(), "2 games");
    QTableView& table = *frame.getTable();
    const QRect second = table.visualRect(table.model()->index(1, GameListModel::WHITE));
    // A double click as a mouse makes it: the press that selects, then the double click.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_NE(currentPgn().find("[White \"Carl\"]"), std::string::npos) << currentPgn();
    EXPECT_EQ(controller().getGame()->getGameController()->getGame().getHistoryMoves().size(), 2u);
    EXPECT_EQ(desktop().getGameListFrame(), &frame);
    // The game's windows come to the front; Window / Games brings the list back.
    triggerMenuItem("Menu.Window.Games");
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), &frame);
}

// The list takes the history's place and size, and the Window menu brings either to the front.
TEST_F(GameListTest, ListLiesOnTheHistorysPlace) {
    const std::string text = gameText("Anna", "Bert", "1-0", "Club", "1.e4") +
                             gameText("Carl", "Dora", "0-1", "Open", "1.d4");
    HistoryFrame& history = *desktop().getCurrentHistoryFrame();
    GameListFrame* frame = &openList(text);
    EXPECT_EQ(frame->geometry(), history.geometry());
    triggerMenuItem("Menu.Window.History");
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), &history);
    triggerMenuItem("Menu.Window.Games");
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), frame);
}

// Any column sorts, numbers as numbers; the filter keeps the rows that mention its text in
// any column (the number too), whatever the case, beyond ASCII as well.
TEST_F(GameListTest, SortsAndFilters) {
    std::string text;
    const char* const players[] = {"Kasparov",  "Anand",      "Carlsen", "Botvinnik",
                                   "Tal",       "Émile Euwe", "Fischer", "Spassky",
                                   "Petrosian", "Lasker",     "Smyslov"};
    for (int i = 0; i < 11; ++i) {
        text += gameText(players[i], "X", i % 2 == 0 ? "1-0" : "1/2-1/2",
                         i < 6 ? "Linares" : "Wijk", "1.e4");
    }
    GameListFrame& frame = openList(text);
    QTableView& table = *frame.getTable();
    table.sortByColumn(GameListModel::WHITE, Qt::AscendingOrder);
    EXPECT_EQ(whites(frame).front(), "Anand");
    EXPECT_EQ(frame.gameOfRow(0), 1u);
    // Row 11 comes after row 2 when numbers are compared as numbers.
    table.sortByColumn(GameListModel::NUMBER, Qt::DescendingOrder);
    EXPECT_EQ(whites(frame).front(), "Smyslov");

    struct Case {
        const char* filter;
        int rows;
    };
    for (const Case& c : {Case{"carlsen", 1}, Case{"wijk", 5}, Case{"1/2", 5}, Case{"", 11},
                          Case{"nobody", 0}, Case{"ÉMILE", 1}, Case{"euwe", 1}, Case{"11", 1}}) {
        SCOPED_TRACE(c.filter);
        frame.getFilter()->setText(c.filter);
        EXPECT_EQ(table.model()->rowCount(), c.rows);
    }
}

// The list is complete once the file is indexed: a comment left open is known from the index,
// a game's moves are played when its row is shown or the game opened, and a game that does
// not read is then marked with its reason; the games around it read as usual.
TEST_F(GameListTest, BrokenGamesAreMarkedWhenShownOrOpened) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        const bool illegal = i == 1 || i == 200 || i == 299;
        text += gameText("P" + std::to_string(i), "Q", "*", "Club",
                         i == 150  ? "1.e4 {open"
                         : illegal ? "1.e4 e5 2.Ke3"
                                   : "1.e4 e5");
    }
    GameListFrame& frame = openList(text);
    const GameListModel& model = frame.getModel();
    ASSERT_EQ(model.rowCount(), 300);
    EXPECT_TRUE(QTest::qWaitFor([&model] { return !model.getEntry(1).error.empty(); }, 10000));
    const std::string error = model.getEntry(1).error;
    EXPECT_NE(error.find("Ke3"), std::string::npos) << error;
    EXPECT_EQ(model.getEntry(0).error, "");
    EXPECT_EQ(model.getEntry(2).error, "");
    EXPECT_EQ(model.getEntry(299).error, "") << "not shown, so not played yet";
    EXPECT_NE(model.getEntry(150).error.find("a comment is not closed"), std::string::npos);
    EXPECT_EQ(model.index(1, GameListModel::NUMBER).data(Qt::ToolTipRole).toString().toStdString(),
              error);
    EXPECT_FALSE(model.index(1, GameListModel::NUMBER).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(model.index(1, GameListModel::ERROR).data().toString().toStdString(), error);
    EXPECT_TRUE(model.index(0, GameListModel::NUMBER).data(Qt::DecorationRole).isNull());

    frame.getTable()->scrollToBottom();
    EXPECT_TRUE(QTest::qWaitFor([&model] { return !model.getEntry(299).error.empty(); }, 10000));
    EXPECT_EQ(model.getEntry(200).error, "");
    const std::string message =
        answerMessageOf([&] { desktop().getGameFiles().openGame(file_, 200); });
    EXPECT_NE(message.find("Ke3"), std::string::npos) << message;
    EXPECT_NE(model.getEntry(200).error.find("Ke3"), std::string::npos);
    EXPECT_EQ(currentPlies(), 0u) << "the game at the board stays";
    const std::string none =
        answerMessageOf([&] { desktop().getGameFiles().openGame(file_, 300); });
    EXPECT_NE(none.find("has no game 301 (it holds 300)"), std::string::npos) << none;
}

// A file larger than the window indexes at once is indexed behind the window: Load returns at
// once with an empty list, the window keeps handling events, and the list fills in.
TEST_F(GameListTest, LargeFileIndexesWhileTheWindowRuns) {
    const std::string comment = "{" + std::string(1200, 'x') + "} ";
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += gameText("Player " + std::to_string(i), "Y", "*", "Big", comment + "1.e4 e5");
    }
    file_ = dir_.path() / "large.pgn";
    std::ofstream(file_, std::ios::binary) << text;
    chooseFileFor("Menu.File.LoadGame", file_, false);
    GameListFrame* frame = desktop().getGameListFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isWorking());
    bool ticked = false;
    QTimer::singleShot(0, frame, [&ticked] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&ticked] { return ticked; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([frame] { return !frame->isWorking(); }, 120000));
    EXPECT_EQ(frame->getModel().rowCount(), 1000);
    EXPECT_EQ(frame->getModel().getEntry(999).white, "Player 999");
    EXPECT_EQ(frame->getStatus()->text().toStdString(), "1000 games");
}

// Closing the list while it indexes stops its thread; opening another file replaces it.
TEST_F(GameListTest, ClosingWhileIndexingStopsTheWork) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += gameText("P", "Q", "*", "Big", "{" + std::string(1200, 'y') + "} 1.d4");
    }
    file_ = dir_.path() / "large.pgn";
    std::ofstream(file_, std::ios::binary) << text;
    chooseFileFor("Menu.File.LoadGame", file_, false);
    QPointer<GameListFrame> first = desktop().getGameListFrame();
    ASSERT_FALSE(first.isNull());
    chooseFileFor("Menu.File.LoadGame", file_, false);
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.isNull(); }, 10000));
    ASSERT_NE(desktop().getGameListFrame(), nullptr);
    desktop().getGameListFrame()->close();
    EXPECT_TRUE(QTest::qWaitFor([this] { return desktop().getGameListFrame() == nullptr; }, 10000));
    deliverQueuedEvents();
}

// Save puts the game back in its place in its file: the bytes of the games around it stay.
TEST_F(GameListTest, SaveReplacesTheGameInItsFile) {
    const std::string first = gameText("Anna", "Bert", "1-0", "Club", "1.e4 {a comment} e5");
    const std::string third = gameText("Emil", "Fred", "*", "Club", "1.c4 (1.b3) 1...c5");
    GameListFrame& frame =
        openList(first + gameText("Carl", "Dora", "*", "Open", "1.d4 d5") + third);
    QTableView& table = *frame.getTable();
    const QRect second = table.visualRect(table.model()->index(1, GameListModel::WHITE));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(currentPlies(), 2u);
    clickMove("c2", "c4");
    ASSERT_EQ(currentPlies(), 3u);
    EXPECT_EQ(saveThroughMenu("Menu.File.SaveGame", {}, nullptr), "Game saved.");

    const std::string saved = readFile(file_);
    EXPECT_TRUE(saved.starts_with(first)) << saved;
    EXPECT_TRUE(saved.ends_with(third)) << saved;
    std::optional<PgnDatabase> database = PgnDatabase::open(file_);
    ASSERT_EQ(database->getGameCount(), 3u);
    EXPECT_EQ(database->getEntry(1).white, "Carl");
    EXPECT_EQ(database->readGame(1).toGame().getHistoryMoves().size(), 3u);
    // The list's index was brought up to date by the save itself, as reading the file finds it.
    ASSERT_EQ(frame.getDatabase(), frame.getModel().getDatabase());
    EXPECT_FALSE(frame.isWorking());
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame.getModel().getEntry(i).offset, database->getEntry(i).offset);
        EXPECT_EQ(frame.getModel().getEntry(i).length, database->getEntry(i).length);
    }
    EXPECT_EQ(table.model()->index(1, GameListModel::MOVES).data().toInt(), 2);

    // Save As, adding to the listed file, adds a row.
    EXPECT_EQ(saveThroughMenu("Menu.File.SaveGameAs", file_, "Save.Append"), "Game saved.");
    EXPECT_EQ(frame.getModel().rowCount(), 4);
    EXPECT_EQ(frame.getModel().getEntry(3).white, "Carl");
    EXPECT_EQ(PgnDatabase::open(file_)->getEntry(3).offset, frame.getModel().getEntry(3).offset);
}

// A file changed by another hand after it was listed is not saved through the old index: the
// game opened is read from the file as it is now, and the list is read again.
TEST_F(GameListTest, FileChangedBehindTheListIsReadAgain) {
    GameListFrame& frame = openList(gameText("Anna", "Bert", "1-0", "Club", "1.e4 e5") +
                                    gameText("Carl", "Dora", "0-1", "Open", "1.d4 d5"));
    // Another program puts a longer game first; the second game moves further down the file.
    std::ofstream(file_, std::ios::binary)
        << gameText("Zoe", "Yan", "*", "Other", "1.c4 e5 2.Nc3 Nf6 3.g3 d5") +
               gameText("Carl", "Dora", "0-1", "Open", "1.d4 d5 2.c4") +
               gameText("Xia", "Will", "*", "Other", "1.e4");
    desktop().getGameFiles().openGame(file_, 1);
    EXPECT_EQ(currentPlies(), 3u);
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame.getModel().rowCount() == 3; }, 10000));
    EXPECT_EQ(frame.getModel().getEntry(0).white, "Zoe");
    clickMove("g8", "f6");
    EXPECT_EQ(saveThroughMenu("Menu.File.SaveGame", {}, nullptr), "Game saved.");
    std::optional<PgnDatabase> database = PgnDatabase::open(file_);
    ASSERT_EQ(database->getGameCount(), 3u);
    EXPECT_EQ(database->getEntry(0).white, "Zoe");
    EXPECT_EQ(database->readGame(1).toGame().getHistoryMoves().size(), 4u);
    EXPECT_EQ(database->getEntry(2).white, "Xia");
}

// Save As into an existing file adds the game after its games when asked to; Save then
// replaces that added game. A game from no file saves as Save As does.
TEST_F(GameListTest, SaveAsAppendsToAnExistingFile) {
    file_ = dir_.path() / "kept.pgn";
    const std::string kept = gameText("Anna", "Bert", "1-0", "Club", "1.e4 e5");
    std::ofstream(file_, std::ios::binary) << kept;
    clickMove("g1", "f3");
    EXPECT_EQ(saveThroughMenu("Menu.File.SaveGameAs", file_, "Save.Append"), "Game saved.");
    std::optional<PgnDatabase> database = PgnDatabase::open(file_);
    ASSERT_EQ(database->getGameCount(), 2u);
    EXPECT_TRUE(readFile(file_).starts_with(kept));
    EXPECT_EQ(database->readGame(1).toGame().getHistoryMoves().size(), 1u);
    EXPECT_EQ(desktop().getGameFiles().getOrigin(),
              std::make_pair(std::filesystem::weakly_canonical(file_), std::size_t{1}));

    clickMove("g8", "f6");
    EXPECT_EQ(saveThroughMenu("Menu.File.SaveGame", {}, nullptr), "Game saved.");
    database = PgnDatabase::open(file_);
    ASSERT_EQ(database->getGameCount(), 2u);
    EXPECT_EQ(database->readGame(1).toGame().getHistoryMoves().size(), 2u);

    // Replace the file: only the game is left in it.
    EXPECT_EQ(saveThroughMenu("Menu.File.SaveGameAs", file_, "Save.Replace"), "Game saved.");
    EXPECT_EQ(PgnDatabase::open(file_)->getGameCount(), 1u);
}

// The files opened or saved last, the latest first and at most eight, are kept in the
// window's settings; one that has gone since is said so and taken off the list.
TEST_F(GameListTest, RecentFilesKeepTheLatestAndForgetAVanishedOne) {
    GameFiles& files = desktop().getGameFiles();
    std::vector<std::filesystem::path> opened;
    for (int i = 0; i < 9; ++i) {
        opened.push_back(std::filesystem::weakly_canonical(dir_.path()) /
                         ("g" + std::to_string(i) + ".pgn"));
        std::ofstream(opened.back(), std::ios::binary) << gameText("A", "B", "*", "E", "1.e4");
        files.open(opened.back());
    }
    files.open(opened[3]);
    const std::vector<std::filesystem::path> recent = files.getRecentFiles();
    ASSERT_EQ(recent.size(), 8u);
    EXPECT_EQ(recent[0], opened[3]);
    EXPECT_EQ(recent[1], opened[8]);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), opened[0]), 0);
    EXPECT_NE(readFile(userDirectory() / "desktop-0.5.xml").find(opened[8].string()),
              std::string::npos);

    std::filesystem::remove(opened[5]);
    const std::string message = answerMessageOf([&] { files.open(opened[5]); });
    EXPECT_NE(message.find("no longer there"), std::string::npos) << message;
    const std::vector<std::filesystem::path> left = files.getRecentFiles();
    EXPECT_EQ(left.size(), 7u);
    EXPECT_EQ(std::count(left.begin(), left.end(), opened[5]), 0);
}

}  // namespace
}  // namespace kestrion::test
