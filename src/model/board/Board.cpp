/*
 * Keeps a position as an array of flag sums and plays moves on it. Queries by index go through
 * getFieldCode, which checks the index, and then test single flags. Both alterMove forms gather
 * the facts of a move and hand them to applyMove, which rewrites the squares and the en-passant
 * entry without asking whether the move is legal.
 */
#include "model/board/Board.h"

#include "model/board/BoardException.h"
#include "model/board/BoardTools.h"
#include "model/move/Move.h"
#include "model/move/MoveInput.h"

namespace kestrion {

namespace {

constexpr int kPieceOrder[] = {PIECE_KING,   PIECE_QUEEN, PIECE_BISHOP,
                               PIECE_KNIGHT, PIECE_ROOK,  PIECE_PAWN};

// Accepts 0 to 119, border squares included. Index 120 lies inside the array but is refused,
// because it holds the en-passant target and not a square code.
void checkIndex(int sq) {
    if (sq < 0 || sq >= EN_PASSANT_ENTRY) {
        throw BoardException("Square index outside the board: " + std::to_string(sq));
    }
}

}  // namespace

Board::Board() : fields_(initializeLegalBoard()) {}

Board::Board(const Array& array) : fields_(array) {}

Board::Board(const std::string& placement) : fields_(getEmptyBoard()) {
    // readPlacement writes only the occupied squares, so the rest must already be marked empty
    // here.
    flushBoard();
    readPlacement(placement);
}

int& Board::field(int sq) {
    checkIndex(sq);
    return fields_[sq];
}

int Board::getFieldCode(int sq) const {
    checkIndex(sq);
    return fields_[sq];
}

// Gives the bare piece flag, or -1 when no piece bit is set, as on empty and border squares.
int Board::getPiece(int sq) const {
    const int code = getFieldCode(sq);
    for (int piece : kPieceOrder) {
        if (code & piece) return piece;
    }
    return -1;
}

// Throws for an empty or border square, which has neither owner bit, so ask only about occupied
// squares.
int Board::getPieceOwner(int sq) const {
    const int code = getFieldCode(sq);
    if (code & OWNER_WHITE) return OWNER_WHITE;
    if (code & OWNER_BLACK) return OWNER_BLACK;
    throw BoardException("Unknown Owner: " + std::to_string(sq));
}

bool Board::isEmptyField(int sq) const { return getFieldCode(sq) & FIELD_EMPTY; }
bool Board::isMovedField(int sq) const { return getFieldCode(sq) & FIELD_MOVED; }
bool Board::isVoidField(int sq) const { return getFieldCode(sq) & BOARD_VOID; }
bool Board::isOwnerOfField(int sq, int owner) const { return getFieldCode(sq) & owner; }

bool Board::isOpponentField(int sq, int owner) const {
    return getFieldCode(sq) & invertOwner(owner);
}

// A border square has neither flag and yields false, so step generators need no separate edge
// test.
bool Board::isValidMoveToField(int sq, int owner) const {
    const int opponent = invertOwner(owner);
    const int code = getFieldCode(sq);
    return (code & FIELD_EMPTY) || (code & opponent);
}

// Returns the lowest-numbered king of the owner, or -1 if there is none; a second king goes
// unnoticed here.
int Board::getKingField(int owner) const {
    for (int sq = 21; sq <= 98; ++sq) {
        if ((fields_[sq] & PIECE_KING) && (fields_[sq] & owner)) return sq;
    }
    return -1;
}

// Counts pieces, not their values, and the king is one of them.
int Board::getMaterialCount(int owner) const {
    int count = 0;
    for (int sq = 21; sq <= 98; ++sq) {
        if (BoardTools::isPlayingField(sq) && (fields_[sq] & owner)) ++count;
    }
    return count;
}

int Board::getTotalMaterialCount() const {
    return getMaterialCount(OWNER_BLACK) + getMaterialCount(OWNER_WHITE);
}

void Board::placePiece(int sq, int owner, int piece) {
    if (!BoardTools::isPlayingField(sq)) {
        throw BoardException("Not a square of the board: " + std::to_string(sq));
    }
    // Overwrites whatever stood there. The sum works as a set of flags only if owner and piece are
    // one flag each: a white king is 4 + 16 + 2 = 22. FIELD_MOVED stays clear, so a king or rook
    // placed on its home square counts as unmoved.
    fields_[sq] = owner + piece + BOARD_LEGAL;
}

void Board::placePiece(const std::string& name, int owner, int piece) {
    placePiece(BoardTools::getPlayingFieldIndex(name), owner, piece);
}

void Board::clearField(const std::string& name) {
    fields_[BoardTools::getPlayingFieldIndex(name)] = EMPTY_FIELD;
}

void Board::setMoveField(int sq) { field(sq) |= FIELD_MOVED; }

void Board::flushBoard() {
    for (int sq = 0; sq < EN_PASSANT_ENTRY; ++sq) {
        fields_[sq] = BoardTools::isPlayingField(sq) ? EMPTY_FIELD : BOARD_VOID;
    }
    fields_[EN_PASSANT_ENTRY] = NO_EN_PASSANT;
}

int Board::invertOwner(int owner) {
    if (owner == OWNER_WHITE) return OWNER_BLACK;
    if (owner == OWNER_BLACK) return OWNER_WHITE;
    throw BoardException("Unknown owner: " + std::to_string(owner));
}

// Playing squares get BOARD_LEGAL alone. FIELD_EMPTY is added by flushBoard, which the placement
// constructor and initializeLegalBoard both run next.
Board::Array Board::getEmptyBoard() {
    Array array{};
    for (int sq = 0; sq < EN_PASSANT_ENTRY; ++sq) {
        array[sq] = BoardTools::isPlayingField(sq) ? BOARD_LEGAL : BOARD_VOID;
    }
    array[EN_PASSANT_ENTRY] = NO_EN_PASSANT;
    return array;
}

Board::Array Board::initializeLegalBoard() {
    static constexpr int kBackRank[] = {PIECE_ROOK, PIECE_KNIGHT, PIECE_BISHOP, PIECE_QUEEN,
                                        PIECE_KING, PIECE_BISHOP, PIECE_KNIGHT, PIECE_ROOK};
    // The array constructor is needed here: the default one calls this function and would recurse
    // without end.
    Board board(getEmptyBoard());
    board.flushBoard();
    for (int file = 0; file < 8; ++file) {
        board.fields_[21 + file] = BOARD_LEGAL + OWNER_WHITE + kBackRank[file];
        board.fields_[31 + file] = BOARD_LEGAL + OWNER_WHITE + PIECE_PAWN;
        board.fields_[81 + file] = BOARD_LEGAL + OWNER_BLACK + PIECE_PAWN;
        board.fields_[91 + file] = BOARD_LEGAL + OWNER_BLACK + kBackRank[file];
    }
    return board.fields_;
}

// Owner and piece are read before anything is written. An empty from square makes getPieceOwner
// throw, leaving the board unchanged.
void Board::alterMove(const MoveInput& move) {
    const int from = BoardTools::getPlayingFieldIndex(move.getFrom());
    const int to = BoardTools::getPlayingFieldIndex(move.getTo());
    const int owner = getPieceOwner(from);
    const int piece = getPiece(from);
    applyMove(from, to, owner, piece, move.getPromotion(), isCastlingShort(piece, from, to),
              isCastlingLong(piece, from, to));
}

// The owner still comes from the board, so the from square must be occupied in this form too.
void Board::alterMove(const Move& move) {
    const int from = BoardTools::getPlayingFieldIndex(move.getFrom());
    const int to = BoardTools::getPlayingFieldIndex(move.getTo());
    applyMove(from, to, getPieceOwner(from), move.getStartingPiece(), move.getPromotion(),
              move.isCastlingShort(), move.isCastlingLong());
}

void Board::applyMove(int from, int to, int owner, int piece, int promotion, bool castlingShort,
                      bool castlingLong) {
    // The new target is worked out now but stored last, because the capture test below still needs
    // the old one. For e2e4, 55 - 35 = 20 and the target is 45, the skipped square e3.
    int newEnPassant = NO_EN_PASSANT;
    if (piece == PIECE_PAWN && owner == OWNER_WHITE && to - from == 20) newEnPassant = to - 10;
    if (piece == PIECE_PAWN && owner == OWNER_BLACK && to - from == -20) newEnPassant = to + 10;

    if (castlingShort || castlingLong) {
        const int rookFrom =
            castlingShort ? getInitialShortRookField(owner) : getInitialLongRookField(owner);
        // The rook lands on the square the king crosses: white short castling takes the king from
        // 25 to 27 and the rook from 28 to 26, long castling the rook from 21 to 24.
        const int rookTo = castlingShort ? from + 1 : from - 1;
        fields_[from] = EMPTY_FIELD;
        fields_[to] = owner + FIELD_MOVED + PIECE_KING + BOARD_LEGAL;
        fields_[rookFrom] = EMPTY_FIELD;
        fields_[rookTo] = owner + FIELD_MOVED + PIECE_ROOK + BOARD_LEGAL;
        // This branch returns early, so it has to clear the old target itself.
        fields_[EN_PASSANT_ENTRY] = NO_EN_PASSANT;
        return;
    }

    fields_[from] = EMPTY_FIELD;
    // A promotion of 0 keeps the moving piece. Setting FIELD_MOVED ends castling with this king or
    // rook and double steps by this pawn.
    fields_[to] = owner + (promotion != 0 ? promotion : piece) + FIELD_MOVED + BOARD_LEGAL;
    // The captured pawn is not on the target square but one rank behind it. White e5d6 goes from
    // 65 to the target 74 and clears 64, which is d5. With no target the entry is -1, which equals
    // no playing square.
    if (piece == PIECE_PAWN && to == fields_[EN_PASSANT_ENTRY]) {
        const int captured = owner == OWNER_WHITE ? to - 10 : to + 10;
        if (BoardTools::isPlayingField(captured)) fields_[captured] = EMPTY_FIELD;
    }
    fields_[EN_PASSANT_ENTRY] = newEnPassant;
}

}  // namespace kestrion
