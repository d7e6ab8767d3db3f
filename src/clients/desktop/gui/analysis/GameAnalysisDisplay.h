#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/desktop/controller/GameAnalysis.h"
#include "clients/desktop/controller/GameAnnotator.h"
#include "clients/desktop/gui/analysis/GameAnalysisDialog.h"

class QProgressBar;
class QPushButton;
class QStatusBar;

namespace kestrion {

class Desktop;
class DesktopController;
class PgnGame;
class PgnNode;

// Game / Analyse whole game...: the chosen engine (a fresh object of its own) goes over every
// position of the game's main line while the window stays usable, with a progress bar and a
// Cancel button in the status bar. Each evaluation is written into the game as it comes (the
// move's [%eval], its glyph and the engine's better line, see GameAnnotator), so that the graph
// below the board grows with it and a cancelled analysis keeps what it found. At the end the
// status line sums up each side's inaccuracies, mistakes and blunders, the game names the
// engine as its Annotator and, unless it has a comment of its own, carries that summary.
// A new game, a change of the main line or the window's end cancels the analysis.
//
// Threads: the window thread; the analysis' own thread reaches it through the dispatcher.
class GameAnalysisDisplay {
public:
    GameAnalysisDisplay(DesktopController& controller, Desktop& desktop, QStatusBar& bar);
    ~GameAnalysisDisplay();
    GameAnalysisDisplay(const GameAnalysisDisplay&) = delete;
    GameAnalysisDisplay& operator=(const GameAnalysisDisplay&) = delete;

    // The dialog, then the analysis it asks for.
    void invoked();
    // Starts an analysis of the current game as `choice` says, in place of one under way.
    // False, with the reason in the status line, when there is nothing to analyse or the
    // engine cannot be made.
    bool start(const GameAnalysisDialog::Choice& choice);
    void cancel();
    bool isRunning() const { return running_; }

    QProgressBar& getProgressBar() { return *progress_; }
    QPushButton& getCancelButton() { return *cancel_; }
    // Each side's judgements in the last analysis.
    const GameAnnotator::Tally& getTally() const { return tally_; }
    // The words of the summary of `tally`.
    std::string summaryOf(const GameAnnotator::Tally& tally) const;

private:
    void evaluated(std::size_t index, const PositionEvaluation& evaluation);
    void finished();
    void failed(const std::string& message);
    // Writes the evaluation of position `index` into the move that led there; false when
    // the game's main line is no longer the one analysed.
    bool annotate(PgnGame& tree, std::size_t index);
    void stop(const std::string& note);
    std::string translate(const std::string& key) const;

    DesktopController& controller_;
    Desktop& desktop_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    // The dialog's last choice, offered again.
    GameAnalysisDialog::Choice choice_;
    std::string engineName_;
    // The main line's positions (FEN) when the analysis began, and what the engine said.
    std::vector<std::string> fens_;
    std::vector<std::optional<PositionEvaluation>> evaluations_;
    GameAnnotator::Tally tally_{};
    bool running_ = false;
    // For the log's line on how long the analysis took.
    std::chrono::steady_clock::time_point started_;
    std::unique_ptr<GameAnalysis> analysis_;
};

}  // namespace kestrion
