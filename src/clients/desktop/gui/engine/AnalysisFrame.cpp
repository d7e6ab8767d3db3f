#include "clients/desktop/gui/engine/AnalysisFrame.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

#include "clients/desktop/gui/engine/EngineFrame.h"
#include "control/GameControllerResult.h"

namespace kestrion {

AnalysisFrame::AnalysisFrame(QWidget* parent) : QMdiSubWindow(parent), lines_(new QPlainTextEdit) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("analysisFrame");
    lines_->setReadOnly(true);
    lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lines_->setObjectName("analysisLines");
    setWidget(lines_);
}

std::string AnalysisFrame::formatLines(const GameControllerResult& result, bool whiteToMove) {
    std::string text = "depth " + std::to_string(result.getEngineResult().getDepth()) + "\n";
    for (std::size_t i = 0; i < result.getLineCount(); ++i) {
        const std::vector<Move> line = result.getLine(i);
        if (line.empty()) continue;
        char score[16];
        std::snprintf(score, sizeof score, "%7s ",
                      EngineFrame::getScoreText(line.front().getScore(), whiteToMove).c_str());
        text += score;
        for (const Move& move : line) text += " " + move.getSanDescription();
        text += "\n";
    }
    return text;
}

void AnalysisFrame::setLines(const GameControllerResult& result, bool whiteToMove) {
    lines_->setPlainText(QString::fromStdString(formatLines(result, whiteToMove)));
}

void AnalysisFrame::clearLines() { lines_->clear(); }

std::string AnalysisFrame::getText() const { return lines_->toPlainText().toStdString(); }

}  // namespace kestrion
