// Several threads at once: also run under ThreadSanitizer.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "clients/obcreate/OBCreate.h"
#include "clients/obcreate/OBImporterCallable.h"
#include "framework/KestrionException.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using test::TempDir;

// Two openings as this program writes them: one with a check, one with castling.
const std::string TWO_KNIGHTS =
    "1.e4 e5 2.Nf3 Nc6 3.Bc4 Nf6 4.Ng5 d5 5.exd5 Nxd5 6.d4 Bb4+ 7.c3 Be7";
const std::string NIMZO = "1.d4 Nf6 2.c4 e6 3.Nc3 Bb4 4.e3 O-O 5.Bd3 d5 6.Nf3 c5 7.O-O Nc6";

std::string game(const std::string& movetext, const std::string& extraTags = "") {
    return "[Event \"?\"]\n[White \"A\"]\n[Black \"B\"]\n" + extraTags + "\n" + movetext + "\n\n";
}

using test::readFile;

// The report text with every elapsed time replaced by "T", so it can be compared exactly.
std::string withoutTimes(std::string text) {
    const std::string label = "Time: ";
    for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at)) {
        at += label.size();
        const std::size_t end = std::min(text.size(), text.find_first_not_of("0123456789", at));
        EXPECT_GT(end, at) << text;
        text.replace(at, end - at, "T");
    }
    return text;
}

using test::writeFile;

struct OpeningCase {
    const char* name;
    std::string text;
    std::string expected;  // the book line; "" for a game too short to give one
};

TEST(OBCreateImporter, GamesInAnyCommonFormGiveTheLineInThisProgramsForm) {
    const std::vector<OpeningCase> cases = {
        {"compact form",
         game("1.e4 e5 2.Nf3 Nc6 3.Bc4 Nf6 4.Ng5 d5 5.exd5 Nxd5 6.d4 Bb4+ 7.c3 Be7 8.Nxf7 1-0"),
         TWO_KNIGHTS},
        {"export form with comments, glyphs and a variation",
         game("1. e4 e5 2. Nf3 {main line} Nc6 3. Bc4 Nf6 $1 4. Ng5!? d5 5. exd5 Nxd5 (5... Na5)\n"
              "6. d4 Bb4+ 7. c3 Be7 8. Nxf7 1-0"),
         TWO_KNIGHTS},
        {"missing check mark, numbered black move",
         game("1.e4 e5 2.Nf3 Nc6 3.Bc4 Nf6 4.Ng5 d5 5.exd5 Nxd5 6.d4 6...Bb4 7.c3 Be7 *"),
         TWO_KNIGHTS},
        {"superfluous disambiguation, castling with zeros",
         game("1.d4 Nf6 2.c4 e6 3.Nbc3 Bb4 4.e3 0-0 5.Bfd3 d5 6.Ngf3 c5 7.0-0 Nbc6 *"), NIMZO},
        {"move number at the end of a line",
         game("1.d4 Nf6 2.c4 e6 3.Nc3 Bb4 4.e3 O-O 5.\nBd3 d5 6.Nf3 c5 7.O-O Nc6 8.a3 *"), NIMZO},
        {"unreadable move after the seventh",
         game("1.d4 Nf6 2.c4 e6 3.Nc3 Bb4 4.e3 O-O 5.Bd3 d5 6.Nf3 c5 7.O-O Nc6 8.Kxe8 *"), NIMZO},
        {"game of thirteen half-moves",
         game("1.d4 Nf6 2.c4 e6 3.Nc3 Bb4 4.e3 O-O 5.Bd3 d5 6.Nf3 c5 7.O-O 1/2-1/2"), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OBImporterCallable::readOpening(c.text), c.expected) << c.name;
    }
}

TEST(OBCreateImporter, GamesThatAreNoOpeningOrCannotBeReadAreRefused) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"starts at move 11",
         game("11.Nf3 Nf6 12.d4 d5 13.c4 e6 14.Nc3 Be7 15.Bg5 O-O 16.e3 h6 17.Bh4 b6 18.Qc2 *")},
        {"starts at move 11 after a comment", game("{from a later page} 11.Nf3 Nf6 12.d4 *")},
        {"begins from a position of its own",
         game("1.e4 e5 2.Nf3 Nc6 3.Bc4 Nf6 4.Ng5 d5 5.exd5 Nxd5 6.d4 Bb4+ 7.c3 Be7 *",
              "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1\"]\n")},
        {"illegal move within the first seven",
         game("1.e4 e5 2.Ke3 Nc6 3.Bc4 Nf6 4.Ng5 d5 5.exd5 Nxd5 6.d4 Bb4+ 7.c3 Be7 *")},
        {"move number beyond any integer", game("99999999999999999999.Nf3 Nf6 *")},
    };
    // The program's own errors only: the importer skips those and nothing else.
    for (const auto& [name, text] : cases) {
        EXPECT_THROW(OBImporterCallable::readOpening(text), KestrionException) << name;
    }
}

// A directory of game files: a.pgn with both openings, a broken game and a fragment; b.pgn
// with one of them again and a short game; a file that is no PGN file.
class OBCreateTool : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(
            dir.path() / "a.pgn",
            game("1.e4 e5 2.Nf3 Nc6 3.Bc4 Nf6 4.Ng5 d5 5.exd5 Nxd5 6.d4 Bb4+ 7.c3 Be7 8.Nxf7 1-0") +
                game("1. e4 e5 2. Ke3 *") +
                game("1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 4. e3 O-O 5. Bd3 d5 6. Nf3 c5 7. O-O Nc6 *") +
                game("11.Nf3 Nf6 12.d4 d5 13.c4 e6 14.Nc3 Be7 15.Bg5 O-O 16.e3 h6 17.Bh4 b6 18.Qc2 "
                     "*"));
        writeFile(dir.path() / "b.pgn",
                  game("1.e4 e5 2.Nf3 Nc6 3.Bc4 Nf6 4.Ng5 d5 5.exd5 Nxd5 6.d4 Bb4 7.c3 Be7 *") +
                      game("1.e4 c5 *"));
        writeFile(dir.path() / "notes.txt",
                  game("1.c4 e5 2.Nc3 Nf6 3.Nf3 Nc6 4.g3 d5 5.cxd5 Nxd5 6.Bg2 Nb6 7.O-O Be7 *"));
    }

    TempDir dir;
    TempDir work;
};

TEST_F(OBCreateTool, WritesTheSortedDistinctLinesOfThePgnFilesAndReportsThem) {
    const auto book = work.path() / "resources/engine/opening.data";
    std::ostringstream out;
    EXPECT_EQ(OBCreate::createBook(dir.path(), book, out), 2u);

    EXPECT_EQ(readFile(book), NIMZO + "\n" + TWO_KNIGHTS + "\n");
    // The files' reports come in the order their workers finish.
    const std::string report = withoutTimes(out.str());
    const std::string a =
        "file: a.pgn : imported games = 2 Time: T\nfile: a.pgn : skipped games = 2\n";
    const std::string b = "file: b.pgn : imported games = 1 Time: T\n";
    const std::string summary = "Games skipped: 2\nOpenings written: 2\n";
    EXPECT_TRUE(report == a + b + summary || report == b + a + summary) << report;
}

TEST_F(OBCreateTool, FailuresLeaveTheExistingBookAsItWas) {
    const auto book = work.path() / "opening.data";
    writeFile(book, NIMZO + "\n");
    std::filesystem::remove(dir.path() / "a.pgn");
    std::filesystem::remove(dir.path() / "b.pgn");
    std::ostringstream out;
    EXPECT_THROW(OBCreate::createBook(dir.path(), book, out), OBCreateException);
    EXPECT_THROW(OBCreate::createBook(dir.path() / "missing", book, out), OBCreateException);
    std::filesystem::create_directory(dir.path() / "unreadable.pgn");  // listed, cannot be read
    EXPECT_THROW(OBCreate::createBook(dir.path(), book, out), OBCreateException);
    EXPECT_EQ(readFile(book), NIMZO + "\n");
}

// Game files of which no game gives a line (unreadable, too short, fragments) would make an
// empty book: the tool refuses, says why and keeps the old book.
TEST_F(OBCreateTool, NoLineReadLeavesTheBookAndFails) {
    TempDir games;
    writeFile(games.path() / "broken.pgn",
              game("1. e4 e5 2. Ke3 *") + game("1.e4 c5 *") + game("11.Nf3 Nf6 12.d4 d5 *"));
    const auto book = work.path() / "book.data";
    writeFile(book, NIMZO + "\n");
    std::ostringstream out;
    EXPECT_THROW(OBCreate::createBook(games.path(), book, out), OBCreateException);
    EXPECT_EQ(readFile(book), NIMZO + "\n");

    const auto run = test::runProgram("obcreate", {games.path().string(), book.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.starts_with("obcreate: No opening line read")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out.find("Openings written"), std::string::npos) << run.out;
    EXPECT_EQ(readFile(book), NIMZO + "\n");
}

// Games are split where the PGN reader ends them: a wrapped comment line that starts with "["
// is no tag line, and a byte order mark before the first tag costs no game.
TEST_F(OBCreateTool, GamesAreSplitAsTheReaderReadsThem) {
    TempDir games;
    writeFile(
        games.path() / "clock.pgn",
        "\xEF\xBB\xBF" +
            game("1. e4 {\n[%clk 0:01:00]} e5 2. Nf3 Nc6 3. Bc4 Nf6 4. Ng5 d5 5. exd5 Nxd5\n"
                 "6. d4 Bb4+ 7. c3 {a comment\n\n[%clk 0:00:58] over lines} Be7 8. Nxf7 1-0") +
            game("1.d4 Nf6 2.c4 e6 3.Nc3 Bb4 4.e3 O-O 5.Bd3 d5 6.Nf3 c5 7.O-O Nc6 "
                 "; {not a comment opener\n8.a3 *"));
    const auto book = work.path() / "book.data";
    std::ostringstream out;
    EXPECT_EQ(OBCreate::createBook(games.path(), book, out), 2u);
    EXPECT_EQ(readFile(book), NIMZO + "\n" + TWO_KNIGHTS + "\n");
    EXPECT_EQ(withoutTimes(out.str()),
              "file: clock.pgn : imported games = 2 Time: T\nOpenings written: 2\n");
}

TEST_F(OBCreateTool, CommandLineNamesTheSourceDirectoryAndTheBook) {
    const auto book = work.path() / "book.data";
    const auto run = test::runProgram("obcreate", {dir.path().string(), book.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with("Openings written: 2\n")) << run.out;
    EXPECT_EQ(readFile(book), NIMZO + "\n" + TWO_KNIGHTS + "\n");

    const auto missing =
        test::runProgram("obcreate", {(dir.path() / "missing").string(), book.string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.starts_with("obcreate: Source directory not found")) << missing.err;
}

// Two workers read the files at the same time; every file's lines must arrive, and every
// report line must come out whole.
TEST(OBCreateConcurrency, TwoWorkersReadManyFilesIntoOneBook) {
    const std::vector<std::string> openings = {
        TWO_KNIGHTS,
        NIMZO,
        "1.c4 e5 2.Nc3 Nf6 3.Nf3 Nc6 4.g3 d5 5.cxd5 Nxd5 6.Bg2 Nb6 7.O-O Be7",
        "1.e4 c5 2.Nf3 d6 3.d4 cxd4 4.Nxd4 Nf6 5.Nc3 a6 6.Be3 e5 7.Nb3 Be6",
        "1.d4 d5 2.c4 c6 3.Nf3 Nf6 4.Nc3 dxc4 5.a4 Bf5 6.e3 e6 7.Bxc4 Bb4",
    };
    TempDir dir;
    TempDir work;
    constexpr int FILES = 8;
    for (int f = 0; f < FILES; ++f) {
        std::string text;
        for (std::size_t g = 0; g <= static_cast<std::size_t>(f) % openings.size(); ++g) {
            text += game(openings[(f + g) % openings.size()] + " *");
        }
        writeFile(dir.path() / ("f" + std::to_string(f) + ".pgn"), text);
    }
    const auto book = work.path() / "opening.data";
    std::ostringstream out;
    EXPECT_EQ(OBCreate::createBook(dir.path(), book, out), openings.size());

    std::vector<std::string> sorted = openings;
    std::sort(sorted.begin(), sorted.end());
    std::string expected;
    for (const auto& line : sorted) expected += line + "\n";
    EXPECT_EQ(readFile(book), expected);
    std::istringstream lines(out.str());
    int reports = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("file: ")) {
            // File fN.pgn holds 1 + N % 5 games, each with a different opening.
            const std::string name = line.substr(6, line.find(' ', 6) - 6);
            const std::size_t games = 1 + static_cast<std::size_t>(name[1] - '0') % openings.size();
            EXPECT_EQ(withoutTimes(line), "file: " + name + " : imported games = " +
                                              std::to_string(games) + " Time: T");
            ++reports;
        }
    }
    EXPECT_EQ(reports, FILES);
}

// --help and --version answer on stdout; a command line the tool cannot use gets the usage
// on stderr and status 2, after a line saying what was wrong.
TEST(OBCreateCommandLine, HelpVersionAndUnusableArguments) {
    const std::string usage = OBCreate::usage();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, "obcreate (Kestrion) 0.5\n", ""},
        {{}, 2, "", usage},
        {{"--frobnicate"}, 2, "", "obcreate: unknown option \"--frobnicate\"\n" + usage},
        {{"games", "-o"}, 2, "", "obcreate: unknown option \"-o\"\n" + usage},
        {{"games", "book", "more"}, 2, "", "obcreate: too many arguments\n" + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        const auto result = test::runProgram("obcreate", c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(usage.rfind("usage: obcreate DIRECTORY [BOOK_FILE]\n", 0), 0u) << usage;
}

}  // namespace
}  // namespace kestrion
