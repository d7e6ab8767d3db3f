#include "engines/pro/ProEvaluation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>

#include "engines/kestrion/board/pieces/KestrionPiece.h"

namespace kestrion {

namespace {

// Starting values: material near the usual piece values, the rest a few centipawns each.
// tools/pro-tune fits them to reference scores.
constexpr ProEvaluation::Weights INITIAL_WEIGHTS = {{
    {90, 110},   // PAWN
    {320, 300},  // KNIGHT
    {330, 320},  // BISHOP
    {480, 540},  // ROOK
    {980, 980},  // QUEEN
    {3, 8},      // PAWN_ADVANCE
    {15, 0},     // PAWN_CENTRE
    {6, 4},      // KNIGHT_CENTRE
    {3, 3},      // BISHOP_CENTRE
    {1, 4},      // QUEEN_CENTRE
    {-8, 10},    // KING_CENTRE
    {15, 25},    // ROOK_SEVENTH
    {4, 4},      // KNIGHT_MOBILITY
    {4, 5},      // BISHOP_MOBILITY
    {2, 4},      // ROOK_MOBILITY
    {1, 2},      // QUEEN_MOBILITY
    {5, 15},     // PASSED_PAWN
    {2, 6},      // PASSED_RANK
    {-10, -12},  // ISOLATED_PAWN
    {-8, -18},   // DOUBLED_PAWN
    {10, 0},     // KING_SHIELD
    {6, 1},      // KING_ZONE_ATTACKS
    {-20, 0},    // KING_OPEN_FILE
    {30, 50},    // BISHOP_PAIR
    {25, 10},    // ROOK_OPEN_FILE
    {12, 6},     // ROOK_HALF_OPEN_FILE
}};

constexpr std::string_view NAMES[ProEvaluation::FEATURE_COUNT] = {"PAWN",
                                                                  "KNIGHT",
                                                                  "BISHOP",
                                                                  "ROOK",
                                                                  "QUEEN",
                                                                  "PAWN_ADVANCE",
                                                                  "PAWN_CENTRE",
                                                                  "KNIGHT_CENTRE",
                                                                  "BISHOP_CENTRE",
                                                                  "QUEEN_CENTRE",
                                                                  "KING_CENTRE",
                                                                  "ROOK_SEVENTH",
                                                                  "KNIGHT_MOBILITY",
                                                                  "BISHOP_MOBILITY",
                                                                  "ROOK_MOBILITY",
                                                                  "QUEEN_MOBILITY",
                                                                  "PASSED_PAWN",
                                                                  "PASSED_RANK",
                                                                  "ISOLATED_PAWN",
                                                                  "DOUBLED_PAWN",
                                                                  "KING_SHIELD",
                                                                  "KING_ZONE_ATTACKS",
                                                                  "KING_OPEN_FILE",
                                                                  "BISHOP_PAIR",
                                                                  "ROOK_OPEN_FILE",
                                                                  "ROOK_HALF_OPEN_FILE"};

constexpr int DIAGONALS[4] = {9, -9, 11, -11};
constexpr int STRAIGHTS[4] = {1, -1, 10, -10};
constexpr int KNIGHT_STEPS[8] = {19, 21, 12, -8, -19, -21, -12, 8};
constexpr int KING_STEPS[8] = {1, -1, 10, -10, 11, -11, 9, -9};

int fileOf(int square) { return square % 10 - 1; }
int rankOf(int square) { return square / 10 - 2; }
// 6 on the four centre squares down to 0 in the corners.
int centrality(int square) {
    const int f = fileOf(square);
    const int r = rankOf(square);
    return 6 - (std::abs(2 * f - 7) + std::abs(2 * r - 7) - 2) / 2;
}

// What one side's scan gathers besides the feature counts.
struct Side {
    int colour;
    int sign;     // +1 White, -1 Black
    int forward;  // +10 White, -10 Black
    int king = 0;
    std::uint64_t kingZone = 0;  // the king's square and its neighbours, as square bits
    std::array<int, 8> pawnsOnFile{};
    std::array<int, 8> mostAdvanced{};   // relative rank of the foremost pawn, -1 for none
    std::array<int, 8> leastAdvanced{};  // relative rank of the rearmost pawn, 8 for none
    int bishops = 0;
};

std::uint64_t bitOf(int square) { return std::uint64_t{1} << KestrionBoard::BOARD121[square]; }

int relativeRank(int square, int colour) {
    return colour == OWNER_WHITE ? rankOf(square) : 7 - rankOf(square);
}

// The side's pawns, found through its piece squares.
template <typename Visit>
void forEachPawn(const KestrionBoardArray& board, int colour, Visit visit) {
    auto pieces =
        static_cast<std::uint64_t>(board[colour == OWNER_WHITE ? KestrionBoard::IDX_WHITE_PIECES
                                                               : KestrionBoard::IDX_BLACK_PIECES]);
    for (; pieces != 0; pieces &= pieces - 1) {
        const int sq = KestrionBoard::BOARD64[std::countr_zero(pieces)];
        if (board[sq] & PIECE_PAWN) visit(sq);
    }
}

void countPawns(const KestrionBoardArray& board, Side& side) {
    side.mostAdvanced.fill(-1);
    side.leastAdvanced.fill(8);
    forEachPawn(board, side.colour, [&side](int sq) {
        const int f = fileOf(sq);
        const int r = relativeRank(sq, side.colour);
        ++side.pawnsOnFile[f];
        side.mostAdvanced[f] = std::max(side.mostAdvanced[f], r);
        side.leastAdvanced[f] = std::min(side.leastAdvanced[f], r);
    });
}

// A pawn is passed when no enemy pawn stands ahead of it on its own or a next file. An enemy
// pawn on the enemy's relative rank e stands on our relative rank 7 - e, so the one furthest
// towards us on a file is the enemy's rearmost.
bool isPassed(const Side& enemy, int file, int rank) {
    for (int f = std::max(0, file - 1); f <= std::min(7, file + 1); ++f) {
        if (enemy.leastAdvanced[f] < 8 && 7 - enemy.leastAdvanced[f] > rank) return false;
    }
    return true;
}

void pawnTerms(const KestrionBoardArray& board, const Side& own, const Side& enemy,
               ProEvaluation::Features& f) {
    forEachPawn(board, own.colour, [&](int sq) {
        const int file = fileOf(sq);
        const int rank = relativeRank(sq, own.colour);
        f[ProEvaluation::PAWN] += own.sign;
        f[ProEvaluation::PAWN_ADVANCE] += own.sign * (rank - 1);
        if (sq == 54 || sq == 55 || sq == 64 || sq == 65) f[ProEvaluation::PAWN_CENTRE] += own.sign;
        const bool left = file > 0 && own.pawnsOnFile[file - 1] > 0;
        const bool right = file < 7 && own.pawnsOnFile[file + 1] > 0;
        if (!left && !right) f[ProEvaluation::ISOLATED_PAWN] += own.sign;
        if (rank > own.leastAdvanced[file]) f[ProEvaluation::DOUBLED_PAWN] += own.sign;
        if (rank == own.mostAdvanced[file] && isPassed(enemy, file, rank)) {
            f[ProEvaluation::PASSED_PAWN] += own.sign;
            f[ProEvaluation::PASSED_RANK] += own.sign * (rank - 1) * (rank - 1);
        }
    });
}

// Squares a piece reaches (empty or enemy) and how many of them lie next to the enemy king.
int reach(const KestrionBoardArray& board, int square, const int* steps, int count, bool slides,
          int enemyColour, std::uint64_t enemyZone, int& zoneHits) {
    int squares = 0;
    for (int i = 0; i < count; ++i) {
        for (int t = square + steps[i];; t += steps[i]) {
            const std::int64_t code = board[t];
            if (!(code & (FIELD_EMPTY | enemyColour))) break;
            ++squares;
            if (enemyZone & bitOf(t)) ++zoneHits;
            if (!slides || !(code & FIELD_EMPTY)) break;
        }
    }
    return squares;
}

void pieceTerms(const KestrionBoardArray& board, Side& own, const Side& enemy,
                ProEvaluation::Features& f, int& phase) {
    using E = ProEvaluation;
    const int enemyColour = enemy.colour;
    int zoneHits = 0;
    auto pieces = static_cast<std::uint64_t>(
        board[own.colour == OWNER_WHITE ? KestrionBoard::IDX_WHITE_PIECES
                                        : KestrionBoard::IDX_BLACK_PIECES]);
    for (; pieces != 0; pieces &= pieces - 1) {
        const int sq = KestrionBoard::BOARD64[std::countr_zero(pieces)];
        const std::int64_t code = board[sq];
        const int s = own.sign;
        if (code & PIECE_KNIGHT) {
            f[E::KNIGHT] += s;
            f[E::KNIGHT_CENTRE] += s * centrality(sq);
            f[E::KNIGHT_MOBILITY] +=
                s * reach(board, sq, KNIGHT_STEPS, 8, false, enemyColour, enemy.kingZone, zoneHits);
            phase += 1;
        } else if (code & PIECE_BISHOP) {
            f[E::BISHOP] += s;
            ++own.bishops;
            f[E::BISHOP_CENTRE] += s * centrality(sq);
            f[E::BISHOP_MOBILITY] +=
                s * reach(board, sq, DIAGONALS, 4, true, enemyColour, enemy.kingZone, zoneHits);
            phase += 1;
        } else if (code & PIECE_ROOK) {
            f[E::ROOK] += s;
            const int file = fileOf(sq);
            if (own.pawnsOnFile[file] == 0) {
                f[enemy.pawnsOnFile[file] == 0 ? E::ROOK_OPEN_FILE : E::ROOK_HALF_OPEN_FILE] += s;
            }
            if (relativeRank(sq, own.colour) == 6) f[E::ROOK_SEVENTH] += s;
            f[E::ROOK_MOBILITY] +=
                s * reach(board, sq, STRAIGHTS, 4, true, enemyColour, enemy.kingZone, zoneHits);
            phase += 2;
        } else if (code & PIECE_QUEEN) {
            f[E::QUEEN] += s;
            f[E::QUEEN_CENTRE] += s * centrality(sq);
            f[E::QUEEN_MOBILITY] +=
                s * (reach(board, sq, DIAGONALS, 4, true, enemyColour, enemy.kingZone, zoneHits) +
                     reach(board, sq, STRAIGHTS, 4, true, enemyColour, enemy.kingZone, zoneHits));
            phase += 4;
        }
    }
    f[E::KING_ZONE_ATTACKS] += own.sign * zoneHits;
    if (own.bishops >= 2) f[E::BISHOP_PAIR] += own.sign;
}

void kingTerms(const KestrionBoardArray& board, const Side& own, ProEvaluation::Features& f) {
    if (!KestrionPiece::BOARD_LEGAL[own.king]) return;
    f[ProEvaluation::KING_CENTRE] += own.sign * centrality(own.king);
    const int file = fileOf(own.king);
    if (own.pawnsOnFile[file] == 0) f[ProEvaluation::KING_OPEN_FILE] += own.sign;
    for (int ahead = 1; ahead <= 2; ++ahead) {
        for (int side = -1; side <= 1; ++side) {
            const int sq = own.king + ahead * own.forward + side;
            if (sq < 0 || sq >= 120) continue;
            const std::int64_t code = board[sq];
            if ((code & PIECE_PAWN) && (code & own.colour))
                f[ProEvaluation::KING_SHIELD] += own.sign;
        }
    }
}

std::uint64_t zoneAround(int king) {
    if (!KestrionPiece::BOARD_LEGAL[king]) return 0;
    std::uint64_t zone = bitOf(king);
    for (int d : KING_STEPS) {
        if (KestrionPiece::BOARD_LEGAL[king + d]) zone |= bitOf(king + d);
    }
    return zone;
}

}  // namespace

const ProEvaluation::Weights ProEvaluation::WEIGHTS = INITIAL_WEIGHTS;

std::string_view ProEvaluation::getFeatureName(int feature) { return NAMES[feature]; }

ProEvaluation::Features ProEvaluation::getFeatures(const KestrionBoardArray& board, int& phase) {
    Features f{};
    Side white{OWNER_WHITE, 1, 10};
    Side black{OWNER_BLACK, -1, -10};
    white.king = static_cast<int>(board[KestrionBoard::IDX_WHITE_KING]);
    black.king = static_cast<int>(board[KestrionBoard::IDX_BLACK_KING]);
    white.kingZone = zoneAround(white.king);
    black.kingZone = zoneAround(black.king);
    countPawns(board, white);
    countPawns(board, black);
    pawnTerms(board, white, black, f);
    pawnTerms(board, black, white, f);
    phase = 0;
    pieceTerms(board, white, black, f, phase);
    pieceTerms(board, black, white, f, phase);
    kingTerms(board, white, f);
    kingTerms(board, black, f);
    phase = std::min(phase, MAX_PHASE);
    return f;
}

int ProEvaluation::combine(const Features& features, int phase, const Weights& weights) {
    assert(phase >= 0 && phase <= MAX_PHASE);
    int middlegame = 0;
    int endgame = 0;
    for (int i = 0; i < FEATURE_COUNT; ++i) {
        middlegame += features[i] * weights[i].middlegame;
        endgame += features[i] * weights[i].endgame;
    }
    return (middlegame * phase + endgame * (MAX_PHASE - phase)) / MAX_PHASE;
}

int ProEvaluation::evaluate(const KestrionBoardArray& board, int colour) {
    int phase = 0;
    const Features features = getFeatures(board, phase);
    const int white = combine(features, phase, WEIGHTS);
    return colour == OWNER_WHITE ? white : -white;
}

}  // namespace kestrion
