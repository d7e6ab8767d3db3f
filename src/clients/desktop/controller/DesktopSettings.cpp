#include "clients/desktop/controller/DesktopSettings.h"

#include <string>
#include <vector>

namespace kestrion {

DesktopSettings::DesktopSettings() : VelControllerSettings("kestrion", "desktop.log") {
    std::vector<Field> fields{
        Field::boolean(std::string(DEFAULT_GAME_WHITE_ENGINE), false,
                       "Is white default an engine."),
        Field::boolean(std::string(DEFAULT_GAME_BLACK_ENGINE), true, "Is black default an engine."),
        Field::text(std::string(DEFAULT_ENGINE_NAME),
                    "tarnwell.kestrion.engines.kestrion.KestrionEngine", "Default engine name"),
        Field::text(std::string(DEFAULT_ENGINE_SETTINGS), "engine-settings-0.5.xml",
                    "Engine Settings File"),
        Field::boolean(std::string(FLIP_BOARD_FOR_BLACK), true,
                       "Turn the board when a human plays Black against an engine."),
        Field::text(std::string(TIME_CONTROL), "-",
                    "Time control of new games, as in the PGN TimeControl tag."),
        Field::text(std::string(BOARD_ORIENTATION), std::string(ORIENTATION_AUTO),
                    "Side the board was seen from when the window closed (white, black); auto: "
                    "the players decide."),
        Field::text(std::string(WINDOW_GEOMETRY), "",
                    "Place and size of the window when it closed: x,y,width,height in pixels; "
                    "empty: most of the screen, in its middle."),
        Field::boolean(std::string(WINDOW_MAXIMIZED), false, "Was the window maximized."),
        Field::boolean(std::string(LAYOUT_BY_HAND), false,
                       "Were the inner windows arranged by hand (false: laid out to the window)."),
        Field::text(std::string(LAYOUT_BOARD), "",
                    "Board window: x,y,width,height,state (normal, maximized, minimized, closed)."),
        Field::text(std::string(LAYOUT_ENGINE), "", "Engine window, as the board window."),
        Field::text(std::string(LAYOUT_HISTORY), "", "History window, as the board window."),
        Field::text(std::string(LAYOUT_GAMES), "", "Game list window, as the board window."),
        Field::text(std::string(ANALYSIS_ENGINE), "pro", "Engine of the first analyser."),
        Field::integer(std::string(ANALYSIS_LINES), 3, "Lines the first analyser shows (1 to 5)."),
        Field::text(std::string(ANALYSIS_SECOND_ENGINE), "kestrion",
                    "Engine of the analyser added beside the first."),
        Field::integer(std::string(ANALYSIS_SECOND_LINES), 1,
                       "Lines the second analyser shows (1 to 5)."),
        Field::text(std::string(BOARD_THEME), "classic",
                    "Colours of the board: classic, wood, blue, green or grey."),
        Field::text(std::string(PIECE_SET), "default", "Piece set: default, geometric or tokens."),
        Field::boolean(std::string(SHOW_COORDINATES), true,
                       "Show the file letters and rank digits on the board."),
        Field::text(std::string(MOVE_ANIMATION), "fast",
                    "How a move slides its piece: off, fast or slow."),
        Field::text(std::string(CLOCK_START), std::string(CLOCK_START_FIRST_MOVE),
                    "When the clocks start: first-move (each side's first move is free) or "
                    "at-once."),
        Field::boolean(std::string(SOUND), true,
                       "Play the sounds of moves, captures, checks, the game's end and low time."),
    };
    for (std::size_t number = 1; number <= RECENT_FILES; ++number) {
        fields.push_back(Field::text(
            recentFile(number), "",
            number == 1 ? "Game file opened or saved last." : "Game file opened or saved before."));
    }
    declareFields(std::move(fields));
}

DesktopSettings::DesktopSettings(const std::filesystem::path& file) : DesktopSettings() {
    load(file);
}

}  // namespace kestrion
