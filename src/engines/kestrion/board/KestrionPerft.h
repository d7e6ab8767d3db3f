#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engines/kestrion/board/KestrionBoard.h"

namespace kestrion {

// Perft on the engine board: the number of leaves of the legal-move tree, found with the
// same generator, make/unmake and legality filter that the search uses. Holds one move
// list per ply, allocated once, so counting allocates nothing per node.
class KestrionPerft {
public:
    static constexpr int MAX_DEPTH = 32;

    KestrionPerft();

    // Leaf count of `depth` plies from `board` with `colour` (4 or 8) to move; the board is
    // left as it was.
    std::uint64_t perft(KestrionBoardArray& board, int colour, int depth);

    // The legal root moves in generation order, each with its leaf count of depth - 1 plies.
    std::vector<std::pair<KestrionMove, std::uint64_t>> divide(KestrionBoardArray& board,
                                                               int colour, int depth);

private:
    std::uint64_t count(KestrionBoardArray& board, int colour, int depth, int ply);
    // The legal moves of the position's side `colour`, counted at the last ply (see count),
    // with `moves` for the few that are generated.
    static std::uint64_t countLastPly(KestrionBoardArray& board, KestrionMoveList& moves,
                                      int colour);
    static std::uint64_t countFreeMoves(const KestrionBoardArray& board, int colour,
                                        std::uint64_t pieces, std::uint64_t& kings);
    static std::uint64_t countPawnMoves(const KestrionBoardArray& board, int n, int colour,
                                        std::uint64_t enemies);
    // The legal moves among the generated `moves`; those from outside `watched` (square bits)
    // need no test.
    static std::uint64_t countLegal(KestrionBoardArray& board, KestrionMoveList& moves, int colour,
                                    std::uint64_t watched);
    // Whether a generated king step (no castling) of `colour` leaves the king unattacked,
    // found without playing it.
    static bool isSafeKingStep(KestrionBoardArray& board, const KestrionMove& move, int colour);

    std::unique_ptr<KestrionMoveList[]> lists_;
};

}  // namespace kestrion
