#pragma once

#include <vector>

#include "model/move/MoveInput.h"

namespace kestrion {

class Board;

// What all piece generators share: how far a piece slides and whether a square is attacked.
class ChessPiece {
public:
    // Number of squares a piece of `owner` can travel from `square` by `step`: empty squares
    // count, a piece of the other owner counts and ends the ray, an own piece or the border
    // ends it without counting.
    static int getRayLength(const Board& board, int square, int owner, int step);

    // True when a piece of the other owner attacks `square`.
    static bool isFieldAttacked(const Board& board, int square, int owner);

    // True when the king of `owner` is attacked. A position without that king cannot be
    // judged and is refused with a ChessException.
    static bool isKingAttacked(const Board& board, int owner);

protected:
    // Appends the move from -> to (no promotion) to the list.
    static void addMove(std::vector<MoveInput>& moves, int from, int to, int promotion = 0);
    // Appends one move per step of the ray in each of the given directions, nearest first.
    static void addSlides(const Board& board, int square, int owner, const int* steps, int count,
                          std::vector<MoveInput>& moves);
    // Appends each target square + step that is empty or holds an opponent piece.
    static void addSteps(const Board& board, int square, int owner, const int* steps, int count,
                         std::vector<MoveInput>& moves);
};

}  // namespace kestrion
