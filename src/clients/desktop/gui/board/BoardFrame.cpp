#include "clients/desktop/gui/board/BoardFrame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/analysis/EvalGraph.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/board/ClockPanel.h"
#include "clients/desktop/gui/board/EvalBar.h"
#include "clients/desktop/gui/board/MoveBox.h"

namespace kestrion {

BoardFrame::BoardFrame(VelController& resources, Desktop* desktop, QWidget* parent)
    : QMdiSubWindow(parent),
      boardPanel_(new BoardPanel(resources, desktop)),
      clockPanel_(new ClockPanel),
      evalBar_(new EvalBar),
      moveBox_(new MoveBox(desktop, *boardPanel_)),
      evalGraph_(new EvalGraph) {
    setAttribute(Qt::WA_DeleteOnClose);
    boardPanel_->setObjectName("board");
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(clockPanel_);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(evalBar_);
    row->addWidget(boardPanel_, 1);
    layout->addLayout(row, 1);
    layout->addWidget(evalGraph_);
    evalGraph_->hide();
    if (desktop != nullptr)
        evalGraph_->setPlyClicked([desktop](int ply) { desktop->showPly(ply); });
    layout->addWidget(moveBox_);
    clockPanel_->hide();
    evalBar_->hide();
    setWidget(content);
}

}  // namespace kestrion
