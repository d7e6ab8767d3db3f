#include "engines/pro/ProBitboards.h"

#include <vector>

namespace kestrion::pro {

namespace {

constexpr int BISHOP_DIRECTIONS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int ROOK_DIRECTIONS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Attacks by walking the rays, for building the tables only.
Bitboard slidingAttacks(bool bishop, int square, Bitboard occupied) {
    Bitboard attacks = 0;
    const auto& directions = bishop ? BISHOP_DIRECTIONS : ROOK_DIRECTIONS;
    for (const auto& d : directions) {
        int file = fileOf(square) + d[0];
        int rank = rankOf(square) + d[1];
        while (file >= 0 && file < 8 && rank >= 0 && rank < 8) {
            const int to = makeSquare(file, rank);
            attacks |= bit(to);
            if (occupied & bit(to)) break;
            file += d[0];
            rank += d[1];
        }
    }
    return attacks;
}

Bitboard stepAttacks(int square, const int (*steps)[2], int count) {
    Bitboard attacks = 0;
    for (int i = 0; i < count; ++i) {
        const int file = fileOf(square) + steps[i][0];
        const int rank = rankOf(square) + steps[i][1];
        if (file >= 0 && file < 8 && rank >= 0 && rank < 8) attacks |= bit(makeSquare(file, rank));
    }
    return attacks;
}

// Magics found once by the search below (from its fixed seed): with them the tables are built
// at once; the search still runs for a square whose magic should fail.
constexpr std::array<Bitboard, 64> BISHOP_MAGICS = {
    0x0010021021120010ULL, 0x2004900401082201ULL, 0x2508081100200000ULL, 0x090440408004C001ULL,
    0x008C07082040A800ULL, 0x4002021004012101ULL, 0x00E6013002D09060ULL, 0x8008202110082040ULL,
    0x8002042004040498ULL, 0x3028084101020E00ULL, 0x0020B09400802800ULL, 0x1000480841102102ULL,
    0x0000220210400210ULL, 0x0000208220202008ULL, 0x0001044210108804ULL, 0x800A004424010800ULL,
    0x002010080210220AULL, 0x8D02414808290C10ULL, 0x0428049000324410ULL, 0x08202064024280A8ULL,
    0x0045010090401000ULL, 0x4000401480504008ULL, 0x2040400208140440ULL, 0x0001000200AA0100ULL,
    0x2020060828A88800ULL, 0xA402208210040088ULL, 0x4824101009004580ULL, 0x0104004014010282ULL,
    0x002B009029004001ULL, 0x0300860080221002ULL, 0x0090840201310800ULL, 0x22808C8802004404ULL,
    0x0010080400081062ULL, 0x0000982000C42400ULL, 0x0084020200010401ULL, 0x3010C00820020200ULL,
    0x4008020400401100ULL, 0x4010010040080C00ULL, 0x0004180200004120ULL, 0x001A008204403211ULL,
    0x2411012010002041ULL, 0x40010090048010A0ULL, 0x5006010402020100ULL, 0x0000482073020800ULL,
    0x0000813124000200ULL, 0x0440101400220440ULL, 0x00081000A20A0089ULL, 0x2308110042080080ULL,
    0x000201042144001CULL, 0x8085420819080820ULL, 0x8820120100888000ULL, 0x4000000042120280ULL,
    0x00000204A0820008ULL, 0x0000200410088B00ULL, 0x1A84E00204010000ULL, 0x0110302250842008ULL,
    0x08060108480A2800ULL, 0x0011220A02028200ULL, 0x080A802428841004ULL, 0x0201200400842400ULL,
    0x0400000008210110ULL, 0x0080820810018200ULL, 0x9000100202044C00ULL, 0x0020541000424080ULL,
};
constexpr std::array<Bitboard, 64> ROOK_MAGICS = {
    0x2380001280204000ULL, 0x0040001000402000ULL, 0x2100081020004100ULL, 0x5280100004814800ULL,
    0x120010088200A004ULL, 0x0900040001004802ULL, 0x0A000900A80A0014ULL, 0x4200045082012104ULL,
    0x0000800080204004ULL, 0x8000C0005000A000ULL, 0x4129002000184100ULL, 0x0108801002080084ULL,
    0x8004800400800800ULL, 0x6402000489100200ULL, 0x1189001200040100ULL, 0x0002000781006A04ULL,
    0x0000208000804000ULL, 0x2050004000402008ULL, 0x0100848010002000ULL, 0x0101010024081000ULL,
    0x0008004004004200ULL, 0x0440808004000200ULL, 0x74800C0001221810ULL, 0x0080420000804104ULL,
    0x0880802080004001ULL, 0xF480200040005001ULL, 0x0001081100200040ULL, 0x8108082200401200ULL,
    0x4202000A00201104ULL, 0x2101008900040002ULL, 0x8000010400300268ULL, 0x0004004200042489ULL,
    0x00A0204004800084ULL, 0x0010082016C00040ULL, 0x40C0100080802000ULL, 0x3A10241001000900ULL,
    0x0888800800800400ULL, 0x000C000200800480ULL, 0x111010220400C108ULL, 0x0020090882000054ULL,
    0x0000802040008010ULL, 0x0040400020008080ULL, 0x0106004080120020ULL, 0x2C00100021030008ULL,
    0xC422002008120005ULL, 0x0202001020040400ULL, 0x0068106802140009ULL, 0x0004241082420003ULL,
    0x2048210880005100ULL, 0x0020028030400180ULL, 0x4080200010008080ULL, 0x0420C90010002500ULL,
    0x9804080104008180ULL, 0x050400800E000480ULL, 0x8603000402000100ULL, 0x0400040081004200ULL,
    0x0400831022014102ULL, 0x0810801200402102ULL, 0x0001002004400811ULL, 0x0010200900041001ULL,
    0x2045000204100801ULL, 0x1202000410010802ULL, 0x00CC480910900604ULL, 0x01000100904402A2ULL,
};

}  // namespace

const Attacks Attacks::instance_ __attribute__((init_priority(101)));

Attacks::Attacks() {
    constexpr int KNIGHT_STEPS[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                        {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    constexpr int KING_STEPS[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                      {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int square = 0; square < 64; ++square) {
        knight_[square] = stepAttacks(square, KNIGHT_STEPS, 8);
        king_[square] = stepAttacks(square, KING_STEPS, 8);
        pawn_[WHITE][square] = pawnAttacks(WHITE, bit(square));
        pawn_[BLACK][square] = pawnAttacks(BLACK, bit(square));
        rays_[square] = slidingAttacks(true, square, 0) | slidingAttacks(false, square, 0);
    }
    initMagics(true, bishopMagic_, bishopTable_.data());
    initMagics(false, rookMagic_, rookTable_.data());
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            if (a == b) continue;
            for (const bool diagonal : {true, false}) {
                if (!(slidingAttacks(diagonal, a, 0) & bit(b))) continue;
                line_[a][b] = (slidingAttacks(diagonal, a, 0) & slidingAttacks(diagonal, b, 0)) |
                              bit(a) | bit(b);
                between_[a][b] =
                    slidingAttacks(diagonal, a, bit(b)) & slidingAttacks(diagonal, b, bit(a));
            }
        }
    }
}

// For every square: the blockers that matter (the rays without their last square), a magic
// number that maps every subset of them to a distinct slot (or to one holding the same
// attacks), and the attack sets in those slots.
void Attacks::initMagics(bool bishop, std::array<Magic, 64>& magics, Bitboard* table) {
    const std::array<Bitboard, 64>& known = bishop ? BISHOP_MAGICS : ROOK_MAGICS;
    // A fixed seed, so that a square whose known magic fails gets the same one on every run.
    Random random(0x4B65737472696F6EULL);
    std::vector<Bitboard> occupancies(4096);
    std::vector<Bitboard> references(4096);
    std::vector<int> epoch(4096, 0);
    int attempt = 0;
    Bitboard* slot = table;
    for (int square = 0; square < 64; ++square) {
        const Bitboard edges = ((RANK_1 | RANK_8) & ~rankMask(rankOf(square))) |
                               ((FILE_A | FILE_H) & ~fileMask(fileOf(square)));
        Magic& m = magics[square];
        m.mask = slidingAttacks(bishop, square, 0) & ~edges;
        m.shift = 64 - popCount(m.mask);
        m.attacks = slot;
        // Every subset of the mask, by the carry-rippler.
        int size = 0;
        Bitboard subset = 0;
        do {
            occupancies[size] = subset;
            references[size] = slidingAttacks(bishop, square, subset);
            ++size;
            subset = (subset - m.mask) & m.mask;
        } while (subset != 0);
        for (bool found = false, first = true; !found; first = false) {
            if (first) {
                m.magic = known[square];
            } else {
                do {
                    m.magic = random.sparse();
                } while (popCount((m.magic * m.mask) >> 56) < 6);
            }
            ++attempt;
            found = true;
            for (int i = 0; i < size; ++i) {
                const auto index = static_cast<std::size_t>((occupancies[i] * m.magic) >> m.shift);
                if (epoch[index] < attempt) {
                    epoch[index] = attempt;
                    slot[index] = references[i];
                } else if (slot[index] != references[i]) {
                    found = false;
                    break;
                }
            }
        }
        slot += size;
    }
}

}  // namespace kestrion::pro
