#include "clients/desktop/gui/board/BoardPanel.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <utility>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "game/move/MoveInput.h"
#include "lib/TextTools.h"
#include "lib/controller/VelResourcesException.h"
#include "lib/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.board.BoardPanel");
    return logger;
}

// The mailbox index of a square of the drawing: row 0 is rank 8.
int squareIndex(int col, int row) { return 10 * (9 - row) + col + 1; }

ChessSet loadChessSet() {
    return ChessSet::load([](const std::string& name) {
        return DesktopController::getInstance().getGuiResourceURL(name);
    });
}

constexpr std::array<int, 6> PIECES = {PIECE_PAWN, PIECE_BISHOP, PIECE_KNIGHT,
                                       PIECE_ROOK, PIECE_QUEEN,  PIECE_KING};

// The place of a piece's scaled tile: six per colour.
int scaledIndex(int piece, int owner) {
    int column = 0;
    for (std::size_t i = 0; i < PIECES.size(); ++i) {
        if (PIECES[i] == piece) column = static_cast<int>(i);
    }
    return (owner == OWNER_BLACK ? 0 : 6) + column;
}

}  // namespace

BoardPanel::BoardPanel(Desktop* desktop, QWidget* parent)
    : BoardPanel(desktop, loadChessSet(), parent) {}

BoardPanel::BoardPanel(Desktop* desktop, ChessSet chessSet, QWidget* parent)
    : QWidget(parent), desktop_(desktop), chessSet_(std::move(chessSet)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(8, 8);
}

std::string BoardPanel::getSquareName(int col, int row) {
    return std::string(1, static_cast<char>('a' + col)) + std::to_string(8 - row);
}

void BoardPanel::setBoard(const Board& board) {
    board_ = board;
    update();
}

void BoardPanel::showPlayedMove(const MoveInput& move, const Board& board) {
    fromSquare_ = move.getFrom();
    toSquare_ = move.getTo();
    setBoard(board);
}

void BoardPanel::clearSelection() {
    fromSquare_.reset();
    toSquare_.reset();
    update();
}

int BoardPanel::getBoardSize() const { return std::min(width(), height()); }

void BoardPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int squareSize = getSquareSize();
    paintSquares(painter, squareSize);
    if (fromSquare_) paintMark(painter, *fromSquare_, squareSize);
    if (toSquare_) paintMark(painter, *toSquare_, squareSize);
    if (board_) paintPieces(painter, squareSize);
}

void BoardPanel::paintSquares(QPainter& painter, int squareSize) const {
    const int boardSize = getBoardSize();
    painter.fillRect(0, 0, boardSize, boardSize, LIGHT_COLOR);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            if ((col + row) % 2 == 1) {
                painter.fillRect(col * squareSize, row * squareSize, squareSize, squareSize,
                                 DARK_COLOR);
            }
        }
    }
}

// Two nested one-pixel outlines make a frame two pixels wide just inside the square (the
// outer outline also touches the first pixel of the next square, as outlines do).
void BoardPanel::paintMark(QPainter& painter, const std::string& square, int squareSize) const {
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            if (!TextTools::equalsIgnoreCase(getSquareName(col, row), square)) continue;
            painter.setPen(MARK_COLOR);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(col * squareSize, row * squareSize, squareSize, squareSize);
            painter.drawRect(col * squareSize + 1, row * squareSize + 1, squareSize - 2,
                             squareSize - 2);
        }
    }
}

void BoardPanel::paintPieces(QPainter& painter, int squareSize) {
    if (squareSize <= 4) return;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int square = squareIndex(col, row);
            if (board_->isEmptyField(square)) continue;
            const int owner =
                board_->getPieceOwner(square) == OWNER_BLACK ? OWNER_BLACK : OWNER_WHITE;
            painter.drawImage(col * squareSize + 2, row * squareSize + 2,
                              getScaledPiece(board_->getPiece(square), owner, squareSize));
        }
    }
}

const QImage& BoardPanel::getScaledPiece(int piece, int owner, int squareSize) {
    if (scaledForSquareSize_ != squareSize || scaledPieces_.empty()) {
        scaledPieces_.clear();
        for (int ownerOfRow : {OWNER_BLACK, OWNER_WHITE}) {
            for (int each : PIECES) {
                scaledPieces_.push_back(chessSet_.getPieceImage(each, ownerOfRow, squareSize - 4));
            }
        }
        scaledForSquareSize_ = squareSize;
    }
    return scaledPieces_[static_cast<std::size_t>(scaledIndex(piece, owner))];
}

// A click is a press and a release on the panel; a press elsewhere dragged onto the panel
// is none.
void BoardPanel::mousePressEvent(QMouseEvent* event) {
    pressedHere_ = true;
    event->accept();
}

void BoardPanel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = std::exchange(pressedHere_, false) && rect().contains(event->pos());
    event->accept();
    if (!click || !inputEnabled_) return;
    if (toSquare_) {
        fromSquare_.reset();
        toSquare_.reset();
        update();
    }
    const int squareSize = getSquareSize();
    if (squareSize == 0) return;
    const int col = event->pos().x() / squareSize;
    const int row = event->pos().y() / squareSize;
    if (col < 0 || col > 7 || row < 0 || row > 7) return;
    squareClicked(col, row);
}

void BoardPanel::squareClicked(int col, int row) {
    if (!fromSquare_) {
        fromSquare_ = getSquareName(col, row);
        update();
        return;
    }
    toSquare_ = getSquareName(col, row);
    update();
    MoveInput move(*fromSquare_, *toSquare_);
    if (desktop_ == nullptr) return;
    // The question and the move entry can run event loops (dialogs, messages) in which this
    // panel may be replaced; a pointer that notices its end guards what follows.
    QPointer<BoardPanel> self(this);
    if (desktop_->isPromotionMove(move)) {
        std::optional<int> piece = askPromotionPiece();
        if (!piece || self.isNull()) return;
        move.setPromotion(*piece);
    }
    desktop_->enterMove(move);
    if (!self.isNull()) update();
}

std::optional<int> BoardPanel::askPromotionPiece() {
    QMessageBox question(this);
    std::vector<std::pair<QAbstractButton*, int>> choices;
    try {
        DesktopController& controller = DesktopController::getInstance();
        question.setWindowTitle(
            QString::fromStdString(controller.getTranslation("Common.Promotion")));
        question.setText(
            QString::fromStdString(controller.getTranslation("Common.SelectPromotion")));
        const std::pair<const char*, int> options[] = {{"Common.Queen", PIECE_QUEEN},
                                                       {"Common.Rook", PIECE_ROOK},
                                                       {"Common.Bishop", PIECE_BISHOP},
                                                       {"Common.Knight", PIECE_KNIGHT}};
        for (const auto& [key, piece] : options) {
            QAbstractButton* button = question.addButton(
                QString::fromStdString(controller.getTranslation(key)), QMessageBox::AcceptRole);
            choices.emplace_back(button, piece);
        }
    } catch (const VelResourcesException&) {
        log().log(LogLevel::SEVERE, "Resources error", std::current_exception());
        return std::nullopt;
    }
    question.setIcon(QMessageBox::NoIcon);
    question.setDefaultButton(static_cast<QPushButton*>(choices.front().first));
    // Closing the question (window close, Escape) presses this invisible button: no choice.
    QAbstractButton* closed = question.addButton(QMessageBox::Cancel);
    closed->hide();
    question.setEscapeButton(closed);
    question.exec();
    for (const auto& [button, piece] : choices) {
        if (question.clickedButton() == button) return piece;
    }
    return std::nullopt;
}

}  // namespace kestrion
