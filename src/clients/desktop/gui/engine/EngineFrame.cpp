#include "clients/desktop/gui/engine/EngineFrame.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "engines/EngineScore.h"
#include "game/move/MoveTools.h"
#include "lib/widgets/VelButton.h"

namespace kestrion {

namespace {

// A score from the engine's side as White sees it, in pawns or as moves to mate.
std::string formatScore(int score, bool whiteToMove) {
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

}  // namespace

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
    thinkingArea_->setObjectName("thinking");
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

void EngineFrame::setEngineStats(const GameControllerResult& result) {
    std::string text = result.getEngineStatsFull();
    if (!result.isOpeningMove())
        text += "\n" + MoveTools::getMovesDump(result.getCalculatedMoves());
    setEngineMessage(text);
}

void EngineFrame::setMoveNowEnabled(bool enabled) { moveNowButton_->setEnabled(enabled); }

void EngineFrame::setThinkingHeader(const std::string& header) {
    thinkingHeader_->setText(QString::fromStdString(header));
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
                  formatScore(selected.getScore(), whiteToMove).c_str(), knps);
    return text + line;
}

std::string EngineFrame::getText() const { return textArea_->toPlainText().toStdString(); }

std::string EngineFrame::getThinkingText() const {
    return thinkingArea_->toPlainText().toStdString();
}

}  // namespace kestrion
