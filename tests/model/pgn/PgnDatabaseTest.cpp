// Files of many games: the index found in one pass, games read on request, broken games
// listed with their errors, files that are no PGN, and saving one game without touching the
// others' bytes.
#include <gtest/gtest.h>

#include <functional>

#include "model/pgn/PGNException.h"
#include "model/pgn/PgnDatabase.h"
#include "model/pgn/PgnGameReader.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string GAME_ONE =
    "[Event \"Open\"]\n[Date \"2024.05.06\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n"
    "[Result \"1-0\"]\n[ECO \"C60\"]\n\n"
    "1.e4 {best (not} e5 (1...c5 2.Nf3 d6) 2.Nf3 ; a [Comment\nNc6 3.Bb5 1-0\n\n";
const std::string GAME_BROKEN =
    "[White \"Cid\"]\n[Black \"Dan\"]\n[Result \"*\"]\n\n1.e4 e5 2.Ke3 *\n\n";
const std::string GAME_OPEN_VARIATION = "[White \"Eve\"]\n\n1.d4 (1.c4 d5\n\n";
const std::string GAME_PLYCOUNT =
    "[White \"Fay\"]\n[PlyCount \"40\"]\n[Opening \"Queen's Gambit\"]\n\n1.d4 d5 2.c4 *\n";

std::string fileText() { return GAME_ONE + GAME_BROKEN + GAME_OPEN_VARIATION + GAME_PLYCOUNT; }

PgnDatabase openDatabase(const std::filesystem::path& file) {
    std::optional<PgnDatabase> database = PgnDatabase::open(file);
    if (!database) throw std::logic_error("cancelled");
    return std::move(*database);
}

TEST(PgnDatabaseTest, IndexesEveryGameAndReadsThemOnRequest) {
    const TempDir dir;
    const auto file = dir.path() / "games.pgn";
    writeFile(file, fileText());
    PgnDatabase database = openDatabase(file);
    ASSERT_EQ(database.getGameCount(), 4u);
    const PgnIndexEntry& one = database.getEntry(0);
    EXPECT_EQ(one.white + one.black + one.result + one.date + one.event + one.eco,
              "AnnBob1-02024.05.06OpenC60");
    EXPECT_EQ(one.plyCount, 5) << "moves of variations and comments are not counted";
    EXPECT_EQ(database.getEntry(3).plyCount, 40) << "the PlyCount tag when there is one";
    EXPECT_EQ(database.getEntry(3).opening, "Queen's Gambit");
    EXPECT_EQ(database.readGameText(1), GAME_BROKEN);
    EXPECT_EQ(database.getEntry(2).firstLine, 17);

    // The broken games do not stop the others, and say what is wrong where.
    EXPECT_EQ(database.readGame(0).getTag("White"), "Ann");
    EXPECT_THROW(database.readGame(1), PGNException);
    EXPECT_NE(database.getEntry(1).error.find("PGN line 15, column 9: the move 2.Ke3"),
              std::string::npos)
        << database.getEntry(1).error;
    EXPECT_THROW(database.readGame(2), PGNException);
    EXPECT_NE(database.getEntry(2).error.find("line 19, column 6: a variation is not closed"),
              std::string::npos)
        << database.getEntry(2).error;
    EXPECT_EQ(database.readGame(3).getMainLine().size(), 4u);
}

TEST(PgnDatabaseTest, GamesWithoutTagsEndWithTheirResult) {
    const TempDir dir;
    const auto file = dir.path() / "bare.pgn";
    writeFile(file, "1.e4 e5 1-0 1.d4 d5 2.c4 *\n\n1.c4 0-1");
    PgnDatabase database = openDatabase(file);
    ASSERT_EQ(database.getGameCount(), 3u);
    EXPECT_EQ(database.readGame(1).getMainLine().size(), 4u);
    EXPECT_EQ(database.readGame(2).getResult(), "0-1");
}

TEST(PgnDatabaseTest, RefusesWhatIsNoPgnFile) {
    const TempDir dir;
    struct Case {
        const char* name;
        std::string content;  // none: the path is a directory, or missing
        std::string message;
    };
    const Case cases[] = {
        {"binary data",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "Not a PGN file"},
        {"prose", "Dear Sir, this is a letter.\n", "Not a PGN file"},
        {"missing file", "", "File not found"},
        {"directory", "", "IO Error: cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / c.name;
        if (c.message == "IO Error: cannot read") std::filesystem::create_directory(file);
        if (!c.content.empty()) writeFile(file, c.content);
        try {
            PgnDatabase::open(file);
            ADD_FAILURE() << "opened";
        } catch (const PGNException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    writeFile(dir.path() / "empty.pgn", "");
    EXPECT_EQ(openDatabase(dir.path() / "empty.pgn").getGameCount(), 0u);
}

// A comment or variation left open ends at the next game's tags: the broken game is listed
// with the error its reading gives, and the games after it read as usual. A line of a comment
// that only looks like a tag does not end it.
TEST(PgnDatabaseTest, RecoversFromWhatIsLeftOpenAtTheNextTags) {
    const std::string next = "[White \"Next\"]\n\n1.d4 d5 *\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> whites;
        std::string error;  // of the first game, as the index has it
    };
    const Case cases[] = {
        {"open comment",
         "[White \"Ann\"]\n\n1.e4 {never closed\n1-0\n\n" + next + next,
         {"Ann", "Next", "Next"},
         "PGN line 3, column 6: a comment is not closed"},
        {"open comment, tag without a blank line",
         "[White \"Ann\"]\n\n1.e4 e5 {\n" + next,
         {"Ann", "Next"},
         "PGN line 3, column 9: a comment is not closed"},
        {"open variation",
         "[White \"Ann\"]\n\n1.e4 (1.d4 d5\n\n" + next,
         {"Ann", "Next"},
         "PGN line 3, column 6: a variation is not closed"},
        {"open variation, then an open comment",
         "[White \"Ann\"]\n\n1.e4 (1.d4 {d5\n\n" + next,
         {"Ann", "Next"},
         "PGN line 3, column 12: a comment is not closed"},
        {"closed comment with a line longer than any tag line",
         "[White \"Ann\"]\n\n1.e4 {a\n[" + std::string(70000, 'x') + "} e5 *\n\n" + next,
         {"Ann", "Next"},
         ""},
        {"closed comment with a line that looks like a command",
         "[White \"Ann\"]\n\n1.e4 {a\n[%clk 0:01:00]\n[not a tag\n} e5 *\n\n" + next,
         {"Ann", "Next"},
         ""},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / "open.pgn";
        writeFile(file, c.text);
        PgnDatabase database = openDatabase(file);
        std::vector<std::string> whites;
        for (const PgnIndexEntry& entry : database.getEntries()) whites.push_back(entry.white);
        EXPECT_EQ(whites, c.whites);
        EXPECT_EQ(database.getEntry(0).error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(database.readGame(0).getMainLine().size(), 3u);
        } else {
            EXPECT_THROW(database.readGame(0), PGNException);
            EXPECT_EQ(database.getEntry(0).error, c.error) << "the reader says the same";
        }
        for (std::size_t i = 1; i < database.getGameCount(); ++i) {
            EXPECT_EQ(database.getEntry(i).error, "");
            EXPECT_NO_THROW(database.readGame(i));
        }
    }
}

// A game too long to be read whole is listed with the reason, and refused with it when read;
// the games after it read as usual.
TEST(PgnDatabaseTest, RefusesAGameTooLongToRead) {
    const TempDir dir;
    const auto file = dir.path() / "long.pgn";
    writeFile(file, "[White \"Long\"]\n\n1.e4 {" + std::string(65u << 20, 'x') + "} *\n\n" +
                        GAME_PLYCOUNT);
    PgnDatabase database = openDatabase(file);
    ASSERT_EQ(database.getGameCount(), 2u);
    const std::string reason =
        "PGN line 1: game 1 is longer than any game: 65 MB, and a game is read only up to 64 MB";
    EXPECT_EQ(database.getEntry(0).error, reason);
    EXPECT_THROW(
        {
            try {
                database.readGame(0);
            } catch (const PGNException& e) {
                EXPECT_EQ(std::string(e.what()), reason);
                throw;
            }
        },
        PGNException);
    EXPECT_EQ(database.readGame(1).getTag("White"), "Fay");
}

TEST(PgnDatabaseTest, ReportsProgressAndCancels) {
    const TempDir dir;
    const auto file = dir.path() / "games.pgn";
    std::string text;
    for (int i = 0; i < 20000; ++i) text += GAME_ONE;  // about three blocks
    writeFile(file, text);
    std::vector<PgnDatabase::Progress> reports;
    const auto database = PgnDatabase::open(file, [&](const PgnDatabase::Progress& progress) {
        reports.push_back(progress);
        return true;
    });
    ASSERT_TRUE(database);
    EXPECT_EQ(database->getGameCount(), 20000u);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_LT(reports.front().games, reports.back().games);
    EXPECT_EQ(reports.back().bytes, text.size());
    EXPECT_EQ(reports.back().totalBytes, text.size());
    EXPECT_FALSE(PgnDatabase::open(file, [](const PgnDatabase::Progress&) { return false; }));
}

TEST(PgnDatabaseTest, SavesOneGameAndLeavesTheOthersAlone) {
    const TempDir dir;
    const auto file = dir.path() / "games.pgn";
    writeFile(file, fileText());
    PgnDatabase database = openDatabase(file);
    PgnGame changed = database.readGame(0);
    changed.setTag("White", "Anne");
    changed.getRoot().next()->commentAfter().setText("still the best");
    database.replaceGame(0, changed);
    database.appendGame(changed);
    database.replaceGame(3, changed);  // the last game, with nothing after it

    const std::string text = readFile(file);
    const PgnDatabase reopened = openDatabase(file);
    ASSERT_EQ(reopened.getGameCount(), 5u);
    EXPECT_EQ(reopened.readGameText(1), GAME_BROKEN);
    EXPECT_EQ(reopened.readGameText(2), GAME_OPEN_VARIATION);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const PgnIndexEntry& kept = database.getEntry(i);
        const PgnIndexEntry& found = reopened.getEntry(i);
        EXPECT_EQ(kept.offset, found.offset);
        EXPECT_EQ(kept.length, found.length);
        EXPECT_EQ(kept.firstLine, found.firstLine);
        EXPECT_EQ(kept.white, found.white);
    }
    EXPECT_EQ(reopened.getEntry(4).white, "Anne");
    PgnDatabase again = openDatabase(file);
    EXPECT_EQ(again.readGame(0).getRoot().next()->getCommentAfter().getText(), "still the best");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file is left";
}

// Replacing in steps (the copy on another thread): each way it can go wrong keeps the file as
// it was, leaves no temporary file, and keeps the index as it was.
TEST(PgnDatabaseTest, AReplacementThatFailsKeepsTheOldFile) {
    const auto changeFile = [](const std::filesystem::path& file) {
        writeFile(file, fileText() + GAME_BROKEN);
    };
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> beforeWrite;
        std::function<void(const std::filesystem::path&)> beforeFinish;
        bool finished;
        std::string fileName = "games.pgn";
    };
    const Case cases[] = {
        {"changed before the copy", changeFile, {}, true},
        {"changed before the rename", {}, changeFile, true},
        // No file can be made beside it: its name with the temporary file's marks is longer
        // than a name may be (a read-only directory would be written all the same by root).
        {"no file beside it", {}, {}, true, std::string(250, 'g')},
        {"dropped before the rename", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const auto file = dir.path() / c.fileName;
        writeFile(file, fileText());
        PgnDatabase database = openDatabase(file);
        const std::uint64_t second = database.getEntry(1).offset;
        PgnGame changed = database.readGame(0);
        changed.setTag("White", "Anne");
        {
            PgnDatabase::Replacement replacement = database.prepareReplace(0, changed);
            if (c.beforeWrite) c.beforeWrite(file);
            const std::string before = readFile(file);
            try {
                replacement.write();
                if (c.beforeFinish) c.beforeFinish(file);
                if (c.finished) database.finishReplace(replacement);
                EXPECT_FALSE(c.finished) << "no error";
            } catch (const PGNException& e) {
                EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            }
            if (!c.beforeFinish) {
                EXPECT_EQ(readFile(file), before);
            }
        }
        EXPECT_EQ(database.getEntry(1).offset, second);
        EXPECT_EQ(database.getEntry(0).white, "Ann");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

}  // namespace
}  // namespace kestrion
