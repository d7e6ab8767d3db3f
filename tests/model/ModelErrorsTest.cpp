// Whatever the game model refuses, it refuses with an error of its own area that names the
// input, so that a front end catches one type and shows the user what was wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "control/GameController.h"
#include "control/pgn/PGNReader.h"
#include "framework/KestrionException.h"
#include "model/board/Board.h"
#include "model/board/BoardException.h"
#include "model/board/BoardTools.h"
#include "model/chess/ChessException.h"
#include "model/game/Game.h"
#include "model/game/GameException.h"
#include "model/move/MoveException.h"
#include "model/move/MoveTools.h"
#include "model/pgn/PGNException.h"

namespace kestrion {
namespace {

// The area a model error belongs to, most derived first; "" for any other error.
std::string areaOf(const KestrionException& e) {
    // A dynamic_cast to a base class succeeds as well, so asking for GameException first would
    // report an illegal move as plain "Game" and fail the "GameIllegalMove" rows below.
    if (dynamic_cast<const GameIllegalMoveException*>(&e)) return "GameIllegalMove";
    if (dynamic_cast<const GameException*>(&e)) return "Game";
    if (dynamic_cast<const BoardException*>(&e)) return "Board";
    if (dynamic_cast<const ChessException*>(&e)) return "Chess";
    if (dynamic_cast<const MoveException*>(&e)) return "Move";
    if (dynamic_cast<const PGNException*>(&e)) return "PGN";
    return "";
}

// A full six-field FEN, because it goes to Game; Board takes the placement field alone. White is
// to move, so the SAN rows are read as White's moves.
const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Each call builds its own game, so no row depends on moves entered by another.
void playSan(const std::string& san) { Game(START).enterMove(san); }

// Stops at the conversion and does not enter the move, so the rows see what reading the squares
// throws: "e9" has to end in a Board error, not in an illegal-move error.
void playCoordinates(const std::string& from, const std::string& to) {
    const Game game(START);
    MoveTools::convertToMove(COLOR_WHITE, game.getCurrentBoard(), MoveInput(from, to));
}

// A row passes when its action throws, areaOf maps the error to the row's area and the message
// contains the quoted text. The area is that of the code which found the fault, not of the
// outermost call: a bad placement given to Game is still a Board error, and a bad piece letter
// inside a PGN is still a Move error.
TEST(ModelErrorsTest, BadInputIsRefusedWithTheAreasOwnErrorQuotingIt) {
    struct Case {
        const char* name;
        // Deferred in a function so that the throw happens inside the try below and not while the
        // table is being built.
        std::function<void()> action;
        const char* area;
        // Text inputs are searched with their quotation marks, since a bare e would turn up in
        // almost any message. Numbers are searched in decimal, so 0x30 has to appear as 48.
        std::string quoted;  // a part of the input the message must repeat
    };
    // Square indices run ten to a rank with a1 at 21 and h1 at 28. That makes 30 and 99 border
    // squares beside the playing field, 55 the empty e4, and 500 a place beyond the array.
    const Case cases[] = {
        // Square names and indices.
        {"square name too short", [] { BoardTools::getFieldIndex("e"); }, "Board", "\"e\""},
        {"file letter", [] { BoardTools::getFieldIndex("z4"); }, "Board", "\"z4\""},
        {"rank digit", [] { BoardTools::getFieldIndex("ex"); }, "Board", "\"ex\""},
        {"square off the board", [] { BoardTools::getPlayingFieldIndex("a9"); }, "Board", "\"a9\""},
        {"file of a border index", [] { BoardTools::getCollumnDescription(30); }, "Board", "30"},
        {"rank of a border index", [] { BoardTools::getRowDescription(99); }, "Board", "99"},
        {"index outside the array", [] { (void)Board().getPiece(500); }, "Board", "500"},
        {"owner of an empty square", [] { (void)Board().getPieceOwner(55); }, "Board", "55"},
        {"placing on no square", [] { Board().placePiece("i1", OWNER_WHITE, PIECE_ROOK); }, "Board",
         "\"i1\""},
        // Piece letters and codes.
        {"piece letter", [] { BoardTools::getPieceCodeByDescription("X"); }, "Board", "\"X\""},
        {"piece code", [] { BoardTools::getPieceDescriptionByCode(0x30); }, "Board", "48"},
        // FEN fields.
        {"FEN placement character",
         [] { Game("rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"); }, "Board",
         "\"rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR\""},
        {"FEN fields missing", [] { Game("8/8/8/8/8/8/8/8 w"); }, "Game", "\"8/8/8/8/8/8/8/8 w\""},
        {"FEN en-passant file", [] { Game("4k3/8/8/8/8/8/4P3/4K3 w - z3 0 1"); }, "Game",
         "\"4k3/8/8/8/8/8/4P3/4K3 w - z3 0 1\""},
        {"FEN en-passant too short", [] { Game("4k3/8/8/8/8/8/4P3/4K3 w - e 0 1"); }, "Game",
         "\"4k3/8/8/8/8/8/4P3/4K3 w - e 0 1\""},
        {"FEN counter", [] { Game("4k3/8/8/8/8/8/8/4K3 w - - x 1"); }, "Game", "\"x\""},
        {"FEN without kings", [] { Game("8/8/8/8/8/8/8/8 w - - 0 1"); }, "Game",
         "\"8/8/8/8/8/8/8/8 w - - 0 1\""},
        // SAN move texts.
        {"SAN piece letter", [] { playSan("Zf3"); }, "Move", "\"Zf3\""},
        {"SAN promotion letter", [] { playSan("e8=X"); }, "Move", "\"e8=X\""},
        {"SAN too short", [] { playSan("e"); }, "Move", "\"e\""},
        {"SAN castling not possible", [] { playSan("O-O"); }, "GameIllegalMove", "\"O-O\""},
        {"SAN of no legal move", [] { playSan("Nf4"); }, "GameIllegalMove", "Nf4"},
        // Coordinate moves.
        {"coordinate square name", [] { playCoordinates("e2", "e9"); }, "Board", "\"e9\""},
        {"coordinate file letter", [] { playCoordinates("x2", "e4"); }, "Board", "\"x2\""},
        // PGN tags and movetext.
        {"PGN FEN tag", [] { PGN::importPGN(std::string("[FEN \"8/8/8 w - - 0 1\"]\n\n1.e4 *")); },
         "Board", "\"8/8/8\""},
        {"PGN move letter", [] { PGN::importPGN(std::string("1.e4 e5 2.Zf3 *")); }, "Move",
         "\"Zf3\""},
        {"PGN illegal move", [] { PGN::importPGN(std::string("1.e4 e5 2.Ke3 *")); },
         "GameIllegalMove", "Ke3"},
        {"PGN text without a game", [] { PGN::importFirstPGN(std::string("{only a comment}")); },
         "PGN", "\"{only a comment}\""},
        // The record itself.
        {"last move of a new game", [] { Game(START).getLastMove(); }, "Game", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            // Reached only if the action returned normally; without this line a row whose input is
            // accepted would pass silently.
            ADD_FAILURE() << "accepted";
        } catch (const KestrionException& e) {
            EXPECT_EQ(areaOf(e), c.area) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.quoted), std::string::npos) << e.what();
        } catch (const std::exception& e) {
            // A standard library error such as std::out_of_range that escapes from a parser ends
            // up here. The row fails with the type's name and the loop goes on to the remaining
            // rows.
            ADD_FAILURE() << "not the model's own error: " << typeid(e).name() << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace kestrion
