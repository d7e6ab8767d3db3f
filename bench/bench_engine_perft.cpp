// Engine perft speed: leaf nodes per second of the engine's generator, make/unmake and
// legality filter on the perft positions of bench/perft_positions.txt. Each run also checks
// its node count against the published one, so a fast but wrong generator cannot report a
// figure.
//
// Compare with Debian's stockfish on one thread, e.g.
//   echo -e "position startpos\ngo perft 6\nquit" | /usr/games/stockfish
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionPerft.h"
#include "engines/kestrion/board/KestrionPerftPositions.h"
#include "model/board/Board.h"

namespace {

using namespace kestrion;

// The model board and engine colour of a FEN (placement, side, castling, en passant).
int fillFromFen(const std::string& fen, KestrionBoardArray& board) {
    std::istringstream in(fen);
    std::string placement, side, castling = "-", enPassant = "-";
    in >> placement >> side >> castling >> enPassant;
    Board model(placement);
    model.setFenCastlings(castling);
    model.setFenEpField(enPassant);
    KestrionBoard::fillBoardArray(model, board);
    return side == "b" ? OWNER_BLACK : OWNER_WHITE;
}

// Perft at the deepest depth the fixture lists for the position.
void enginePerft(benchmark::State& state, const KestrionPerftPosition& position) {
    KestrionBoardArray board{};
    const int colour = fillFromFen(position.fen, board);
    const int depth = position.getDeepestDepth();
    const std::uint64_t expected = position.getNodes(depth);
    KestrionPerft perft;
    std::uint64_t total = 0;
    for (auto _ : state) {
        const std::uint64_t nodes = perft.perft(board, colour, depth);
        if (nodes != expected) {
            state.SkipWithError(("wrong node count " + std::to_string(nodes)).c_str());
            return;
        }
        total += nodes;
    }
    state.counters["nodes"] = static_cast<double>(expected);
    state.counters["nps"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

const bool kRegistered = [] {
    for (const KestrionPerftPosition& position : KestrionPerftPositions::getAll()) {
        benchmark::RegisterBenchmark((std::string("EnginePerft/") + position.name + "/" +
                                      std::to_string(position.getDeepestDepth()))
                                         .c_str(),
                                     enginePerft, position)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
