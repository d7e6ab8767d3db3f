// The coordinate move text of the protocol and the clock texts of its commands.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <stdexcept>

#include "clients/xboard/xbif/XBoardInterface.h"
#include "clients/xboard/xbif/XBoardMove.h"
#include "clients/xboard/xbif/XBoardMoveParsingException.h"
#include "model/board/Board.h"

namespace kestrion {
namespace {

TEST(XBoardMoveTest, ReadsCoordinateMoves) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        int promotion;
    };
    const Case cases[] = {
        {"e2e4", "e2", "e4", 0},
        {"e7e8q", "e7", "e8", PIECE_QUEEN},
        {"e7e8Q", "e7", "e8", PIECE_QUEEN},
        {"a2a1n", "a2", "a1", PIECE_KNIGHT},
        {"h7h8R", "h7", "h8", PIECE_ROOK},
        {"b7b8b", "b7", "b8", PIECE_BISHOP},
        {"c7c8k", "c7", "c8", PIECE_KING},
        {"d7d8P", "d7", "d8", PIECE_PAWN},
        // Squares are the game's to check, not the reader's.
        {"z9z9", "z9", "z9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MoveInput move = XBoardMove::xBoard2Kest(c.text);
        EXPECT_EQ(move.getFrom(), c.from);
        EXPECT_EQ(move.getTo(), c.to);
        EXPECT_EQ(move.getPromotion(), c.promotion);
    }
}

TEST(XBoardMoveTest, UnreadableMovesSayWhy) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"e7e8x", "Unable to parse XBoard (move) command: e7e8x Unknown piece description"},
        {"e7e8qq", "Unable to parse XBoard (move) command: e7e8qq Unknown piece description"},
        {"e2e4 ", "Unable to parse XBoard (move) command: e2e4  Unknown piece description"},
        {"e2", "Unable to parse XBoard (move) command: e2 "},
        {"", "Unable to parse XBoard (move) command:  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            XBoardMove::xBoard2Kest(c.text);
            ADD_FAILURE() << "no error";
        } catch (const XBoardMoveParsingException& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
        }
    }
}

Move makeMove(const char* from, const char* to, int promotion, bool shortCastling,
              bool longCastling) {
    return Move(from, to, PIECE_PAWN, promotion, false, 0, 0, {}, shortCastling, longCastling,
                false, false, false);
}

TEST(XBoardMoveTest, WritesEngineMoves) {
    struct Case {
        Move move;
        const char* text;
    };
    const Case cases[] = {
        {makeMove("e2", "e4", 0, false, false), "e2e4"},
        {makeMove("e1", "g1", 0, true, false), "O-O"},
        {makeMove("e8", "c8", 0, false, true), "O-O-O"},
        {makeMove("a7", "a8", PIECE_QUEEN, false, false), "a7a8q"},
        {makeMove("b2", "b1", PIECE_KNIGHT, false, false), "b2b1n"},
        {makeMove("c7", "c8", PIECE_ROOK, false, false), "c7c8r"},
        {makeMove("d7", "d8", PIECE_BISHOP, false, false), "d7d8b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XBoardMove::kest2XBoard(c.move), c.text);
    }
}

TEST(XBoardMoveTest, ClockTexts) {
    struct Case {
        const char* text;
        int seconds;  // -1: not a clock text
    };
    const Case cases[] = {
        {"5", 300},  {"0:30", 30},  {"2:05", 125},    {"0", 0},   {":45", 45},  {"3:", 180},
        {"", 0},     {"x", -1},     {"1:x", -1},      {"-5", -1}, {"1:-5", -1}, {"99999999999", -1},
        {"1.5", -1}, {"1:2:3", -1}, {"35791395", -1},  // minutes whose seconds do not fit an int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.seconds < 0) {
            EXPECT_THROW(XBoardInterface::getSeconds(c.text), std::invalid_argument);
        } else {
            EXPECT_EQ(XBoardInterface::getSeconds(c.text), c.seconds);
        }
    }
}

}  // namespace
}  // namespace kestrion
