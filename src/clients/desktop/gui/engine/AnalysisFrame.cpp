#include "clients/desktop/gui/engine/AnalysisFrame.h"

#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace kestrion {

AnalysisFrame::AnalysisFrame(const std::string& addText, std::function<void()> addClicked,
                             QWidget* parent)
    : QMdiSubWindow(parent),
      add_(new QPushButton(QString::fromStdString(addText))),
      panesArea_(new QSplitter(Qt::Horizontal)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("analysisFrame");
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    add_->setObjectName("analysisAdd");
    // The arrow keys belong to the main window (stepping through the game).
    add_->setFocusPolicy(Qt::NoFocus);
    connect(add_, &QPushButton::clicked, this, [clicked = std::move(addClicked)] { clicked(); });
    layout->addWidget(add_, 0, Qt::AlignLeft);
    panesArea_->setChildrenCollapsible(false);
    layout->addWidget(panesArea_, 1);
    setWidget(content);
}

AnalysisPane& AnalysisFrame::addPane(const AnalysisPane::Texts& texts, int maxLines,
                                     AnalysisPane::Callbacks callbacks) {
    auto* pane = new AnalysisPane(texts, maxLines, std::move(callbacks));
    panesArea_->addWidget(pane);
    panes_.push_back(pane);
    // Side by side at equal widths: a second pane doubles the window, which moves left as far
    // as it must to stay inside the desktop area.
    if (panes_.size() == 2) {
        singleWidth_ = width();
        const int wide = 2 * singleWidth_;
        int x = pos().x();
        if (parentWidget() != nullptr) x = std::max(0, std::min(x, parentWidget()->width() - wide));
        setGeometry(x, pos().y(), wide, height());
    }
    panesArea_->setSizes(QList<int>(static_cast<int>(panes_.size()), 1000));
    return *pane;
}

void AnalysisFrame::removePane(std::size_t index) {
    AnalysisPane* pane = panes_.at(index);
    panes_.erase(panes_.begin() + static_cast<std::ptrdiff_t>(index));
    // Its own Remove button may be what called: the pane goes once that call has returned.
    pane->hide();
    pane->setParent(nullptr);
    pane->deleteLater();
    if (panes_.size() == 1 && singleWidth_ > 0) resize(singleWidth_, height());
}

void AnalysisFrame::setAddEnabled(bool enabled) { add_->setEnabled(enabled); }

void AnalysisFrame::setTexts(const std::string& addText, const AnalysisPane::Texts& texts) {
    add_->setText(QString::fromStdString(addText));
    for (AnalysisPane* pane : panes_) pane->setTexts(texts);
}

}  // namespace kestrion
