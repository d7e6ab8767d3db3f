#include <gtest/gtest.h>

#include "framework/KestrionException.h"
#include "framework/logging/LogHandler.h"
#include "framework/logging/Logging.h"
#include "model/ChessTools.h"
#include "model/GameTestSupport.h"
#include "model/game/Game.h"
#include "model/game/GameException.h"
#include "model/game/GameTools.h"
#include "model/move/MoveException.h"
#include "model/move/MoveTools.h"
#include "model/pgn/PGN.h"

namespace kestrion {
namespace {

using test::gameAfter;

// Plays SAN moves on a game begun from a FEN.
Game fenGameAfter(const std::string& fen, const std::vector<std::string>& moves) {
    Game game(fen);
    for (const std::string& san : moves) game.enterMove(san);
    return game;
}

TEST(GameTest, NewGameMovesTakeBackAndFen) {
    Game game(Board(), COLOR_WHITE);
    EXPECT_EQ(game.getCurrentGameState().getState(), GameState::STATE_GAME_OPEN);
    EXPECT_EQ(game.getCurrentLegalMoves().size(), 20u);
    EXPECT_EQ(game.getMoveCount(), 0);
    EXPECT_EQ(game.getFEN(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    game.takeBackMove();
    EXPECT_EQ(game.getHistoryBoards().size(), 1u);
    EXPECT_THROW(game.getLastMove(), GameException);

    game.enterMove(MoveInput("E2", "e4"));
    EXPECT_EQ(game.getFEN(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    game.enterMove("e5");
    EXPECT_EQ(game.getFEN(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");
    game.enterMove("Nf3");
    EXPECT_EQ(game.getFEN(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(game.getPlayedPGN(), "1.e4 e5 2.Nf3");
    EXPECT_EQ(PGN::exportPGNMovesLine(game, 2), "1.e4 e5");
    EXPECT_THROW(game.enterMove(MoveInput("e1", "e3")), GameIllegalMoveException);
    game.takeBackMove();
    game.takeBackMove();
    EXPECT_EQ(game.getCurrentColorToMove(), COLOR_BLACK);
    EXPECT_EQ(game.getPlayedPGN(), "1.e4");
}

// Keeps each record as "logger|message".
class NamedRecords : public LogHandler {
    struct NameAndMessage : VelLoggingFormatter {
        std::string format(const LogRecord& record) const override {
            return record.loggerName + "|" + record.message;
        }
    };

public:
    NamedRecords() : LogHandler(std::make_unique<NameAndMessage>(), LogLevel::ALL) {}
    std::vector<std::string> records;

protected:
    void write(std::string_view text) override { records.emplace_back(text); }
};

// The detailed records of a game, under the game's own logger, and none above FINE.
TEST(GameTest, DetailedLogFollowsTheGameUnderItsOwnLogger) {
    const std::string game = "tarnwell.kestrion.game.game.Game|";
    for (LogLevel level : {LogLevel::FINE, LogLevel::INFO}) {
        SCOPED_TRACE(getLogLevelName(level));
        auto capture = std::make_shared<NamedRecords>();
        Logging::reset();
        Logging::setLevel(level);
        Logging::addHandler(capture);
        Game played(Board(), COLOR_WHITE);
        played.enterMove("e4");
        const std::vector<Move> legal = played.getCurrentLegalMoves();
        Logging::reset();
        Logging::setLevel(LogLevel::INFO);

        const std::vector<Move> startMoves = Game(Board(), COLOR_WHITE).getCurrentLegalMoves();
        // Entering a SAN move looks it up among the legal moves, which logs them.
        const std::vector<std::string> expected = {
            game + "Initial chessboard:" + ChessTools::dumpBoard(Board()),
            game + "Legal moves found for current position: " + MoveTools::getMovesDump(startMoves),
            game + "Added move to game: " + MoveTools::getMoveDump(played.getLastMove()),
            game + "Current chess board:" + ChessTools::dumpBoard(played.getCurrentBoard()),
            game + "Current chess board (fen):" + played.getFEN(),
            game + "Legal moves found for current position: " + MoveTools::getMovesDump(legal),
        };
        std::vector<std::string> gameRecords;
        for (const std::string& record : capture->records) {
            if (record.starts_with(game)) gameRecords.push_back(record);
        }
        if (level == LogLevel::FINE) {
            EXPECT_EQ(gameRecords, expected);
        } else {
            EXPECT_EQ(gameRecords, std::vector<std::string>{});
        }
    }
}

TEST(GameTest, PromotionNeedsItsPiece) {
    Game game("2k5/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(game.isPromotionMove(MoveInput("e7", "E8")));
    EXPECT_THROW(game.enterMove(MoveInput("e7", "e8")), GameIllegalMoveException);
    game.enterMove(MoveInput("e7", "e8", PIECE_QUEEN));
    EXPECT_EQ(game.getLastMove().getSanDescription(), "e8=Q+");
}

TEST(GameTest, FenRefusals) {
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",
                            "8/8/8/8/8/8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",
                            // en-passant squares no pawn can have just skipped
                            "4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1",     // no pawn on e5
                            "4k3/8/8/3PP3/8/8/8/4K3 w - e6 0 1",    // a white pawn on e5
                            "4k3/4p3/8/3Pp3/8/8/8/4K3 w - e6 0 1",  // e7 still occupied
                            "4k3/8/8/3Pp3/8/8/8/4K3 w - e3 0 1",    // wrong rank for the mover
                            "4k3/8/8/8/3pP3/8/8/4K3 b - e6 0 1"}) {
        SCOPED_TRACE(fen);
        EXPECT_THROW(Game{std::string(fen)}, KestrionException);
    }
    EXPECT_EQ(Game(std::string("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1")).getCurrentLegalMoves().size(),
              7u);  // five king moves, d6 and dxe6
    const Game black("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR W KQkq e3 0 1");
    EXPECT_EQ(black.getCurrentColorToMove(), COLOR_BLACK);  // only "w" means White
}

// A FEN without its counters, as many programs and web pages give it, starts a fresh count:
// no half-moves towards the fifty-move rule, move 1.
TEST(GameTest, FenWithoutCountersGetsZeroAndOne) {
    struct Case {
        const char* fen;
        const char* complete;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/4P3/8/8/R3K2R b KQkq e3", "r3k2r/8/8/8/4P3/8/8/R3K2R b KQkq e3 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - -  7", "4k3/8/8/8/8/8/8/4K3 w - - 7 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 7 30", "4k3/8/8/8/8/8/8/4K3 w - - 7 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const Game game{std::string(c.fen)};
        EXPECT_EQ(game.getFEN(), c.complete);
        EXPECT_EQ(game.getInitialFEN(), c.complete);
    }
    // After a move the counters go on from the ones supplied.
    Game game{std::string("r3k2r/8/8/8/8/8/8/R3K2R b KQkq -")};
    game.enterMove("Kf7");
    EXPECT_EQ(game.getFEN(), "r6r/5k2/8/8/8/8/8/R3K2R w KQ - 1 2");
}

// A FEN read from a PGN tag or typed into a dialog is refused with the game model's own
// errors, whatever field is malformed.
TEST(GameTest, MalformedEnPassantFieldOrCounterIsTheGamesError) {
    for (const char* fen :
         {"4k3/8/8/3Pp3/8/8/8/4K3 w - 0 0 1", "4k3/8/8/3Pp3/8/8/8/4K3 w - e 0 1",
          // Square names and piece letters that the small lookups refuse.
          "4k3/8/8/8/8/8/4P3/4K3 w - z3 0 1", "4k3/8/8/8/8/8/4X3/4K3 w - - 0 1",

          // Move counters whose plies would overflow.
          "4k3/8/8/8/8/8/8/4K3 w - - 0 1444444244", "4k3/8/8/8/8/8/8/4K3 b - - 2147483647 1"}) {
        SCOPED_TRACE(fen);
        try {
            Game{std::string(fen)};
            ADD_FAILURE() << "accepted";
        } catch (const KestrionException& e) {
            // The message quotes what it refused: the FEN or the field at fault.
            const std::string message = e.what();
            const std::size_t open = message.find('"');
            const std::size_t close = message.find('"', open + 1);
            ASSERT_NE(close, std::string::npos) << message;
            const std::string quoted = message.substr(open + 1, close - open - 1);
            EXPECT_NE(std::string(fen).find(quoted), std::string::npos) << message;
        }
    }
}

// A move text the lookups cannot read is the game's move error, quoting the text.
TEST(GameTest, UnreadableMoveTextIsTheMovesError) {
    Game game(Board(), COLOR_WHITE);
    for (const char* san : {"Zf3", "Nz3", "e9", "Qxh", "O-O-O-O", ""}) {
        SCOPED_TRACE(san);
        try {
            game.enterMove(std::string(san));
            ADD_FAILURE() << "accepted";
        } catch (const KestrionException& e) {
            EXPECT_TRUE(dynamic_cast<const GameException*>(&e) != nullptr ||
                        dynamic_cast<const MoveException*>(&e) != nullptr)
                << e.what();
        }
    }
    EXPECT_TRUE(game.getHistoryMoves().empty());
}

TEST(GameStateTest, EndsOfGame) {
    struct Case {
        const char* name;
        Game game;
        int state;
        const char* result;
    };
    const std::vector<std::string> shuffle = {"Nf3", "Nf6", "Ng1", "Ng8",
                                              "Nf3", "Nf6", "Ng1", "Ng8"};
    std::vector<std::string> fifty;
    for (int i = 0; i < 25; ++i) {
        for (const char* san : {"Ra2", "Kf8", "Ra1", "Ke8"}) fifty.push_back(san);
    }
    std::vector<Case> cases;
    cases.push_back({"fool's mate", gameAfter({"f3", "e5", "g4", "Qh4#"}), 11, "0-1"});
    cases.push_back({"scholar's mate", gameAfter({"e4", "e5", "Bc4", "Nc6", "Qh5", "Nf6", "Qxf7#"}),
                     10, "1-0"});
    cases.push_back(
        {"stalemate", fenGameAfter("7k/8/8/6Q1/8/8/8/6K1 w - - 0 1", {"Qg6"}), 20, "1/2-1/2"});
    cases.push_back({"threefold", gameAfter(shuffle), 22, "1/2-1/2"});
    cases.push_back({"king and bishop", fenGameAfter("4k3/8/8/8/8/8/3r4/4KB2 w - - 0 1", {"Kxd2"}),
                     21, "1/2-1/2"});
    cases.push_back({"bishops on both colours", Game("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1"), 0, "*"});
    cases.push_back(
        {"same-coloured bishops", Game("2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1"), 21, "1/2-1/2"});
    cases.push_back(
        {"fifty moves", fenGameAfter("4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", fifty), 23, "1/2-1/2"});
    cases.push_back({"fifty from the FEN clock",
                     fenGameAfter("4k3/8/8/8/8/8/4P3/R3K3 w - - 98 60", {"Ra2", "Kf8"}), 23,
                     "1/2-1/2"});
    cases.push_back({"pawn move resets",
                     fenGameAfter("4k3/8/8/8/8/8/4P3/R3K3 w - - 98 60", {"e3", "Kf8"}), 0, "*"});
    cases.push_back({"check", gameAfter({"e4", "f5", "Qh5+"}), 1, "*"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameState state = c.game.getCurrentGameState();
        EXPECT_EQ(state.getState(), c.state);
        EXPECT_EQ(PGN::getPGNState(state), c.result);
    }
}

TEST(GameStateTest, RepetitionNeedsSameRightsAndRealEnPassant) {
    // The kings walk out and back: the pieces stand as after 1.e4 e5 again, but the castling
    // rights are gone, so that first position does not count as an occurrence.
    std::vector<std::string> walk = {"e4", "e5"};
    for (int i = 0; i < 2; ++i) walk.insert(walk.end(), {"Ke2", "Ke7", "Ke1", "Ke8"});
    EXPECT_EQ(gameAfter(walk).getCurrentGameState().getState(), GameState::STATE_GAME_OPEN);
    walk.insert(walk.end(), {"Ke2", "Ke7", "Ke1", "Ke8"});
    EXPECT_EQ(gameAfter(walk).getCurrentGameState().getState(),
              GameState::STATE_REMIS_BY_THREEDOUBLE);
    // After 1.e4 the en-passant square cannot be used, so it makes no difference.
    const Game afterE4 = gameAfter({"e4", "Nf6", "Nf3", "Ng8", "Ng1", "Nf6", "Nf3", "Ng8", "Ng1"});
    EXPECT_EQ(afterE4.getCurrentGameState().getState(), GameState::STATE_REMIS_BY_THREEDOUBLE);
    EXPECT_FALSE(GameTools::isMaterialRemis(Board()));
}

TEST(GameToolsTest, WhetherASideCanStillMateDecidesAFlagFall) {
    struct Case {
        const char* fen;
        bool whiteCanMate;
        bool blackCanMate;
    };
    const Case cases[] = {
        {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", false, false},
        {"8/8/4k3/8/8/3K4/4P3/8 w - - 0 1", true, false},
        {"8/8/4k3/8/8/3KN3/8/8 w - - 0 1", false, false},
        {"8/8/4k3/8/8/3KB3/8/8 w - - 0 1", false, false},
        // One minor piece mates only with the other side's men blocking its king.
        {"8/8/4k3/4p3/8/3KN3/8/8 w - - 0 1", true, true},
        {"8/8/4k3/8/8/3KB3/8/7q w - - 0 1", true, true},
        {"8/8/4k3/8/8/3KNN2/8/8 w - - 0 1", true, false},
        // Bishops on squares of one colour only cannot mate; of both colours they can.
        {"8/8/4k3/8/8/2BKB3/8/8 w - - 0 1", false, false},
        {"8/8/4k3/8/8/2BK1B2/8/8 w - - 0 1", true, false},
        {"8/8/4kb2/8/8/2BK4/8/8 w - - 0 1", false, false},
        {"8/8/4k1b1/8/8/2BK4/8/8 w - - 0 1", true, true},
        {"8/8/4k1n1/8/8/2BK4/8/8 w - - 0 1", true, true},
        {"8/8/4k3/8/8/3K4/8/7r w - - 0 1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const Game game{std::string(c.fen)};
        EXPECT_EQ(GameTools::canMate(game.getCurrentBoard(), COLOR_WHITE), c.whiteCanMate);
        EXPECT_EQ(GameTools::canMate(game.getCurrentBoard(), COLOR_BLACK), c.blackCanMate);
    }
}

}  // namespace
}  // namespace kestrion
