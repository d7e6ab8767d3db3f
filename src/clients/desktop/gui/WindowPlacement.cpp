#include "clients/desktop/gui/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <charconv>

#include "clients/desktop/controller/DesktopSettings.h"

namespace kestrion::WindowPlacement {

namespace {

// A frame the window manager will draw around a window not yet shown (a title bar and thin
// borders): its real size is known only once the window is on the screen.
constexpr QMargins EXPECTED_FRAME(4, 32, 4, 4);

}  // namespace

std::optional<QRect> parseGeometry(const std::string& text) {
    // Far beyond any screen, and small enough that no sum of two overflows.
    constexpr int LIMIT = 1 << 20;
    int numbers[4] = {};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc() || numbers[i] < -LIMIT || numbers[i] > LIMIT) {
            return std::nullopt;
        }
        at = next;
    }
    if (at != end || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::string formatGeometry(const QRect& geometry) {
    return std::to_string(geometry.x()) + "," + std::to_string(geometry.y()) + "," +
           std::to_string(geometry.width()) + "," + std::to_string(geometry.height());
}

QRect fitToScreen(const QRect& wanted, const QRect& available, const QMargins& frame) {
    const QRect inside = available.marginsRemoved(frame);
    const int width = std::clamp(wanted.width(), 1, std::max(1, inside.width()));
    const int height = std::clamp(wanted.height(), 1, std::max(1, inside.height()));
    const int x =
        std::clamp(wanted.x(), inside.left(), std::max(inside.left(), inside.right() + 1 - width));
    const int y =
        std::clamp(wanted.y(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - height));
    return {x, y, width, height};
}

QSize firstStartSize(const QRect& available, QSize least) {
    // A margin of the screen stays free, as a window that opens maximized would seem to
    // take the screen over.
    const QSize most = available.size() * 9 / 10;
    return most.expandedTo(least).boundedTo(available.size());
}

bool restore(QWidget& window, const DesktopSettings& settings) {
    const std::optional<QRect> remembered =
        parseGeometry(settings.getString(DesktopSettings::WINDOW_GEOMETRY));
    // The screen the window was on, while it is still there; a window never placed opens
    // where the user looks, on the screen of the mouse pointer, as desktops place new windows.
    QScreen* screen = QGuiApplication::screenAt(remembered ? remembered->center() : QCursor::pos());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return false;
    const QRect available = screen->availableGeometry();
    QRect wanted = remembered.value_or(QRect(QPoint(), firstStartSize(available, window.size())));
    // Never placed before: in the middle of the screen, as a desktop would put it.
    if (!remembered) wanted.moveCenter(available.center());
    window.setGeometry(fitToScreen(wanted, available, EXPECTED_FRAME));
    return settings.getBoolean(DesktopSettings::WINDOW_MAXIMIZED);
}

void remember(const QWidget& window, DesktopSettings& settings) {
    const bool maximized = window.isMaximized();
    settings.setString(DesktopSettings::WINDOW_GEOMETRY,
                       formatGeometry(maximized ? window.normalGeometry() : window.geometry()));
    settings.setBoolean(DesktopSettings::WINDOW_MAXIMIZED, maximized);
}

}  // namespace kestrion::WindowPlacement
