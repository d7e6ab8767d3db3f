#pragma once

#include <array>
#include <string>

#include "engines/pro/ProPosition.h"

namespace kestrion {

// The second engine's static evaluation. Every term is a count taken from the position
// (White's count less Black's) times a weight for the middlegame and one for the endgame; the
// two sums are blended by the material left on the board (the phase). Being linear in its
// weights, the evaluation can be fitted to the results of the engine's own games (ProTuning,
// `kestrion-dev tune`), which reads the counts through getFeatures.
class ProEvaluation {
public:
    enum Feature {
        PAWN,
        KNIGHT,
        BISHOP,
        ROOK,
        QUEEN,
        PASSED_PAWN,     // pawns no enemy pawn can stop on their own or a next file
        PASSED_RANK,     // their ranks forward, squared
        ISOLATED_PAWN,   // pawns with no own pawn on a next file
        DOUBLED_PAWN,    // pawns behind an own pawn on the same file
        KING_SHIELD,     // own pawns on the three squares in front of the king and the next
        KING_OPEN_FILE,  // the king on a file without own pawns
        BISHOP_PAIR,
        ROOK_OPEN_FILE,       // no pawns on the rook's file
        ROOK_HALF_OPEN_FILE,  // enemy pawns only
        TEMPO,                // the side to move (+1 White, -1 Black)
        PAWN_SUPPORTED,       // pawns defended by an own pawn
        PAWN_THREATS,         // enemy pieces (not pawns) attacked by own pawns
        // Passed pawns from the third rank on, by how far up they are: twice the enemy king's
        // distance to the square in front less the own king's (each at most 5)
        PASSED_KING_DISTANCE,
        PASSED_BLOCKED,  // those whose square in front is taken, by their ranks forward
        KNIGHT_OUTPOST,  // guarded by a pawn, on the 4th to 6th rank, no enemy pawn to chase it
        MINOR_THREATS,   // enemy rooks and queens attacked by own knights and bishops
        ROOK_THREATS,    // enemy queens attacked by own rooks
        CHECK_SQUARES,   // squares from which an own piece could check the enemy king next
        // The tables below have one term per value: a piece counts 1 in the entry of its type
        // and square (seen from its own side, a1 being its queen's rook's corner), of its
        // number of reachable squares, and so on, so that the fit finds any shape of curve.
        PIECE_SQUARE,
        // Squares a piece can go to (empty or enemy) that no enemy pawn guards: 0..8.
        KNIGHT_MOBILITY = PIECE_SQUARE + 6 * 64,
        BISHOP_MOBILITY = KNIGHT_MOBILITY + 9,  // 0..13
        ROOK_MOBILITY = BISHOP_MOBILITY + 14,   // 0..14
        QUEEN_MOBILITY = ROOK_MOBILITY + 15,    // 0..27
        // Attacks of own pieces on the squares next to the enemy king (a square attacked
        // twice counts twice), up to KING_ATTACKS_MAX.
        KING_ATTACKS = QUEEN_MOBILITY + 28,
        FEATURE_COUNT = KING_ATTACKS + 16
    };
    static constexpr int KING_ATTACKS_MAX = 15;
    static constexpr int MAX_PHASE = 24;

    struct Weight {
        int middlegame;
        int endgame;
    };
    using Weights = std::array<Weight, FEATURE_COUNT>;
    using Features = std::array<int, FEATURE_COUNT>;

    // The weights the engine plays with.
    static const Weights WEIGHTS;
    // "PAWN", ..., "PIECE_SQUARE_KNIGHT_E4", "KNIGHT_MOBILITY_3", ...
    static const std::string& getFeatureName(int feature);

    // The pawn-structure part of recent evaluations, by the two sides' pawns: one per search
    // thread, since structures repeat across most of a search's positions.
    struct PawnCache {
        static constexpr int BITS = 13;
        struct Entry {
            pro::Bitboard white = 0;
            pro::Bitboard black = 0;
            int middlegame = 0;
            int endgame = 0;
            bool filled = false;
        };
        std::array<Entry, std::size_t{1} << BITS> entries{};
    };

    // Score of the position for the side to move, in centipawns.
    static int evaluate(const pro::Position& position);
    // The same score, the pawn structure's part taken from the cache where it is.
    static int evaluate(const pro::Position& position, PawnCache& cache);
    // The counts of every term (White's less Black's) and the phase: MAX_PHASE with all pieces
    // on the board down to 0 with none but kings and pawns.
    static Features getFeatures(const pro::Position& position, int& phase);
    // White's score from counts and phase with the given weights.
    static int combine(const Features& features, int phase, const Weights& weights);

private:
    static int finish(const pro::Position& position, int middlegame, int endgame);
};

}  // namespace kestrion
