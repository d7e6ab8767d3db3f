#include "clients/desktop/gui/AnalysisDisplay.h"

#include <optional>
#include <string>

#include "clients/desktop/controller/DesktopAnalysis.h"
#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/gui/DesktopMenus.h"
#include "clients/desktop/gui/InnerWindows.h"
#include "clients/desktop/gui/board/EvalBar.h"
#include "framework/logging/Logger.h"
#include "model/move/Score.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.AnalysisDisplay");
    return logger;
}

}  // namespace

AnalysisDisplay::AnalysisDisplay(DesktopController& controller, InnerWindows& windows,
                                 DesktopMenus& menus)
    : controller_(controller), windows_(windows), menus_(menus) {}

AnalysisDisplay::~AnalysisDisplay() {
    QObject::disconnect(windowClosed_);
    analysis_.reset();
}

bool AnalysisDisplay::start() {
    if (controller_.getDispatcher() == nullptr) return false;
    EngineSettings settings;
    try {
        settings = controller_.getDefaultEngineSettings();
    } catch (const std::exception&) {
        log().log(LogLevel::WARNING, "Engine settings not read, analysing with the defaults",
                  std::current_exception());
    }
    analysis_ =
        std::make_unique<DesktopAnalysis>(*controller_.getDispatcher(), settings,
                                          [this](const GameControllerResult& result,
                                                 bool whiteToMove) { show(result, whiteToMove); });
    if (!windows_.getAnalysisFrame()) {
        AnalysisFrame& frame = windows_.openAnalysisFrame();
        windowClosed_ = QObject::connect(&frame, &QObject::destroyed, [this] {
            if (analysis_) stop();
        });
    }
    if (BoardFrame* board = windows_.getBoardFrame()) board->getEvalBar().show();
    menus_.setAnalyseChecked(true);
    return true;
}

void AnalysisDisplay::stop() {
    analysis_.reset();
    if (AnalysisFrame* frame = windows_.getAnalysisFrame()) frame->close();
    if (BoardFrame* board = windows_.getBoardFrame()) board->getEvalBar().hide();
    menus_.setAnalyseChecked(false);
}

void AnalysisDisplay::follow(const Game& game, int ply) {
    if (!analysis_) return;
    const std::string before = analysis_->getPosition();
    analysis_->follow(game, ply);
    if (analysis_->getPosition() != before) {
        if (AnalysisFrame* frame = windows_.getAnalysisFrame()) frame->clearLines();
        if (BoardFrame* board = windows_.getBoardFrame())
            board->getEvalBar().setScore(std::nullopt);
    }
}

void AnalysisDisplay::show(const GameControllerResult& result, bool whiteToMove) {
    if (AnalysisFrame* frame = windows_.getAnalysisFrame()) frame->setLines(result, whiteToMove);
    BoardFrame* board = windows_.getBoardFrame();
    if (board != nullptr && result.getLineCount() > 0) {
        const int score = result.getLine(0).front().getScore();
        const int white = whiteToMove ? score : -score;
        board->getEvalBar().setScore(white, isMateScore(white));
    }
}

}  // namespace kestrion
