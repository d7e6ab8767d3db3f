#pragma once

#include <array>
#include <cstdint>

#include "engines/pro/ProPosition.h"

namespace kestrion::pro {

// No chess position has more than 218 legal moves.
struct MoveList {
    std::array<Move, 256> moves;
    int size = 0;

    void add(Move move) { moves[size++] = move; }
    const Move* begin() const { return moves.data(); }
    const Move* end() const { return moves.data() + size; }
    Move operator[](int index) const { return moves[index]; }
};

// Which legal moves: captures and promotions (NOISY), the others (QUIET), or all. The first
// two divide the legal moves between them.
enum class GenType { NOISY, QUIET, ALL };

// Appends the legal moves of the side to move: pins and checks are worked out first, so that no
// move needs to be made to be tested.
void generateMoves(const Position& position, MoveList& list, GenType type = GenType::ALL);
// The same, given the pieces that check the side to move (position.checkers()), which the
// search has at hand.
void generateMoves(const Position& position, MoveList& list, GenType type, Bitboard checkers);

// Leaves of the move tree `depth` plies deep (the last ply counted, not made).
std::uint64_t perft(Position& position, int depth);

}  // namespace kestrion::pro
