#include "clients/desktop/gui/board/BoardFrame.h"

#include "clients/desktop/gui/board/BoardPanel.h"

namespace kestrion {

BoardFrame::BoardFrame(VelController& resources, Desktop* desktop, QWidget* parent)
    : QMdiSubWindow(parent), boardPanel_(new BoardPanel(resources, desktop)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(boardPanel_);
}

}  // namespace kestrion
