#pragma once

#include <string>
#include <vector>

#include "model/pgn/PgnCommand.h"
#include "model/pgn/PgnComment.h"
#include "model/pgn/PgnNode.h"

namespace kestrion {

// The arrows and marked squares a user drew on one position, with no widget in sight: how a
// drawing gesture changes them, and how they are kept in the comment of the move that led to
// the position as the commands other programs write, "[%cal Ge2e4,Rd7d5]" for arrows and
// "[%csl Gd4,Re5]" for squares. A mark's colour is its letter there: G green, R red, Y yellow,
// B blue. Square names are lower case.
class BoardMarks {
public:
    using Mark = PgnCommand::Mark;

    static constexpr char GREEN = 'G';
    static constexpr char RED = 'R';
    static constexpr char YELLOW = 'Y';
    static constexpr char BLUE = 'B';

    // The colour a gesture draws in, as the modifier keys held choose it: none green, Shift
    // red, Ctrl yellow, Alt blue (Shift first when several are held).
    static char colourFor(bool shift, bool control, bool alt);

    // A gesture from one square to another draws an arrow, one that starts and ends on the
    // same square marks it. The same mark in the same colour again takes it away; in another
    // colour it takes the new colour. Names that are no squares change nothing; the result
    // says whether anything changed.
    bool toggle(char colour, const std::string& from, const std::string& to);
    void clear();
    bool isEmpty() const { return arrows_.empty() && squares_.empty(); }

    // In the order drawn.
    const std::vector<Mark>& getArrows() const { return arrows_; }
    const std::vector<Mark>& getSquares() const { return squares_; }

    // The marks a comment's "cal" and "csl" commands hold; a mark that is not well formed (no
    // square, an unknown colour, an arrow from a square to itself) is left out.
    static BoardMarks fromComment(const PgnComment& comment);
    // The comment holds these marks in place of the ones it had; its words and its other
    // commands stay as they were.
    void writeTo(PgnComment& comment) const;

    // The marks of the position after `node`, in the comment after its move. At the root they
    // are the game's first comment: the one the game has before its first move, which a file
    // read back gives as the first move's comment before it.
    static BoardMarks ofNode(const PgnNode& node);
    void writeTo(PgnNode& node) const;

    bool operator==(const BoardMarks&) const = default;

private:
    static void toggleIn(std::vector<Mark>& marks, Mark mark);
    static bool holdsFirstComment(const PgnNode& node);

    std::vector<Mark> arrows_;
    std::vector<Mark> squares_;
};

}  // namespace kestrion
