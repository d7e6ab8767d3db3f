#include "clients/desktop/gui/AnalysisDisplay.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "clients/desktop/controller/DesktopAnalysis.h"
#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/gui/DesktopMenus.h"
#include "clients/desktop/gui/InnerWindows.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/board/EvalBar.h"
#include "engines/Engine.h"
#include "framework/logging/Logger.h"
#include "model/move/Move.h"
#include "model/move/Score.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.AnalysisDisplay");
    return logger;
}

// Where the desktop settings keep each analyser's engine and lines.
struct AnalyserKeys {
    std::string_view engine;
    std::string_view lines;
};
constexpr std::array<AnalyserKeys, AnalysisDisplay::MAX_ANALYSERS> KEYS = {{
    {DesktopSettings::ANALYSIS_ENGINE, DesktopSettings::ANALYSIS_LINES},
    {DesktopSettings::ANALYSIS_SECOND_ENGINE, DesktopSettings::ANALYSIS_SECOND_LINES},
}};

}  // namespace

AnalysisDisplay::AnalysisDisplay(DesktopController& controller, InnerWindows& windows,
                                 DesktopMenus& menus)
    : controller_(controller), windows_(windows), menus_(menus) {
    // An engine added, renamed or removed in the Engines dialog shows in the open panes.
    engineListListener_ = controller_.getEngineList().addListener([this] { refreshEngines(); });
}

AnalysisDisplay::~AnalysisDisplay() {
    controller_.getEngineList().removeListener(engineListListener_);
    QObject::disconnect(windowClosed_);
    analysers_.clear();
}

std::vector<AnalysisPane::EngineItem> AnalysisDisplay::engineItems() const {
    std::vector<AnalysisPane::EngineItem> engines;
    for (const EngineChoice& choice : controller_.getEngineList().choices()) {
        engines.emplace_back(choice.name, choice.shortName);
    }
    return engines;
}

// Each pane keeps the engine it shows; one no longer listed goes on until it is changed.
void AnalysisDisplay::refreshEngines() {
    const std::vector<AnalysisPane::EngineItem> engines = engineItems();
    for (const Analyser& analyser : analysers_) {
        analyser.pane->setEngines(engines, analyser.pane->getEngine());
    }
}

bool AnalysisDisplay::start() {
    if (controller_.getDispatcher() == nullptr) return false;
    open_ = true;
    if (AnalysisFrame* old = windows_.getAnalysisFrame()) {
        QObject::disconnect(windowClosed_);
        old->close();
    }
    AnalysisFrame& frame = windows_.openAnalysisFrame([this] { addAnalyser(); });
    windowClosed_ = QObject::connect(&frame, &QObject::destroyed, [this] {
        if (open_) stop();
    });
    openPane(0);
    if (BoardFrame* board = windows_.getBoardFrame()) board->getEvalBar().show();
    menus_.setAnalyseChecked(true);
    return true;
}

void AnalysisDisplay::stop() {
    open_ = false;
    analysers_.clear();
    QObject::disconnect(windowClosed_);
    if (AnalysisFrame* frame = windows_.getAnalysisFrame()) frame->close();
    if (BoardFrame* board = windows_.getBoardFrame()) {
        board->getEvalBar().hide();
        board->getBoardPanel().setEngineArrow(std::nullopt);
    }
    menus_.setAnalyseChecked(false);
}

void AnalysisDisplay::addAnalyser() {
    if (!open_ || analysers_.size() >= MAX_ANALYSERS) return;
    openPane(analysers_.size());
}

bool AnalysisDisplay::isAnalyserRunning(std::size_t index) const {
    if (index >= analysers_.size()) return false;
    const Analyser& analyser = analysers_[index];
    return analyser.analysis != nullptr && !analyser.analysis->hasFailed();
}

AnalysisPane::Texts AnalysisDisplay::paneTexts() const {
    return {
        controller_.getTranslation("Analysis.Lines"), controller_.getTranslation("Analysis.Start"),
        controller_.getTranslation("Analysis.Stop"), controller_.getTranslation("Analysis.Remove")};
}

void AnalysisDisplay::retranslate() {
    AnalysisFrame* frame = windows_.getAnalysisFrame();
    if (frame == nullptr) return;
    windows_.translateAnalysisFrame(*frame);
    frame->setTexts(controller_.getTranslation("Analysis.Add"), paneTexts());
}

// A pane with the engine and the lines the settings keep for analyser `index`, its analyser
// started.
void AnalysisDisplay::openPane(std::size_t index) {
    AnalysisFrame* frame = windows_.getAnalysisFrame();
    if (frame == nullptr) return;
    const AnalysisPane::Texts texts = paneTexts();
    // The pane's own pointer finds its analyser, whose place moves when one before it goes.
    auto pane = std::make_shared<AnalysisPane*>(nullptr);
    AnalysisPane::Callbacks callbacks;
    auto restart = [this, pane] {
        const std::size_t at = indexOf(*pane);
        remember(at);
        if (isAnalyserRunning(at)) startAnalyser(at);
    };
    callbacks.engineChosen = [restart](const std::string&) { restart(); };
    callbacks.lineCountChosen = [restart](int) { restart(); };
    callbacks.startStopClicked = [this, pane] {
        const std::size_t at = indexOf(*pane);
        if (isAnalyserRunning(at)) {
            stopAnalyser(at);
        } else {
            startAnalyser(at);
        }
    };
    if (index > 0) callbacks.removeClicked = [this, pane] { removeAnalyser(indexOf(*pane)); };
    *pane = &frame->addPane(texts, DesktopAnalysis::MAX_LINES, std::move(callbacks));
    const DesktopSettings& settings = *controller_.getDesktopSettings();
    (*pane)->setEngines(engineItems(), settings.getString(KEYS[index].engine));
    (*pane)->setLineCount(settings.getInt(KEYS[index].lines));
    analysers_.push_back(Analyser{*pane, nullptr});
    frame->setAddEnabled(analysers_.size() < MAX_ANALYSERS);
    startAnalyser(index);
}

// A new analyser on a new engine object of the pane's choice, in place of the one before.
void AnalysisDisplay::startAnalyser(std::size_t index) {
    Analyser& analyser = analysers_.at(index);
    analyser.analysis.reset();
    analyser.pane->setMessage("");
    analyser.pane->clearLines();
    clearBar(index);
    const std::optional<EngineChoice> choice =
        controller_.getEngineList().find(analyser.pane->getEngine());
    if (!choice) {
        analyser.pane->setMessage(controller_.getTranslation("Analysis.UnknownEngine"));
        analyser.pane->setRunning(false);
        return;
    }
    EngineSettings settings = controller_.getAnalysisEngineSettings();
    AnalysisPane* pane = analyser.pane;
    DesktopAnalysis::Callbacks callbacks{
        [this, pane](const GameControllerResult& result, bool whiteToMove) {
            show(indexOf(pane), result, whiteToMove);
        },
        [this, pane](const std::string& message) { failed(indexOf(pane), message); }};
    try {
        analyser.analysis =
            std::make_unique<DesktopAnalysis>(*controller_.getDispatcher(), choice->create(),
                                              settings, pane->getLineCount(), std::move(callbacks));
    } catch (const std::exception& error) {
        log().log(LogLevel::WARNING, "Analyser not started", std::current_exception());
        pane->setMessage(error.what());
        pane->setRunning(false);
        return;
    }
    pane->setRunning(true);
    followWith(index);
}

void AnalysisDisplay::stopAnalyser(std::size_t index) {
    Analyser& analyser = analysers_.at(index);
    analyser.analysis.reset();
    analyser.pane->setRunning(false);
    clearBar(index);
}

void AnalysisDisplay::removeAnalyser(std::size_t index) {
    // The first analyser stays while the window is open.
    if (index == 0 || index >= analysers_.size()) return;
    analysers_.erase(analysers_.begin() + static_cast<std::ptrdiff_t>(index));
    if (AnalysisFrame* frame = windows_.getAnalysisFrame()) {
        frame->removePane(index);
        frame->setAddEnabled(true);
    }
}

void AnalysisDisplay::clearBar(std::size_t index) {
    BoardFrame* board = windows_.getBoardFrame();
    if (index == 0 && board != nullptr) {
        board->getEvalBar().setScore(std::nullopt);
        board->getBoardPanel().setEngineArrow(std::nullopt);
    }
}

std::size_t AnalysisDisplay::indexOf(const AnalysisPane* pane) const {
    const auto found = std::find_if(analysers_.begin(), analysers_.end(),
                                    [pane](const Analyser& a) { return a.pane == pane; });
    return static_cast<std::size_t>(found - analysers_.begin());
}

void AnalysisDisplay::remember(std::size_t index) {
    if (index >= analysers_.size()) return;
    const AnalysisPane& pane = *analysers_[index].pane;
    DesktopSettings& settings = *controller_.getDesktopSettings();
    settings.setString(KEYS[index].engine, pane.getEngine());
    settings.setInt(KEYS[index].lines, pane.getLineCount());
    try {
        settings.save(DesktopController::getSettingsFile());
    } catch (const std::exception&) {
        log().log(LogLevel::WARNING, "Analysis settings not saved", std::current_exception());
    }
}

void AnalysisDisplay::follow(const Game& game, int ply) {
    Game position = game.clone();
    while (static_cast<int>(position.getHistoryMoves().size()) > ply) position.takeBackMove();
    shown_ = std::move(position);
    for (std::size_t i = 0; i < analysers_.size(); ++i) followWith(i);
}

void AnalysisDisplay::followWith(std::size_t index) {
    Analyser& analyser = analysers_.at(index);
    if (!shown_ || !isAnalyserRunning(index)) return;
    const std::string before = analyser.analysis->getPosition();
    analyser.analysis->follow(*shown_, static_cast<int>(shown_->getHistoryMoves().size()));
    // The engine may have failed to start on it: the analyser stands as failed() left it.
    if (analyser.analysis->hasFailed() || analyser.analysis->getPosition() == before) return;
    analyser.pane->clearLines();
    clearBar(index);
}

void AnalysisDisplay::show(std::size_t index, const GameControllerResult& result,
                           bool whiteToMove) {
    if (index >= analysers_.size()) return;
    analysers_[index].pane->setLines(result, whiteToMove);
    BoardFrame* board = windows_.getBoardFrame();
    if (index == 0 && board != nullptr && result.getLineCount() > 0) {
        const int score = result.getLine(0).front().getScore();
        const int white = whiteToMove ? score : -score;
        board->getEvalBar().setScore(white, isMateScore(white));
        // The first analyser's best move, on the board as an arrow of the engine's own.
        const std::vector<Move> best = result.getLine(0);
        if (!best.empty()) {
            board->getBoardPanel().setEngineArrow(
                std::make_pair(best.front().getFrom(), best.front().getTo()));
        }
    }
}

// The failed analyser keeps its object (it may be the caller) but no engine; Start makes it
// anew.
void AnalysisDisplay::failed(std::size_t index, const std::string& message) {
    if (index >= analysers_.size()) return;
    analysers_[index].pane->setMessage(message);
    analysers_[index].pane->setRunning(false);
    clearBar(index);
}

}  // namespace kestrion
