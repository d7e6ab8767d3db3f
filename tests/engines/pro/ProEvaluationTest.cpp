// The second engine's evaluation: colour symmetry, and the terms pointing the right way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engines/pro/ProEvaluation.h"

namespace kestrion {
namespace {

// The position with the board turned round and the colours swapped.
std::string mirrored(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, enPassant;
    in >> placement >> side >> castling >> enPassant;
    std::vector<std::string> ranks;
    std::stringstream ranksIn(placement);
    for (std::string rank; std::getline(ranksIn, rank, '/');) ranks.push_back(rank);
    std::reverse(ranks.begin(), ranks.end());
    std::string flipped;
    for (const std::string& rank : ranks) {
        if (!flipped.empty()) flipped += '/';
        for (char c : rank) {
            flipped += std::isupper(static_cast<unsigned char>(c))
                           ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                           : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    std::string rights;
    for (char c : castling) {
        rights += c == '-' ? c
                  : std::isupper(static_cast<unsigned char>(c))
                      ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                      : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return flipped + (side == "w" ? " b " : " w ") + rights + " -";
}

int evaluate(const std::string& fen) {
    return ProEvaluation::evaluate(pro::Position::fromFen(fen));
}

TEST(ProEvaluationTest, ColoursSwappedGiveTheSameScore) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "2kr1bnr/pbpq4/2n1pp2/3p3p/3P1P1B/2N2N1Q/PPP3PP/2KR1B1R w - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        EXPECT_EQ(evaluate(fen), evaluate(mirrored(fen)));
    }
    // The start position is even but for the move.
    EXPECT_EQ(evaluate(fens[0]), ProEvaluation::WEIGHTS[ProEvaluation::TEMPO].middlegame);
}

// The search's sum (with the pawn structure's part computed or taken from the cache) and the
// fit's counts times the weights are one evaluation.
TEST(ProEvaluationTest, ScoreEqualsTheCountsTimesTheWeights) {
    auto cache = std::make_unique<ProEvaluation::PawnCache>();
    for (const char* fen : {
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R b KQ - 1 8",
             "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1",
             // As much material for one side as a game can have: the search keeps both sums
             // in one word, which must hold them.
             "kn6/nn6/8/8/8/8/QRRBBNNK/QQQQQQQQ w - - 0 1",
             "qqqqqqqq/qrrbbnnk/8/8/8/8/NN6/KN6 b - - 0 1",
         }) {
        SCOPED_TRACE(fen);
        const pro::Position position = pro::Position::fromFen(fen);
        int phase = 0;
        const ProEvaluation::Features features = ProEvaluation::getFeatures(position, phase);
        const int white = ProEvaluation::combine(features, phase, ProEvaluation::WEIGHTS);
        const int expected = position.sideToMove() == pro::WHITE ? white : -white;
        EXPECT_EQ(ProEvaluation::evaluate(position), expected);
        EXPECT_EQ(ProEvaluation::evaluate(position, *cache), expected) << "filling the cache";
        EXPECT_EQ(ProEvaluation::evaluate(position, *cache), expected) << "from the cache";
    }
    // Another position with the same pawns takes their part from the cache.
    const pro::Position moved = pro::Position::fromFen("8/2p5/3p4/KP5r/1R3pk1/8/4P1P1/8 w - - 0 1");
    EXPECT_EQ(ProEvaluation::evaluate(moved, *cache), ProEvaluation::evaluate(moved));
}

// Each pair differs in one thing that should be better for White in the first position.
TEST(ProEvaluationTest, TermsFavourTheBetterPosition) {
    struct Case {
        const char* name;
        const char* better;
        const char* worse;
    };
    const Case cases[] = {
        // The kings far from the pawn's way, so that only its rank differs.
        {"passed pawn further up", "k7/8/3P4/8/8/8/8/7K w - - 0 1",
         "k7/8/8/8/8/3P4/8/7K w - - 0 1"},
        {"pawns side by side, not doubled", "4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1",
         "4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1"},
        {"bishop pair", "4k3/8/8/8/8/8/8/2BBK3 w - - 0 1", "4k3/8/8/8/8/8/8/2NBK3 w - - 0 1"},
        {"rook on the open file", "4k3/pp6/8/8/8/8/PP6/3RK3 w - - 0 1",
         "4k3/pp6/8/8/8/8/PP6/R3K3 w - - 0 1"},
        {"castled king behind its pawns", "r3k3/pppq4/8/8/8/8/5PPP/3Q1RK1 w - - 0 1",
         "r3k3/pppq4/8/8/8/8/5PPP/3QKR2 w - - 0 1"},
        {"knight in the centre", "4k3/8/8/4N3/8/8/8/4K3 w - - 0 1",
         "4k3/8/8/8/8/8/8/N3K3 w - - 0 1"},
        {"own king beside the passed pawn, the enemy's far", "2K5/8/3P4/8/8/8/8/5k2 w - - 0 1",
         "2k5/8/3P4/8/8/8/8/5K2 w - - 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(evaluate(c.better), evaluate(c.worse));
    }
}

// The pawn-structure counts, White's less Black's. First: a2 is isolated and nothing stops it
// (passed); h2 and g7 are isolated and each holds the other. Then: b2 behind b3 is doubled,
// and only the front pawn counts as passed.
TEST(ProEvaluationTest, PawnStructureCounts) {
    const pro::Position position = pro::Position::fromFen("4k3/6p1/8/8/8/8/P6P/4K3 w - - 0 1");
    int phase = -1;
    const ProEvaluation::Features features = ProEvaluation::getFeatures(position, phase);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(features[ProEvaluation::PAWN], 1);
    EXPECT_EQ(features[ProEvaluation::PASSED_PAWN], 1);
    EXPECT_EQ(features[ProEvaluation::ISOLATED_PAWN], 1);
    EXPECT_EQ(features[ProEvaluation::DOUBLED_PAWN], 0);

    const pro::Position doubled = pro::Position::fromFen("4k3/8/8/8/8/1P6/1P6/4K3 w - - 0 1");
    const ProEvaluation::Features counts = ProEvaluation::getFeatures(doubled, phase);
    EXPECT_EQ(counts[ProEvaluation::DOUBLED_PAWN], 1);
    EXPECT_EQ(counts[ProEvaluation::PASSED_PAWN], 1);
}

// The tables count a piece in the entry of its type and square as its own side sees it, so
// that White's knight on e4 and Black's on e5 cancel; and in the entry of its mobility.
TEST(ProEvaluationTest, TablesCountEachPieceInItsOwnEntry) {
    using E = ProEvaluation;
    const auto entry = [](const char* name) {
        for (int i = 0; i < E::FEATURE_COUNT; ++i) {
            if (E::getFeatureName(i) == name) return i;
        }
        ADD_FAILURE() << "no term " << name;
        return 0;
    };
    int phase = 0;
    const E::Features balanced =
        E::getFeatures(pro::Position::fromFen("4k3/8/8/4n3/4N3/8/8/4K3 w - - 0 1"), phase);
    EXPECT_EQ(balanced[entry("PIECE_SQUARE_KNIGHT_E4")], 0);
    EXPECT_EQ(balanced[E::KNIGHT], 0);

    const E::Features lone =
        E::getFeatures(pro::Position::fromFen("k7/8/8/8/8/8/8/N3K3 b - - 0 1"), phase);
    EXPECT_EQ(lone[entry("PIECE_SQUARE_KNIGHT_A1")], 1);
    EXPECT_EQ(lone[entry("KNIGHT_MOBILITY_2")], 1);
    EXPECT_EQ(lone[entry("PIECE_SQUARE_KING_E1")], 1);
    EXPECT_EQ(lone[entry("PIECE_SQUARE_KING_A1")], -1) << "Black's king on its own a1";
    EXPECT_EQ(lone[E::TEMPO], -1);

    // The weight file and the fit go by these names: each term has its own.
    std::set<std::string> names;
    for (int i = 0; i < E::FEATURE_COUNT; ++i) {
        EXPECT_FALSE(E::getFeatureName(i).empty()) << i;
        EXPECT_TRUE(names.insert(E::getFeatureName(i)).second) << E::getFeatureName(i);
    }
    EXPECT_EQ(E::getFeatureName(E::PIECE_SQUARE - 1), "CHECK_SQUARES");
}

}  // namespace
}  // namespace kestrion
