#include "clients/desktop/gui/MoveAnnouncer.h"

#include <QAccessible>
#include <QWidget>
#include <algorithm>

#include "model/game/Game.h"
#include "model/move/Move.h"

namespace kestrion {

void MoveAnnouncer::update(const Game* record, QWidget& line) {
    std::vector<std::string> sans;
    if (record != nullptr) {
        for (const Move& move : record->getHistoryMoves()) sans.push_back(move.getSanDescription());
    }
    // Played: the line before its last move is a beginning of the line seen, and the line
    // grew or its last move changed.
    const bool played = !sans.empty() && sans.size() <= seen_.size() + 1 &&
                        std::equal(sans.begin(), sans.end() - 1, seen_.begin()) &&
                        (sans.size() > seen_.size() || sans.back() != seen_[sans.size() - 1]);
    seen_ = std::move(sans);
    if (!played) return;
    const bool white = record->getCurrentColorToMove() != COLOR_WHITE;
    line.setAccessibleDescription(
        QString::fromStdString(describe(record->getHistoryMoves().back(), white)));
    QAccessibleEvent event(&line, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

std::string MoveAnnouncer::describe(const Move& move, bool white) const {
    std::string text = translate_(white ? "Announce.WhitePlayed" : "Announce.BlackPlayed");
    const std::string san = move.getSanDescription();
    const std::size_t at = text.find("%1");
    text = at == std::string::npos ? text + " " + san : text.replace(at, 2, san);
    if (move.isMates()) {
        text += ", " + translate_("Announce.Mate");
    } else if (move.isChecks()) {
        text += ", " + translate_("Announce.Check");
    }
    return text;
}

}  // namespace kestrion
