// Reading PGN: our own files back, the export formats of other programs, game boundaries,
// the half-move limit and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "control/pgn/PGNReader.h"
#include "control/pgn/PGNWriter.h"
#include "control/pgn/PgnTestSupport.h"
#include "framework/logging/LogHandler.h"
#include "framework/logging/Logging.h"
#include "framework/logging/VelLoggingConsoleFormatter.h"
#include "model/GameTestSupport.h"
#include "model/game/GameException.h"
#include "model/pgn/PGNException.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using test::recordOf;
using test::sanMovesOf;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// What must survive writing and reading: players, event values, start, moves and position.
void expectSameRecord(const GameController& read, const GameController& written) {
    EXPECT_EQ(read.getPlayerWhite().getPlayerName(), written.getPlayerWhite().getPlayerName());
    EXPECT_EQ(read.getPlayerBlack().getPlayerName(), written.getPlayerBlack().getPlayerName());
    EXPECT_EQ(read.getEventName(), written.getEventName());
    EXPECT_EQ(read.getEventDate(), written.getEventDate());
    EXPECT_EQ(PGN::getInitialFEN(read.getGame()), PGN::getInitialFEN(written.getGame()));
    EXPECT_EQ(sanMovesOf(read.getGame()), sanMovesOf(written.getGame()));
    EXPECT_EQ(read.getFEN(), written.getFEN());
    EXPECT_EQ(PGN::exportPGN(read), PGN::exportPGN(written));
}

TEST(PgnReaderTest, WrittenRecordsReadBackUnchanged) {
    struct Case {
        const char* name;
        std::unique_ptr<GameController> record;
    };
    Case cases[] = {
        {"short open game", recordOf("Human", "Engine", {"e4", "e5", "Nf3"})},
        {"mate", recordOf("A", "B", {"f3", "e5", "g4", "Qh4#"})},
        {"castling, promotion, several lines", test::longRecord(120)},
        {"FEN start with en passant and castling rights",
         recordOf("W", "B", {"exd6", "O-O-O", "O-O", "Rxd6"},
                  "r3k2r/ppp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 4 15")},
        {"FEN start with Black to move",
         recordOf("W", "B", {"cxd4", "Nxd4", "Nf6"},
                  "rnbqkbnr/pp2pppp/3p4/2p5/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3")},
        {"FEN start without moves", recordOf("W", "B", {}, "8/8/4k3/8/8/3K4/4P3/8 b - - 12 40")},
        {"event values with quotes and backslashes", recordOf("O'Neil \"Ace\"", "C:\\B\\", {"d4"})},
    };
    cases[6].record->setEventName("Open \"A\" \\ 2024");
    cases[6].record->setEventSite("Site [1]");
    cases[6].record->setEventRound("3.1");
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.record->setEventDate("2024.05.06");
        const auto games = PGN::importPGN(PGN::exportPGN(*c.record));
        ASSERT_EQ(games.size(), 1u);
        expectSameRecord(*games[0], *c.record);
        EXPECT_EQ(games[0]->getEventSite(),
                  c.record->getEventSite().empty() ? "?" : c.record->getEventSite());
        EXPECT_EQ(games[0]->getEventRound(),
                  c.record->getEventRound().empty() ? "-" : c.record->getEventRound());
    }
    EXPECT_EQ(cases[6].record->getEventName(), "Open \"A\" \\ 2024");
}

TEST(PgnReaderTest, SeveralWrittenGamesInOneFile) {
    test::TempDir dir;
    const auto file = dir.path() / "games.pgn";
    auto first = recordOf("A", "B", {"e4", "c5"});
    auto second = recordOf("C", "D", {"Nf3"}, "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1");
    first->setEventDate("2024.01.01");
    second->setEventDate("????.??.??");
    {
        std::ofstream out(file);
        out << PGN::exportPGN(*first) << "\n\n" << PGN::exportPGN(*second) << "\n";
    }
    const auto games = PGN::importPGN(file);
    ASSERT_EQ(games.size(), 2u);
    expectSameRecord(*games[0], *first);
    expectSameRecord(*games[1], *second);
}

// The fixture is written the way databases and web sites export games; chess.js read the same
// file into tests/fixtures/pgn_real_world.expected (tools/pgn-fixture).
TEST(PgnReaderTest, ExportsOfOtherProgramsReadAsChessJsReadsThem) {
    std::ifstream in(test::fixturePath("pgn_real_world.expected"));
    ASSERT_TRUE(in) << "missing fixture";
    std::vector<std::vector<std::string>> expected;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) expected.push_back(split(line, '\t'));
    }
    const auto games = PGN::importPGN(test::fixturePath("pgn_real_world.pgn"));
    ASSERT_EQ(games.size(), expected.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        const GameController& game = *games[i];
        const std::vector<std::string>& e = expected[i];
        ASSERT_EQ(e.size(), 9u);
        EXPECT_EQ(game.getPlayerWhite().getPlayerName(), e[0]);
        EXPECT_EQ(game.getPlayerBlack().getPlayerName(), e[1]);
        EXPECT_EQ(game.getEventName(), e[2]);
        EXPECT_EQ(game.getEventSite(), e[3]);
        EXPECT_EQ(game.getEventDate(), e[4]);
        EXPECT_EQ(game.getEventRound(), e[5]);
        EXPECT_EQ(PGN::getInitialFEN(game.getGame()), e[6]);
        EXPECT_EQ(sanMovesOf(game.getGame()), split(e[7], ' '));
        EXPECT_EQ(game.getFEN(), e[8]);
    }
}

// A file's result stays with its game, tag and movetext alike, as long as the moves are the
// ones read; a game read only in part, or changed, gets the result of its position.
TEST(PgnReaderTest, ResultReadIsKeptWhileTheMovesAreThoseRead) {
    const std::string decided =
        "[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1.e4 e5 2.Nf3 Nc6 1-0\n";
    const std::string drawn = "[Result \"1/2-1/2\"]\n\n1.d4 d5 1/2-1/2\n";
    const std::string tagOnly = "[Result \"0-1\"]\n\n1.c4 c5\n";
    struct Case {
        const char* name;
        std::string text;
        const char* result;
    };
    for (const Case& c : {Case{"white won", decided, "1-0"}, Case{"drawn", drawn, "1/2-1/2"},
                          Case{"result in the tag only", tagOnly, "0-1"}}) {
        SCOPED_TRACE(c.name);
        const auto games = PGN::importPGN(c.text);
        ASSERT_EQ(games.size(), 1u);
        const std::string pgn = PGN::exportPGN(*games[0]);
        EXPECT_NE(pgn.find(std::string("[Result \"") + c.result + "\"]"), std::string::npos) << pgn;
        EXPECT_TRUE(pgn.ends_with(std::string(" ") + c.result)) << pgn;
        // Read back, the result is still there.
        const auto again = PGN::importPGN(pgn);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(PGN::exportPGN(*again[0]), pgn);
    }

    auto added = PGN::importFirstPGN(decided);
    added->enterMove("Bb5");
    EXPECT_TRUE(PGN::exportPGN(*added).ends_with(" *")) << PGN::exportPGN(*added);
    auto takenBack = PGN::importFirstPGN(decided);
    takenBack->takeBackMove();
    EXPECT_NE(PGN::exportPGN(*takenBack).find("[Result \"*\"]"), std::string::npos);

    test::TempDir dir;
    const auto file = dir.path() / "decided.pgn";
    std::ofstream(file) << decided;
    const auto limited = PGN::importPGN(file, 2);
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_TRUE(PGN::exportPGN(*limited[0]).ends_with(" *"));
}

TEST(PgnReaderTest, TimeControlAndTerminationReadBackAndTheTerminationGoesWithTheResult) {
    auto record = recordOf("A", "B", {"e4", "e5"});
    record->setTimeControl("300+3");
    record->getGame().setRecordedResult("0-1");
    record->getGame().setTermination("time forfeit");
    const std::string pgn = PGN::exportPGN(*record);
    EXPECT_NE(pgn.find("[Result \"0-1\"]\n[TimeControl \"300+3\"]\n[Termination \"time "
                       "forfeit\"]\n"),
              std::string::npos)
        << pgn;
    const auto read = PGN::importFirstPGN(pgn);
    EXPECT_EQ(read->getTimeControl(), "300+3");
    EXPECT_EQ(PGN::exportPGN(*read), pgn);
    EXPECT_EQ(read->copyGame()->getTimeControl(), "300+3");
    read->takeBackMove();
    const std::string reopened = PGN::exportPGN(*read);
    EXPECT_EQ(reopened.find("Termination"), std::string::npos) << reopened;
    EXPECT_NE(reopened.find("[TimeControl \"300+3\"]"), std::string::npos);
    // An untimed game says nothing of time.
    EXPECT_EQ(PGN::exportPGN(*recordOf("A", "B", {"d4"})).find("TimeControl"), std::string::npos);
}

TEST(PgnReaderTest, HalfMoveLimitAppliesToEveryGame) {
    const auto all = PGN::importPGN(test::fixturePath("pgn_real_world.pgn"));
    const auto limited = PGN::importPGN(test::fixturePath("pgn_real_world.pgn"), 10);
    ASSERT_EQ(limited.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> prefix = sanMovesOf(all[i]->getGame());
        prefix.resize(std::min<std::size_t>(prefix.size(), 10));
        EXPECT_EQ(sanMovesOf(limited[i]->getGame()), prefix);
        EXPECT_EQ(limited[i]->getPlayerWhite().getPlayerName(),
                  all[i]->getPlayerWhite().getPlayerName());
    }
}

// Notations of other programs, each in a small game: the moves every text must give.
TEST(PgnReaderTest, ReadsTheNotationsOfOtherPrograms) {
    const std::string epFen = "[FEN \"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 30\"]\n\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"numbers glued to moves", "1.e4 e5 2.Nf3 *", {"e4", "e5", "Nf3"}},
        {"a space after numbers", "1. e4 e5 2. Nf3 *", {"e4", "e5", "Nf3"}},
        {"black move numbers", "1. e4 1... e5 2. Nf3 2...Nc6 *", {"e4", "e5", "Nf3", "Nc6"}},
        {"numbers without dots and lone dots", "1 e4 ... e5 2 Nf3 *", {"e4", "e5", "Nf3"}},
        {"comments glued to moves", "1.e4{best}e5{;(}2.Nf3 *", {"e4", "e5", "Nf3"}},
        {"tag-like line inside a comment", "1.e4 {\n[Event \"not a tag\"]\n} e5 *", {"e4", "e5"}},
        {"semicolon comment", "1.e4 ; e5 is not read\n1...c5 *", {"e4", "c5"}},
        {"escape line", "1.e4\n% 1...e5 is not read\nc5 *", {"e4", "c5"}},
        {"glyphs and suffixes",
         "1.e4! $1 e5?? $4 2.Nf3!? $5 Nc6?! 3.Bb5!! $3 a6? *",
         {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}},
        {"assessment symbols", "1.e4 e5 += 2.Nf3 +/- Nc6 -+ *", {"e4", "e5", "Nf3", "Nc6"}},
        {"nested variations across lines",
         "1.e4 (1.d4 d5 (1...Nf6 2.c4\n(2.Nf3)) 2.c4) e5 (1...c5) 2.Nf3 *",
         {"e4", "e5", "Nf3"}},
        {"castling with zeros",
         "1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.0-0 Nf6 5.d3 0-0 *",
         {"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "O-O", "Nf6", "d3", "O-O"}},
        {"promotion without equals sign",
         "[FEN \"8/4P3/8/8/8/k7/8/K7 w - - 0 1\"]\n\n1.e8Q Kb3 2.Qb5+ *",
         {"e8=Q", "Kb3", "Qb5+"}},
        {"en passant suffix", epFen + "30.exd6 e.p. Kd7 31.Kd2 *", {"exd6", "Kd7", "Kd2"}},
        {"en passant suffix glued", epFen + "30.exd6e.p. Kd8 *", {"exd6", "Kd8"}},
        {"FEN without counters", "[FEN \"4k3/8/8/8/8/8/8/R3K3 w Q -\"]\n\n1.O-O-O *", {"O-O-O"}},
        {"carriage returns and byte order mark",
         "\xEF\xBB\xBF[White \"A\"]\r\n\r\n1.e4 e5\r\n2.Nf3 *\r\n",
         {"e4", "e5", "Nf3"}},
        {"no result", "[White \"A\"]\n\n1.e4 e5", {"e4", "e5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto games = PGN::importPGN(c.text);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(sanMovesOf(games[0]->getGame()), c.moves);
    }
}

// Where one game ends and the next begins: the players and moves of every game read.
TEST(PgnReaderTest, GameBoundaries) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> games;  // "White-Black: moves"
    };
    const Case cases[] = {
        {"empty line after each game",
         "[White \"A\"]\n[Black \"B\"]\n\n1.e4 e5\n\n[White \"C\"]\n\n1.d4\n",
         {"A-B: e4 e5", "C-Undef Black: d4"}},
        {"next tag line right after the movetext",
         "[White \"A\"]\n\n1.e4 e5 1-0\n[White \"C\"]\n\n1.d4 *",
         {"A-Undef Black: e4 e5", "C-Undef Black: d4"}},
        {"next tag line right after movetext without result",
         "[White \"A\"]\n\n1.e4 e5\n[White \"C\"]\n1.d4",
         {"A-Undef Black: e4 e5", "C-Undef Black: d4"}},
        {"several tags on one line, no empty line before the moves",
         "[White \"A\"] [Black \"B\"]\n1.e4 *",
         {"A-B: e4"}},
        {"empty lines between tags", "[White \"A\"]\n\n[Black \"B\"]\n\n1.e4 *", {"A-B: e4"}},
        {"games without tags",
         "1.e4 e5 *\n1.d4 0-1\n",
         {"Undef White-Undef Black: e4 e5", "Undef White-Undef Black: d4"}},
        {"a game without moves",
         "[White \"A\"]\n\n*\n\n[White \"C\"]\n\n1.c4 *",
         {"A-Undef Black: ", "C-Undef Black: c4"}},
        {"a comment before the first move and an empty line after it",
         "[White \"A\"]\n\n{Intro}\n\n1.e4 *",
         {"A-Undef Black: e4"}},
        {"tags never closed at the end",
         "[White \"A\"]\n\n1.e4 *\n[White \"C\"]",
         {"A-Undef Black: e4"}},
        {"no game at all", "\n\n{only a comment}\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> read;
        for (const auto& game : PGN::importPGN(c.text)) {
            std::string moves;
            for (const std::string& san : sanMovesOf(game->getGame())) {
                moves += (moves.empty() ? "" : " ") + san;
            }
            read.push_back(game->getPlayerWhite().getPlayerName() + "-" +
                           game->getPlayerBlack().getPlayerName() + ": " + moves);
        }
        EXPECT_EQ(read, c.games);
    }
}

// A move that cannot be played ends the import with the game model's error and no games, even
// after complete games before it.
TEST(PgnReaderTest, UnplayableMoveEndsTheImport) {
    const std::string good = "[White \"A\"]\n\n1.e4 e5 *\n\n";
    struct Case {
        const char* name;
        std::string text;
        bool illegal;  // GameIllegalMoveException rather than another error of the model
    };
    const Case cases[] = {
        {"king walks into check", "1.e4 e5 2.Ke3 *", true},
        {"no piece can go there", "1.e4 Qxh7 *", true},
        {"two knights can go there", "1.Nf3 e5 2.d3 d5 3.Nd2 *", true},
        {"bad move in the second game", good + "[White \"B\"]\n\n1.e4 e5 2.Bb5 Nf6 3.Bxe8 *", true},
        {"castling not allowed", good + "1.e4 e5 2.O-O *", false},
        {"unknown piece letter", "1.e4 e5 2.Xf3 *", false},
        {"unreadable text", "1.e4 e5 2.f *", false},
        {"position without kings", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1.e4 *", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.illegal) {
            EXPECT_THROW(PGN::importPGN(c.text), GameIllegalMoveException);
        } else {
            EXPECT_ANY_THROW(PGN::importPGN(c.text));
        }
    }
}

// The message names the move as the game's reader sees it: its number, the dots of a black
// move, and the game once there is more than one; never the model's internal wording.
TEST(PgnReaderTest, AnUnplayableMoveIsNamedWithItsNumber) {
    const std::string good = "[White \"A\"]\n\n1.e4 e5 *\n\n";
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // the start of the message
    };
    const Case cases[] = {
        {"white move", "1.e4 e5 2.Ke3 *", "Move 2.Ke3 is illegal"},
        {"black move", "1.e4 e5 2.d4 Ke7 3.dxe5 Ke6 4.Nf3 Kxe5 *", "Move 4...Kxe5 is illegal"},
        {"ambiguous move", "1.Nf3 e5 2.d3 d5 3.Nd2 *", "Move 3.Nd2 is illegal"},
        {"game started from a position",
         "[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 40\"]\n\n40... Kd7 41.Ke2 Zd6 *",
         "Move 41...Zd6 cannot be read: "},
        {"second game", good + "[White \"B\"]\n\n1.e4 e5 2.Bb5 Nf6 3.Bxe8 *",
         "Game 2, move 3.Bxe8 is illegal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            PGN::importPGN(c.text);
            ADD_FAILURE() << "imported";
        } catch (const KestrionException& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
            EXPECT_EQ(std::string(e.what()).find("oldmove"), std::string::npos) << e.what();
        }
    }
}

// Keeps the messages of the records published while it is attached.
class MessageCapture : public LogHandler {
public:
    MessageCapture() : LogHandler(std::make_unique<VelLoggingConsoleFormatter>(), LogLevel::ALL) {}
    std::vector<std::string> messages;

protected:
    void write(std::string_view text) override { messages.emplace_back(text); }
};

TEST(PgnReaderTest, DetailedLogShowsRecordAfterEveryMove) {
    auto capture = std::make_shared<MessageCapture>();
    Logging::reset();
    Logging::setLevel(LogLevel::FINE);
    Logging::addHandler(capture);
    const auto games = PGN::importPGN("[White \"A\"]\n\n1.e4 e5 *");
    Logging::reset();
    Logging::setLevel(LogLevel::INFO);

    ASSERT_EQ(games.size(), 1u);
    const std::string fen = test::gameAfter({"e4", "e5"}).getFEN();
    const auto has = [&](const std::string& part) {
        return std::any_of(capture->messages.begin(), capture->messages.end(),
                           [&](const std::string& m) { return m.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("PGN: \n[Site \"?\"]"));
    EXPECT_TRUE(has("[White \"A\"]"));
    EXPECT_TRUE(has("1.e4 e5 *"));
    EXPECT_TRUE(has("FEN: " + fen));
}

TEST(PgnReaderTest, FirstGameOfTextOrFile) {
    const std::string text = "[White \"A\"]\n\n1.e4 *\n\n[White \"B\"]\n\n1.d4 *";
    EXPECT_EQ(PGN::importFirstPGN(text)->getPlayerWhite().getPlayerName(), "A");
    EXPECT_EQ(PGN::importFirstPGN(test::fixturePath("pgn_real_world.pgn"))
                  ->getPlayerWhite()
                  .getPlayerName(),
              "Legall de Kermeur");
    for (const char* incomplete : {"", "[White \"A\"]\n[Black \"B\"]\n", "{comment}"}) {
        SCOPED_TRACE(incomplete);
        EXPECT_THROW(PGN::importFirstPGN(incomplete), PGNException);
    }
}

TEST(PgnReaderTest, FileFailures) {
    test::TempDir dir;
    const auto missing = dir.path() / "missing.pgn";
    try {
        PGN::importPGN(missing);
        ADD_FAILURE() << "no error";
    } catch (const PGNException& e) {
        EXPECT_EQ(std::string(e.what()), "File not found: " + missing.string());
    }
    EXPECT_THROW(PGN::importFirstPGN(missing), PGNException);
    try {
        PGN::importPGN(dir.path());
        ADD_FAILURE() << "no error";
    } catch (const PGNException& e) {
        EXPECT_STREQ(e.what(), "IO Error");
        EXPECT_TRUE(e.getCause());
    }
}

}  // namespace
}  // namespace kestrion
