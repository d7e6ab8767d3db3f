#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/GameController.h"
#include "control/player/Player.h"

namespace kestrion {

// A position command: "position startpos [moves m1 m2 ...]" or
// "position fen FEN [moves m1 m2 ...]".
struct UCIPosition {
    // No value: the standard start position.
    std::optional<std::string> fen;
    std::vector<std::string> moves;

    // The command of a whole line. The FEN may omit its two counters (they default to 0 and
    // 1); its own fields are checked when the game is made. Throws UCIInputException.
    static UCIPosition parse(const std::string& line);

    // A game between the two players that starts at the position and has the moves played:
    // so the engine sees the moves as a game's move line (which its opening book follows).
    // Throws UCIInputException naming the FEN or the first move that cannot be played.
    std::unique_ptr<GameController> createGame(std::unique_ptr<Player> white,
                                               std::unique_ptr<Player> black) const;
};

}  // namespace kestrion
