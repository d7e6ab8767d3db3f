#include "tools/SearchCommands.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engines/kestrion/KestrionEngine.h"
#include "engines/kestrion/board/KestrionPerftPositions.h"
#include "engines/list/BuiltInEngines.h"
#include "engines/pro/ProEngine.h"
#include "model/game/Game.h"
#include "model/move/MoveTools.h"

namespace kestrion::dev {

namespace {

// The six standard perft positions of the shared perft fixture first, then middlegames from
// a well-known test suite. Changing the list changes the bench signature.
const std::vector<std::string> BENCH_PERFT_POSITIONS = {"start",      "kiwipete",  "endgame",
                                                        "promotions", "talkchess", "middlegame"};
const std::vector<std::pair<std::string, std::string>> BENCH_MIDDLEGAMES = {
    {"bk01", "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1"},
    {"bk02", "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1"},
    {"bk03", "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1"},
    {"bk04", "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1"},
    {"bk05", "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1"},
    {"bk06", "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1"},
    {"bk07", "1nk1r1r1/pp2n1pp/4p3/q2pPp1N/b1pP1P2/B1P2R2/2P1B1PP/R2Q2K1 w - - 0 1"},
    {"bk08", "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1"},
    {"bk09", "2kr1bnr/pbpq4/2n1pp2/3p3p/3P1P1B/2N2N1Q/PPP3PP/2KR1B1R w - - 0 1"},
    {"bk10", "3rr1k1/pp3pp1/1qn2np1/8/3p4/PP1R1P2/2P1NQPP/R1B3K1 b - - 0 1"},
    {"bk11", "2r1nrk1/p2q1ppp/bp1p4/n1pPp3/P1P1P3/2PBB1N1/4QPPP/R4RK1 w - - 0 1"},
    {"bk12", "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1"},
};

// Runs one whole engine move the way the game controller does (own thread, timer in the
// timed mode), without the opening book, on a new engine: every search starts with an empty
// table, so that the bench's node counts do not depend on the positions before.
EngineResult search(EngineChoice choice, const Position& position, int depth, double seconds,
                    int workers) {
    auto settings = std::make_shared<EngineSettings>();
    settings->setInt(EngineSettings::SEARCH_THREADS, workers);
    if (depth > 0) {
        settings->setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
        settings->setInt(EngineSettings::FIXED_DEPTH, depth);
    } else {
        settings->setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVE);
        settings->setInt(EngineSettings::FIXED_TIME_PER_MOVE, static_cast<int>(seconds));
        settings->setDouble(EngineSettings::TIME_HOLE, 0.0);
    }
    std::shared_ptr<Engine> engine;
    if (choice == EngineChoice::PRO) {
        auto pro = std::make_shared<ProEngine>();
        pro->setOpeningBook(nullptr);
        engine = pro;
    } else {
        auto kestrion = std::make_shared<KestrionEngine>();
        kestrion->setOpeningBook(nullptr);
        kestrion->setWorkerCount(workers);
        engine = kestrion;
    }
    SearchRequest request;
    // The position alone, its counters at 0 and 1: no history steers the search.
    request.setPosition(Game(position.board, position.color));
    request.settings = settings;
    engine->startEngine(std::move(request));
    engine->join();
    const std::optional<EngineResult> result = engine->getEngineResult();
    if (!result) throw UsageError("The search gave no result");
    return *result;
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string line(const std::string& name, int depth, std::int64_t nodes, double millis) {
    char text[160];
    const double nps = millis > 0 ? nodes * 1000.0 / millis : 0;
    std::snprintf(text, sizeof text, "%-11s %5d %12lld %10.3f %12.0f", name.c_str(), depth,
                  static_cast<long long>(nodes), millis / 1000.0, nps);
    return text;
}

std::vector<std::pair<std::string, std::string>> benchPositions() {
    std::vector<std::pair<std::string, std::string>> positions;
    for (const std::string& name : BENCH_PERFT_POSITIONS) {
        positions.emplace_back(name, KestrionPerftPositions::get(name).fen);
    }
    positions.insert(positions.end(), BENCH_MIDDLEGAMES.begin(), BENCH_MIDDLEGAMES.end());
    return positions;
}

}  // namespace

EngineChoice readEngineChoice(const std::string& name) {
    const BuiltInEngine* engine = findBuiltInEngineByShortName(name);
    if (engine == nullptr) engine = findBuiltInEngineByName(name);
    if (engine == nullptr) engine = findBuiltInEngineByClass(name);
    if (engine != nullptr && engine->className == KestrionEngine::ENGINE_CLASS_NAME) {
        return EngineChoice::KESTRION;
    }
    if (engine != nullptr && engine->className == ProEngine::ENGINE_CLASS_NAME) {
        return EngineChoice::PRO;
    }
    // A built-in engine added without a case above.
    if (engine != nullptr) throw UsageError("kestrion-dev cannot run the engine \"" + name + "\"");
    std::string shortNames;
    for (const BuiltInEngine& builtIn : builtInEngines()) {
        if (!shortNames.empty()) shortNames += ", ";
        shortNames += builtIn.shortName;
    }
    throw UsageError("unknown engine \"" + name + "\" (built in: " + shortNames + ")");
}

void engineSearch(EngineChoice engine, const Position& position, int depth, double seconds,
                  int workers, std::ostream& out) {
    const EngineResult result = search(engine, position, depth, seconds, workers);
    out << "depth " << result.getDepth() << "\n"
        << "nodes " << result.getNodes() << "\n"
        << "time " << result.getTime() / 1000.0 << "\n"
        << "nps " << static_cast<long long>(result.getNodes() * 1000.0 / result.getTime()) << "\n"
        << "move "
        << MoveTools::getCoordinateText(result.getSelectedMove().getFrom(),
                                        result.getSelectedMove().getTo(),
                                        result.getSelectedMove().getPromotion())
        << " score " << result.getSelectedMove().getScore() << "\n"
        << "peak_rss_kib " << peakResidentKiB() << "\n";
}

void engineBench(EngineChoice engine, int depth, int workers, std::ostream& out) {
    if (engine == EngineChoice::PRO) out << "engine " << ProEngine::ENGINE_NAME << "\n";
    out << "workers " << workers << ", fixed depth " << depth << "\n";
    out << "position    depth        nodes     time_s          nps\n";
    std::int64_t totalNodes = 0;
    double totalMillis = 0;
    for (const auto& [name, fen] : benchPositions()) {
        const EngineResult result = search(engine, readFen(fen), depth, 0, workers);
        totalNodes += result.getNodes();
        totalMillis += result.getTime();
        out << line(name, result.getDepth(), result.getNodes(), result.getTime()) << std::endl;
    }
    out << line("total", depth, totalNodes, totalMillis) << "\n";
    // With one worker the search is deterministic, so the total node count identifies the
    // search's behaviour (bench/signature.txt); with two it varies from run to run.
    out << "signature " << totalNodes << "\n";
}

void engineTiming(EngineChoice engine, double seconds, std::ostream& out) {
    const double limit = seconds * 1000;
    out << "fixed time " << seconds << " s per move, two workers\n";
    out << "position    depth    time_ms    over_ms\n";
    double latest = -limit;
    for (const auto& [name, fen] : benchPositions()) {
        const EngineResult result = search(engine, readFen(fen), 0, seconds, 2);
        const double over = result.getTime() - limit;
        latest = std::max(latest, over);
        char text[120];
        std::snprintf(text, sizeof text, "%-11s %5d %10.1f %10.1f", name.c_str(), result.getDepth(),
                      result.getTime(), over);
        out << text << std::endl;
    }
    char text[80];
    std::snprintf(text, sizeof text, "most over the limit: %.1f ms", latest);
    out << text << "\n";
}

}  // namespace kestrion::dev
