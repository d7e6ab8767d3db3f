#include "clients/desktop/gui/setup/PositionEditor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "clients/desktop/gui/setup/SetupBoard.h"
#include "framework/KestrionException.h"
#include "framework/TextTools.h"
#include "model/game/Game.h"

namespace kestrion {

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The palette: the twelve pieces, White's first, and the eraser (' ').
constexpr const char* PALETTE = "KQRBNPkqrbnp ";
constexpr int PALETTE_ICON = 32;

// A castling right, and the squares its king and rook stand on (placement column, row).
struct Right {
    char letter;
    char king;
    char rook;
    int rookCol;
    int row;
    const char* key;
};
constexpr Right RIGHTS[] = {{'K', 'K', 'R', 7, 7, "Position.WhiteShort"},
                            {'Q', 'K', 'R', 0, 7, "Position.WhiteLong"},
                            {'k', 'k', 'r', 7, 0, "Position.BlackShort"},
                            {'q', 'k', 'r', 0, 0, "Position.BlackLong"}};

// The piece on a square of a FEN's placement, ' ' for none.
char pieceAt(const std::string& placement, int col, int row) {
    int r = 0;
    int c = 0;
    for (const char ch : placement) {
        if (ch == '/') {
            ++r;
            c = 0;
        } else if (ch >= '1' && ch <= '8') {
            c += ch - '0';
        } else {
            if (r == row && c == col) return ch;
            ++c;
        }
    }
    return ' ';
}

}  // namespace

PositionEditor::PositionEditor(ChessSet chessSet, Translate translate, const std::string& fen,
                               QWidget* parent)
    : QDialog(parent), translate_(std::move(translate)), board_(new SetupBoard(chessSet)) {
    setWindowTitle(QString::fromStdString(translate_("Position.Title")));
    board_->setObjectName("setupBoard");
    reason_ = new QLabel;
    reason_->setObjectName("Position.Reason");
    reason_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* middle = new QHBoxLayout;
    middle->addWidget(board_);
    middle->addWidget(makeFields());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makePalette());
    layout->addLayout(middle);
    layout->addWidget(makeButtons());
    layout->addWidget(reason_);
    layout->addWidget(buttons);
    connect(board_, &SetupBoard::changed, this, &PositionEditor::judgeNow);
    if (!setFen(fen)) setFen(START_FEN);
    judgeNow();
}

QWidget* PositionEditor::makePalette() {
    auto* palette = new QWidget;
    auto* row = new QHBoxLayout(palette);
    palette_ = new QButtonGroup(palette);
    for (const char* p = PALETTE; *p != '\0'; ++p) {
        const char piece = *p;
        auto* button = new QToolButton;
        button->setCheckable(true);
        if (piece == ' ') {
            button->setText(QString::fromStdString(translate_("Position.Eraser")));
        } else {
            button->setIcon(QPixmap::fromImage(board_->getPieceImage(piece, PALETTE_ICON)));
            button->setIconSize(QSize(PALETTE_ICON, PALETTE_ICON));
            button->setToolTip(QString(QChar(piece)));
        }
        button->setObjectName(QString("Position.Palette.") + (piece == ' ' ? '-' : piece));
        button->setChecked(piece == 'P');
        connect(button, &QToolButton::clicked, board_,
                [this, piece] { board_->setPalettePiece(piece); });
        palette_->addButton(button);
        row->addWidget(button);
    }
    return palette;
}

QWidget* PositionEditor::makeFields() {
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    const auto text = [this](const char* key) { return QString::fromStdString(translate_(key)); };
    whiteToMove_ = new QRadioButton(text("Position.WhiteToMove"));
    blackToMove_ = new QRadioButton(text("Position.BlackToMove"));
    form->addRow(whiteToMove_);
    form->addRow(blackToMove_);
    for (std::size_t i = 0; i < 4; ++i) {
        castling_[i] = new QCheckBox(text(RIGHTS[i].key));
        castling_[i]->setObjectName(RIGHTS[i].key);
        form->addRow(castling_[i]);
        connect(castling_[i], &QCheckBox::toggled, this, &PositionEditor::judgeNow);
    }
    enPassant_ = new QLineEdit("-");
    enPassant_->setObjectName("Position.EnPassant");
    halfMoves_ = new QSpinBox;
    halfMoves_->setRange(0, 9999);
    moveNumber_ = new QSpinBox;
    moveNumber_->setRange(1, 9999);
    form->addRow(text("Position.EnPassant"), enPassant_);
    form->addRow(text("Position.HalfMoves"), halfMoves_);
    form->addRow(text("Position.MoveNumber"), moveNumber_);
    connect(whiteToMove_, &QRadioButton::toggled, this, &PositionEditor::judgeNow);
    connect(enPassant_, &QLineEdit::textChanged, this, &PositionEditor::judgeNow);
    return fields;
}

QWidget* PositionEditor::makeButtons() {
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    const auto add = [this, row](const char* key, std::function<void()> action) {
        auto* button = new QPushButton(QString::fromStdString(translate_(key)));
        button->setObjectName(key);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, std::move(action));
        row->addWidget(button);
    };
    add("Position.Start", [this] { setFen(START_FEN); });
    add("Position.Empty", [this] { setFen("8/8/8/8/8/8/8/8 w - - 0 1"); });
    add("Position.Flip", [this] { board_->setFlipped(!board_->isFlipped()); });
    add("Position.PasteFen", [this] {
        const std::string text(TextTools::trim(QApplication::clipboard()->text().toStdString()));
        if (!setFen(text)) {
            reason_->setText(QString::fromStdString(translate_("Fen.Refused") + " " + text));
        }
    });
    add("Position.CopyFen",
        [this] { QApplication::clipboard()->setText(QString::fromStdString(getFen())); });
    return buttons;
}

std::string PositionEditor::getFen() const {
    std::string castling;
    for (std::size_t i = 0; i < 4; ++i) {
        if (castling_[i]->isChecked()) castling += RIGHTS[i].letter;
    }
    const std::string ep(TextTools::trim(enPassant_->text().toStdString()));
    return board_->getPlacement() + (blackToMove_->isChecked() ? " b " : " w ") +
           (castling.empty() ? "-" : castling) + " " + (ep.empty() ? "-" : ep) + " " +
           std::to_string(halfMoves_->value()) + " " + std::to_string(moveNumber_->value());
}

bool PositionEditor::setFen(const std::string& fen) {
    const std::vector<std::string> fields = TextTools::splitWords(fen);
    if (fields.empty() || fields.size() > 6) return false;
    const auto field = [&fields](std::size_t i, const char* missing) {
        return i < fields.size() ? fields[i] : std::string(missing);
    };
    const std::string side = field(1, "w");
    if (side != "w" && side != "b") return false;
    const std::string castling = field(2, "-");
    const auto number = [](const std::string& text, int fallback) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
                       text.size() < 5
                   ? std::stoi(text)
                   : fallback;
    };
    if (!board_->setPlacement(fields[0])) return false;
    (side == "b" ? blackToMove_ : whiteToMove_)->setChecked(true);
    for (std::size_t i = 0; i < 4; ++i) {
        castling_[i]->setChecked(castling.find(RIGHTS[i].letter) != std::string::npos);
    }
    enPassant_->setText(QString::fromStdString(field(3, "-")));
    halfMoves_->setValue(number(field(4, "0"), 0));
    moveNumber_->setValue(number(field(5, "1"), 1));
    judgeNow();
    return true;
}

std::optional<std::string> PositionEditor::judge(const std::string& fen) {
    const std::vector<std::string> fields = TextTools::splitWords(fen);
    if (fields.size() >= 3) {
        for (const Right& right : RIGHTS) {
            if (fields[2].find(right.letter) == std::string::npos) continue;
            if (pieceAt(fields[0], 4, right.row) != right.king ||
                pieceAt(fields[0], right.rookCol, right.row) != right.rook) {
                return std::string("Castling right '") + right.letter + "' needs the king on e" +
                       (right.row == 7 ? "1" : "8") + " and a rook on " +
                       static_cast<char>('a' + right.rookCol) + (right.row == 7 ? "1" : "8");
            }
        }
    }
    try {
        Game game(fen);
    } catch (const KestrionException& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

void PositionEditor::judgeNow() {
    if (ok_ == nullptr || moveNumber_ == nullptr) return;
    refusal_ = judge(getFen());
    ok_->setEnabled(!refusal_);
    reason_->setText(refusal_ ? QString::fromStdString(*refusal_) : QString());
}

}  // namespace kestrion
