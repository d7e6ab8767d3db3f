#pragma once

#include <memory>
#include <string>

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

// One move of the second engine as the game controller runs it (own thread, then join),
// without the opening book, on a new engine (an empty table).
inline EngineResult proSearch(const std::string& fen, std::shared_ptr<EngineSettings> settings,
                              const std::string& playedPGN = "") {
    int colour = OWNER_WHITE;
    const Board board = modelFromFen(fen, &colour);
    auto engine = std::make_shared<ProEngine>();
    engine->setOpeningBook(nullptr);
    engine->setEngineSettings(std::move(settings));
    engine->setEngineSearchParameters(board, colour == OWNER_WHITE ? COLOR_WHITE : COLOR_BLACK,
                                      playedPGN);
    engine->startEngine();
    engine->join();
    return engine->getEngineResult().value();
}

}  // namespace kestrion::test
