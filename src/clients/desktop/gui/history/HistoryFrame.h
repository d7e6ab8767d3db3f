#pragma once

#include <optional>
#include <string>

#include "lib/widgets/VelInternalFrame.h"

class QPlainTextEdit;

namespace kestrion {

// The move-history internal window: the game's PGN text in a scrolling text area. A click on
// a move asks the main window to show the position after it.
class HistoryFrame : public VelInternalFrame {
    Q_OBJECT
public:
    static constexpr int WIDTH = 600;
    static constexpr int HEIGHT = 250;

    explicit HistoryFrame(QWidget* parent = nullptr);

    void setHistoryText(const std::string& text);
    std::string getText() const;
    QPlainTextEdit* getTextArea() const { return textArea_; }

    // The number of moves up to and including the move at `position` of a PGN text (the
    // position after it is that ply of the game); no value off the moves.
    static std::optional<int> getPlyAt(const std::string& pgn, int position);

signals:
    void plyClicked(int ply);

private:
    QPlainTextEdit* textArea_;
    bool settingText_ = false;
};

}  // namespace kestrion
