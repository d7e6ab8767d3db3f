// The UCI handler with the real engine under a board program that misbehaves within the
// protocol: random limits, stop at random moments, long move lists and floods of isready.
// However the lines fall, every go gets exactly one bestmove, and it is legal.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "UCITestSupport.h"
#include "model/game/Game.h"
#include "model/move/MoveTools.h"

namespace kestrion {
namespace {

using test::UCISession;

// A position command with `plies` random legal moves from the start; a game that ends
// earlier starts again with the next draw of the generator.
std::string randomGame(std::mt19937& random, int plies) {
    while (true) {
        Game game("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        std::string line = "position startpos moves";
        int played = 0;
        for (; played < plies; ++played) {
            const std::vector<Move> legal = game.getCurrentLegalMoves();
            if (legal.empty()) break;
            const Move& move =
                legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)];
            line += " " +
                    MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion());
            game.enterMove(MoveInput(move.getFrom(), move.getTo(), move.getPromotion()));
        }
        if (played == plies) return line;
    }
}

std::string randomGo(std::mt19937& random) {
    auto pick = [&](int low, int high) {
        return std::to_string(std::uniform_int_distribution<int>(low, high)(random));
    };
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0:
            return "go depth " + pick(1, 3);
        case 1:
            return "go movetime " + pick(0, 150);
        case 2:
            return "go wtime " + pick(0, 4000) + " btime " + pick(0, 4000) + " winc " +
                   pick(0, 100) + " binc " + pick(0, 100);
        case 3:
            return "go wtime " + pick(0, 2000) + " btime " + pick(0, 2000) + " movestogo " +
                   pick(1, 5);
        case 4:
            return "go ponder movetime " + pick(0, 100);
        default:
            return "go infinite";
    }
}

TEST(UCIStressTest, EveryGoGetsExactlyOneLegalBestMove) {
    std::mt19937 random(20261213);
    const std::vector<std::string> positions = {
        "position startpos",
        randomGame(random, 300),
        randomGame(random, 40),
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "position fen 8/2P5/8/8/8/8/5k2/K7 w - - 0 1",
        "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",
    };
    UCISession session;
    session.send("uci");
    while (session.readLine() != "uciok") {
    }
    for (int round = 0; round < 30; ++round) {
        const std::string& position =
            positions[std::uniform_int_distribution<std::size_t>(0, positions.size() - 1)(random)];
        const std::string go = randomGo(random);
        SCOPED_TRACE(position + " / " + go);
        if (round % 3 == 0) session.send("ucinewgame");
        session.send(std::uniform_int_distribution<int>(0, 1)(random)
                         ? "setoption name OwnBook value true"
                         : "setoption name OwnBook value false");
        session.send(position);
        session.send(go);
        // isready in the middle of the search, as many as a board program might send.
        const int pings = std::uniform_int_distribution<int>(0, 20)(random);
        for (int p = 0; p < pings; ++p) session.send("isready");
        // A stop after a random number of the search's lines (it may come after the move, or
        // before the first iteration). Infinite searches always get one, ponder searches a
        // ponderhit, after at most one line: a book move or a mate found early brings no more.
        const bool infinite = go.find("infinite") != std::string::npos;
        const bool ponder = go.find("ponder") != std::string::npos;
        const bool stops = infinite || ponder || std::uniform_int_distribution<int>(0, 1)(random);
        int stopAfter = std::uniform_int_distribution<int>(0, 3)(random);
        if (infinite || ponder) stopAfter = std::min(stopAfter, 1);
        const std::string release = ponder ? "ponderhit" : "stop";
        if (stops && stopAfter == 0) session.send(release);
        int seen = 0;
        int readies = 0;
        int bestMoves = 0;
        std::string bestMove;
        // The search's lines end with its move; afterwards isready must find nothing more of
        // it before its readyok.
        while (bestMoves == 0 || readies < pings) {
            const std::string line = session.readLine();
            ASSERT_NE(line, "<no line>");
            if (line == "readyok") {
                ++readies;
            } else if (line.starts_with("bestmove ")) {
                ++bestMoves;
                bestMove = line;
            } else {
                ASSERT_TRUE(line.starts_with("info ")) << line;
            }
            if (stops && stopAfter > 0 && ++seen == stopAfter) session.send(release);
        }
        session.send("isready");
        EXPECT_EQ(session.readLine(), "readyok");
        EXPECT_EQ(readies, pings);
        EXPECT_EQ(bestMoves, 1);
        if (auto fault = test::checkBestMove(bestMove, position)) ADD_FAILURE() << *fault;
    }
    EXPECT_EQ(session.finish(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kestrion
