#pragma once

#include <QColor>
#include <string>
#include <vector>

namespace kestrion {

// The colours of the board: its two kinds of squares and the marks drawn on them. The player
// chooses a theme by name (Edit / Preferences); the first, "classic", is the board's own.
class BoardTheme {
public:
    std::string name;
    // The translation key of the name the preferences show.
    std::string key;
    QColor light;
    QColor dark;
    // The frame on the squares of the move being entered or last played.
    QColor mark;
    // The dots and rings on the selected piece's targets, drawn over the squares.
    QColor target;

    // Every theme, "classic" first.
    static const std::vector<BoardTheme>& getThemes();
    // The theme of that name; "classic" for a name no theme has.
    static const BoardTheme& find(const std::string& name);
};

}  // namespace kestrion
