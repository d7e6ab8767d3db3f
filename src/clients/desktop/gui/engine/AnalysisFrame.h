#pragma once

#include <QMdiSubWindow>
#include <functional>
#include <string>
#include <vector>

#include "clients/desktop/gui/engine/AnalysisPane.h"

class QPushButton;
class QSplitter;

namespace kestrion {

// The analysis window: one pane per analyser (AnalysisPane), side by side, and above them the
// button that adds a second analyser. The window holds the panes; what they analyse is the
// analysis display's.
class AnalysisFrame : public QMdiSubWindow {
public:
    // `addClicked` hears the "Add analyser" button.
    AnalysisFrame(const std::string& addText, std::function<void()> addClicked,
                  QWidget* parent = nullptr);

    // A new pane at the right of the others; the window widens for a second one.
    AnalysisPane& addPane(const AnalysisPane::Texts& texts, int maxLines,
                          AnalysisPane::Callbacks callbacks);
    // Removes and deletes pane `index`; the panes after it move up one.
    void removePane(std::size_t index);
    std::size_t getPaneCount() const { return panes_.size(); }
    AnalysisPane& getPane(std::size_t index) const { return *panes_.at(index); }
    void setAddEnabled(bool enabled);
    // The texts of the button and of every pane, in another language.
    void setTexts(const std::string& addText, const AnalysisPane::Texts& texts);
    QPushButton* getAddButton() const { return add_; }
    // The lines pane `index` shows.
    std::string getText(std::size_t index = 0) const { return getPane(index).getText(); }

private:
    QPushButton* add_;
    QSplitter* panesArea_;
    std::vector<AnalysisPane*> panes_;
    // The width with one pane, taken back when the second goes.
    int singleWidth_ = 0;
};

}  // namespace kestrion
