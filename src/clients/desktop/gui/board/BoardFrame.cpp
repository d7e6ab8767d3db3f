#include "clients/desktop/gui/board/BoardFrame.h"

#include <QVBoxLayout>

#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/board/ClockPanel.h"

namespace kestrion {

BoardFrame::BoardFrame(VelController& resources, Desktop* desktop, QWidget* parent)
    : QMdiSubWindow(parent),
      boardPanel_(new BoardPanel(resources, desktop)),
      clockPanel_(new ClockPanel) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(clockPanel_);
    layout->addWidget(boardPanel_, 1);
    clockPanel_->hide();
    setWidget(content);
}

}  // namespace kestrion
