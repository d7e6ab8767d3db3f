#pragma once

#include <array>
#include <string>

namespace kestrion {

class MoveInput;
class Move;

// Square codes: each entry of a board array is a sum of these flags.
constexpr int BOARD_VOID = 0x001;   // border square, off the board; holds exactly 1
constexpr int BOARD_LEGAL = 0x002;  // one of the 64 playing squares
constexpr int OWNER_WHITE = 0x004;
constexpr int OWNER_BLACK = 0x008;
constexpr int PIECE_KING = 0x010;
constexpr int PIECE_QUEEN = 0x020;
constexpr int PIECE_BISHOP = 0x040;
constexpr int PIECE_KNIGHT = 0x080;
constexpr int PIECE_ROOK = 0x100;
constexpr int PIECE_PAWN = 0x200;
constexpr int FIELD_EMPTY = 0x400;  // the square holds no piece
constexpr int FIELD_MOVED = 0x800;  // the piece has moved (castling rights, pawn double steps)
constexpr int EMPTY_FIELD = FIELD_EMPTY | BOARD_LEGAL;
constexpr int PIECE_MASK =
    PIECE_KING | PIECE_QUEEN | PIECE_BISHOP | PIECE_KNIGHT | PIECE_ROOK | PIECE_PAWN;

// Play colours, as the game record and the players speak of them.
constexpr int COLOR_WHITE = -1;
constexpr int COLOR_BLACK = 1;

// The board array: 120 mailbox squares plus the en-passant target in the last entry.
constexpr int BOARD_ARRAY_SIZE = 121;
constexpr int EN_PASSANT_ENTRY = 120;
constexpr int NO_EN_PASSANT = -1;

// Owner of a play colour: white (-1) is owner 4, every other colour owner 8.
constexpr int getOwnerOfColor(int color) {
    return color == COLOR_WHITE ? OWNER_WHITE : OWNER_BLACK;
}

// A model position: the square codes of a 10 x 12 mailbox (a1 = 21, h8 = 98) and the
// en-passant target. Whose turn it is lives in the game record; castling rights are the
// moved bits of kings and corner rooks.
class Board {
public:
    using Array = std::array<int, BOARD_ARRAY_SIZE>;

    Board();                                       // the start position
    explicit Board(const Array& array);            // adopts the given entries
    explicit Board(const std::string& placement);  // a FEN placement field

    // Queries; square arguments are mailbox indices. An index outside the board array is
    // refused with a BoardException rather than read.
    int getPiece(int sq) const;
    int getPieceOwner(int sq) const;
    bool isEmptyField(int sq) const;
    bool isMovedField(int sq) const;
    bool isVoidField(int sq) const;
    bool isOwnerOfField(int sq, int owner) const;
    bool isOpponentField(int sq, int owner) const;
    bool isValidMoveToField(int sq, int owner) const;
    int getKingField(int owner) const;
    int getMaterialCount(int owner) const;
    int getTotalMaterialCount() const;
    int getEnPassantField() const { return fields_[EN_PASSANT_ENTRY]; }
    int getFieldCode(int sq) const;
    const Array& getBoardArray() const { return fields_; }

    std::string getFENPosition() const;
    std::string getFENCastling() const;
    std::string getFENEnPassant() const;

    Board clone() const { return *this; }

    // Changes.
    void placePiece(int sq, int owner, int piece);
    void placePiece(const std::string& name, int owner, int piece);
    void clearField(const std::string& name);
    void setMoveField(int sq);
    void setBoardArray(const Array& array) { fields_ = array; }
    void flushBoard();
    void setFenCastlings(const std::string& castling);
    void setFenEpField(const std::string& field);

    // Plays a move without any legality test. The MoveInput form works out the moving piece
    // and castling from the board; the Move form takes them from the record.
    void alterMove(const MoveInput& move);
    void alterMove(const Move& move);

    static int invertOwner(int owner);
    static Array initializeLegalBoard();
    static Array getEmptyBoard();
    static int getInitialShortRookField(int owner) { return owner == OWNER_WHITE ? 28 : 98; }
    static int getInitialLongRookField(int owner) { return owner == OWNER_WHITE ? 21 : 91; }
    // A king move of two files from its home square is castling (e1g1, e8c8, ...).
    static bool isCastlingShort(int piece, int from, int to) {
        return piece == PIECE_KING && ((from == 25 && to == 27) || (from == 95 && to == 97));
    }
    static bool isCastlingLong(int piece, int from, int to) {
        return piece == PIECE_KING && ((from == 25 && to == 23) || (from == 95 && to == 93));
    }

    bool operator==(const Board&) const = default;

private:
    int& field(int sq);
    void applyMove(int from, int to, int owner, int piece, int promotion, bool castlingShort,
                   bool castlingLong);
    void readPlacement(const std::string& placement);

    Array fields_;
};

}  // namespace kestrion
