// Game trees: reading the annotated movetext players keep (comments, commands, glyphs,
// variations), writing it back in the export format, and the edits the window makes.
#include <gtest/gtest.h>

#include "model/game/GameException.h"
#include "model/pgn/PGNException.h"
#include "model/pgn/PgnGame.h"
#include "model/pgn/PgnGameReader.h"
#include "model/pgn/PgnGameWriter.h"

namespace kestrion {
namespace {

PgnGame readTree(const std::string& text) {
    PgnGameReader reader(text);
    return reader.readGame();
}

// The main line's SAN moves joined by blanks.
std::string mainLineOf(const PgnGame& game) {
    std::string line;
    for (const PgnNode* node : game.getMainLine()) {
        if (!node->isRoot()) line += (line.empty() ? "" : " ") + node->getSan();
    }
    return line;
}

struct TreeCase {
    const char* name;
    const char* text;
};

const TreeCase TREE_CASES[] = {
    {"comments, nested variations and glyphs",
     "[Event \"Club\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n"
     "{Before all} 1.e4 {king's pawn} e5 (1...c5 {Sicilian} 2.Nf3 (2.Nc3 Nc6 (2...e6 $2) 3.g3) "
     "d6) 2.Nf3 $1 $14 Nc6 3.Bb5 a6 $6 1-0\n"},
    {"suffixes as glyphs", "1.e4! e5? 2.Nf3!! Nc6?? 3.Bb5!? a6?! *"},
    {"clock, evaluation and arrows",
     "1.e4 {[%clk 0:01:23] [%eval +0.35]} e5 {[%clk 0:01:20.5] [%eval #-3] a blunder} "
     "2.Nf3 {[%cal Ge2e4,Rd7d5] [%csl Ge4] [%foo some thing] plain} *"},
    {"semicolon comment", "1.d4 ; to the end of the line {not a brace}\nd5 2.c4 *"},
    {"a game from a FEN, Black to move",
     "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 30\"]\n\n"
     "30...Kd7 (30...Ke7 31.e4) 31.e4 Kd6 1/2-1/2"},
    {"black move numbered after a comment and a variation",
     "1.e4 e5 2.Nf3 {main} Nc6 (2...d6 3.d4) 3.Bc4 *"},
    {"variants of notation", "1.e4 d5 2.exd5 Qxd5 3.Nc3 Qa5 4.d4 c6 5.Nf3 Bg4 6.Be2 e6 7.0-0 *"},
    {"a long commented line wraps",
     "1.e4 {This comment is long enough to be broken across several lines by the writer, "
     "which keeps each line within eighty columns, and the words are read back as they were} "
     "e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O 9.h3 Nb8 10.d4 "
     "Nbd7 11.c4 c6 12.cxb5 axb5 13.Nc3 Bb7 14.Bg5 b4 15.Nb1 h6 16.Bh4 c5 17.dxe5 Nxe4 0-1"},
    {"commands stay whole across lines",
     "1.e4 {[%eval 0.20]} e5 {[%eval 0.25]} 2.Nf3 {[%eval 0.18]} Nc6 {[%eval 0.22]} 3.Bb5 "
     "{[%eval 0.31]} a6 {[%eval 0.30]} 4.Ba4 {[%eval 0.28]} Nf6 {[%eval 0.27]} 5.O-O "
     "{[%eval 0.26]} Be7 {[%eval 0.24]} 6.Re1 {[%eval 0.29]} b5 {[%eval 0.33]} 7.Bb3 "
     "{[%eval 0.35]} d6 {[%eval 0.31]} 8.c3 {[%eval 0.30]} O-O {[%eval 0.32]} 9.h3 "
     "{[%eval #-12]} Nb8 {[%eval -1.25]} 10.d4 {[%eval 0.40]} Nbd7 {[%eval 0.38]} *"},
};

TEST(PgnGameTest, ReadWriteReadKeepsTheTreeAndWriteReadWriteTheText) {
    for (const TreeCase& c : TREE_CASES) {
        SCOPED_TRACE(c.name);
        const PgnGame read = readTree(c.text);
        const std::string written = PgnGameWriter::write(read);
        const PgnGame again = readTree(written);
        EXPECT_TRUE(again.sameGame(read)) << written;
        EXPECT_EQ(PgnGameWriter::write(again), written);
        for (const std::string& line : [&] {
                 std::vector<std::string> lines;
                 for (std::size_t s = 0, e; (e = written.find('\n', s)) != std::string::npos;
                      s = e + 1) {
                     lines.push_back(written.substr(s, e - s));
                 }
                 return lines;
             }()) {
            EXPECT_LE(line.size(), PgnGameWriter::MAX_LINE_LENGTH) << line;
            const std::size_t command = line.rfind("[%");
            EXPECT_TRUE(command == std::string::npos ||
                        line.find(']', command) != std::string::npos)
                << line;
        }
        EXPECT_EQ(written.back(), '\n');
    }
}

TEST(PgnGameTest, ReadsCommentsGlyphsAndVariationsWhereTheyBelong) {
    const PgnGame game = readTree(TREE_CASES[0].text);
    EXPECT_EQ(mainLineOf(game), "e4 e5 Nf3 Nc6 Bb5 a6");
    EXPECT_EQ(game.getResult(), "1-0");
    const PgnNode& e4 = *game.getRoot().next();
    EXPECT_EQ(e4.getCommentBefore().getText(), "Before all");
    EXPECT_EQ(e4.getCommentAfter().getText(), "king's pawn");
    ASSERT_EQ(e4.getChildren().size(), 2u);
    const PgnNode& c5 = *e4.getChildren()[1];
    EXPECT_EQ(c5.getSan(), "c5");
    EXPECT_EQ(c5.getCommentAfter().getText(), "Sicilian");
    const PgnNode& nf3 = *c5.next();
    ASSERT_EQ(nf3.getParent()->getChildren().size(), 2u);
    const PgnNode& nc3 = *nf3.getParent()->getChildren()[1];
    ASSERT_EQ(nc3.next()->getParent()->getChildren().size(), 2u);
    EXPECT_EQ(nc3.next()->getParent()->getChildren()[1]->getSan(), "e6");
    EXPECT_EQ(nc3.next()->getParent()->getChildren()[1]->getNags(), std::vector<int>{2});
    EXPECT_EQ(nf3.next()->getSan(), "d6");
    EXPECT_EQ(e4.next()->next()->getNags(), (std::vector<int>{1, 14}));

    const PgnGame suffixes = readTree(TREE_CASES[1].text);
    std::vector<int> glyphs;
    for (const PgnNode* node : suffixes.getMainLine()) {
        if (!node->isRoot()) glyphs.push_back(node->getNags().at(0));
    }
    EXPECT_EQ(glyphs, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(PgnGameTest, ReadsTheCommandsOfComments) {
    const PgnGame game = readTree(TREE_CASES[2].text);
    const PgnNode& e4 = *game.getRoot().next();
    const PgnNode& e5 = *e4.next();
    const PgnNode& nf3 = *e5.next();
    EXPECT_EQ(e4.getCommentAfter().findCommand("clk")->getSeconds(), 83.0);
    EXPECT_EQ(e4.getCommentAfter().findCommand("eval")->getEvaluation()->centipawns, 35);
    EXPECT_EQ(e5.getCommentAfter().findCommand("clk")->getSeconds(), 80.5);
    const auto mate = e5.getCommentAfter().findCommand("eval")->getEvaluation();
    EXPECT_TRUE(mate->mate);
    EXPECT_EQ(mate->mateIn, -3);
    EXPECT_EQ(e5.getCommentAfter().getText(), "a blunder");
    const auto arrows = nf3.getCommentAfter().findCommand("cal")->getMarks();
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows[1].color, 'R');
    EXPECT_EQ(arrows[1].from + arrows[1].to, "d7d5");
    const auto squares = nf3.getCommentAfter().findCommand("csl")->getMarks();
    ASSERT_EQ(squares.size(), 1u);
    EXPECT_EQ(squares[0].from, "e4");
    EXPECT_TRUE(squares[0].to.empty());
    EXPECT_EQ(nf3.getCommentAfter().findCommand("foo")->getValue(), "some thing");
    EXPECT_EQ(nf3.getCommentAfter().getText(), "plain");
}

TEST(PgnGameTest, WritesTheExportFormat) {
    const PgnGame game = readTree(
        "[White \"W\"]\n[Annotator \"Me\"]\n[Black \"B\"]\n\n1.e4 e5 {c} 2.Nf3 (2.Nc3) 2...Nc6 *");
    EXPECT_EQ(PgnGameWriter::write(game),
              "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"W\"]\n"
              "[Black \"B\"]\n[Result \"*\"]\n[ECO \"C44\"]\n"
              "[Opening \"King's Knight Opening: Normal Variation\"]\n[Annotator \"Me\"]\n\n"
              "1. e4 e5 {c} 2. Nf3 (2. Nc3) 2... Nc6 *\n");
    PgnGame fromFen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 30");
    fromFen.addMove(fromFen.getRoot(), "Kd7");
    EXPECT_EQ(PgnGameWriter::write(fromFen),
              "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"?\"]\n"
              "[Black \"?\"]\n[Result \"*\"]\n[SetUp \"1\"]\n"
              "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 30\"]\n\n30... Kd7 *\n");
}

TEST(PgnGameTest, EditsTheTree) {
    PgnGame game = readTree("1.e4 e5 2.Nf3 Nc6 *");
    PgnNode& e4 = *game.getRoot().next();
    // The same move again is the existing child; another starts a variation.
    EXPECT_EQ(&game.addMove(e4, "e5"), e4.next());
    PgnNode& c5 = game.addMove(e4, "c5");
    PgnNode& nf3 = game.addMove(c5, "Nf3");
    PgnNode& e6 = game.addMove(e4, "e6");
    EXPECT_EQ(mainLineOf(game), "e4 e5 Nf3 Nc6");
    game.promoteVariation(e6);
    EXPECT_EQ(e4.getChildren()[1].get(), &e6);
    game.promoteToMainLine(nf3);
    EXPECT_EQ(mainLineOf(game), "e4 c5 Nf3");
    EXPECT_EQ(game.toGame().getFEN(), nf3.getFen());
    game.deleteVariation(c5);
    EXPECT_EQ(mainLineOf(game), "e4 e5 Nf3 Nc6");
    ASSERT_EQ(e4.getChildren().size(), 2u);
    EXPECT_EQ(e4.getChildren()[1].get(), &e6);
    game.deleteMovesAfter(e4);
    EXPECT_EQ(mainLineOf(game), "e4");
    e4.commentAfter().setText("  the   best \n move }");
    e4.setNags({3});
    EXPECT_EQ(e4.getCommentAfter().getText(), "the best move )");
    EXPECT_THROW(e4.addNag(256), std::invalid_argument);
    EXPECT_THROW(game.addMove(e4, "e5e4"), GameIllegalMoveException);
    const PgnGame copy = game;
    EXPECT_TRUE(copy.sameGame(game));
    EXPECT_EQ(PgnGameWriter::write(readTree(PgnGameWriter::write(game))),
              PgnGameWriter::write(copy));
}

TEST(PgnGameTest, LongLinesAreNoProblem) {
    // A line of thousands of moves is a deep chain of nodes: copied, compared, written and
    // destroyed without recursion.
    std::string text;
    for (int i = 1; i <= 3000; ++i) text += std::to_string(i) + ".Nf3 Nf6 " + "Ng1 Ng8 ";
    const PgnGame game = readTree(text + "*");
    const PgnGame copy = game;
    EXPECT_TRUE(copy.sameGame(game));
    EXPECT_EQ(game.getMainLine().size(), 12001u);
}

struct BadCase {
    const char* name;
    const char* text;
    const char* message;
};

TEST(PgnGameTest, RefusesBrokenMovetextSayingWhere) {
    const BadCase cases[] = {
        {"unterminated comment", "1.e4 e5\n2.Nf3 {never closed",
         "PGN line 2, column 7: a comment is not closed"},
        {"unterminated variation", "1.e4 e5 (1...c5 2.Nf3\n",
         "PGN line 1, column 9: a variation is not closed"},
        {"variation before the next game", "1.e4 (1.d4\n[Event \"x\"]",
         "PGN line 1, column 6: a variation is not closed"},
        {"glyph out of range", "1.e4 $256 *",
         "PGN line 1, column 6: the glyph \"$256\" is not one of $1 to $255"},
        {"glyph zero", "1.e4 $0 *", "column 6: the glyph \"$0\""},
        {"move that does not play", "1.e4 e5 2.Ke3 *",
         "PGN line 1, column 9: the move 2.Ke3 does not play in the position "
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"},
        {"closing parenthesis alone", "1.e4 ) e5", "column 6: ')' closes no variation"},
        {"variation before any move", "( 1.e4 )", "column 1: a variation with no move before it"},
        {"unclosed tag", "[Event \"x\"\n1.e4", "PGN line 1, column 1: the tag Event is not closed"},
        {"bad FEN", "[FEN \"8/8/8 w - - 0 1\"]\n\n*",
         "the FEN tag \"8/8/8 w - - 0 1\" gives no position"},
        {"not PGN at all",
         "\x7f"
         "ELF\x02\x01",
         "PGN line 1, column 1: the move"},
        {"variations nested too deeply", nullptr, "variations nested too deeply"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text ? c.text : "";
        if (!c.text) {
            text = "1.e4 e5";
            for (int i = 0; i < 200; ++i) text += " (1...d5";
        }
        try {
            readTree(text);
            ADD_FAILURE() << "read";
        } catch (const PGNException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kestrion
