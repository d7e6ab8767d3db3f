/*
 * Runs an engine over the main line of the current game and writes what it finds back into the
 * game tree. invoked() takes a choice from the dialog to start(), which records the positions,
 * clears the old results and creates the analysis. Its callbacks lead to evaluated() for a
 * position, and at the end to finished() or failed(), which both close through stop(). fens_ and
 * evaluations_ share one index: 0 is the position before the first move, and n the one after n
 * half-moves.
 */
#include "clients/desktop/gui/analysis/GameAnalysisDisplay.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/Desktop.h"
#include "engines/Engine.h"
#include "framework/logging/Logger.h"
#include "model/board/Board.h"
#include "model/pgn/PgnGame.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.analysis.GameAnalysisDisplay");
    return logger;
}

// Follows next() from the root, so ply 0 gives the root and ply 3 the node after three half-moves.
// Null when the line is shorter than that, which annotate() takes as a changed game.
PgnNode* mainLineNode(PgnGame& tree, std::size_t ply) {
    PgnNode* node = &tree.getRoot();
    for (std::size_t i = 0; i < ply && node != nullptr; ++i) node = node->next();
    return node;
}

}  // namespace

GameAnalysisDisplay::GameAnalysisDisplay(DesktopController& controller, Desktop& desktop,
                                         QStatusBar& bar)
    : controller_(controller),
      desktop_(desktop),
      progress_(new QProgressBar),
      cancel_(new QPushButton(QString::fromStdString(translate("GameAnalysis.Cancel")))) {
    progress_->setMaximumWidth(160);
    progress_->setFormat(QString::fromStdString(translate("GameAnalysis.Progress")));
    // The status bar becomes the parent of both widgets and deletes them with itself, so plain
    // pointers are enough here.
    bar.addPermanentWidget(progress_);
    bar.addPermanentWidget(cancel_);
    progress_->hide();
    cancel_->hide();
    QObject::connect(cancel_, &QPushButton::clicked, [this] {
        cancel();
        desktop_.showStatusNote(translate("GameAnalysis.Cancelled"));
    });
}

// The analysis goes first, while the members that its callbacks reach through `this` still exist.
GameAnalysisDisplay::~GameAnalysisDisplay() { analysis_.reset(); }

std::string GameAnalysisDisplay::translate(const std::string& key) const {
    return controller_.getTranslation(key);
}

void GameAnalysisDisplay::invoked() {
    std::vector<std::string> engines;
    for (const EngineChoice& choice : controller_.getEngineList().choices()) {
        engines.push_back(choice.name);
    }
    // At first the engine the analysis window uses.
    if (choice_.engine.empty()) {
        const std::optional<EngineChoice> first = controller_.getEngineList().find(
            controller_.getDesktopSettings()->getString(DesktopSettings::ANALYSIS_ENGINE));
        if (first) choice_.engine = first->name;
    }
    GameAnalysisDialog dialog([this](const std::string& key) { return translate(key); }, engines,
                              choice_, &desktop_);
    // A rejected dialog leaves an analysis under way running.
    if (dialog.exec() != QDialog::Accepted) return;
    choice_ = dialog.getChoice();
    start(choice_);
}

bool GameAnalysisDisplay::start(const GameAnalysisDialog::Choice& choice) {
    // The earlier analysis is stopped before anything is checked, so it stays cancelled even when
    // this start fails below.
    cancel();
    DesktopGame* game = controller_.getGame();
    GuiDispatcher* dispatcher = controller_.getDispatcher();
    const std::optional<EngineChoice> engine = controller_.getEngineList().find(choice.engine);
    if (game == nullptr || dispatcher == nullptr ||
        game->getGameTree().getRoot().next() == nullptr) {
        desktop_.showStatusNote(translate("GameAnalysis.NoMoves"));
        return false;
    }
    if (!engine) {
        desktop_.showStatusNote(translate("Analysis.UnknownEngine"));
        return false;
    }
    EngineSettings settings = controller_.getAnalysisEngineSettings();
    std::vector<GameAnalysis::Position> positions =
        GameAnalysis::positionsOf(game->getGameTree(), settings, choice.limit);
    // Taken from the same tree as the positions, so that annotate() can later tell by FEN whether
    // the node at an index is still the one analysed.
    fens_.clear();
    for (const PgnNode* node : game->getGameTree().getMainLine()) fens_.push_back(node->getFen());
    // An empty slot means that no evaluation has come for that position yet.
    evaluations_.assign(positions.size(), std::nullopt);
    tally_ = {};
    choice_ = choice;
    engineName_ = engine->name;
    GameAnalysis::Callbacks callbacks{
        [this](std::size_t index, const PositionEvaluation& evaluation) {
            evaluated(index, evaluation);
        },
        [this] { finished(); }, [this](const std::string& message) { failed(message); }};
    try {
        // The assignment destroys the previous analysis after the new one has been made. If making
        // the engine or the analysis throws, analysis_ keeps the old, cancelled object and
        // running_ stays false from cancel().
        analysis_ = std::make_unique<GameAnalysis>(*dispatcher, engine->create(),
                                                   std::move(positions), std::move(callbacks));
    } catch (const std::exception& error) {
        log().log(LogLevel::WARNING, "Game analysis not started", std::current_exception());
        desktop_.showStatusNote(error.what());
        return false;
    }
    running_ = true;
    started_ = std::chrono::steady_clock::now();
    // A line of 80 half-moves has 81 positions; evaluated() sets index + 1, so the last index, 80,
    // fills the bar.
    progress_->setRange(0, static_cast<int>(fens_.size()));
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    return true;
}

// Also called when nothing runs, by start() and by stop() after a normal end. It writes no note,
// which is left to the caller, and keeps the evaluations and the tally.
void GameAnalysisDisplay::cancel() {
    if (analysis_) analysis_->cancel();
    // The thread ends on its own; it is waited for when the next analysis starts.
    running_ = false;
    progress_->hide();
    cancel_->hide();
}

void GameAnalysisDisplay::evaluated(std::size_t index, const PositionEvaluation& evaluation) {
    evaluations_.at(index) = evaluation;
    progress_->setValue(static_cast<int>(index) + 1);
    // No move led to the first position; its evaluation waits as the "before" value for the move
    // at index 1.
    if (index == 0) return;
    bool same = true;
    controller_.getGame()->editGameTree([&](PgnGame& tree) { same = annotate(tree, index); });
    if (!same) stop(translate("GameAnalysis.Changed"));
}

bool GameAnalysisDisplay::annotate(PgnGame& tree, std::size_t index) {
    // Index 3 means the third half-move: it is judged by evaluations 2 (before it) and 3 (after
    // it). A missing node, another FEN or no earlier evaluation gives false, and evaluated() then
    // ends the analysis.
    PgnNode* node = mainLineNode(tree, index);
    if (node == nullptr || node->getFen() != fens_.at(index) || !evaluations_.at(index - 1)) {
        return false;
    }
    const GameAnnotator::Judgement judgement = GameAnnotator::annotateMove(
        tree, *node, *evaluations_[index - 1], *evaluations_[index], choice_.thresholds);
    if (judgement != GameAnnotator::Judgement::NONE) {
        // Row 0 counts white nodes and row 1 the others. NONE has no column, so a judgement's
        // value less one is its column.
        ++tally_[node->getColor() == COLOR_WHITE ? 0 : 1][static_cast<int>(judgement) - 1];
    }
    return true;
}

void GameAnalysisDisplay::finished() {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started_)
                            .count();
    // A time per move, when set, takes precedence over the depth: 1000 gives "1000 ms", otherwise
    // a depth of 18 gives "depth 18".
    const std::string limit = choice_.limit.moveTimeMillis
                                  ? std::to_string(*choice_.limit.moveTimeMillis) + " ms"
                                  : "depth " + std::to_string(choice_.limit.depth);
    log().info("Game analysis finished: " + std::to_string(fens_.size()) + " positions in " +
               std::to_string(millis) + " ms by " + engineName_ + " (" + limit + " each)");
    const std::string summary = summaryOf(tally_);
    controller_.getGame()->editGameTree([&](PgnGame& tree) {
        tree.setTag("Annotator", engineName_);
        PgnComment& comment = tree.getRoot().commentAfter();
        if (comment.getText().empty()) comment.setText(summary);
    });
    stop(summary);
}

void GameAnalysisDisplay::failed(const std::string& message) { stop(message); }

void GameAnalysisDisplay::stop(const std::string& note) {
    cancel();
    desktop_.showStatusNote(note);
}

std::string GameAnalysisDisplay::summaryOf(const GameAnnotator::Tally& tally) const {
    // QString::arg() fills the lowest-numbered marker still left, so the order of the loops
    // decides which count goes where: the white row takes the first markers, then the black row.
    QString text = QString::fromStdString(translate("GameAnalysis.Summary"));
    for (const auto& side : tally) {
        for (const int count : side) text = text.arg(count);
    }
    return text.toStdString();
}

}  // namespace kestrion
