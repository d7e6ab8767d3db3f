#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kestrion {

class GameControllerResult;

// One analyser's part of the analysis window: above, the engine chooser, the number of lines,
// Start/Stop and (for an added analyser) Remove; below, the engine's message when it failed
// and its best lines for the shown position, one line each, the score from White's side in
// pawns and the whole line in SAN, renewed with every completed depth. What the user does
// here goes to the pane's callbacks; the pane itself analyses nothing.
class AnalysisPane : public QWidget {
public:
    // The texts of the pane's controls, translated by the window.
    struct Texts {
        std::string lines;
        std::string start;
        std::string stop;
        std::string remove;
    };
    struct Callbacks {
        // The short name of the engine chosen.
        std::function<void(const std::string&)> engineChosen;
        std::function<void(int)> lineCountChosen;
        std::function<void()> startStopClicked;
        // Null: the pane has no Remove button.
        std::function<void()> removeClicked;
    };
    // An engine the chooser offers: the name users see, and the short name it is kept by.
    using EngineItem = std::pair<std::string, std::string>;

    AnalysisPane(const Texts& texts, int maxLines, Callbacks callbacks, QWidget* parent = nullptr);

    // The engines to choose from, `chosen` (a short name) selected; no callback is made.
    void setEngines(const std::vector<EngineItem>& engines, const std::string& chosen);
    // The short name of the chosen engine.
    std::string getEngine() const;
    void setLineCount(int lines);
    int getLineCount() const;
    // The button reads Stop while the analyser runs and Start otherwise.
    void setRunning(bool running);
    bool isRunning() const { return running_; }
    // The engine's failure, in its words; empty hides it.
    void setMessage(const std::string& message);
    // The texts of the controls, in another language.
    void setTexts(const Texts& texts);
    std::string getMessage() const;

    void setLines(const GameControllerResult& result, bool whiteToMove);
    void clearLines();
    std::string getText() const;
    // "depth 12" and one line per searched line: "+0.35  e4 e5 Nf3 Nc6".
    static std::string formatLines(const GameControllerResult& result, bool whiteToMove);

    QComboBox* getEngineChooser() const { return engine_; }
    QSpinBox* getLineCountBox() const { return lineCount_; }
    QPushButton* getStartStopButton() const { return startStop_; }
    QPushButton* getRemoveButton() const { return remove_; }

private:
    QWidget* makeControls(const Texts& texts, int maxLines);

    Texts texts_;
    Callbacks callbacks_;
    QComboBox* engine_ = nullptr;
    QSpinBox* lineCount_ = nullptr;
    QPushButton* startStop_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* linesLabel_ = nullptr;
    QLabel* message_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    bool running_ = false;
};

}  // namespace kestrion
