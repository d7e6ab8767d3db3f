#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engines/EngineSettings.h"
#include "engines/kestrion/EngineTestSupport.h"
#include "engines/pro/ProEngine.h"

namespace kestrion::test {

inline std::shared_ptr<EngineSettings> proSettings(int depth, int threads) {
    auto settings = std::make_shared<EngineSettings>();
    settings->setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
    settings->setInt(EngineSettings::FIXED_DEPTH, depth);
    settings->setInt(EngineSettings::SEARCH_THREADS, threads);
    settings->setInt(EngineSettings::HASH_SIZE_MB, 4);
    return settings;
}

// A search request: the game from `fen` with `moves` (coordinates) played, and `settings`.
inline SearchRequest requestOf(const std::string& fen,
                               std::shared_ptr<const EngineSettings> settings,
                               std::vector<std::string> moves = {}, SearchLimits limits = {}) {
    SearchRequest request;
    request.startFen = fen;
    request.moves = std::move(moves);
    request.settings = std::move(settings);
    request.limits = std::move(limits);
    return request;
}

// One move of the second engine as the game controller runs it (own thread, then join),
// without the opening book, on a new engine (an empty table).
inline EngineResult proSearch(const std::string& fen, std::shared_ptr<EngineSettings> settings,
                              std::vector<std::string> moves = {}) {
    auto engine = std::make_shared<ProEngine>();
    engine->setOpeningBook(nullptr);
    engine->startEngine(requestOf(fen, std::move(settings), std::move(moves)));
    engine->join();
    return engine->getEngineResult().value();
}

}  // namespace kestrion::test
