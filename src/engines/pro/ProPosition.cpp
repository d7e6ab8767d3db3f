/*
 * Holds a chess position for the search: it reads and writes FEN, tests moves for legality and
 * check, and plays and takes back moves. The pieces are stored twice, as bitboards by type and
 * colour and as a code per square, and put and remove keep the two in step. makeMove updates the
 * Zobrist key piece by piece and must arrive at the value computeKey gets from scratch. It does
 * not test the move, so legality has to be settled first. What it saves in Undo goes to unmakeMove
 * with the same move, and moves are taken back in reverse order.
 */
#include "engines/pro/ProPosition.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "engines/EngineException.h"

namespace kestrion::pro {

namespace {

// A letter's index is its piece code in both directions: fromFen reads 'n' as 7 and toFen writes 7
// as 'n'. The order must therefore match the codes of makePiece.
constexpr const char* PIECE_LETTERS = "PNBRQKpnbrqk";

Zobrist makeZobrist() {
    Zobrist keys;
    std::uint64_t state = 0x4B657374726F6E50ULL;
    // A splitmix64 generator: the state advances by a fixed step and each output is a mix of it.
    // An added, dropped or reordered draw below changes the keys that follow it.
    auto next = [&state] {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    for (auto& piece : keys.pieces) {
        for (auto& key : piece) key = next();
    }
    // Entry 0 stays zero, so a position without castling rights adds nothing to its key. The index
    // is the whole set of rights, not a single right.
    for (int i = 1; i < 16; ++i) keys.castling[i] = next();
    for (auto& key : keys.enPassantFile) key = next();
    keys.blackToMove = next();
    return keys;
}

const Zobrist ZOBRIST = makeZobrist();

// The rights that survive a move from or to each square: a king or rook leaving its square,
// or a rook taken on it, ends them.
constexpr std::array<std::uint8_t, 64> makeCastlingMasks() {
    std::array<std::uint8_t, 64> masks{};
    for (auto& mask : masks) mask = 15;
    masks[0] = 15 & ~WHITE_LONG;
    masks[7] = 15 & ~WHITE_SHORT;
    masks[4] = 15 & ~(WHITE_SHORT | WHITE_LONG);
    masks[56] = 15 & ~BLACK_LONG;
    masks[63] = 15 & ~BLACK_SHORT;
    masks[60] = 15 & ~(BLACK_SHORT | BLACK_LONG);
    return masks;
}
constexpr std::array<std::uint8_t, 64> CASTLING_MASKS = makeCastlingMasks();

std::string squareName(int square) {
    return {static_cast<char>('a' + fileOf(square)), static_cast<char>('1' + rankOf(square))};
}

[[noreturn]] void badFen(const std::string& fen, const std::string& why) {
    throw EngineException("Not a position (" + why + "): \"" + fen + "\"");
}

}  // namespace

const Zobrist& zobrist() { return ZOBRIST; }

std::string moveText(Move move) {
    std::string text = squareName(moveFrom(move)) + squareName(moveTo(move));
    // The promotion piece runs from knight to queen, so the difference is 0 to 3 and picks one of
    // the four letters.
    if (moveKind(move) == PROMOTION) text += "nbrq"[movePromotion(move) - KNIGHT];
    return text;
}

Position::Position() {
    *this = fromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

Position Position::fromFen(const std::string& fen) {
    // The default constructor itself calls fromFen, so building with it here would recurse without
    // end.
    Position pos{Empty{}};
    // The array starts out as zeros, and 0 is the code of a white pawn, not of an empty square.
    pos.board_.fill(NO_PIECE);
    std::istringstream in(fen);
    // These defaults stand for fields the text leaves out, since a read at the end of the stream
    // does not touch its string.
    std::string placement, side, castling = "-", enPassant = "-", halfMoves = "0", fullMoves = "1";
    if (!(in >> placement >> side)) badFen(fen, "placement and side to move expected");
    in >> castling >> enPassant >> halfMoves >> fullMoves;
    int rank = 7;
    int file = 0;
    for (const char c : placement) {
        if (c == '/') {
            // A slash must close a full rank, and none may follow the last one, or rank would fall
            // to -1.
            if (file != 8 || rank == 0) badFen(fen, "a rank of other than 8 squares");
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) badFen(fen, "a rank of more than 8 squares");
        } else {
            // The length of 12 keeps the terminating zero out of the search, so a match is one of
            // the codes 0 to 11.
            const char* letter = std::char_traits<char>::find(PIECE_LETTERS, 12, c);
            if (letter == nullptr) badFen(fen, std::string("unknown piece '") + c + "'");
            // Tested before the piece is put, because file 8 would spill over to another rank's
            // square.
            if (file > 7) badFen(fen, "a rank of more than 8 squares");
            pos.put(static_cast<int>(letter - PIECE_LETTERS), makeSquare(file++, rank));
        }
    }
    if (rank != 0 || file != 8) badFen(fen, "not 8 ranks of 8 squares");
    // kingSquare takes the lowest bit of the king's bitboard, so the rest of the class relies on
    // exactly one king for each side.
    if (popCount(pos.pieces(WHITE, KING)) != 1 || popCount(pos.pieces(BLACK, KING)) != 1) {
        badFen(fen, "one king of each colour expected");
    }
    if (pos.piecesOfType(PAWN) & (RANK_1 | RANK_8)) badFen(fen, "a pawn on the first or last rank");
    if (side != "w" && side != "b") badFen(fen, "side to move is not w or b");
    pos.side_ = side == "w" ? WHITE : BLACK;
    if (castling != "-") {
        for (const char c : castling) {
            const std::string_view rights = "KQkq";
            const std::size_t index = rights.find(c);
            if (index == std::string_view::npos) badFen(fen, "unknown castling right");
            // The index 0 to 3 becomes the bit 1, 2, 4 or 8 in the order of CastlingRight: 'q' is
            // at 3 and sets 8. A repeated letter sets the same bit again.
            pos.castling_ |= 1 << index;
        }
    }
    // A right whose king or rook is not at home is void.
    auto at = [&pos](int square, int piece) { return pos.board_[square] == piece; };
    if (!at(4, makePiece(WHITE, KING)) || !at(7, makePiece(WHITE, ROOK))) {
        pos.castling_ &= ~WHITE_SHORT;
    }
    if (!at(4, makePiece(WHITE, KING)) || !at(0, makePiece(WHITE, ROOK))) {
        pos.castling_ &= ~WHITE_LONG;
    }
    if (!at(60, makePiece(BLACK, KING)) || !at(63, makePiece(BLACK, ROOK))) {
        pos.castling_ &= ~BLACK_SHORT;
    }
    if (!at(60, makePiece(BLACK, KING)) || !at(56, makePiece(BLACK, ROOK))) {
        pos.castling_ &= ~BLACK_LONG;
    }
    if (enPassant != "-") {
        if (enPassant.size() != 2 || enPassant[0] < 'a' || enPassant[0] > 'h' ||
            (enPassant[1] != '3' && enPassant[1] != '6')) {
            badFen(fen, "bad en-passant square");
        }
        // Needs side_ and the pawns in place, since the square is dropped when no pawn of the side
        // to move can capture on it.
        pos.setEnPassantIfCapturable(makeSquare(enPassant[0] - 'a', enPassant[1] - '1'));
    }
    // The whole text must be a number: "12x" fails because reading stops early, "-1" because it is
    // negative, and a value too large for an int by the error code.
    auto number = [&fen](const std::string& text, int& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < 0) {
            badFen(fen, "bad move counter \"" + text + "\"");
        }
    };
    number(halfMoves, pos.halfMoves_);
    number(fullMoves, pos.fullMoves_);
    // With the side not to move in check, the next move could take its king, a position that no
    // legal move leads to.
    if (pos.isAttacked(pos.kingSquare(pos.side_ ^ 1), pos.side_)) {
        badFen(fen, "the side not to move is in check");
    }
    // Comes last because the key covers the pieces, the side, the castling rights and the
    // en-passant square.
    pos.key_ = pos.computeKey();
    return pos;
}

std::string Position::toFen() const {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int piece = board_[makeSquare(file, rank)];
            if (piece == NO_PIECE) {
                ++empty;
                continue;
            }
            // A run of empty squares is written before the piece that ends it, and a run up to the
            // edge after the loop: a lone white pawn on the e-file gives "4P3".
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += PIECE_LETTERS[piece];
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 0) fen += '/';
    }
    fen += side_ == WHITE ? " w " : " b ";
    std::string rights;
    for (int i = 0; i < 4; ++i) {
        if (castling_ & (1 << i)) rights += "KQkq"[i];
    }
    fen += rights.empty() ? "-" : rights;
    // The square appears only when it can be captured on: after e2e4 from the start position the
    // field is "-", as no black pawn stands on d4 or f4.
    fen += " " + (enPassant_ == NO_SQUARE ? std::string("-") : squareName(enPassant_));
    return fen + " " + std::to_string(halfMoves_) + " " + std::to_string(fullMoves_);
}

// The square must be empty: the bits of a piece already there would stay in its bitboards. Neither
// put nor remove touches the key, which is left to the callers.
void Position::put(int piece, int square) {
    board_[square] = static_cast<std::uint8_t>(piece);
    types_[pieceType(piece)] |= bit(square);
    colours_[pieceColour(piece)] |= bit(square);
}

void Position::remove(int square) {
    // The code is read before the square is cleared, since it picks the bitboards to change. The
    // square must hold a piece.
    const int piece = board_[square];
    board_[square] = NO_PIECE;
    types_[pieceType(piece)] &= ~bit(square);
    colours_[pieceColour(piece)] &= ~bit(square);
}

// `square` is behind a pawn of the side not to move that just went two squares.
void Position::setEnPassantIfCapturable(int square) {
    // Pawn attacks are looked up backwards: the pawns of side_ that can capture on the square
    // stand where an enemy pawn on it would attack. For e3 with Black to move these are d4 and f4.
    // The function never clears enPassant_, so callers start from NO_SQUARE.
    if (Attacks::pawn(side_ ^ 1, square) & pieces(side_, PAWN)) enPassant_ = square;
}

std::uint64_t Position::computeKey() const {
    std::uint64_t key = ZOBRIST.castling[castling_];
    for (Bitboard all = pieces(); all != 0;) {
        const int square = popLsb(all);
        key ^= ZOBRIST.pieces[board_[square]][square];
    }
    if (enPassant_ != NO_SQUARE) key ^= ZOBRIST.enPassantFile[fileOf(enPassant_)];
    return side_ == BLACK ? key ^ ZOBRIST.blackToMove : key;
}

Bitboard Position::attackersTo(int square, Bitboard occupied) const {
    // Each lookup runs from the target outwards, with the pawn's colour reversed because pawn
    // attacks have a direction. `occupied` just shapes the slider lines: a piece missing from it
    // can still be in the result, so a caller that removes a captured piece must mask it out.
    return (Attacks::pawn(BLACK, square) & pieces(WHITE, PAWN)) |
           (Attacks::pawn(WHITE, square) & pieces(BLACK, PAWN)) |
           (Attacks::knight(square) & types_[KNIGHT]) | (Attacks::king(square) & types_[KING]) |
           (Attacks::bishop(square, occupied) & (types_[BISHOP] | types_[QUEEN])) |
           (Attacks::rook(square, occupied) & (types_[ROOK] | types_[QUEEN]));
}

Position::CheckInfo Position::checkInfo() const {
    const int us = side_;
    const int king = kingSquare(us ^ 1);
    const Bitboard occupied = pieces();
    CheckInfo info;
    info.king = king;
    info.squares[PAWN] = Attacks::pawn(us ^ 1, king);
    info.squares[KNIGHT] = Attacks::knight(king);
    info.squares[BISHOP] = Attacks::bishop(king, occupied);
    info.squares[ROOK] = Attacks::rook(king, occupied);
    info.squares[QUEEN] = info.squares[BISHOP] | info.squares[ROOK];
    // A king cannot attack the other king directly, but it can still be among the discoverers.
    info.squares[KING] = 0;
    info.discoverers = loneBlockers(king, us, us);
    return info;
}

Bitboard Position::loneBlockers(int king, int sliderColour, int colour) const {
    // The sliders' lines to the king, seen through the blocking colour's pieces.
    const Bitboard through = pieces(colour ^ 1);
    Bitboard snipers =
        (Attacks::bishop(king, through) &
         (pieces(sliderColour, BISHOP) | pieces(sliderColour, QUEEN))) |
        (Attacks::rook(king, through) & (pieces(sliderColour, ROOK) | pieces(sliderColour, QUEEN)));
    const Bitboard occupied = pieces();
    Bitboard blockers = 0;
    while (snipers != 0) {
        // Counted with all pieces on the board: with a white rook on e1 and the black king on e8,
        // a white knight alone on e4 is a blocker. A second white piece on e2 means that neither
        // is.
        const Bitboard between = Attacks::between(king, popLsb(snipers)) & occupied;
        if (between != 0 && !moreThanOne(between)) blockers |= between & pieces(colour);
    }
    return blockers;
}

bool Position::checksAfter(Move move, int king) const {
    const int us = side_;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    // The board as it will be after the move: `to` is set with an or, since on a capture it is
    // occupied already. The mover leaves the slider sets below and comes back on `to` by its type
    // after the move.
    Bitboard occupied = (pieces() ^ bit(from)) | bit(to);
    Bitboard diagonal = (pieces(us, BISHOP) | pieces(us, QUEEN)) & ~bit(from);
    Bitboard straight = (pieces(us, ROOK) | pieces(us, QUEEN)) & ~bit(from);
    int type = pieceType(board_[from]);
    switch (moveKind(move)) {
        case PROMOTION:
            type = movePromotion(move);
            break;
        case EN_PASSANT:
            // The taken pawn stands behind `to`, not on it: White capturing on d6 (43) clears d5
            // (35), which may open a line to the king.
            occupied ^= bit(to + (us == WHITE ? -8 : 8));
            break;
        case CASTLING: {
            const bool isShort = to > from;
            const int rookFrom = isShort ? from + 3 : from - 4;
            const int rookTo = isShort ? from + 1 : from - 1;
            occupied = (occupied ^ bit(rookFrom)) | bit(rookTo);
            straight = (straight & ~bit(rookFrom)) | bit(rookTo);
            break;
        }
        default:
            break;
    }
    if (type == BISHOP || type == QUEEN) diagonal |= bit(to);
    if (type == ROOK || type == QUEEN) straight |= bit(to);
    if (type == PAWN && (Attacks::pawn(us, to) & bit(king))) return true;
    if (type == KNIGHT && (Attacks::knight(to) & bit(king))) return true;
    // Looking out from the king finds direct and uncovered slider checks alike, as both sets and
    // the occupancy are those after the move.
    return (Attacks::bishop(king, occupied) & diagonal) ||
           (Attacks::rook(king, occupied) & straight);
}

// The move may stem from another position, so everything about it is tested anew: first whether
// the piece can move that way, then whether its king is left attacked.
bool Position::isLegal(Move move) const {
    if (move == NO_MOVE) return false;
    const int us = side_;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int piece = board_[from];
    if (piece == NO_PIECE || pieceColour(piece) != us) return false;
    const int type = pieceType(piece);
    const Bitboard occupied = pieces();
    const int kind = moveKind(move);
    const int king = kingSquare(us);
    if (kind == CASTLING) {
        if (type != KING || from != (us == WHITE ? 4 : 60) || inCheck()) return false;
        const bool isShort = to == from + 2;
        if (!isShort && to != from - 2) return false;
        const int right = (us == WHITE ? 1 : 4) << (isShort ? 0 : 1);
        // The rook is not looked for: a right implies that king and rook are at home, which
        // fromFen and the masks in makeMove maintain.
        if (!(castling_ & right)) return false;
        const int rookFrom = isShort ? from + 3 : from - 4;
        if (Attacks::between(from, rookFrom) & occupied) return false;
        const int step = isShort ? 1 : -1;
        // Covers the squares the king crosses and its goal, f1 and g1 or d1 and c1. On the long
        // side b1 must be empty but may be attacked.
        for (int square = from + step; square != to + step; square += step) {
            if (isAttacked(square, us ^ 1)) return false;
        }
        return true;
    }
    if (pieces(us) & bit(to)) return false;
    if (type == PAWN) {
        const int forward = us == WHITE ? 8 : -8;
        const bool lastRank = relativeRank(us, to) == 7;
        // Works both ways: a pawn must promote on the last rank and cannot promote elsewhere.
        if ((kind == PROMOTION) != lastRank) return false;
        if (kind == EN_PASSANT) {
            if (to != enPassant_ || !(Attacks::pawn(us, from) & bit(to))) return false;
        } else if (Attacks::pawn(us, from) & bit(to)) {
            if (!(pieces(us ^ 1) & bit(to))) return false;
        } else if (to == from + forward) {
            if (occupied & bit(to)) return false;
        } else if (to == from + 2 * forward && relativeRank(us, from) == 1) {
            if (occupied & (bit(to) | bit(from + forward))) return false;
        } else {
            return false;
        }
    } else {
        if (kind != NORMAL) return false;
        if (!(Attacks::piece(type, from, occupied) & bit(to))) return false;
    }
    // Pseudo-legal: now whether the own king is left attacked.
    Bitboard after = (occupied ^ bit(from)) | bit(to);
    // The captured piece is still in the bitboards, so it is masked out of the attackers below;
    // otherwise taking a checking piece would seem illegal.
    Bitboard captured = bit(to);
    if (kind == EN_PASSANT) {
        const int taken = to + (us == WHITE ? -8 : 8);
        // Both pawns leave the rank at once: with a white king on a5, pawns on e5 and d5 and a
        // black rook on h5, e5d6 opens the rank and is refused.
        after ^= bit(taken);
        captured = bit(taken);
    }
    // A moving king is tested on its new square with the old one empty, so it cannot retreat along
    // the line of the slider that checks it.
    const int kingAfter = type == KING ? to : king;
    return (attackersTo(kingAfter, after) & pieces(us ^ 1) & ~captured) == 0;
}

void Position::makeMove(Move move, Undo& undo) {
    const int us = side_;
    const int them = us ^ 1;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int kind = moveKind(move);
    const int piece = board_[from];
    undo.key = key_;
    undo.castling = static_cast<std::uint8_t>(castling_);
    undo.enPassant = static_cast<std::uint8_t>(enPassant_);
    undo.halfMoves = halfMoves_;
    undo.captured = NO_PIECE;
    std::uint64_t key = key_ ^ ZOBRIST.blackToMove;
    // The old file must leave the key before the square is cleared, or its number would be lost.
    if (enPassant_ != NO_SQUARE) key ^= ZOBRIST.enPassantFile[fileOf(enPassant_)];
    enPassant_ = NO_SQUARE;
    ++halfMoves_;

    if (kind == CASTLING) {
        const bool isShort = to > from;
        const int rookFrom = isShort ? from + 3 : from - 4;
        const int rookTo = isShort ? from + 1 : from - 1;
        const int rook = board_[rookFrom];
        remove(from);
        remove(rookFrom);
        put(piece, to);
        put(rook, rookTo);
        key ^= ZOBRIST.pieces[piece][from] ^ ZOBRIST.pieces[piece][to] ^
               ZOBRIST.pieces[rook][rookFrom] ^ ZOBRIST.pieces[rook][rookTo];
    } else {
        if (kind == EN_PASSANT) {
            const int taken = to + (us == WHITE ? -8 : 8);
            undo.captured = board_[taken];
            key ^= ZOBRIST.pieces[undo.captured][taken];
            remove(taken);
        } else if (board_[to] != NO_PIECE) {
            undo.captured = board_[to];
            key ^= ZOBRIST.pieces[undo.captured][to];
            // A captured piece goes before the mover is put on its square, as put expects an empty
            // one.
            remove(to);
        }
        remove(from);
        const int placed = kind == PROMOTION ? makePiece(us, movePromotion(move)) : piece;
        put(placed, to);
        key ^= ZOBRIST.pieces[piece][from] ^ ZOBRIST.pieces[placed][to];
        if (pieceType(piece) == PAWN) {
            halfMoves_ = 0;
            // Only a double step gives 16: e2e4 is 12 ^ 28 = 16, while e2e3 is 12 ^ 20 = 24.
            if ((to ^ from) == 16) {
                // setEnPassantIfCapturable looks for capturing pawns of side_, which here must be
                // the opponent's. The flip is undone at once and made for good at the end.
                side_ = them;
                setEnPassantIfCapturable((from + to) / 2);
                side_ = us;
                if (enPassant_ != NO_SQUARE) key ^= ZOBRIST.enPassantFile[fileOf(enPassant_)];
            }
        }
        if (undo.captured != NO_PIECE) halfMoves_ = 0;
    }
    // Both ends count: a rook going from h1 to h8 with all rights set gives 15 & 14 & 11 = 10,
    // which leaves the two long rights.
    const int rights = castling_ & CASTLING_MASKS[from] & CASTLING_MASKS[to];
    if (rights != castling_) {
        key ^= ZOBRIST.castling[castling_] ^ ZOBRIST.castling[rights];
        castling_ = rights;
    }
    if (us == BLACK) ++fullMoves_;
    side_ = them;
    key_ = key;
}

void Position::unmakeMove(Move move, const Undo& undo) {
    // The side goes back first, so that `us` is the side that made the move, as in makeMove.
    side_ ^= 1;
    const int us = side_;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int kind = moveKind(move);
    if (kind == CASTLING) {
        const bool isShort = to > from;
        const int rookFrom = isShort ? from + 3 : from - 4;
        const int rookTo = isShort ? from + 1 : from - 1;
        const int king = board_[to];
        const int rook = board_[rookTo];
        remove(to);
        remove(rookTo);
        put(king, from);
        put(rook, rookFrom);
    } else {
        const int placed = board_[to];
        remove(to);
        // A promoted piece goes back as a pawn. The mover has left `to` by now, so a captured
        // piece can return there.
        put(kind == PROMOTION ? makePiece(us, PAWN) : placed, from);
        if (undo.captured != NO_PIECE) {
            put(undo.captured, kind == EN_PASSANT ? to + (us == WHITE ? -8 : 8) : to);
        }
    }
    // The move number is not in Undo and is counted back; the key is restored whole, so no piece
    // keys are worked out here.
    if (us == BLACK) --fullMoves_;
    castling_ = undo.castling;
    enPassant_ = undo.enPassant;
    halfMoves_ = undo.halfMoves;
    key_ = undo.key;
}

// The side to move must not be in check, or the opponent could take its king. Pieces, castling
// rights and both move counters stay as they are.
void Position::makeNullMove(Undo& undo) {
    undo.key = key_;
    undo.castling = static_cast<std::uint8_t>(castling_);
    undo.enPassant = static_cast<std::uint8_t>(enPassant_);
    undo.halfMoves = halfMoves_;
    undo.captured = NO_PIECE;
    key_ ^= ZOBRIST.blackToMove;
    if (enPassant_ != NO_SQUARE) key_ ^= ZOBRIST.enPassantFile[fileOf(enPassant_)];
    // The en-passant chance lasts for one move, so passing gives it up.
    enPassant_ = NO_SQUARE;
    side_ ^= 1;
}

void Position::unmakeNullMove(const Undo& undo) {
    // Restores just what makeNullMove changed: the side, the en-passant square and the key.
    side_ ^= 1;
    enPassant_ = undo.enPassant;
    key_ = undo.key;
}

}  // namespace kestrion::pro
