#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/move/MoveInput.h"

namespace kestrion {

class Board;

// The referee: legal moves in a fixed, reproducible order, and the check, mate and stalemate
// tests. Owners are 4 (white) and 8 (black); play colours -1 (white) and 1 (black).
class Chess {
public:
    // All moves by the movement rules, own king safety not yet considered: squares a1..h8,
    // within a square in the piece generator's order.
    static std::vector<MoveInput> generatePseudoMoveList(const Board& board, int owner);

    // The pseudo moves that do not leave the mover's king attacked, in the same order.
    // A position in which a side has no king, or more than one, is refused (ChessException).
    static std::vector<MoveInput> generateLegalMovesList(const Board& board, int color);

    // The legal moves starting on the named square (compared without regard to case).
    static std::vector<MoveInput> getValidMoveFields(const Board& board, int color,
                                                     const std::string& from);

    static bool isInCheck(const Board& board, int color);
    static bool isMate(const Board& board, int color);
    static bool isStaleMate(const Board& board, int color);

    // Refuses a position that the rules cannot judge: each side needs exactly one king.
    static void checkKings(const Board& board);

    // The number of leaves of the legal-move tree `depth` plies deep: slow (board copies), but
    // the reference every engine's move generator is checked against.
    static std::uint64_t perft(const Board& board, int color, int depth);
};

}  // namespace kestrion
