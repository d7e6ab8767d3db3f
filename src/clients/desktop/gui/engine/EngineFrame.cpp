#include "clients/desktop/gui/engine/EngineFrame.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "game/move/MoveTools.h"
#include "lib/widgets/VelButton.h"

namespace kestrion {

EngineFrame::EngineFrame(QWidget* parent)
    : VelInternalFrame("Engine", "Engine.Title", parent),
      textArea_(new QPlainTextEdit),
      moveNowButton_(new VelButton("Abort Engine", "Engine.MoveNow")) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(moveNowButton_);
    textArea_->setReadOnly(true);
    textArea_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(textArea_, 1);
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
    if (!result.isOpeningMove()) text += MoveTools::getMovesDump(result.getCalculatedMoves());
    setEngineMessage(text);
}

void EngineFrame::setMoveNowEnabled(bool enabled) { moveNowButton_->setEnabled(enabled); }

std::string EngineFrame::getText() const { return textArea_->toPlainText().toStdString(); }

}  // namespace kestrion
