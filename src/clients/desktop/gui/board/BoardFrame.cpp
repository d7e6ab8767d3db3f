#include "clients/desktop/gui/board/BoardFrame.h"

#include "clients/desktop/gui/board/BoardPanel.h"

namespace kestrion {

BoardFrame::BoardFrame(Desktop* desktop, QWidget* parent)
    : QMdiSubWindow(parent), boardPanel_(new BoardPanel(desktop)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(boardPanel_);
}

}  // namespace kestrion
