#include "clients/desktop/gui/history/HistoryFrame.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace kestrion {

namespace {

bool isResult(const std::string& token) {
    return token == "*" || token == "1-0" || token == "0-1" || token == "1/2-1/2";
}

// A movetext token without its move number ("12.Nf3" -> "Nf3", "12..." -> "").
std::string withoutMoveNumber(const std::string& token) {
    std::size_t i = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    if (i == 0) return token;
    while (i < token.size() && token[i] == '.') ++i;
    return token.substr(i);
}

}  // namespace

HistoryFrame::HistoryFrame(QWidget* parent)
    : VelInternalFrame("History", "History.Title", parent), textArea_(new QPlainTextEdit) {
    // The window has no translated title: it shows the game's record under a plain name.
    setTextTranslation(false);
    setAttribute(Qt::WA_DeleteOnClose);
    textArea_->setReadOnly(true);
    textArea_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The arrow keys belong to the main window (stepping through the game).
    textArea_->setFocusPolicy(Qt::NoFocus);
    setWidget(textArea_);
    resize(WIDTH, HEIGHT);
    connect(textArea_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (settingText_) return;
        const std::optional<int> ply = getPlyAt(getText(), textArea_->textCursor().position());
        if (ply) emit plyClicked(*ply);
    });
}

void HistoryFrame::setHistoryText(const std::string& text) {
    settingText_ = true;
    textArea_->setPlainText(QString::fromStdString(text));
    settingText_ = false;
}

std::string HistoryFrame::getText() const { return textArea_->toPlainText().toStdString(); }

std::optional<int> HistoryFrame::getPlyAt(const std::string& pgn, int position) {
    int ply = 0;
    std::size_t lineStart = 0;
    while (lineStart <= pgn.size()) {
        std::size_t lineEnd = pgn.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = pgn.size();
        const bool tag = lineStart < pgn.size() && pgn[lineStart] == '[';
        std::size_t i = lineStart;
        while (!tag && i < lineEnd) {
            while (i < lineEnd && pgn[i] == ' ') ++i;
            const std::size_t start = i;
            while (i < lineEnd && pgn[i] != ' ') ++i;
            if (i == start) break;
            const std::string token = pgn.substr(start, i - start);
            const std::string move = withoutMoveNumber(token);
            const bool isMove = !move.empty() && !isResult(token) && move[0] != '{';
            if (isMove) ++ply;
            if (position >= static_cast<int>(start) && position <= static_cast<int>(i)) {
                return isMove ? std::optional<int>(ply) : std::nullopt;
            }
        }
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

}  // namespace kestrion
