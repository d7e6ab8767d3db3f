#include "clients/desktop/gui/history/HistoryFrame.h"

#include <QPlainTextEdit>

namespace kestrion {

HistoryFrame::HistoryFrame(QWidget* parent)
    : VelInternalFrame("History", "History.Title", parent), textArea_(new QPlainTextEdit) {
    // The window has no translated title: it shows the game's record under a plain name.
    setTextTranslation(false);
    setAttribute(Qt::WA_DeleteOnClose);
    textArea_->setReadOnly(true);
    textArea_->setLineWrapMode(QPlainTextEdit::NoWrap);
    setWidget(textArea_);
    resize(WIDTH, HEIGHT);
}

void HistoryFrame::setHistoryText(const std::string& text) {
    textArea_->setPlainText(QString::fromStdString(text));
}

std::string HistoryFrame::getText() const { return textArea_->toPlainText().toStdString(); }

}  // namespace kestrion
