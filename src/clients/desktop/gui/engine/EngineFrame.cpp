#include "clients/desktop/gui/engine/EngineFrame.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "clients/desktop/widgets/VelButton.h"
#include "model/move/Score.h"

namespace kestrion {

std::string EngineFrame::getScoreText(int score, bool whiteToMove) {
    const int white = whiteToMove ? score : -score;
    char text[32];
    if (isMateScore(white)) {
        // Plies to the mate, rounded up to moves.
        const int moves = (matePlies(white) + 1) / 2;
        std::snprintf(text, sizeof text, "%s#%d", white > 0 ? "" : "-", moves);
    } else {
        std::snprintf(text, sizeof text, "%+.2f", white / 100.0);
    }
    return text;
}

// SAN in a column of eight, a column for the sign of a bound, then the score right-aligned.
// A score the engine only knows to be no better for itself is an upper bound from its side:
// "≤" from White's side when White is to move, "≥" when Black is.
std::string EngineFrame::getMoveLine(const GameControllerResult& result, std::size_t index,
                                     bool whiteToMove) {
    const Move& move = result.getCalculatedMoves()[index];
    std::string line = move.getSanDescription();
    if (!move.isScored()) return line;
    line.resize(std::max<std::size_t>(line.size() + 1, 8), ' ');
    const bool bound =
        index >= result.getLineCount() && result.getEngineResult().areLaterScoresUpperBounds();
    line += !bound ? " " : whiteToMove ? "\u2264" : "\u2265";
    char score[32];
    std::snprintf(score, sizeof score, "%7s", getScoreText(move.getScore(), whiteToMove).c_str());
    return line + score;
}

EngineFrame::EngineFrame(QWidget* parent)
    : VelInternalFrame("Engine", "Engine.Title", parent),
      textArea_(new QPlainTextEdit),
      thinkingHeader_(new QLabel),
      thinkingArea_(new QPlainTextEdit),
      moveNowButton_(new VelButton("Abort Engine", "Engine.MoveNow")) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(moveNowButton_);
    for (QPlainTextEdit* area : {textArea_, thinkingArea_}) {
        area->setReadOnly(true);
        area->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The arrow keys belong to the main window (stepping through the game).
        area->setFocusPolicy(Qt::NoFocus);
    }
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    thinkingArea_->setFont(fixed);
    // A long line wraps in the window rather than hiding its end behind a scroll bar.
    thinkingArea_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    thinkingArea_->setObjectName("thinking");
    textArea_->setObjectName("engineText");
    thinkingHeader_->setFont(fixed);
    layout->addWidget(textArea_, 3);
    layout->addWidget(thinkingHeader_);
    layout->addWidget(thinkingArea_, 2);
    setWidget(content);
    moveNowButton_->setEnabled(false);
    connect(moveNowButton_, &QPushButton::clicked, this, &EngineFrame::moveNowInvoked);
    resize(WIDTH, HEIGHT);
}

void EngineFrame::setEngineMessage(const std::string& text) {
    textArea_->setPlainText(QString::fromStdString(text));
}

void EngineFrame::setEngineStats(const GameControllerResult& result, bool whiteToMove) {
    std::string text = result.getEngineStatsFull();
    if (!result.isOpeningMove()) {
        text += "\n" + scoreCaption_ + "\n";
        const std::vector<Move>& moves = result.getCalculatedMoves();
        for (std::size_t i = 0; i < moves.size(); ++i) {
            text += getMoveLine(result, i, whiteToMove);
            // An engine at a level plays a move other than its best now and then: said
            // beside the best, so that a full-strength hint and the engine's move differ
            // visibly and for a reason.
            const std::string& chosen = result.getSelectedMove().getSanDescription();
            if (i == 0 && moves[0].getSanDescription() != chosen) text += "  plays " + chosen;
            text += "\n";
        }
    }
    setEngineMessage(text);
}

void EngineFrame::setMoveNowEnabled(bool enabled) { moveNowButton_->setEnabled(enabled); }

void EngineFrame::setThinkingHeader(const std::string& header) {
    thinkingColumns_ = header;
    thinkingHeader_->setText(QString::fromStdString(scoreCaption_ + "\n" + thinkingColumns_));
}

void EngineFrame::setScoreCaption(const std::string& caption) {
    scoreCaption_ = caption;
    setThinkingHeader(thinkingColumns_);
}

void EngineFrame::clearThinking() { thinkingArea_->clear(); }

void EngineFrame::addThinkingLine(const std::string& line) {
    thinkingArea_->appendPlainText(QString::fromStdString(line));
}

// The engine's whole line in SAN, as far as the model could follow it; the move alone when the
// engine gives no line.
std::string EngineFrame::getThinkingLine(const GameControllerResult& result, bool whiteToMove) {
    const EngineResult& engine = result.getEngineResult();
    const long long knps = static_cast<long long>(engine.getNodes() / engine.getTime());
    const Move& selected = result.getSelectedMove();
    std::string line;
    for (const auto& move : selected.getScoreTree()) {
        if (!move) break;
        if (!line.empty()) line += " ";
        line += move->getSanDescription();
    }
    if (line.empty()) line = selected.getSanDescription();
    char text[64];
    std::snprintf(text, sizeof text, "%5d %8s %7lld  ", engine.getDepth(),
                  getScoreText(selected.getScore(), whiteToMove).c_str(), knps);
    return text + line;
}

std::string EngineFrame::getText() const { return textArea_->toPlainText().toStdString(); }

std::string EngineFrame::getThinkingText() const {
    return thinkingArea_->toPlainText().toStdString();
}

}  // namespace kestrion
