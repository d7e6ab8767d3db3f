#include "engines/pro/ProEvaluation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>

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
    {12, 6},     // TEMPO
    {6, 5},      // PAWN_SUPPORTED
    {35, 25},    // PAWN_THREATS
    {0, 4},      // PASSED_KING_DISTANCE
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
                                                                  "ROOK_HALF_OPEN_FILE",
                                                                  "TEMPO",
                                                                  "PAWN_SUPPORTED",
                                                                  "PAWN_THREATS",
                                                                  "PASSED_KING_DISTANCE"};

using namespace pro;

// 6 on the four centre squares down to 0 in the corners.
constexpr int centrality(int square) {
    const int f = fileOf(square);
    const int r = rankOf(square);
    const int df = 2 * f - 7 < 0 ? 7 - 2 * f : 2 * f - 7;
    const int dr = 2 * r - 7 < 0 ? 7 - 2 * r : 2 * r - 7;
    return 6 - (df + dr - 2) / 2;
}

// Masks by colour and square, made once.
struct Masks {
    // The squares ahead of a pawn on its own and the next files: no enemy pawn there, passed.
    std::array<std::array<Bitboard, 64>, 2> passed{};
    // One and two ranks in front of a king, on its file and the next ones.
    std::array<std::array<Bitboard, 64>, 2> shield{};
    std::array<Bitboard, 8> adjacentFiles{};
    std::array<int, 64> centre{};
};

Masks makeMasks() {
    Masks m;
    for (int file = 0; file < 8; ++file) {
        m.adjacentFiles[file] =
            (file > 0 ? fileMask(file - 1) : 0) | (file < 7 ? fileMask(file + 1) : 0);
    }
    for (int square = 0; square < 64; ++square) {
        m.centre[square] = centrality(square);
        const Bitboard files = fileMask(fileOf(square)) | m.adjacentFiles[fileOf(square)];
        Bitboard aheadWhite = 0;
        Bitboard aheadBlack = 0;
        for (int r = rankOf(square) + 1; r < 8; ++r) aheadWhite |= rankMask(r);
        for (int r = 0; r < rankOf(square); ++r) aheadBlack |= rankMask(r);
        m.passed[WHITE][square] = files & aheadWhite;
        m.passed[BLACK][square] = files & aheadBlack;
        Bitboard near = 0;
        for (int d = 1; d <= 2; ++d) {
            if (rankOf(square) + d < 8) near |= rankMask(rankOf(square) + d);
        }
        m.shield[WHITE][square] = files & near;
        near = 0;
        for (int d = 1; d <= 2; ++d) {
            if (rankOf(square) - d >= 0) near |= rankMask(rankOf(square) - d);
        }
        m.shield[BLACK][square] = files & near;
    }
    return m;
}

const Masks MASKS = makeMasks();
constexpr Bitboard CENTRE_SQUARES = bit(27) | bit(28) | bit(35) | bit(36);

// Where the terms go: the counts themselves (for the fit), or straight into the two sums with
// the engine's weights (for the search, which needs no counts).
struct CountSink {
    ProEvaluation::Features& counts;
    void add(int feature, int count) { counts[feature] += count; }
    template <int us>
    void addPieceSquare(int type, int square);
};
// The search's sink keeps both sums in one word, the middlegame's in the high half, so that a
// term costs one multiplication and one addition. The arithmetic is modulo 2^32 and the halves
// are read back as signed 16-bit numbers, exact while each sum stays within +-32767: far more
// than all the material of a side and every other term together come to.
constexpr std::uint32_t pack(int middlegame, int endgame) {
    return static_cast<std::uint32_t>(middlegame) * 65536U + static_cast<std::uint32_t>(endgame);
}
constexpr std::array<std::uint32_t, ProEvaluation::FEATURE_COUNT> PACKED_WEIGHTS = [] {
    std::array<std::uint32_t, ProEvaluation::FEATURE_COUNT> packed{};
    for (int i = 0; i < ProEvaluation::FEATURE_COUNT; ++i) {
        packed[i] = pack(INITIAL_WEIGHTS[i].middlegame, INITIAL_WEIGHTS[i].endgame);
    }
    return packed;
}();
struct ScoreSink {
    std::uint32_t sums = 0;
    ScoreSink() = default;
    ScoreSink(int middlegame, int endgame) : sums(pack(middlegame, endgame)) {}
    void add(int feature, int count) {
        sums += static_cast<std::uint32_t>(count) * PACKED_WEIGHTS[feature];
    }
    template <int us>
    void addPieceSquare(int type, int square);
    int endgame() const { return static_cast<std::int16_t>(sums & 0xFFFF); }
    int middlegame() const {
        return static_cast<std::int16_t>((sums - static_cast<std::uint32_t>(endgame())) >> 16);
    }
};

// The terms of a piece that depend on its square alone: its material, its closeness to the
// centre, a rook on the seventh rank.
template <typename Sink>
void pieceSquareTerms(int us, int type, int square, Sink& f) {
    using E = ProEvaluation;
    const int sign = us == WHITE ? 1 : -1;
    const int centre = MASKS.centre[square];
    switch (type) {
        case KNIGHT:
            f.add(E::KNIGHT, sign);
            f.add(E::KNIGHT_CENTRE, sign * centre);
            break;
        case BISHOP:
            f.add(E::BISHOP, sign);
            f.add(E::BISHOP_CENTRE, sign * centre);
            break;
        case ROOK:
            f.add(E::ROOK, sign);
            if (relativeRank(us, square) == 6) f.add(E::ROOK_SEVENTH, sign);
            break;
        case QUEEN:
            f.add(E::QUEEN, sign);
            f.add(E::QUEEN_CENTRE, sign * centre);
            break;
        case KING:
            f.add(E::KING_CENTRE, sign * centre);
            break;
        default:
            break;
    }
}

template <int us>
void CountSink::addPieceSquare(int type, int square) {
    pieceSquareTerms(us, type, square, *this);
}

// Those terms summed with the engine's weights for every colour, type and square: one addition
// for each piece in the search's evaluation.
using PieceSquareSums = std::array<std::array<std::array<std::uint32_t, 64>, PIECE_TYPES>, 2>;
const PieceSquareSums PIECE_SQUARE_SUMS = [] {
    PieceSquareSums sums{};
    for (int colour : {WHITE, BLACK}) {
        for (int type = 0; type < PIECE_TYPES; ++type) {
            for (int square = 0; square < 64; ++square) {
                ScoreSink sink;
                pieceSquareTerms(colour, type, square, sink);
                sums[colour][type][square] = sink.sums;
            }
        }
    }
    return sums;
}();

template <int us>
void ScoreSink::addPieceSquare(int type, int square) {
    sums += PIECE_SQUARE_SUMS[us][type][square];
}

// One side's pawn-structure terms, added with `sign` (+1 White, -1 Black): they depend on the
// pawns alone, so that the search keeps their sum per structure. The side is a template
// parameter so that the signs and the side's own constants fold into the code.
template <int us, typename Sink>
void pawnTerms(const Position& pos, Sink& f) {
    using E = ProEvaluation;
    constexpr int them = us ^ 1;
    constexpr int sign = us == WHITE ? 1 : -1;
    const Bitboard pawns = pos.pieces(us, PAWN);
    const Bitboard enemyPawns = pos.pieces(them, PAWN);
    for (Bitboard b = pawns; b != 0;) {
        const int square = popLsb(b);
        const int rank = relativeRank(us, square);
        const int file = fileOf(square);
        f.add(E::PAWN_ADVANCE, sign * (rank - 1));
        if (!(MASKS.adjacentFiles[file] & pawns)) f.add(E::ISOLATED_PAWN, sign);
        // Frontmost on its file: no own pawn ahead of it there.
        const Bitboard ahead = MASKS.passed[us][square] & fileMask(file);
        if (ahead & pawns) {
            f.add(E::DOUBLED_PAWN, sign);
        } else if (!(MASKS.passed[us][square] & enemyPawns)) {
            f.add(E::PASSED_PAWN, sign);
            f.add(E::PASSED_RANK, sign * (rank - 1) * (rank - 1));
        }
    }
    f.add(E::PAWN, sign * popCount(pawns));
    f.add(E::PAWN_CENTRE, sign * popCount(pawns & CENTRE_SQUARES));
    f.add(E::PAWN_SUPPORTED, sign * popCount(pawns & pawnAttacks(us, pawns)));
}

// How many king moves apart two squares are.
int distance(int a, int b) {
    return std::max(std::abs(fileOf(a) - fileOf(b)), std::abs(rankOf(a) - rankOf(b)));
}

// A passed pawn's race in the endgame: the enemy king far from the square in front of it and
// the own king near count the more the farther up the pawn is.
template <int us, typename Sink>
void passedKingTerms(const Position& pos, Sink& f) {
    constexpr int them = us ^ 1;
    constexpr int sign = us == WHITE ? 1 : -1;
    const Bitboard pawns = pos.pieces(us, PAWN);
    const Bitboard enemyPawns = pos.pieces(them, PAWN);
    const int ownKing = pos.kingSquare(us);
    const int enemyKing = pos.kingSquare(them);
    for (Bitboard b = pawns & ~(us == WHITE ? rankMask(0) | rankMask(1) | rankMask(7)
                                            : rankMask(7) | rankMask(6) | rankMask(0));
         b != 0;) {
        const int square = popLsb(b);
        if (MASKS.passed[us][square] & (enemyPawns | (pawns & fileMask(fileOf(square))))) continue;
        const int stop = square + (us == WHITE ? 8 : -8);
        const int race =
            2 * std::min(distance(enemyKing, stop), 5) - std::min(distance(ownKing, stop), 5);
        f.add(ProEvaluation::PASSED_KING_DISTANCE, sign * (relativeRank(us, square) - 1) * race);
    }
}

// One side's other terms, added with `sign`.
template <int us, typename Sink>
void pieceTerms(const Position& pos, Sink& f, int& phase) {
    using E = ProEvaluation;
    constexpr int them = us ^ 1;
    constexpr int sign = us == WHITE ? 1 : -1;
    const Bitboard occupied = pos.pieces();
    const Bitboard own = pos.pieces(us);
    const Bitboard pawns = pos.pieces(us, PAWN);
    const Bitboard enemyPawns = pos.pieces(them, PAWN);
    const Bitboard pawnCover = pawnAttacks(us, pawns);
    const Bitboard enemyZone = Attacks::king(pos.kingSquare(them)) | bit(pos.kingSquare(them));
    f.add(E::PAWN_THREATS, sign * popCount(pawnCover & pos.pieces(them) & ~enemyPawns));

    int zoneHits = 0;
    auto mobility = [&](Bitboard attacks) {
        const Bitboard reach = attacks & ~own;
        zoneHits += popCount(reach & enemyZone);
        return popCount(reach);
    };
    for (Bitboard b = pos.pieces(us, KNIGHT); b != 0;) {
        const int square = popLsb(b);
        f.template addPieceSquare<us>(KNIGHT, square);
        f.add(E::KNIGHT_MOBILITY, sign * mobility(Attacks::knight(square)));
        phase += 1;
    }
    int bishops = 0;
    for (Bitboard b = pos.pieces(us, BISHOP); b != 0;) {
        const int square = popLsb(b);
        ++bishops;
        f.template addPieceSquare<us>(BISHOP, square);
        f.add(E::BISHOP_MOBILITY, sign * mobility(Attacks::bishop(square, occupied)));
        phase += 1;
    }
    for (Bitboard b = pos.pieces(us, ROOK); b != 0;) {
        const int square = popLsb(b);
        f.template addPieceSquare<us>(ROOK, square);
        const Bitboard file = fileMask(fileOf(square));
        if (!(file & pawns))
            f.add(file & enemyPawns ? E::ROOK_HALF_OPEN_FILE : E::ROOK_OPEN_FILE, sign);
        f.add(E::ROOK_MOBILITY, sign * mobility(Attacks::rook(square, occupied)));
        phase += 2;
    }
    for (Bitboard b = pos.pieces(us, QUEEN); b != 0;) {
        const int square = popLsb(b);
        f.template addPieceSquare<us>(QUEEN, square);
        f.add(E::QUEEN_MOBILITY, sign * mobility(Attacks::queen(square, occupied)));
        phase += 4;
    }
    f.add(E::KING_ZONE_ATTACKS, sign * zoneHits);
    if (bishops >= 2) f.add(E::BISHOP_PAIR, sign);

    const int king = pos.kingSquare(us);
    f.template addPieceSquare<us>(KING, king);
    if (!(fileMask(fileOf(king)) & pawns)) f.add(E::KING_OPEN_FILE, sign);
    f.add(E::KING_SHIELD, sign * popCount(MASKS.shield[us][king] & pawns));
    passedKingTerms<us>(pos, f);
}

}  // namespace

const ProEvaluation::Weights ProEvaluation::WEIGHTS = INITIAL_WEIGHTS;

std::string_view ProEvaluation::getFeatureName(int feature) { return NAMES[feature]; }

ProEvaluation::Features ProEvaluation::getFeatures(const Position& position, int& phase) {
    Features f{};
    CountSink sink{f};
    phase = 0;
    pawnTerms<WHITE>(position, sink);
    pieceTerms<WHITE>(position, sink, phase);
    pawnTerms<BLACK>(position, sink);
    pieceTerms<BLACK>(position, sink, phase);
    sink.add(TEMPO, position.sideToMove() == WHITE ? 1 : -1);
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

// The same sum as combine(getFeatures(...), WEIGHTS), without the counts in between.
int ProEvaluation::evaluate(const Position& position) {
    ScoreSink sink;
    pawnTerms<WHITE>(position, sink);
    pawnTerms<BLACK>(position, sink);
    return finish(position, sink.middlegame(), sink.endgame());
}

int ProEvaluation::evaluate(const Position& position, PawnCache& cache) {
    const Bitboard white = position.pieces(WHITE, PAWN);
    const Bitboard black = position.pieces(BLACK, PAWN);
    PawnCache::Entry& entry =
        cache.entries[((white * 0x9E3779B97F4A7C15ULL) ^ (black * 0xC2B2AE3D27D4EB4FULL)) >>
                      (64 - PawnCache::BITS)];
    if (!entry.filled || entry.white != white || entry.black != black) {
        ScoreSink sink;
        pawnTerms<WHITE>(position, sink);
        pawnTerms<BLACK>(position, sink);
        entry = {white, black, sink.middlegame(), sink.endgame(), true};
    }
    return finish(position, entry.middlegame, entry.endgame);
}

// Adds the terms besides the pawn structure to its sums and blends them by the phase.
int ProEvaluation::finish(const Position& position, int middlegame, int endgame) {
    ScoreSink sink{middlegame, endgame};
    int phase = 0;
    pieceTerms<WHITE>(position, sink, phase);
    pieceTerms<BLACK>(position, sink, phase);
    sink.add(TEMPO, position.sideToMove() == WHITE ? 1 : -1);
    phase = std::min(phase, MAX_PHASE);
    const int white =
        (sink.middlegame() * phase + sink.endgame() * (MAX_PHASE - phase)) / MAX_PHASE;
    return position.sideToMove() == WHITE ? white : -white;
}

}  // namespace kestrion
