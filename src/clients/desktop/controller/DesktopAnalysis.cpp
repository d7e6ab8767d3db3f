#include "clients/desktop/controller/DesktopAnalysis.h"

#include "clients/desktop/controller/GuiDispatcher.h"
#include "control/GameController.h"
#include "control/player/PlayerEngine.h"
#include "engines/Engine.h"
#include "engines/SearchRequest.h"
#include "engines/pro/ProEngine.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.controller.DesktopAnalysis");
    return logger;
}

}  // namespace

DesktopAnalysis::DesktopAnalysis(GuiDispatcher& dispatcher, const EngineSettings& settings,
                                 std::function<void(const GameControllerResult&, bool)> show)
    : dispatcher_(dispatcher),
      settings_(settings),
      show_(std::move(show)),
      engine_(std::make_shared<ProEngine>()) {
    // Full strength, several lines, one engine for both sides of the analysed position.
    settings_.setBoolean(EngineSettings::LIMIT_STRENGTH, false);
    settings_.setInt(EngineSettings::MULTI_PV, LINES);
}

DesktopAnalysis::~DesktopAnalysis() { session_.replaceGame(nullptr); }

void DesktopAnalysis::follow(const Game& game, int ply) {
    Game position = game.clone();
    while (static_cast<int>(position.getHistoryMoves().size()) > ply) position.takeBackMove();
    const std::string fen = position.getFEN();
    if (fen == position_) return;
    position_ = fen;
    whiteToMove_ = position.getCurrentColorToMove() == COLOR_WHITE;
    auto controller =
        std::make_unique<GameController>(std::make_unique<PlayerEngine>(engine_, settings_),
                                         std::make_unique<PlayerEngine>(engine_, settings_));
    controller->getGame() = std::move(position);
    session_.replaceGame(std::move(controller));
    if (!session_.getGameController().getCurrentGameState().gameOpen()) return;
    SearchRequest request;
    request.limits.infinite = true;
    try {
        session_.startComputation(std::move(request), false);
    } catch (const std::exception&) {
        log().log(LogLevel::WARNING, "Analysis not started", std::current_exception());
    }
}

void DesktopAnalysis::engineIterationFinished(const GameControllerResult& result,
                                              long computation) {
    std::weak_ptr<int> alive = alive_;
    dispatcher_.post([this, alive, result, computation] {
        if (alive.expired() || !session_.isCurrent(computation)) return;
        show_(result, whiteToMove_);
    });
}

// An infinite search ends only when stopped; a search that ends by itself (a position with
// one move, a mate found to its end) has said all it had to say in its iterations.
void DesktopAnalysis::engineMoveEntered(const GameControllerResult& result, long computation) {
    engineIterationFinished(result, computation);
}

void DesktopAnalysis::engineFailed(const std::string& message, long /*computation*/) {
    log().warning("Analysis ended: " + message);
}

}  // namespace kestrion
