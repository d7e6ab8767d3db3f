#pragma once

#include "game/GameControllerResult.h"
#include "lib/widgets/VelInternalFrame.h"

class QPlainTextEdit;

namespace kestrion {

class VelButton;

// The engine's internal window: a text area with the engine's statistics or a status message,
// and above it the move-now button, enabled only while the engine computes.
class EngineFrame : public VelInternalFrame {
    Q_OBJECT
public:
    static constexpr int WIDTH = 302;
    static constexpr int HEIGHT = 385;

    explicit EngineFrame(QWidget* parent = nullptr);

    void setEngineMessage(const std::string& text);
    // The full statistics, then one line per calculated move; a book move shows the book
    // lines only.
    void setEngineStats(const GameControllerResult& result);
    void setMoveNowEnabled(bool enabled);

    std::string getText() const;
    VelButton* getMoveNowButton() const { return moveNowButton_; }

signals:
    void moveNowInvoked();

private:
    QPlainTextEdit* textArea_;
    VelButton* moveNowButton_;
};

}  // namespace kestrion
