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
