// The opening book: which lines continue a game, and reading the book file.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engines/book/OpeningBook.h"
#include "framework/controller/VelResourcesException.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

const std::vector<std::string> LINES = {
    "1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6",
    "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6",  // no castling
    "1.d4 Nf6 2.c4 e6 3.Nc3 Bb4+ 4.e3 O-O",
    "1.d4 d5",
};

// Every line a lookup can give, by drawing often enough.
std::set<std::string> reachable(OpeningBook& book, const std::string& played) {
    std::set<std::string> found;
    for (int i = 0; i < 200; ++i) {
        if (auto line = book.getOpeningLine(played)) found.insert(*line);
    }
    return found;
}

TEST(OpeningBook, CandidateLines) {
    OpeningBook book(LINES);
    struct Case {
        const char* played;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases = {
        // No move played: every line, with or without castling.
        {"", {LINES.begin(), LINES.end()}},
        // After a move only lines with a castling move qualify.
        {"1.e4", {LINES[0]}},
        {"1.e4 e5 2.Nf3 Nc6 3.Bb5", {}},
        // The check mark is part of the move text.
        {"1.d4 Nf6 2.c4 e6 3.Nc3 Bb4+", {LINES[2]}},
        {"1.d4 Nf6 2.c4 e6 3.Nc3 Bb4", {LINES[2]}},
        // A game equal to a whole line, or past its end, has left the book.
        {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6", {}},
        {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6 5.d3", {}},
        // Prefixes compare character by character.
        {"1.E4", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reachable(book, c.played), c.expected) << "played: " << c.played;
    }
}

TEST(OpeningBook, LoadsThePlainFileBelowTheBaseDirectory) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "resources/engine");
    std::ofstream(dir.path() / "resources/engine/opening.data", std::ios::binary)
        << "1.e4 e5 2.O-O\r\n\n1.d4 d5\n";
    OpeningBook book({}, EngineResources(dir.path()));
    book.loadBook();
    EXPECT_EQ(book.getOpenings(), (std::vector<std::string>{"1.e4 e5 2.O-O", "1.d4 d5"}));
}

TEST(OpeningBook, MissingFileIsAResourceError) {
    test::TempDir dir;
    try {
        EngineResources(dir.path()).getEngineResource("no-such.data");
        FAIL() << "no error";
    } catch (const VelResourcesException& e) {
        EXPECT_STREQ(e.what(), "Engine file not found in Jar (resources/engine/no-such.data)");
    }
    OpeningBook empty;
    EXPECT_FALSE(empty.getOpeningLine("").has_value());
}

}  // namespace
}  // namespace kestrion
