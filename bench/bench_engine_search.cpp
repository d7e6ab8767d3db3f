// One engine search: a fixed-depth search of a middlegame position through the whole engine
// (its thread, the two workers, the transposition table), without the opening book. The
// argument is the number of workers, so that one run shows how well the second one helps:
// compare the nodes_per_second counters of /1 and /2 (the node counts differ a little from
// run to run, as the workers share the table).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engines/kestrion/KestrionEngine.h"
#include "model/game/Game.h"

namespace {

using namespace kestrion;

void engineSearch(benchmark::State& state) {
    const Game game("r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1");
    auto settings = std::make_shared<EngineSettings>();
    settings->setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
    settings->setInt(EngineSettings::FIXED_DEPTH, 6);
    std::int64_t nodes = 0;
    for (auto _ : state) {
        auto engine = std::make_shared<KestrionEngine>();
        engine->setOpeningBook(nullptr);
        engine->setWorkerCount(static_cast<int>(state.range(0)));
        SearchRequest request;
        request.setPosition(game);
        request.settings = settings;
        engine->startEngine(std::move(request));
        engine->join();
        nodes += engine->getEngineResult()->getNodes();
    }
    state.counters["nodes_per_second"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

BENCHMARK(engineSearch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
