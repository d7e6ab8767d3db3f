#pragma once

#include <string>

#include "lib/widgets/VelInternalFrame.h"

class QPlainTextEdit;

namespace kestrion {

// The move-history internal window: the game's PGN text in a scrolling text area.
class HistoryFrame : public VelInternalFrame {
public:
    static constexpr int WIDTH = 600;
    static constexpr int HEIGHT = 250;

    explicit HistoryFrame(QWidget* parent = nullptr);

    void setHistoryText(const std::string& text);
    std::string getText() const;

private:
    QPlainTextEdit* textArea_;
};

}  // namespace kestrion
