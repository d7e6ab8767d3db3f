// Engine output is never trusted: every prefix of real engine lines, and a few lines of
// bytes no engine should write, read without an exception and as a known kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/external/UciEngineLines.h"
#include "engines/external/XBoardEngineLines.h"

namespace kestrion {
namespace {

// Stockfish 15.1 after uci, isready and go depth 5; Fairy-Max 5.0b after protover 2 and a move.
const std::vector<std::string> REAL_ENGINE_LINES{
    "id name Stockfish 15.1",
    "id author the Stockfish developers (see AUTHORS file)",
    "option name Debug Log File type string default ",
    "option name Hash type spin default 16 min 1 max 33554432",
    "option name Clear Hash type button",
    "option name Ponder type check default false",
    "option name SyzygyPath type string default <empty>",
    "option name Style type combo default Solid var Solid var Wild Attack",
    "uciok",
    "readyok",
    "info string NNUE evaluation using nn-ad9b42354671.nnue enabled",
    "info depth 5 seldepth 3 multipv 1 score cp -10 nodes 442 nps 221000 hashfull 0 tbhits 0 "
    "time 2 pv e7e5 b1c3",
    "info depth 20 score mate -3 lowerbound currmove e2e4 currmovenumber 1",
    "bestmove e7e5 ponder b1c3",
    "tellics say     Fairy-Max 5.0b",
    "feature myname=\"Fairy-Max 5.0b\"",
    "feature setboard=0 xedit=1 ping=1 done=0",
    "feature option=\"Resign Threshold -spin 800 200 1200\"",
    "feature option=\"Makruk rules -combo makruk /// Cambodian /// Ai-wok\"",
    "feature option=\"Dummy String Example -string happy birthday!\"",
    "feature option=\"Info -button\"",
    " 4      0        0       4483 d7d5 b1c3 g8f6 f2f3",
    "# times @ 3703743660: real=5 cpu=10",
    "move d7d5",
    "pong 7",
    "Illegal move:e2e5",
    "1. ... e7e5",
    "1/2-1/2 {Draw by repetition}",
    "Illegal move (no piece there",
};

TEST(EngineLinesPrefixTest, EveryPrefixOfARealLineReads) {
    std::vector<std::string> lines = REAL_ENGINE_LINES;
    lines.push_back(std::string("info depth \0 \xff\xfe", 16));
    lines.push_back("feature option=\"\" =\"\"\"");
    lines.push_back("9223372036854775807 -9223372036854775808 0 0");
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        for (std::size_t length = 0; length <= line.size(); ++length) {
            const std::string prefix = line.substr(0, length);
            std::vector<std::string> problems;
            EXPECT_NO_THROW(UciEngineLines::readOption(prefix, problems));
            EXPECT_NO_THROW(XBoardEngineLines::readOption(prefix, problems));
            EXPECT_LE(UciEngineLines::read(prefix).kind, UciEngineLines::Kind::MALFORMED);
            EXPECT_LE(XBoardEngineLines::read(prefix).kind, XBoardEngineLines::Kind::MALFORMED);
        }
    }
}

}  // namespace
}  // namespace kestrion
