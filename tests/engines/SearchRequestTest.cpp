// The search request: a game's position as its start FEN and its moves, played out again on
// the model exactly as it was, and the clock of the side to move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/EngineException.h"
#include "engines/SearchRequest.h"
#include "model/game/Game.h"

namespace kestrion {
namespace {

// Castling, an en passant capture, a promotion and a set-up start with its counters: the
// request's game is the game, position and history.
TEST(SearchRequestTest, AGamesPositionPlaysOutAsTheGame) {
    struct Case {
        const char* name;
        const char* fen;
        std::vector<std::string> moves;
        std::vector<std::string> expected;  // the request's moves
    };
    const Case cases[] = {
        {"castling and en passant",
         SearchRequest::START_FEN,
         {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6", "e7d6", "g1f3", "f8e7", "f1d3", "e8g8", "e1g1"},
         {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6", "e7d6", "g1f3", "f8e7", "f1d3", "e8g8", "e1g1"}},
        {"a promotion from a set-up position",
         "8/P6k/8/8/8/8/6K1/8 w - - 12 40",
         {"a7a8q", "h7g6"},
         {"a7a8q", "h7g6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game{std::string(c.fen)};
        for (const std::string& move : c.moves) {
            game.enterMove(MoveInput(move.substr(0, 2), move.substr(2, 2),
                                     move.size() == 5 ? PIECE_QUEEN : 0));
        }
        SearchRequest request;
        request.setPosition(game);
        EXPECT_EQ(request.startFen, game.getInitialFEN());
        EXPECT_EQ(request.moves, c.expected);
        const Game replayed = request.replay();
        EXPECT_EQ(replayed.getFEN(), game.getFEN());
        EXPECT_EQ(replayed.getInitialFEN(), game.getInitialFEN());
        ASSERT_EQ(replayed.getHistoryBoards().size(), game.getHistoryBoards().size());
        for (std::size_t i = 0; i < game.getHistoryBoards().size(); ++i) {
            EXPECT_EQ(replayed.getHistoryBoards()[i].getFENPosition(),
                      game.getHistoryBoards()[i].getFENPosition());
        }
    }
}

TEST(SearchRequestTest, TheClockOfTheSideToMove) {
    const SearchRequest::Clock clock{.whiteMillis = 1000, .blackIncrementMillis = 20};
    EXPECT_EQ(clock.getRemainingMillis(COLOR_WHITE), 1000);
    EXPECT_FALSE(clock.getRemainingMillis(COLOR_BLACK).has_value());
    EXPECT_EQ(clock.getIncrementMillis(COLOR_BLACK), 20);
    EXPECT_TRUE(clock.isTimed(COLOR_WHITE));
    EXPECT_FALSE(clock.isTimed(COLOR_BLACK));
    EXPECT_TRUE(SearchRequest::Clock{.moveTimeMillis = 5}.isTimed(COLOR_BLACK));
    EXPECT_FALSE(SearchRequest{}.clock.isTimed(COLOR_WHITE));
    EXPECT_TRUE(SearchRequest{}.getSettings());
}

}  // namespace
}  // namespace kestrion
