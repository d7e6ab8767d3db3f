#include "clients/desktop/gui/preferences/BoardLook.h"

#include <algorithm>
#include <iterator>

#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "framework/controller/VelController.h"
#include "framework/controller/VelResourcesException.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.preferences.BoardLook");
    return logger;
}

}  // namespace

int BoardLook::animationMillisOf(const std::string& speed) {
    if (speed == "off") return 0;
    if (speed == "slow") return MoveAnimation::SLOW_MILLIS;
    return MoveAnimation::FAST_MILLIS;
}

std::string BoardLook::knownPieceSet(const std::string& name) {
    const auto& sets = ChessSet::SET_NAMES;
    const bool known =
        std::any_of(std::begin(sets), std::end(sets),
                    [&name](const ChessSet::SetName& set) { return name == set.name; });
    return known ? name : ChessSet::DEFAULT_SET;
}

void BoardLook::apply(const DesktopSettings& settings, VelController& resources,
                      BoardPanel& panel) {
    panel.setTheme(BoardTheme::find(settings.getString(DesktopSettings::BOARD_THEME)));
    panel.setCoordinatesShown(settings.getBoolean(DesktopSettings::SHOW_COORDINATES));
    panel.getMoveAnimation().setDuration(
        animationMillisOf(settings.getString(DesktopSettings::MOVE_ANIMATION)));
    const std::string set = knownPieceSet(settings.getString(DesktopSettings::PIECE_SET));
    if (set == panel.getChessSet().getSetName()) return;
    try {
        panel.setChessSet(ChessSet::load(
            [&resources](const std::string& name) { return resources.getGuiResourceURL(name); },
            set));
    } catch (const VelResourcesException&) {
        // The board keeps the pieces it has.
        log().log(LogLevel::SEVERE, "Resources error", std::current_exception());
    }
}

}  // namespace kestrion
