#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/board/Board.h"

namespace kestrion {

class BoardFrame;
class BoardMarks;
class BoardPanel;
class DesktopGame;
class Game;
class InnerWindows;
class PgnNode;

// The position the board shows, and the stepping through the game's positions (Left, Right,
// Home, End, a click on a move in the history). The board shows the current position, or an
// earlier one without changing the game. At an earlier position the board takes a move where
// the game may play on from there (DesktopGame::enterMoveAt: its own next move, or a new
// variation). While the engine computes, the board shows the
// position it computes on, read when it started, since the live game is the engine's until
// its answer arrives; there is nothing to step through then.
class PositionStepper {
public:
    // `shown` is called each time the board has shown its position anew.
    PositionStepper(InnerWindows& windows, std::function<void()> shown);

    void setGame(DesktopGame* game) { game_ = game; }

    // Earlier positions: ply 0 is the game's first position; no value is the current one.
    std::optional<int> getShownPly() const { return shownPly_; }
    void showPly(std::optional<int> ply);
    void stepBack();
    void stepForward();
    void showCurrentPosition();
    // Back to the current position, which the board shows at its next refresh.
    void forgetShownPly() { shownPly_.reset(); }
    // The number of the position the board shows among the game's positions.
    int getPlyOnBoard(const Game& game) const;

    // The board shows the chosen position, with the king in check and, at the current position
    // while it takes moves, the legal moves.
    void refresh();
    // The squares of the game's last move are marked on the board.
    void showLastMove();
    // The history marks the move of the position the board shows.
    void markShownMove();

    // The user's marks on the shown position become those of its node's comment (the game's
    // first comment before the first move), where the board shows them again.
    void storeMarks(const BoardMarks& marks);

    // Whether the board takes moves (at the current position): opened, the board shows anew.
    void openInput();
    void closeInput();
    bool isInputOpen() const { return inputOpen_; }

    // Reads the position of a computation when it starts.
    void rememberComputation();
    const std::string& getFenAtComputation() const { return fenAtComputation_; }
    bool whiteAtComputation() const { return colorAtComputation_ == COLOR_WHITE; }

private:
    const Game* readableGame() const;
    bool isComputing() const;
    // The board and the move box below it.
    void showOnBoard(BoardFrame& frame, const Game& record) const;
    // The game tree's node of the position the board shows.
    const PgnNode& shownNode() const;

    InnerWindows& windows_;
    std::function<void()> shown_;
    DesktopGame* game_ = nullptr;
    std::optional<int> shownPly_;
    bool inputOpen_ = false;
    std::string fenAtComputation_;
    Board boardAtComputation_;
    int colorAtComputation_ = COLOR_WHITE;
};

}  // namespace kestrion
