// SAN text entered on a few positions rich in what SAN must tell apart: castling on both
// wings, en passant, promotions with and without capture for both colours, and pieces that
// need a file, a rank or a whole square to be told apart. The first byte picks the position;
// the rest holds up to four move texts, one a line, entered in turn. For every text:
//   - a text the game accepts plays a legal move to the square it names;
//   - a text that is a legal move's own SAN (check signs aside) plays exactly that move;
//   - a refused text is refused with the game model's own errors and changes nothing.
#include <array>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "framework/TextTools.h"
#include "model/game/Game.h"
#include "model/game/GameException.h"
#include "model/move/MoveException.h"
#include "model/move/MoveTools.h"

namespace kestrion {
namespace {

constexpr std::array<const char*, 5> POSITIONS = {
    // Castling both ways for both sides, pins, many captures.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    // En passant, promotions straight and capturing, castling rights.
    "r3k2r/1P4P1/8/2pP4/8/8/6p1/R3K2R w KQkq c6 0 1",
    // The same for Black.
    "r3k2r/8/8/8/3pP3/8/1p4p1/R3K2R b KQkq e3 0 1",
    // Knights, rooks and queens that only a file, a rank or both tell apart.
    "8/3k4/2N1N3/R6R/8/2N1N3/8/Q3K2Q w - - 0 1",
    // Start position.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
};

// One check or mate sign is no part of the move: the reader ignores it.
std::string withoutSuffix(std::string text) {
    if (!text.empty() && (text.back() == '+' || text.back() == '#')) text.pop_back();
    return text;
}

bool sameMove(const Move& a, const Move& b) {
    return a.getFrom() == b.getFrom() && a.getTo() == b.getTo() &&
           a.getPromotion() == b.getPromotion();
}

void enterText(Game& game, const std::string& text) {
    const std::string before = game.getFEN();
    const std::vector<Move> legal = game.getCurrentLegalMoves();
    const std::string where = before + " text \"" + text + "\"";
    try {
        game.enterMove(text);
    } catch (const GameException&) {
    } catch (const MoveException&) {
        // The only refusals: anything else escaping the game is a finding.
    }
    if (game.getFEN() == before) {
        // Refused: then it must not be the own SAN of a legal move.
        for (const Move& move : legal) {
            FUZZ_CHECK(withoutSuffix(move.getSanDescription()) != withoutSuffix(text), where);
        }
        return;
    }
    const Move& played = game.getLastMove();
    bool isLegal = false;
    for (const Move& move : legal) {
        isLegal = isLegal || sameMove(move, played);
        if (withoutSuffix(move.getSanDescription()) == withoutSuffix(text)) {
            FUZZ_CHECK(sameMove(move, played), where + " played " + played.getSanDescription());
        }
    }
    FUZZ_CHECK(isLegal, where);
    if (!played.isCastlingShort() && !played.isCastlingLong()) {
        FUZZ_CHECK(TextTools::toLower(text).find(played.getTo()) != std::string::npos,
                   where + " played " + played.getSanDescription());
    }
}

}  // namespace
}  // namespace kestrion

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrion;
    fuzz::prepareProcess();
    if (size == 0 || size > 200) return 0;
    Game game(POSITIONS[data[0] % POSITIONS.size()]);
    std::istringstream lines(fuzz::toText(data + 1, size - 1));
    std::string text;
    for (int moves = 0; moves < 4 && std::getline(lines, text); ++moves) enterText(game, text);
    return 0;
}
