/*
 * Appends legal moves to a list by masking target squares instead of trying moves out. The public
 * functions turn the side to move and the requested type into template arguments, and
 * Generator::run then does the rest. It takes the king first, stops there in double check, and
 * otherwise works out the evasion squares and the pinned pieces that limit the pawn and piece
 * moves. En passant and castling make attack tests of their own. perft builds on this by making
 * and unmaking the moves on one shared position.
 */
#include "engines/pro/ProMoveGen.h"

namespace kestrion::pro {

namespace {

void addPromotions(MoveList& list, int from, int to) {
    list.add(makeMove(from, to, PROMOTION, QUEEN));
    list.add(makeMove(from, to, PROMOTION, KNIGHT));
    list.add(makeMove(from, to, PROMOTION, ROOK));
    list.add(makeMove(from, to, PROMOTION, BISHOP));
}

// The side and the kind of moves are template parameters, so that every test of them is
// settled when the code is compiled.
template <int us, GenType type>
class Generator {
public:
    Generator(const Position& pos, MoveList& list, Bitboard checkers)
        : pos_(pos), list_(list), king_(pos.kingSquare(us)), checkers_(checkers) {}

    void run() {
        const int them = us_ ^ 1;
        const Bitboard occupied = pos_.pieces();
        // Not cut down to the evasion squares: the king answers a check by leaving the line, not
        // by blocking it.
        const Bitboard kingTargets = targetsOfType(~pos_.pieces(us_));
        Bitboard kingMoves = Attacks::king(king_) & kingTargets;
        if (kingMoves != 0) {
            // The squares the enemy's pawns, knights and king cover, once, then the sliders per
            // square, seen through the king, which must not hide the square behind itself.
            Bitboard covered =
                pawnAttacks(them, pos_.pieces(them, PAWN)) | Attacks::king(pos_.kingSquare(them));
            for (Bitboard knights = pos_.pieces(them, KNIGHT); knights != 0;) {
                covered |= Attacks::knight(popLsb(knights));
            }
            // This also drops captures of defended pieces, since the covered squares include those
            // the enemy's own men stand on.
            kingMoves &= ~covered;
            // With the king on e4 and a rook on e8, e3 looks shielded until the king's bit is
            // cleared.
            const Bitboard through = occupied ^ bit(king_);
            const Bitboard queens = pos_.pieces(them, QUEEN);
            const Bitboard diagonal = pos_.pieces(them, BISHOP) | queens;
            const Bitboard straight = pos_.pieces(them, ROOK) | queens;
            while (kingMoves != 0) {
                const int to = popLsb(kingMoves);
                // Looks outward from the target square: an enemy slider met on a line of its own
                // kind attacks that square.
                if (!(Attacks::bishop(to, through) & diagonal) &&
                    !(Attacks::rook(to, through) & straight)) {
                    list_.add(makeMove(king_, to));
                }
            }
        }
        // No move by another piece can answer two checks at once, so the king's moves are the
        // whole list.
        if (moreThanOne(checkers_)) return;
        // Out of check only by taking the checker or stepping between.
        const Bitboard evasions =
            checkers_ != 0 ? Attacks::between(king_, lsb(checkers_)) | checkers_ : ~Bitboard{0};
        // Must be set before the pawn and piece moves, which read it; while it is 0, pinned pieces
        // would move freely.
        pinned_ = pos_.loneBlockers(king_, us_ ^ 1, us_);
        // Pawns get the bare evasion squares: a promotion by a push counts as NOISY though its
        // target is empty, and targetsOfType would drop it.
        pawnMoves(evasions);
        const Bitboard targets = targetsOfType(~pos_.pieces(us_)) & evasions;
        pieceMoves<KNIGHT>(targets, occupied);
        pieceMoves<BISHOP>(targets, occupied);
        pieceMoves<ROOK>(targets, occupied);
        pieceMoves<QUEEN>(targets, occupied);
        if constexpr (type_ != GenType::NOISY) {
            if (checkers_ == 0) castling();
        }
    }

private:
    // The type is a template parameter so that each kind's attack lookup is called directly.
    template <int kind>
    void pieceMoves(Bitboard targets, Bitboard occupied) {
        for (Bitboard pieces = pos_.pieces(us_, kind); pieces != 0;) {
            const int from = popLsb(pieces);
            Bitboard moves = Attacks::piece(kind, from, occupied) & targets;
            // A pinned piece may still slide along the pin or take the pinning piece; a pinned
            // knight is left with nothing.
            if (pinned_ & bit(from)) moves &= Attacks::line(king_, from);
            while (moves != 0) list_.add(makeMove(from, popLsb(moves)));
        }
    }

    // Of these squares, those the moves of the type asked for may go to (pawns aside).
    Bitboard targetsOfType(Bitboard squares) const {
        switch (type_) {
            case GenType::NOISY:
                return squares & pos_.pieces(us_ ^ 1);
            case GenType::QUIET:
                return squares & ~pos_.pieces();
            default:
                return squares;
        }
    }

    bool pinnedAway(int from, int to) const {
        return (pinned_ & bit(from)) && !(Attacks::line(king_, from) & bit(to));
    }

    // Moves to `to` from `to - step`, each pawn that is free to go there.
    void pawnMovesTo(Bitboard targets, int step, bool promotions) {
        while (targets != 0) {
            const int to = popLsb(targets);
            const int from = to - step;
            if (pinnedAway(from, to)) continue;
            if (promotions) {
                addPromotions(list_, from, to);
            } else {
                list_.add(makeMove(from, to));
            }
        }
    }

    void pawnMoves(Bitboard evasions) {
        const int them = us_ ^ 1;
        const Bitboard empty = ~pos_.pieces();
        const Bitboard pawns = pos_.pieces(us_, PAWN);
        const Bitboard lastRank = us_ == WHITE ? RANK_8 : RANK_1;
        const Bitboard thirdRank = us_ == WHITE ? rankMask(2) : rankMask(5);
        const int up = us_ == WHITE ? 8 : -8;
        const Bitboard single = pawnPush(us_, pawns) & empty;
        // Built from the single pushes before the evasions are applied: with the king on a4 and a
        // rook checking from h4, e2-e3 does not help but e2-e4 blocks.
        const Bitboard twice = pawnPush(us_, single & thirdRank) & empty & evasions;
        const Bitboard pushes = single & evasions;
        constexpr bool noisy = type_ != GenType::QUIET;
        constexpr bool quiet = type_ != GenType::NOISY;
        if constexpr (quiet) {
            pawnMovesTo(pushes & ~lastRank, up, false);
            pawnMovesTo(twice, 2 * up, false);
        }
        if constexpr (noisy) {
            pawnMovesTo(pushes & lastRank, up, true);
            const Bitboard enemies = pos_.pieces(them) & evasions;
            // Not limited to empty squares, as this is just a step towards the diagonals. East is
            // +1 for both sides, so Black's capture that way has step -8 + 1 = -7.
            const Bitboard forward = pawnPush(us_, pawns);
            const Bitboard east = shiftEast(forward) & enemies;
            const Bitboard west = shiftWest(forward) & enemies;
            pawnMovesTo(east & ~lastRank, up + 1, false);
            pawnMovesTo(west & ~lastRank, up - 1, false);
            pawnMovesTo(east & lastRank, up + 1, true);
            pawnMovesTo(west & lastRank, up - 1, true);
            enPassant();
        }
    }

    // Tested by the occupancy after the capture, since two pawns leave the rank at once and
    // the taken pawn may be the checker.
    void enPassant() {
        const int square = pos_.enPassantSquare();
        if (square == NO_SQUARE) return;
        const int taken = square - (us_ == WHITE ? 8 : -8);
        // Our pawns that can take on the square stand where an enemy pawn on it would attack.
        for (Bitboard from = Attacks::pawn(us_ ^ 1, square) & pos_.pieces(us_, PAWN); from != 0;) {
            const int origin = popLsb(from);
            const Bitboard after = (pos_.pieces() ^ bit(origin) ^ bit(taken)) | bit(square);
            // The position itself is unchanged, so the taken pawn is still among the enemy's
            // pieces and has to be masked out.
            if (!(pos_.attackersTo(king_, after) & pos_.pieces(us_ ^ 1) & ~bit(taken))) {
                list_.add(makeMove(origin, square, EN_PASSANT));
            }
        }
    }

    void castling() {
        // After the shift, bit 0 is the short side and bit 1 the long side for either colour.
        const int rights = pos_.castlingRights() >> (us_ == WHITE ? 0 : 2);
        const Bitboard occupied = pos_.pieces();
        for (const bool isShort : {true, false}) {
            if (!(rights & (isShort ? 1 : 2))) continue;
            const int rook = isShort ? king_ + 3 : king_ - 4;
            // On the long side this includes the square next to the rook, which must be empty but
            // may be attacked, as the king does not cross it.
            if (Attacks::between(king_, rook) & occupied) continue;
            const int step = isShort ? 1 : -1;
            const int to = king_ + 2 * step;
            // The king's own square needs no test, because run calls this only when there is no
            // check.
            if (pos_.isAttacked(king_ + step, us_ ^ 1) || pos_.isAttacked(to, us_ ^ 1)) continue;
            list_.add(makeMove(king_, to, CASTLING));
        }
    }

    const Position& pos_;
    MoveList& list_;
    static constexpr GenType type_ = type;
    static constexpr int us_ = us;
    const int king_;
    const Bitboard checkers_;
    Bitboard pinned_ = 0;
};

template <int us>
void generateFor(const Position& position, MoveList& list, GenType type, Bitboard checkers) {
    switch (type) {
        case GenType::NOISY:
            Generator<us, GenType::NOISY>(position, list, checkers).run();
            break;
        case GenType::QUIET:
            Generator<us, GenType::QUIET>(position, list, checkers).run();
            break;
        case GenType::ALL:
            Generator<us, GenType::ALL>(position, list, checkers).run();
            break;
    }
}

}  // namespace

void generateMoves(const Position& position, MoveList& list, GenType type) {
    generateMoves(position, list, type, position.checkers());
}

// The checkers must belong to this very position: passing 0 while in check would lift the evasion
// limit and let illegal moves through.
void generateMoves(const Position& position, MoveList& list, GenType type, Bitboard checkers) {
    if (position.sideToMove() == WHITE) {
        generateFor<WHITE>(position, list, type, checkers);
    } else {
        generateFor<BLACK>(position, list, type, checkers);
    }
}

std::uint64_t perft(Position& position, int depth) {
    MoveList list;
    generateMoves(position, list);
    // The moves are legal already, so at depth 1 their number is the answer; depth 0 counts the
    // position itself as one leaf.
    if (depth <= 1) return depth == 1 ? static_cast<std::uint64_t>(list.size) : 1;
    std::uint64_t nodes = 0;
    // One per level is enough, since each move is unmade before the next is made, which also
    // leaves the caller's position as it was.
    Undo undo;
    for (const Move move : list) {
        position.makeMove(move, undo);
        nodes += perft(position, depth - 1);
        position.unmakeMove(move, undo);
    }
    return nodes;
}

}  // namespace kestrion::pro
