#pragma once

#include <QLineEdit>
#include <optional>
#include <string>
#include <vector>

#include "model/move/Move.h"

class QCompleter;
class QStringListModel;

namespace kestrion {

class BoardPanel;
class Desktop;

// The move box below the board, for playing without a mouse: a move typed in SAN (Nf3, exd5,
// O-O, e8=Q) or in coordinates (g1f3, e7e8q), completed from the legal moves of the shown
// position, is played with Enter as a move made on the board is: through the main window,
// at the position the board shows, and only while the board takes moves. A text that names
// no legal move is said in the status bar and stays in the box to be put right.
//
// The stepping keys (Left, Right, Home, End) stay the main window's while the box has the
// focus: a move is a few characters, corrected with Backspace, and the game is stepped
// through from wherever the user types. Escape empties the box. A letter typed while the
// board has the focus starts a move here.
class MoveBox : public QLineEdit {
public:
    // What a typed text names among the legal moves.
    enum class Reading { MOVE, UNREADABLE, ILLEGAL, AMBIGUOUS };
    struct Result {
        Reading reading;
        std::optional<Move> move;
    };

    // `desktop` plays the moves (none: the box plays nothing); `board` is the panel whose
    // input says whether a move is taken now, and whose keys this box takes over.
    MoveBox(Desktop* desktop, BoardPanel& board, QWidget* parent = nullptr);

    // The legal moves of the position the board shows, as the game writes them: what the box
    // completes and plays. None while the board takes no move.
    void setLegalMoves(std::vector<Move> legal);
    const std::vector<Move>& getLegalMoves() const { return legal_; }
    QCompleter* getCompleter() const { return completer_; }

    // The one move of `legal` that `text` names: SAN as the game writes it (the piece letter
    // in upper case, O-O also as 0-0), or coordinates in either case. A promotion named
    // without its piece fits four moves.
    static Result read(const std::string& text, const std::vector<Move>& legal);

    // Plays the move typed, or says in the status bar why not.
    void playTyped();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse(const std::string& key);

    Desktop* desktop_;
    BoardPanel& board_;
    std::vector<Move> legal_;
    QStringListModel* completions_;
    QCompleter* completer_;
};

}  // namespace kestrion
