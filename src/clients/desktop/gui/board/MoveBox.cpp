#include "clients/desktop/gui/board/MoveBox.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QPointer>
#include <QStringListModel>
#include <cctype>

#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "framework/KestrionException.h"
#include "model/move/MoveInput.h"
#include "model/move/MoveTools.h"

namespace kestrion {

namespace {

bool isSteppingKey(const QKeyEvent& key) {
    if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier) return false;
    switch (key.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

// The characters a move begins with: a file, a piece letter or castling.
bool beginsMove(const QString& text) {
    if (text.size() != 1) return false;
    const char c = text[0].toLatin1();
    return (c >= 'a' && c <= 'h') || std::string_view("KQRBNO0").find(c) != std::string::npos;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Castling as some write it, with zeros or in lower case, as the game writes it.
std::string castlingAsWritten(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        if (c == '0' || c == 'o') c = 'O';
    }
    return upper.rfind("O-O", 0) == 0 ? upper : text;
}

// One move found is the move; none is an illegal move, more a text that says too little.
MoveBox::Result ofMatches(const std::vector<const Move*>& found) {
    if (found.empty()) return {MoveBox::Reading::ILLEGAL, std::nullopt};
    if (found.size() > 1) return {MoveBox::Reading::AMBIGUOUS, std::nullopt};
    return {MoveBox::Reading::MOVE, *found.front()};
}

MoveBox::Result readCoordinates(const MoveInput& input, const std::vector<Move>& legal) {
    std::vector<const Move*> found;
    for (const Move& move : legal) {
        if (move.getFrom() != input.getFrom() || move.getTo() != input.getTo()) continue;
        if (input.isPromotion() && move.getPromotion() != input.getPromotion()) continue;
        found.push_back(&move);
    }
    return ofMatches(found);
}

MoveBox::Result readSan(const std::string& san, const std::vector<Move>& legal) {
    if (san.rfind("O-O", 0) == 0) {
        const bool castlingLong = san.rfind("O-O-O", 0) == 0;
        for (const Move& move : legal) {
            if (castlingLong ? move.isCastlingLong() : move.isCastlingShort()) {
                return {MoveBox::Reading::MOVE, move};
            }
        }
        return {MoveBox::Reading::ILLEGAL, std::nullopt};
    }
    MoveTools::SanPattern pattern;
    try {
        pattern = MoveTools::readSanPattern(san);
    } catch (const KestrionException&) {
        return {MoveBox::Reading::UNREADABLE, std::nullopt};
    }
    std::vector<const Move*> found;
    for (const Move& move : legal) {
        if (pattern.matches(move.getStartingPiece(), move.getFrom(), move.getTo(),
                            move.getPromotion())) {
            found.push_back(&move);
        }
    }
    return ofMatches(found);
}

}  // namespace

MoveBox::MoveBox(Desktop* desktop, BoardPanel& board, QWidget* parent)
    : QLineEdit(parent),
      desktop_(desktop),
      board_(board),
      completions_(new QStringListModel(this)),
      completer_(new QCompleter(completions_, this)) {
    setObjectName("moveBox");
    // Either case finds the move: "nf" offers Nf3, "b" the b-pawn's and the bishops' moves.
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer_);
    connect(this, &QLineEdit::returnPressed, this, &MoveBox::playTyped);
    // The board takes the focus with a click, so that a letter typed on it comes here.
    board_.setFocusPolicy(Qt::ClickFocus);
    board_.installEventFilter(this);
}

void MoveBox::setLegalMoves(std::vector<Move> legal) {
    legal_ = std::move(legal);
    QStringList sans;
    for (const Move& move : legal_) sans << QString::fromStdString(move.getSanDescription());
    sans.sort();
    completions_->setStringList(sans);
}

MoveBox::Result MoveBox::read(const std::string& text, const std::vector<Move>& legal) {
    std::string trimmed = QString::fromStdString(text).trimmed().toStdString();
    if (trimmed.empty()) return {Reading::UNREADABLE, std::nullopt};
    if (const std::optional<MoveInput> input = MoveTools::readCoordinateText(lowered(trimmed))) {
        return readCoordinates(*input, legal);
    }
    return readSan(castlingAsWritten(trimmed), legal);
}

void MoveBox::playTyped() {
    if (text().trimmed().isEmpty()) return;
    if (desktop_ == nullptr || !board_.isInputEnabled()) return refuse("MoveBox.NotNow");
    const Result result = read(text().toStdString(), legal_);
    switch (result.reading) {
        case Reading::UNREADABLE:
            return refuse("MoveBox.Unreadable");
        case Reading::ILLEGAL:
            return refuse("Status.IllegalMove");
        case Reading::AMBIGUOUS:
            return refuse("MoveBox.Ambiguous");
        case Reading::MOVE:
            break;
    }
    const Move& move = *result.move;
    const std::optional<Board> before = board_.getBoard();
    // Entering the move can run event loops (the game's end is announced in a dialog) in
    // which this box may be replaced with its board.
    QPointer<MoveBox> self(this);
    desktop_->enterMove(MoveInput(move.getFrom(), move.getTo(), move.getPromotion()));
    if (!self.isNull() && board_.getBoard() != before) clear();
}

void MoveBox::refuse(const std::string& key) {
    if (desktop_ == nullptr) return;
    desktop_->showStatusNote(desktop_->translate(key) + ": " + text().trimmed().toStdString());
}

// The stepping keys are not the box's to move its cursor with: the main window's menu has them.
bool MoveBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        isSteppingKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void MoveBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool MoveBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &board_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
        if (plain && beginsMove(key->text())) {
            setFocus(Qt::ShortcutFocusReason);
            setText(key->text());
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

}  // namespace kestrion
