#pragma once

#include <QMdiSubWindow>
#include <string>

class QPlainTextEdit;

namespace kestrion {

class GameControllerResult;

// The analysis window: the engine's best lines for the position the board shows, one line
// each, the score from White's side in pawns and the whole line in SAN, renewed with every
// completed depth.
class AnalysisFrame : public QMdiSubWindow {
public:
    explicit AnalysisFrame(QWidget* parent = nullptr);

    void setLines(const GameControllerResult& result, bool whiteToMove);
    void clearLines();
    std::string getText() const;
    // "depth 12" and one line per searched line: "+0.35  e4 e5 Nf3 Nc6".
    static std::string formatLines(const GameControllerResult& result, bool whiteToMove);

private:
    QPlainTextEdit* lines_;
};

}  // namespace kestrion
