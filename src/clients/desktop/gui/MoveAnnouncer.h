#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace kestrion {

class Game;
class Move;

// Says each move played to a screen reader: the status line's accessible description becomes
// "White played Nf3" or "Black played exd5, check", and the change is reported as an
// accessibility event. A move counts as played when the game's line is the line seen last
// time with its last move replaced or one move added (a move at the current position or a
// variation begun at the position before it); stepping through the game, a take-back or
// another game says nothing.
class MoveAnnouncer {
public:
    using Translate = std::function<std::string(const std::string&)>;

    explicit MoveAnnouncer(Translate translate) : translate_(std::move(translate)) {}

    // Looks at the game's line (null: no game) and announces its last move on `line` when it
    // was just played.
    void update(const Game* record, QWidget& line);
    // "White played Nf3", "Black played Qxf7#, checkmate".
    std::string describe(const Move& move, bool white) const;

private:
    Translate translate_;
    std::vector<std::string> seen_;
};

}  // namespace kestrion
