#pragma once

#include <QMargins>
#include <QRect>
#include <optional>
#include <string>

class QWidget;

namespace kestrion {

class DesktopSettings;

// Where the main window opens: where and as large as it was when it last closed (kept in the
// desktop settings), but never larger than the screen it opens on nor off it, so that its
// menus and status bar are always within reach.
namespace WindowPlacement {

// "x,y,width,height"; no value for anything else (an empty entry, a broken file).
std::optional<QRect> parseGeometry(const std::string& text);
std::string formatGeometry(const QRect& geometry);

// The inside of a window that wants `wanted` (its inside, without the frame), made small
// enough and moved so that it with its `frame` lies within `available`.
QRect fitToScreen(const QRect& wanted, const QRect& available, const QMargins& frame);

// The size of a window never placed before on a screen of `available` room: most of the
// screen, so that the board is as large as the screen allows, but no smaller than `least`
// (the window's own size) unless the screen is.
QSize firstStartSize(const QRect& available, QSize least);

// Places the window (not yet shown) as the settings remember it, fitted to its screen; a
// window never placed gets its first-start size in the middle of the screen of the mouse
// pointer.
// Whether it should open maximized.
bool restore(QWidget& window, const DesktopSettings& settings);
// Writes the window's place, size and maximized state into the settings (not to the file).
void remember(const QWidget& window, DesktopSettings& settings);

}  // namespace WindowPlacement

}  // namespace kestrion
