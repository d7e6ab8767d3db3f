#include "engines/EngineSettings.h"

#include <filesystem>

#include "framework/controller/VelControllerSettings.h"
#include "framework/controller/VelSettingsException.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger = Logger::getLogger("tarnwell.kestrion.engines.EngineSettings");
    return logger;
}

}  // namespace

EngineSettings::EngineSettings() {
    declareFields({
        Field::integer(std::string(GAME_MODE), GAME_MODE_FIXED_TIME_PER_MOVES, "Game Mode"),
        Field::integer(std::string(FIXED_DEPTH), 6, "Fixd search depth (Game Mode 0)"),
        Field::integer(std::string(FIXED_TIME_PER_MOVE), 10, "Fixed time per move (Game Mode 1)"),
        Field::integer(std::string(FIXED_TIME_PER_MOVES_SECONDS), 300,
                       "Time for N Moves (Game Mode 2)"),
        Field::integer(std::string(FIXED_TIME_PER_MOVES_MOVE_COUNT), 40,
                       "Moves to do in N Seconds (Game Mode 2)"),
        Field::real(std::string(TIME_HOLE), 0.1,
                    "Time in Seconds to decrease from calculated move time"),
        Field::integer(std::string(MAX_DEPTH), 30, "Maximal depth"),
        Field::integer(std::string(MAX_QUIESCENCE_DEPTH), 10, "Maximal quiescence search depth"),
        Field::boolean(std::string(OPENING_BOOK), true, "Play moves from the opening book"),
        Field::integer(std::string(HASH_SIZE_MB), 64,
                       "Transposition table in megabytes (Kestrion Pro)"),
        Field::integer(std::string(SEARCH_THREADS), 2, "Search threads (Kestrion Pro)"),
        Field::integer(std::string(MULTI_PV), 1, "Lines searched in full (Kestrion Pro)"),
        Field::boolean(std::string(LIMIT_STRENGTH), false,
                       "Play below full strength (Kestrion Pro)"),
        Field::integer(std::string(STRENGTH_ELO), MAX_STRENGTH_ELO,
                       "Strength in Elo when limited (Kestrion Pro)"),
    });
}

EngineSettings::EngineSettings(const std::string& fileName, bool overwrite) : EngineSettings() {
    const std::filesystem::path file =
        std::filesystem::path(VelControllerSettings::getUserDirectory("kestrion")) / fileName;
    if (!overwrite) {
        try {
            load(file);
            replaceUnknownGameMode();
            return;
        } catch (const VelSettingsException&) {
            // An unreadable file is replaced by the defaults below.
        }
    }
    const EngineSettings defaults;
    defaults.save(file);
    *this = defaults;
    load(file);
}

// A mode the engine does not know would start no timer and set no depth, and the engine would
// then never move.
void EngineSettings::replaceUnknownGameMode() {
    const int mode = getGameMode();
    if (mode >= GAME_MODE_FIXED_DEPTH && mode <= GAME_MODE_FIXED_TIME_PER_MOVES) return;
    const int fallback = EngineSettings().getGameMode();
    log().warning("Unknown GAME_MODE " + std::to_string(mode) + " (0, 1 or 2 expected), using " +
                  std::to_string(fallback));
    setInt(GAME_MODE, fallback);
}

double EngineSettings::getTimerSeconds() const {
    const double hole = getDouble(TIME_HOLE);
    switch (getGameMode()) {
        case GAME_MODE_FIXED_TIME_PER_MOVE:
            return getInt(FIXED_TIME_PER_MOVE) - hole;
        case GAME_MODE_FIXED_TIME_PER_MOVES: {
            // A count of 0 or less would divide by zero or give a negative time; spread the
            // budget over the usual number of moves instead.
            constexpr int kUsualMovesToGo = 40;
            const int count = getInt(FIXED_TIME_PER_MOVES_MOVE_COUNT);
            const double seconds = getInt(FIXED_TIME_PER_MOVES_SECONDS);
            return seconds / (count > 0 ? count : kUsualMovesToGo) - hole;
        }
        default:
            return -1;
    }
}

}  // namespace kestrion
