#pragma once

#include <QMetaObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/desktop/controller/DesktopEngineList.h"
#include "clients/desktop/gui/engine/AnalysisPane.h"
#include "model/game/Game.h"

namespace kestrion {

class AnalysisFrame;
class DesktopAnalysis;
class DesktopController;
class DesktopMenus;
class GameControllerResult;
class InnerWindows;

// Game / Analyse: one or two analysers search the position the board shows, each on an engine
// of its own chosen in its pane (any engine of the window's list, built-in or outside) with
// its own number of lines, the lines in the analysis window and the first analyser's score
// on the bar beside the board, and the Analyse item checked. Each pane starts and stops its
// analyser; the engine and the lines it was given are kept in the desktop settings. An
// analyser whose engine fails shows the engine's message in its pane and stops; the other one
// goes on. Closing the analysis window ends the analysis.
class AnalysisDisplay {
public:
    // Two analysers at most: more engines searching at once would only slow each other.
    static constexpr std::size_t MAX_ANALYSERS = 2;

    AnalysisDisplay(DesktopController& controller, InnerWindows& windows, DesktopMenus& menus);
    // The analysis stops; the windows are left as they are.
    ~AnalysisDisplay();
    AnalysisDisplay(const AnalysisDisplay&) = delete;
    AnalysisDisplay& operator=(const AnalysisDisplay&) = delete;

    bool isRunning() const { return open_; }
    // Opens the analysis window with the first analyser and starts it; false (and nothing
    // started) without a dispatcher to hand the engines' reports to the window thread.
    bool start();
    // Stops every analyser (their engines go) and closes the window.
    void stop();
    // Every running analyser analyses the position after `ply` half-moves of `game`; a new
    // position clears its lines (and the bar, for the first) until its first depth arrives.
    void follow(const Game& game, int ply);
    // Adds the second analyser beside the first and starts it; nothing while there are two.
    void addAnalyser();
    // The analysis window's texts in the language chosen now.
    void retranslate();
    // Whether analyser `index` searches (started, not stopped, its engine has not failed).
    bool isAnalyserRunning(std::size_t index) const;

private:
    struct Analyser {
        AnalysisPane* pane = nullptr;
        std::unique_ptr<DesktopAnalysis> analysis;
    };

    void openPane(std::size_t index);
    AnalysisPane::Texts paneTexts() const;
    void startAnalyser(std::size_t index);
    void stopAnalyser(std::size_t index);
    void removeAnalyser(std::size_t index);
    void followWith(std::size_t index);
    void show(std::size_t index, const GameControllerResult& result, bool whiteToMove);
    void failed(std::size_t index, const std::string& message);
    // The pane's engine and lines become the settings' for that analyser.
    void remember(std::size_t index);
    // The bar follows the first analyser: it shows nothing while that one has nothing to say.
    void clearBar(std::size_t index);
    std::size_t indexOf(const AnalysisPane* pane) const;
    std::vector<AnalysisPane::EngineItem> engineItems() const;
    void refreshEngines();

    DesktopController& controller_;
    InnerWindows& windows_;
    DesktopEngineList::ListenerId engineListListener_ = 0;
    DesktopMenus& menus_;
    bool open_ = false;
    std::vector<Analyser> analysers_;
    // The position the board shows, its moves up to it; none before the first follow.
    std::optional<Game> shown_;
    // The analysis window's end ends the analysis, while this object lives.
    QMetaObject::Connection windowClosed_;
};

}  // namespace kestrion
