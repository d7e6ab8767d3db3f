// FEN text into the game record. For every position the record accepts:
//   - its FEN reads back as the same position (same side to move, same legal moves with the
//     same SAN texts), and writing that gives the same text again;
//   - every legal move's SAN text selects exactly that move again, and playing the text gives
//     the position that playing the move's squares gives;
//   - the engine's move generator and the game model's rules count the same perft(2), the
//     differential check that keeps the two generators in step.
// Refused text must be refused with the game model's own errors.
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "framework/KestrionException.h"
#include "model/game/Game.h"
#include "model/game/GameException.h"
#include "model/move/MoveTools.h"
#include "tools/EngineCommands.h"
#include "tools/ModelCommands.h"

namespace kestrion {
namespace {

std::optional<Game> readGame(const std::string& fen) {
    try {
        return Game(fen);
    } catch (const KestrionException&) {
        // The game model's own errors are the only refusals: anything else escaping the
        // reader is a finding.
    }
    return std::nullopt;
}

std::string describe(const Move& move) {
    return MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion()) + " " +
           move.getSanDescription();
}

std::string describeLegalMoves(const Game& game) {
    std::string text;
    for (const Move& move : game.getCurrentLegalMoves()) text += describe(move) + ", ";
    return text;
}

// The board itself may differ in moved marks that decide nothing (a rook's castling mark
// while its king is away from home); what the position allows must not.
void checkRoundTrip(const Game& game, const std::string& input) {
    const std::string written = game.getFEN();
    const std::optional<Game> again = readGame(written);
    FUZZ_CHECK(again.has_value(), "input: " + input + "\nwritten: " + written);
    FUZZ_CHECK(describeLegalMoves(*again) == describeLegalMoves(game), "written: " + written);
    FUZZ_CHECK(again->getCurrentColorToMove() == game.getCurrentColorToMove(), written);
    FUZZ_CHECK(again->getFEN() == written, written + " became " + again->getFEN());
}

bool sameMove(const Move& a, const Move& b) {
    return a.getFrom() == b.getFrom() && a.getTo() == b.getTo() &&
           a.getPromotion() == b.getPromotion();
}

void checkSanOfEveryMove(const Game& game) {
    const std::vector<Move> legal = game.getCurrentLegalMoves();
    for (const Move& move : legal) {
        const std::string where = game.getFEN() + " move " + describe(move);
        try {
            FUZZ_CHECK(sameMove(MoveTools::findMoveBySan(legal, move.getSanDescription()), move),
                       where);
            Game bySan = game;
            bySan.enterMove(move.getSanDescription());
            Game bySquares = game;
            bySquares.enterMove(MoveInput(move.getFrom(), move.getTo(), move.getPromotion()));
            FUZZ_CHECK(bySan.getFEN() == bySquares.getFEN(), where);
        } catch (const std::exception& error) {
            fuzz::fail("the SAN of a legal move is refused", where + ": " + error.what());
        }
    }
}

// The leaf counts of the three generators at depth 2, as the developer client prints them.
void checkPerft(const Game& game) {
    const dev::Position position{game.getCurrentBoard(), game.getCurrentColorToMove()};
    std::ostringstream model;
    dev::modelPerft(position, 2, model);
    for (const dev::EngineChoice choice : {dev::EngineChoice::KESTRION, dev::EngineChoice::PRO}) {
        std::ostringstream engine;
        dev::enginePerft(choice, position, 2, engine);
        FUZZ_CHECK(engine.str() == model.str(),
                   game.getFEN() + "\nmodel " + model.str() + "engine " + engine.str());
    }
}

}  // namespace
}  // namespace kestrion

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrion;
    fuzz::prepareProcess();
    // A FEN is one short line; longer inputs only slow the search down.
    if (size > 160) return 0;
    const std::string fen = fuzz::toText(data, size);
    const std::optional<Game> game = readGame(fen);
    if (!game) return 0;
    checkRoundTrip(*game, fen);
    checkSanOfEveryMove(*game);
    checkPerft(*game);
    return 0;
}
