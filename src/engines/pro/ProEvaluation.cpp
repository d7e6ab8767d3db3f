#include "engines/pro/ProEvaluation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>

namespace kestrion {

namespace {

// The fitted weights (tools/pro-tune writes the file).
constexpr ProEvaluation::Weights FITTED_WEIGHTS = {{
#include "ProWeights.inc"
}};

using namespace pro;

constexpr const char* TABLE_NAMES[] = {"PAWN", "KNIGHT", "BISHOP", "ROOK", "QUEEN", "KING"};

const std::array<std::string, ProEvaluation::FEATURE_COUNT> NAMES = [] {
    using E = ProEvaluation;
    std::array<std::string, E::FEATURE_COUNT> names{"PAWN",           "KNIGHT",
                                                    "BISHOP",         "ROOK",
                                                    "QUEEN",          "PASSED_PAWN",
                                                    "PASSED_RANK",    "ISOLATED_PAWN",
                                                    "DOUBLED_PAWN",   "KING_SHIELD",
                                                    "KING_OPEN_FILE", "BISHOP_PAIR",
                                                    "ROOK_OPEN_FILE", "ROOK_HALF_OPEN_FILE",
                                                    "TEMPO",          "PAWN_SUPPORTED",
                                                    "PAWN_THREATS",   "PASSED_KING_DISTANCE",
                                                    "PASSED_BLOCKED", "KNIGHT_OUTPOST",
                                                    "MINOR_THREATS",  "ROOK_THREATS",
                                                    "CHECK_SQUARES"};
    for (int type = 0; type < PIECE_TYPES; ++type) {
        for (int square = 0; square < 64; ++square) {
            names[E::PIECE_SQUARE + 64 * type + square] =
                std::string("PIECE_SQUARE_") + TABLE_NAMES[type] + "_" +
                static_cast<char>('A' + fileOf(square)) + static_cast<char>('1' + rankOf(square));
        }
    }
    auto table = [&names](int first, int size, const char* name) {
        for (int i = 0; i < size; ++i) names[first + i] = name + std::to_string(i);
    };
    table(E::KNIGHT_MOBILITY, 9, "KNIGHT_MOBILITY_");
    table(E::BISHOP_MOBILITY, 14, "BISHOP_MOBILITY_");
    table(E::ROOK_MOBILITY, 15, "ROOK_MOBILITY_");
    table(E::QUEEN_MOBILITY, 28, "QUEEN_MOBILITY_");
    table(E::KING_ATTACKS, E::KING_ATTACKS_MAX + 1, "KING_ATTACKS_");
    return names;
}();

// A square as its own side sees it: Black's squares turned round.
constexpr int ownSquare(int us, int square) { return us == WHITE ? square : square ^ 56; }

// Masks by colour and square, made once.
struct Masks {
    // The squares ahead of a pawn on its own and the next files: no enemy pawn there, passed.
    std::array<std::array<Bitboard, 64>, 2> passed{};
    // One and two ranks in front of a king, on its file and the next ones.
    std::array<std::array<Bitboard, 64>, 2> shield{};
    std::array<Bitboard, 8> adjacentFiles{};
};

Masks makeMasks() {
    Masks m;
    for (int file = 0; file < 8; ++file) {
        m.adjacentFiles[file] =
            (file > 0 ? fileMask(file - 1) : 0) | (file < 7 ? fileMask(file + 1) : 0);
    }
    for (int square = 0; square < 64; ++square) {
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
        packed[i] = pack(FITTED_WEIGHTS[i].middlegame, FITTED_WEIGHTS[i].endgame);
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

// The terms of a piece that depend on its square alone: its material and its entry of the
// square table.
template <typename Sink>
void pieceSquareTerms(int us, int type, int square, Sink& f) {
    using E = ProEvaluation;
    const int sign = us == WHITE ? 1 : -1;
    // The king has no material term, and the pawns' is counted with their structure.
    constexpr int MATERIAL[PIECE_TYPES] = {-1, E::KNIGHT, E::BISHOP, E::ROOK, E::QUEEN, -1};
    if (MATERIAL[type] >= 0) f.add(MATERIAL[type], sign);
    f.add(E::PIECE_SQUARE + 64 * type + ownSquare(us, square), sign);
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
        f.add(E::PIECE_SQUARE + 64 * PAWN + ownSquare(us, square), sign);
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
        if (pos.pieces() & bit(stop)) {
            f.add(ProEvaluation::PASSED_BLOCKED, sign * (relativeRank(us, square) - 1));
        }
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

    // Squares the enemy pawns guard are no place for a piece: they do not count as mobility.
    const Bitboard area = ~own & ~pawnAttacks(them, enemyPawns);
    int zoneHits = 0;
    auto mobility = [&](Bitboard attacks) {
        zoneHits += popCount(attacks & ~own & enemyZone);
        return popCount(attacks & area);
    };
    // What each kind of piece attacks, for the threats and the checks below.
    Bitboard knightAttacks = 0;
    Bitboard bishopAttacks = 0;
    Bitboard rookAttacks = 0;
    Bitboard queenAttacks = 0;
    for (Bitboard b = pos.pieces(us, KNIGHT); b != 0;) {
        const int square = popLsb(b);
        f.template addPieceSquare<us>(KNIGHT, square);
        const Bitboard attacks = Attacks::knight(square);
        knightAttacks |= attacks;
        f.add(E::KNIGHT_MOBILITY + mobility(attacks), sign);
        // An outpost: guarded by an own pawn, in the enemy's half or just before it, where no
        // enemy pawn can ever drive it away.
        const int rank = relativeRank(us, square);
        if (rank >= 3 && rank <= 5 && (pawnCover & bit(square)) &&
            !(MASKS.passed[us][square] & MASKS.adjacentFiles[fileOf(square)] & enemyPawns)) {
            f.add(E::KNIGHT_OUTPOST, sign);
        }
        phase += 1;
    }
    int bishops = 0;
    for (Bitboard b = pos.pieces(us, BISHOP); b != 0;) {
        const int square = popLsb(b);
        ++bishops;
        f.template addPieceSquare<us>(BISHOP, square);
        const Bitboard attacks = Attacks::bishop(square, occupied);
        bishopAttacks |= attacks;
        f.add(E::BISHOP_MOBILITY + mobility(attacks), sign);
        phase += 1;
    }
    for (Bitboard b = pos.pieces(us, ROOK); b != 0;) {
        const int square = popLsb(b);
        f.template addPieceSquare<us>(ROOK, square);
        const Bitboard file = fileMask(fileOf(square));
        if (!(file & pawns))
            f.add(file & enemyPawns ? E::ROOK_HALF_OPEN_FILE : E::ROOK_OPEN_FILE, sign);
        const Bitboard attacks = Attacks::rook(square, occupied);
        rookAttacks |= attacks;
        f.add(E::ROOK_MOBILITY + mobility(attacks), sign);
        phase += 2;
    }
    for (Bitboard b = pos.pieces(us, QUEEN); b != 0;) {
        const int square = popLsb(b);
        f.template addPieceSquare<us>(QUEEN, square);
        const Bitboard attacks = Attacks::queen(square, occupied);
        queenAttacks |= attacks;
        f.add(E::QUEEN_MOBILITY + mobility(attacks), sign);
        phase += 4;
    }
    const Bitboard enemyQueens = pos.pieces(them, QUEEN);
    f.add(E::MINOR_THREATS, sign * popCount((knightAttacks | bishopAttacks) &
                                            (pos.pieces(them, ROOK) | enemyQueens)));
    f.add(E::ROOK_THREATS, sign * popCount(rookAttacks & enemyQueens));
    // Squares a piece of ours could give check from, on its next move.
    const int enemyKing = pos.kingSquare(them);
    const Bitboard checks =
        (Attacks::knight(enemyKing) & knightAttacks) |
        (Attacks::bishop(enemyKing, occupied) & (bishopAttacks | queenAttacks)) |
        (Attacks::rook(enemyKing, occupied) & (rookAttacks | queenAttacks));
    f.add(E::CHECK_SQUARES, sign * popCount(checks & ~own));
    f.add(E::KING_ATTACKS + std::min(zoneHits, E::KING_ATTACKS_MAX), sign);
    if (bishops >= 2) f.add(E::BISHOP_PAIR, sign);

    const int king = pos.kingSquare(us);
    f.template addPieceSquare<us>(KING, king);
    if (!(fileMask(fileOf(king)) & pawns)) f.add(E::KING_OPEN_FILE, sign);
    f.add(E::KING_SHIELD, sign * popCount(MASKS.shield[us][king] & pawns));
    passedKingTerms<us>(pos, f);
}

}  // namespace

const ProEvaluation::Weights ProEvaluation::WEIGHTS = FITTED_WEIGHTS;

const std::string& ProEvaluation::getFeatureName(int feature) { return NAMES[feature]; }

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
