// Engine perft speed: leaf nodes per second of the engine's generator, make/unmake and
// legality filter on the six standard perft positions. Each run also checks its node count
// against the published one, so a fast but wrong generator cannot report a figure.
//
// Compare with Debian's stockfish on one thread, e.g.
//   echo -e "position startpos\ngo perft 6\nquit" | /usr/games/stockfish
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionPerft.h"
#include "game/board/Board.h"

namespace {

using namespace kestrion;

struct PerftCase {
    const char* name;
    const char* placement;
    int colour;
    const char* castling;
    const char* enPassant;
    int depth;
    std::uint64_t nodes;
};

constexpr PerftCase kCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", OWNER_WHITE, "KQkq", "-", 6,
     119060324},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", OWNER_WHITE, "KQkq",
     "-", 5, 193690690},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", OWNER_WHITE, "-", "-", 6, 11030083},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1", OWNER_WHITE, "kq", "-",
     5, 15833292},
    {"talkchess", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R", OWNER_WHITE, "KQ", "-", 5,
     89941194},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1", OWNER_WHITE,
     "-", "-", 5, 164075551},
};

void enginePerft(benchmark::State& state, const PerftCase& perftCase) {
    Board model{std::string(perftCase.placement)};
    model.setFenCastlings(perftCase.castling);
    model.setFenEpField(perftCase.enPassant);
    KestrionBoardArray board{};
    KestrionBoard::fillBoardArray(model, board);
    KestrionPerft perft;
    std::uint64_t total = 0;
    for (auto _ : state) {
        const std::uint64_t nodes = perft.perft(board, perftCase.colour, perftCase.depth);
        if (nodes != perftCase.nodes) {
            state.SkipWithError(("wrong node count " + std::to_string(nodes)).c_str());
            return;
        }
        total += nodes;
    }
    state.counters["nodes"] = static_cast<double>(perftCase.nodes);
    state.counters["nps"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

const bool kRegistered = [] {
    for (const PerftCase& perftCase : kCases) {
        benchmark::RegisterBenchmark(
            (std::string("EnginePerft/") + perftCase.name + "/" + std::to_string(perftCase.depth))
                .c_str(),
            enginePerft, perftCase)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
