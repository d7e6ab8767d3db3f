#pragma once

#include <string>
#include <string_view>

#include "framework/controller/VelSettings.h"

namespace kestrion {

// How an engine plays: the game mode and its time control. Stored as an XML settings file in
// the per-user directory.
class EngineSettings : public VelSettings {
public:
    static constexpr int GAME_MODE_FIXED_DEPTH = 0;
    static constexpr int GAME_MODE_FIXED_TIME_PER_MOVE = 1;
    static constexpr int GAME_MODE_FIXED_TIME_PER_MOVES = 2;

    static constexpr std::string_view GAME_MODE = "GAME_MODE";
    static constexpr std::string_view FIXED_DEPTH = "FIXED_DEPTH";
    static constexpr std::string_view FIXED_TIME_PER_MOVE = "FIXED_TIME_PER_MOVE";
    static constexpr std::string_view FIXED_TIME_PER_MOVES_SECONDS = "FIXED_TIME_PER_MOVES_SECONDS";
    static constexpr std::string_view FIXED_TIME_PER_MOVES_MOVE_COUNT =
        "FIXED_TIME_PER_MOVES_MOVE_COUNT";
    static constexpr std::string_view TIME_HOLE = "TIME_HOLE";
    static constexpr std::string_view MAX_DEPTH = "MAX_DEPTH";
    static constexpr std::string_view MAX_QUIESCENCE_DEPTH = "MAX_QUIESCENCE_DEPTH";
    // Whether the engine may answer from its opening book before it searches.
    static constexpr std::string_view OPENING_BOOK = "OPENING_BOOK";
    // Used by the second built-in engine (Kestrion Pro) only.
    static constexpr std::string_view HASH_SIZE_MB = "HASH_SIZE_MB";
    static constexpr std::string_view SEARCH_THREADS = "SEARCH_THREADS";
    // Lines searched with an exact score, best first (1 .. MAX_MULTI_PV).
    static constexpr std::string_view MULTI_PV = "MULTI_PV";
    // Whether the engine plays below its full strength, at STRENGTH_ELO.
    static constexpr std::string_view LIMIT_STRENGTH = "LIMIT_STRENGTH";
    static constexpr std::string_view STRENGTH_ELO = "STRENGTH_ELO";
    static constexpr int MAX_MULTI_PV = 8;
    static constexpr int MIN_STRENGTH_ELO = 800;
    static constexpr int MAX_STRENGTH_ELO = 2800;

    // Defaults only, no file.
    EngineSettings();
    // The file of that name in the per-user directory: read it, or, when it cannot be read
    // (or `overwrite` is set), write the defaults to it first and read them back. A GAME_MODE
    // other than 0, 1 or 2 is logged and replaced by the default mode.
    explicit EngineSettings(const std::string& fileName, bool overwrite = false);

    EngineSettings(const EngineSettings&) = default;
    EngineSettings& operator=(const EngineSettings&) = default;

    int getGameMode() const { return getInt(GAME_MODE); }
    // Seconds the timer of the current game mode allows one move; negative when the mode
    // has no timer (fixed depth). Never lets a bad move count divide by zero. A clock's time
    // is TimeBudget's, not the settings'.
    double getTimerSeconds() const;

private:
    void replaceUnknownGameMode();
};

}  // namespace kestrion
