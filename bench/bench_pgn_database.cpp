// Game files: how long indexing a file of 100,000 games takes, how long until the first 100
// games are read in full, how long saving one game into it (in the place of another, or after
// the last) takes through the index, and the peak memory of the process (VmHWM, which
// the generation of the file, written game by game, keeps small). The file is made once per
// run in a temporary directory from a few dozen annotated games of legal moves with tags that
// change from game to game.
//
// KESTRION_BENCH_PGN_LARGE=1 adds a file of about a gigabyte (550,000 games).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "model/pgn/PgnDatabase.h"
#include "model/pgn/PgnGame.h"
#include "model/pgn/PgnGameWriter.h"

namespace {

using namespace kestrion;

// The process's peak resident memory in kilobytes, from /proc/self/status.
long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

// The movetext of a game of up to 100 legal plies chosen by a seeded generator, with clock
// comments and one variation.
std::string movetextOf(std::mt19937_64& random) {
    PgnGame game;
    PgnNode* node = &game.getRoot();
    for (int ply = 0; ply < 100; ++ply) {
        const std::vector<Move> legal = game.gameTo(*node).getCurrentLegalMoves();
        if (legal.empty()) break;
        const Move& move = legal[random() % legal.size()];
        if (ply == 10 && legal.size() > 1)
            game.addMove(
                *node,
                legal[(random() % (legal.size() - 1) + 1) % legal.size()].getSanDescription());
        PgnNode& next = game.addMove(*node, move.getSanDescription());
        game.promoteToMainLine(next);
        if (ply % 2 == 0)
            next.commentAfter().setCommands({{"clk", "0:0" + std::to_string(ply % 10) + ":00"}});
        node = &next;
    }
    const std::string text = PgnGameWriter::write(game);
    return text.substr(PgnGameWriter::writeTags(game).size());
}

std::filesystem::path makeFile(int games) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("kestrion_bench_" + std::to_string(games) + ".pgn");
    if (std::filesystem::exists(file)) return file;
    std::mt19937_64 random(20240506);
    std::vector<std::string> movetexts;
    for (int i = 0; i < 40; ++i) movetexts.push_back(movetextOf(random));
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < games; ++i) {
        out << "[Event \"Bench " << i / 1000 << "\"]\n[Site \"?\"]\n[Date \"2024.05.06\"]\n"
            << "[Round \"" << i << "\"]\n[White \"Player " << i % 997 << "\"]\n[Black \"Player "
            << i % 991 << "\"]\n[Result \"*\"]\n[ECO \"C" << i % 100 << "\"]\n\n"
            << movetexts[static_cast<std::size_t>(i) % movetexts.size()] << "\n";
    }
    return file;
}

void indexFile(benchmark::State& state) {
    const auto file = makeFile(static_cast<int>(state.range(0)));
    std::size_t games = 0;
    for (auto _ : state) {
        const auto database = PgnDatabase::open(file);
        games = database->getGameCount();
        benchmark::DoNotOptimize(games);
    }
    state.counters["games"] = static_cast<double>(games);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakKilobytes()) / 1e3;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file)));
}

// Indexing the file and reading its first 100 games in full: what a window shows first.
void firstHundredGames(benchmark::State& state) {
    const auto file = makeFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto database = PgnDatabase::open(file);
        for (std::size_t i = 0; i < 100; ++i) benchmark::DoNotOptimize(database->readGame(i));
    }
    state.counters["peak_MB"] = static_cast<double>(peakKilobytes()) / 1e3;
}

// A copy of the file to save into, so that the generated file stays as it was made.
std::filesystem::path copyOf(const std::filesystem::path& file) {
    const auto copy = std::filesystem::path(file).replace_extension(".saved.pgn");
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

// Saving one game into the file through an index made once, as the window's list does: in
// the place of a game in the middle, or after the last game.
void saveGame(benchmark::State& state, bool append) {
    const auto file = copyOf(makeFile(static_cast<int>(state.range(0))));
    auto database = PgnDatabase::open(file);
    const std::size_t middle = database->getGameCount() / 2;
    PgnGame game = database->readGame(middle);
    for (auto _ : state) {
        if (append) {
            database->appendGame(game);
        } else {
            database->replaceGame(middle, game);
        }
    }
    state.counters["games"] = static_cast<double>(database->getGameCount());
    std::filesystem::remove(file);
}

void replaceGame(benchmark::State& state) { saveGame(state, false); }
void appendGame(benchmark::State& state) { saveGame(state, true); }

void registerAll() {
    std::vector<std::int64_t> sizes{100000};
    const char* large = std::getenv("KESTRION_BENCH_PGN_LARGE");
    if (large && std::string(large) == "1") sizes.push_back(550000);
    const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
        {"PgnDatabase/index", indexFile},
        {"PgnDatabase/first100", firstHundredGames},
        {"PgnDatabase/replace", replaceGame},
        {"PgnDatabase/append", appendGame}};
    for (const std::int64_t size : sizes) {
        for (const auto& [name, bench] : benches) {
            benchmark::RegisterBenchmark(name, bench)
                ->Arg(size)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
