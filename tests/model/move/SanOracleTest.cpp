// Our SAN against an independent implementation: tests/fixtures/san_positions.txt holds
// positions from random games with every legal move as chess.js writes it (regenerate with
// tools/san-fixture). Every move must get the same text, and reading that text back must find
// the same move.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "model/GameTestSupport.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

TEST(SanOracleTest, AgreesWithChessJsOnEveryMove) {
    std::ifstream in(test::fixturePath("san_positions.txt"));
    ASSERT_TRUE(in) << "missing fixture";
    int positions = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        const std::string fen = line.substr(0, tab);
        SCOPED_TRACE(fen);
        std::map<std::string, std::string> expected;  // coordinates -> SAN
        std::istringstream moves(line.substr(tab + 1));
        for (std::string pair; moves >> pair;) {
            const std::size_t colon = pair.find(':');
            expected[pair.substr(0, colon)] = pair.substr(colon + 1);
        }

        const Game game(fen);
        const std::vector<Move> legal = game.getCurrentLegalMoves();
        std::map<std::string, std::string> ours;
        for (const Move& move : legal) {
            const std::string coords =
                MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion());
            ours[coords] = move.getSanDescription();
            const Move& read = MoveTools::findMoveBySan(legal, move.getSanDescription());
            EXPECT_EQ(
                MoveTools::getCoordinateText(read.getFrom(), read.getTo(), read.getPromotion()),
                coords);
        }
        EXPECT_EQ(ours, expected);
        ++positions;
    }
    EXPECT_GT(positions, 300);
}

}  // namespace
}  // namespace kestrion
