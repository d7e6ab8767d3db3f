#include "clients/desktop/gui/board/BoardTheme.h"

#include <algorithm>

#include "clients/desktop/gui/board/BoardPanel.h"

namespace kestrion {

// The marks keep to a colour that stands out from both squares of their theme; the target
// tints are translucent, so that the square still shows through.
const std::vector<BoardTheme>& BoardTheme::getThemes() {
    static const std::vector<BoardTheme> themes{
        {"classic", "Preferences.Theme.Classic", BoardPanel::LIGHT_COLOR, BoardPanel::DARK_COLOR,
         BoardPanel::MARK_COLOR, BoardPanel::TARGET_COLOR},
        {"wood",
         "Preferences.Theme.Wood",
         {238, 214, 176},
         {184, 135, 98},
         {25, 70, 200},
         {40, 60, 20, 110}},
        {"blue",
         "Preferences.Theme.Blue",
         {222, 228, 232},
         {128, 153, 176},
         {215, 60, 30},
         {20, 40, 90, 120}},
        {"green",
         "Preferences.Theme.Green",
         {238, 238, 210},
         {118, 150, 86},
         {30, 60, 210},
         {20, 50, 20, 120}},
        {"grey",
         "Preferences.Theme.Grey",
         {222, 222, 222},
         {146, 146, 146},
         {25, 95, 225},
         {30, 30, 30, 110}},
    };
    return themes;
}

const BoardTheme& BoardTheme::find(const std::string& name) {
    const std::vector<BoardTheme>& themes = getThemes();
    const auto found = std::find_if(themes.begin(), themes.end(), [&name](const BoardTheme& theme) {
        return theme.name == name;
    });
    return found != themes.end() ? *found : themes.front();
}

}  // namespace kestrion
