#pragma once

#include <optional>
#include <vector>

#include "model/board/Board.h"
#include "model/game/GameState.h"

namespace kestrion {

// The end-of-game rules, for callers that hold only a list of positions.
namespace GameTools {

// State of the position `board` with `color` to move; `boards` is the game's position list
// with `board` last, and `initialHalfMoveClock` the half-moves without capture or pawn move
// that had passed before the list's first position.
GameState getGameState(const std::vector<Board>& boards, const Board& board, int color,
                       int initialHalfMoveClock = 0);

// Half-moves since the last capture or pawn move at the end of `boards`.
int getHalfMoveClock(const std::vector<Board>& boards, int initialHalfMoveClock = 0);

// Drawn by the fifty-move rule: 100 half-moves without a capture or a pawn move.
bool isFiftyRemis(const Board& board, const std::vector<Board>& boards,
                  int initialHalfMoveClock = 0);

// The last position occurs for the third time with the same side to move, castling rights
// and en-passant possibility.
bool isThreeRemis(const std::vector<Board>& boards);

// Neither side can ever mate: bare kings, a single minor piece, or bishops all on one colour.
bool isMaterialRemis(const Board& board);
// Whether `color` could still mate by some series of legal moves, the other side helping if
// need be: what decides whether a flag fall loses or draws.
bool canMate(const Board& board, int color);

// How a finished game ended, as the front ends announce it: the text they log and the result
// text with its reason ("1-0 {White mates}"). Empty while the game goes on.
struct GameEnding {
    const char* logText;
    const char* resultText;
};
std::optional<GameEnding> getGameEnding(const GameState& state);

bool isInCheck(const Board& board, int color);
bool isMate(const Board& board, int color);
bool isStaleMate(const Board& board, int color);
int invertColor(int color);

}  // namespace GameTools
}  // namespace kestrion
