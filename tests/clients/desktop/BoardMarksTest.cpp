// The marks a user draws on a position without a widget: how gestures change them, which
// colours the modifier keys choose, and how they are read from and kept in a move's comment
// as "[%cal]" and "[%csl]" commands, bad ones left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clients/desktop/gui/board/BoardMarks.h"

namespace kestrion {
namespace {

// The marks as the commands a comment keeps them in: "[%cal Ge2e4] [%csl Rd4]".
std::string commandsOf(const BoardMarks& marks) {
    PgnComment comment;
    marks.writeTo(comment);
    return comment.toString();
}

TEST(BoardMarksTest, CommandsInACommentAreReadAndBadMarksLeftOut) {
    struct Case {
        const char* comment;
        const char* marks;
    };
    const Case cases[] = {
        {"[%cal Ge2e4,Rd7d5] [%csl Gd4,Re5]", "[%cal Ge2e4,Rd7d5] [%csl Gd4,Re5]"},
        {"[%csl Yh8] a word [%cal Bb1c3]", "[%cal Bb1c3] [%csl Yh8]"},
        {"[%cal Ge2e4] [%cal Rd7d5]", "[%cal Ge2e4,Rd7d5]"},
        // The last word on one place counts.
        {"[%cal Ge2e4,Re2e4] [%csl Gd4] [%csl Bd4]", "[%cal Re2e4] [%csl Bd4]"},
        {"[%cal Gz9e4]", ""},
        {"[%cal Xe2e4,ge2e4,Ge2,Ge4e4,Ge2e4e6,GE2E4, Ga1h8 ]", "[%cal Ga1h8]"},
        {"[%csl Ge2e4,Ra0,Ri1,R,Gd4]", "[%csl Gd4]"},
        {"[%cal] [%csl ,,,] [%cal ,Ge2]", ""},
        {"[%clk 0:01:00] [%eval 0.3] just words", ""},
        {"[%cal Ge2e4 never closed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(commandsOf(BoardMarks::fromComment(PgnComment::parse(c.comment))), c.marks);
    }
}

TEST(BoardMarksTest, AGestureDrawsAMarkAndTheSameAgainTakesItAway) {
    struct Gesture {
        char colour;
        const char* from;
        const char* to;
    };
    struct Case {
        const char* name;
        std::vector<Gesture> gestures;
        const char* marks;
    };
    const Case cases[] = {
        {"an arrow", {{'G', "e2", "e4"}}, "[%cal Ge2e4]"},
        {"a square", {{'R', "d4", "d4"}}, "[%csl Rd4]"},
        {"the same arrow again", {{'G', "e2", "e4"}, {'G', "e2", "e4"}}, ""},
        {"the same square again", {{'B', "d4", "d4"}, {'B', "d4", "d4"}}, ""},
        {"another colour recolours", {{'G', "e2", "e4"}, {'Y', "e2", "e4"}}, "[%cal Ye2e4]"},
        {"the other way is another arrow",
         {{'G', "e2", "e4"}, {'G', "e4", "e2"}},
         "[%cal Ge2e4,Ge4e2]"},
        {"arrows and squares apart",
         {{'G', "g1", "f3"}, {'R', "f3", "f3"}, {'B', "c1", "h6"}},
         "[%cal Gg1f3,Bc1h6] [%csl Rf3]"},
        {"no square", {{'G', "z9", "e4"}, {'G', "e2", ""}, {'Q', "e2", "e4"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardMarks marks;
        for (const Gesture& gesture : c.gestures)
            marks.toggle(gesture.colour, gesture.from, gesture.to);
        EXPECT_EQ(commandsOf(marks), c.marks);
    }
}

TEST(BoardMarksTest, ModifierKeysChooseTheColour) {
    struct Case {
        bool shift;
        bool control;
        bool alt;
        char colour;
    };
    const Case cases[] = {{false, false, false, 'G'}, {true, false, false, 'R'},
                          {false, true, false, 'Y'},  {false, false, true, 'B'},
                          {true, true, true, 'R'},    {false, true, true, 'Y'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.colour));
        EXPECT_EQ(BoardMarks::colourFor(c.shift, c.control, c.alt), c.colour);
    }
}

TEST(BoardMarksTest, WritingKeepsTheCommentsWordsAndOtherCommands) {
    PgnComment comment = PgnComment::parse("[%clk 0:04:58] [%cal Ra1a8] best by test [%csl Gd4]");
    BoardMarks marks;
    marks.toggle('G', "e2", "e4");
    marks.writeTo(comment);
    EXPECT_EQ(comment.toString(), "[%clk 0:04:58] [%cal Ge2e4] best by test");
    BoardMarks().writeTo(comment);
    EXPECT_EQ(comment.toString(), "[%clk 0:04:58] best by test");
}

}  // namespace
}  // namespace kestrion
