#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/controller/VelControllerSettings.h"

namespace kestrion {

// Settings of the desktop front end, kept as "desktop-0.5.xml" in the per-user directory: who
// plays each side of a new game, which engine (with which settings file) plays, from which
// side the board is seen, where the window was when it closed, and what the analysers run. Files
// written before an entry existed still load: a missing entry keeps its default.
class DesktopSettings : public VelControllerSettings {
public:
    static constexpr std::string_view DEFAULT_GAME_WHITE_ENGINE = "DEFAULT_GAME_WHITE_ENGINE";
    static constexpr std::string_view DEFAULT_GAME_BLACK_ENGINE = "DEFAULT_GAME_BLACK_ENGINE";
    static constexpr std::string_view DEFAULT_ENGINE_NAME = "DEFAULT_ENGINE_NAME";
    static constexpr std::string_view DEFAULT_ENGINE_SETTINGS = "DEFAULT_ENGINE_SETTINGS";
    // Whether the board turns to Black's side when a human plays Black against an engine.
    static constexpr std::string_view FLIP_BOARD_FOR_BLACK = "FLIP_BOARD_FOR_BLACK";
    // The time control of new games in the PGN TimeControl tag's syntax ("-": none, the
    // engine settings decide).
    static constexpr std::string_view TIME_CONTROL = "TIME_CONTROL";
    // The side the board was seen from when the window last closed ("white" or "black"),
    // which the first game of the next start keeps; "auto" leaves it to the players (as
    // FLIP_BOARD_FOR_BLACK says).
    static constexpr std::string_view BOARD_ORIENTATION = "BOARD_ORIENTATION";
    static constexpr std::string_view ORIENTATION_AUTO = "auto";
    static constexpr std::string_view ORIENTATION_WHITE = "white";
    static constexpr std::string_view ORIENTATION_BLACK = "black";
    // Where the main window was and how large ("x,y,width,height", the inside of its frame,
    // before it was maximized); empty for the program's own size and the desktop's place.
    static constexpr std::string_view WINDOW_GEOMETRY = "WINDOW_GEOMETRY";
    static constexpr std::string_view WINDOW_MAXIMIZED = "WINDOW_MAXIMIZED";
    // Whether the player arranged the inner windows by hand (otherwise they are laid out to
    // fill the window), and each one's place and state as "x,y,width,height,state" (normal,
    // maximized, minimized, closed); empty where nothing is known.
    static constexpr std::string_view LAYOUT_BY_HAND = "LAYOUT_BY_HAND";
    static constexpr std::string_view LAYOUT_BOARD = "LAYOUT_BOARD";
    static constexpr std::string_view LAYOUT_ENGINE = "LAYOUT_ENGINE";
    static constexpr std::string_view LAYOUT_HISTORY = "LAYOUT_HISTORY";
    static constexpr std::string_view LAYOUT_GAMES = "LAYOUT_GAMES";
    // The engines of the two analysers of Game / Analyse, by short name ("pro", "kestrion", an
    // outside engine's name), and how many lines each shows.
    static constexpr std::string_view ANALYSIS_ENGINE = "ANALYSIS_ENGINE";
    static constexpr std::string_view ANALYSIS_LINES = "ANALYSIS_LINES";
    static constexpr std::string_view ANALYSIS_SECOND_ENGINE = "ANALYSIS_SECOND_ENGINE";
    static constexpr std::string_view ANALYSIS_SECOND_LINES = "ANALYSIS_SECOND_LINES";
    // The look of the board: the colour theme by name ("classic", "wood", ...), the piece set
    // by name ("default" the skin's own), and whether the file letters and rank digits show.
    static constexpr std::string_view BOARD_THEME = "BOARD_THEME";
    static constexpr std::string_view PIECE_SET = "PIECE_SET";
    static constexpr std::string_view SHOW_COORDINATES = "SHOW_COORDINATES";
    // How a played or stepped move slides its piece: "off", "fast" or "slow".
    static constexpr std::string_view MOVE_ANIMATION = "MOVE_ANIMATION";
    // When the clocks of a timed game start: "first-move" (each side's first move is free,
    // then the side to move's clock runs) or "at-once" (the side to move's, from the start).
    static constexpr std::string_view CLOCK_START = "CLOCK_START";
    static constexpr std::string_view CLOCK_START_FIRST_MOVE = "first-move";
    static constexpr std::string_view CLOCK_START_AT_ONCE = "at-once";
    // Whether the window plays its sounds (a move, a capture, a check, the game's end, low
    // time on the clock).
    static constexpr std::string_view SOUND = "SOUND";

    // The game files opened or saved last, RECENT_FILE_1 the latest, up to RECENT_FILE_8.
    static constexpr std::size_t RECENT_FILES = 8;
    static std::string recentFile(std::size_t number) {
        return "RECENT_FILE_" + std::to_string(number);
    }

    // Defaults only.
    DesktopSettings();
    // Defaults, then the values of the file (failures as VelSettings::load).
    explicit DesktopSettings(const std::filesystem::path& file);
};

}  // namespace kestrion
