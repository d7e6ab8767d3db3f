/*
 * Fills two labels in the status bar, one for the state of play and one for the opening. Nothing
 * here follows the game by itself: a changed note, ply or game appears once update is called. That
 * call picks the text, lets the announcer look at the game and then looks up the opening.
 */
#include "clients/desktop/gui/StatusLine.h"

#include <QLabel>
#include <QStatusBar>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/PositionStepper.h"
#include "model/game/Game.h"

namespace kestrion {

// The announcer's translation function keeps a reference to the controller, which must therefore
// outlive this object. The stretch of 1 gives the status label the spare width.
StatusLine::StatusLine(QStatusBar& bar, DesktopController& controller)
    : controller_(controller),
      label_(new QLabel),
      opening_(new QLabel),
      announcer_([&controller](const std::string& key) { return controller.getTranslation(key); }) {
    label_->setObjectName("statusText");
    opening_->setObjectName("openingText");
    bar.addWidget(label_, 1);
    bar.addPermanentWidget(opening_);
}

void StatusLine::update(const DesktopGame* game, const PositionStepper& stepper) {
    std::string text;
    if (stepper.getShownPly()) {
        text = controller_.getTranslation("Status.Viewing");
    } else if (!note_.empty()) {
        text = note_;
    } else if (const Game* record = game != nullptr ? game->getReadableGame() : nullptr) {
        text = turnText(*game, *record, stepper);
    }
    label_->setText(QString::fromStdString(text));
    // Runs whichever text was chosen, also for a note or an earlier position, so that the
    // announcer's record of the line keeps up with the game.
    announcer_.update(game != nullptr ? game->getReadableGame() : nullptr, *label_);
    std::string opening;
    if (const Game* record = game != nullptr ? game->getReadableGame() : nullptr) {
        // Asks for the ply on the board, not the last one, so the name follows the user stepping
        // through the game.
        if (const OpeningTable::Opening* named = game->getOpening(stepper.getPlyOnBoard(*record))) {
            opening = named->eco + " " + named->name;
        }
    }
    opening_->setText(QString::fromStdString(opening));
}

// While the engine computes, the live game is its own: the side to move is the one it
// computes for.
std::string StatusLine::turnText(const DesktopGame& game, const Game& record,
                                 const PositionStepper& stepper) {
    const bool computing = game.isEngineComputing();
    const bool white =
        computing ? stepper.whiteAtComputation() : record.getCurrentColorToMove() == COLOR_WHITE;
    std::string text =
        controller_.getTranslation(white ? "Status.WhiteToMove" : "Status.BlackToMove");
    // Computing is tested first, so at most one engine remark follows the side to move.
    if (computing) {
        text += " \u2013 " + controller_.getTranslation("Status.EngineThinking");
    } else if (game.isEngineToMove()) {
        text += " \u2013 " + controller_.getTranslation("Status.EngineToMove");
    }
    return text;
}

std::string StatusLine::getText() const { return label_->text().toStdString(); }

std::string StatusLine::getOpeningText() const { return opening_->text().toStdString(); }

}  // namespace kestrion
