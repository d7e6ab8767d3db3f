#include "clients/desktop/gui/board/BoardPanel.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cctype>
#include <tuple>
#include <utility>

#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "framework/TextTools.h"
#include "framework/controller/VelController.h"
#include "framework/controller/VelResourcesException.h"
#include "framework/logging/Logger.h"
#include "model/move/MoveInput.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.board.BoardPanel");
    return logger;
}

ChessSet loadChessSet(VelController& resources) {
    return ChessSet::load(
        [&resources](const std::string& name) { return resources.getGuiResourceURL(name); });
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

// The mailbox index of a square name ("e2" is 35); the name must be a square.
int squareIndexOf(const std::string& square) {
    return 10 * (square[1] - '1' + 2) + (square[0] - 'a') + 1;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isDarkCell(int col, int row) { return (col + row) % 2 == 1; }

}  // namespace

BoardPanel::BoardPanel(VelController& resources, Desktop* desktop, QWidget* parent)
    : BoardPanel(&resources, desktop, loadChessSet(resources), parent) {}

BoardPanel::BoardPanel(VelController* resources, Desktop* desktop, ChessSet chessSet,
                       QWidget* parent)
    : QWidget(parent), resources_(resources), desktop_(desktop), chessSet_(std::move(chessSet)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(8, 8);
}

std::string BoardPanel::getSquareName(int col, int row) {
    return std::string(1, static_cast<char>('a' + col)) + std::to_string(8 - row);
}

void BoardPanel::setBoard(const Board& board) {
    if (!board_ || dropping_) {
        animation_.finish();
    } else if (!MoveAnimation::slidesBetween(*board_, board).empty()) {
        animation_.start(*board_, board);
    }
    board_ = board;
    legalMoves_.reset();
    checkedKing_.reset();
    hint_.reset();
    cancelDrag();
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

void BoardPanel::setLegalMoves(SquarePairs fromTo) {
    for (auto& [from, to] : fromTo) {
        from = lowerCase(std::move(from));
        to = lowerCase(std::move(to));
    }
    legalMoves_ = std::move(fromTo);
    update();
}

void BoardPanel::clearLegalMoves() {
    legalMoves_.reset();
    update();
}

void BoardPanel::setCheckedKingSquare(std::optional<std::string> square) {
    checkedKing_ = std::move(square);
    update();
}

void BoardPanel::setHint(std::optional<std::pair<std::string, std::string>> fromTo) {
    if (fromTo) fromTo = std::make_pair(lowerCase(fromTo->first), lowerCase(fromTo->second));
    hint_ = std::move(fromTo);
    update();
}

void BoardPanel::setMarks(BoardMarks marks) {
    marks_.setMarks(std::move(marks));
    update();
}

void BoardPanel::setEngineArrow(std::optional<std::pair<std::string, std::string>> fromTo) {
    if (fromTo) fromTo = std::make_pair(lowerCase(fromTo->first), lowerCase(fromTo->second));
    marks_.setEngineArrow(std::move(fromTo));
    update();
}

void BoardPanel::setFlipped(bool flipped) {
    flipped_ = flipped;
    update();
}

void BoardPanel::setCoordinatesShown(bool shown) {
    coordinatesShown_ = shown;
    update();
}

void BoardPanel::setTheme(const BoardTheme& theme) {
    theme_ = theme;
    update();
}

void BoardPanel::setChessSet(ChessSet chessSet) {
    chessSet_ = std::move(chessSet);
    scaledPieces_.clear();
    update();
}

void BoardPanel::disableInput() {
    inputEnabled_ = false;
    cancelDrag();
}

int BoardPanel::getBoardSize() const { return std::min(width(), height()); }

std::string BoardPanel::getSquareNameAt(Cell cell) const {
    return flipped_ ? getSquareName(7 - cell.col, 7 - cell.row) : getSquareName(cell.col, cell.row);
}

std::optional<BoardPanel::Cell> BoardPanel::getCellOf(const std::string& square) const {
    if (square.size() != 2) return std::nullopt;
    const int col = std::tolower(static_cast<unsigned char>(square[0])) - 'a';
    const int row = '8' - square[1];
    if (col < 0 || col > 7 || row < 0 || row > 7) return std::nullopt;
    return flipped_ ? Cell{7 - col, 7 - row} : Cell{col, row};
}

std::optional<BoardPanel::Cell> BoardPanel::getCellAt(QPoint point, int squareSize) const {
    if (squareSize == 0 || point.x() < 0 || point.y() < 0) return std::nullopt;
    const Cell cell{point.x() / squareSize, point.y() / squareSize};
    if (cell.col > 7 || cell.row > 7) return std::nullopt;
    return cell;
}

void BoardPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int squareSize = getSquareSize();
    paintSquares(painter, squareSize);
    if (checkedKing_) paintCellTint(painter, *checkedKing_, CHECK_COLOR, squareSize);
    if (hint_) {
        paintCellTint(painter, hint_->first, HINT_COLOR, squareSize);
        paintCellTint(painter, hint_->second, HINT_COLOR, squareSize);
    }
    if (coordinatesShown_) paintCoordinates(painter, squareSize);
    if (fromSquare_) paintMark(painter, *fromSquare_, squareSize);
    if (toSquare_) paintMark(painter, *toSquare_, squareSize);
    if (board_) paintPieces(painter, squareSize);
    if (board_ && animation_.isRunning()) paintSlides(painter, squareSize);
    if (legalMoves_ && fromSquare_ && !toSquare_) paintTargets(painter, squareSize);
    if (hint_) paintHintLine(painter, squareSize);
    marks_.paint(
        painter,
        [this, squareSize](const std::string& square) -> std::optional<QRectF> {
            const std::optional<Cell> cell = getCellOf(square);
            if (!cell) return std::nullopt;
            return QRectF(cell->col * squareSize, cell->row * squareSize, squareSize, squareSize);
        },
        squareSize);
    if (dragging_ && board_) paintDraggedPiece(painter, squareSize);
}

// From the middle of the hint's first square to the middle of its second, over the pieces.
void BoardPanel::paintHintLine(QPainter& painter, int squareSize) const {
    const std::optional<Cell> from = getCellOf(hint_->first);
    const std::optional<Cell> to = getCellOf(hint_->second);
    if (!from || !to) return;
    const auto centre = [squareSize](const Cell& cell) {
        return QPointF((cell.col + 0.5) * squareSize, (cell.row + 0.5) * squareSize);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(HINT_COLOR.red(), HINT_COLOR.green(), HINT_COLOR.blue(), 200),
                        std::max(2, squareSize / 8), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre(*from), centre(*to));
    painter.setBrush(painter.pen().color());
    painter.drawEllipse(centre(*to), squareSize / 6.0, squareSize / 6.0);
    painter.restore();
}

void BoardPanel::paintSquares(QPainter& painter, int squareSize) const {
    const int boardSize = getBoardSize();
    painter.fillRect(0, 0, boardSize, boardSize, theme_.light);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            if (isDarkCell(col, row)) {
                painter.fillRect(col * squareSize, row * squareSize, squareSize, squareSize,
                                 theme_.dark);
            }
        }
    }
}

void BoardPanel::paintCellTint(QPainter& painter, const std::string& square, const QColor& colour,
                               int squareSize) const {
    const std::optional<Cell> cell = getCellOf(square);
    if (!cell) return;
    painter.fillRect(cell->col * squareSize, cell->row * squareSize, squareSize, squareSize,
                     colour);
}

// Each label takes the colour of the other kind of square, so it reads on both; it keeps
// three pixels from the square's sides, inside the margin that pieces leave free.
void BoardPanel::paintCoordinates(QPainter& painter, int squareSize) const {
    constexpr int MARGIN = 3;
    if (squareSize < 16) return;
    QFont font = painter.font();
    font.setPixelSize(std::max(7, squareSize / 5));
    font.setBold(true);
    painter.setFont(font);
    for (int i = 0; i < 8; ++i) {
        const std::string bottom = getSquareNameAt({i, 7});
        painter.setPen(isDarkCell(i, 7) ? theme_.light : theme_.dark);
        painter.drawText(QRect(i * squareSize + MARGIN, 7 * squareSize + MARGIN,
                               squareSize - 2 * MARGIN, squareSize - 2 * MARGIN),
                         Qt::AlignRight | Qt::AlignBottom, QString(QChar(bottom[0])));
        const std::string left = getSquareNameAt({0, i});
        painter.setPen(isDarkCell(0, i) ? theme_.light : theme_.dark);
        painter.drawText(QRect(MARGIN, i * squareSize + MARGIN, squareSize - 2 * MARGIN,
                               squareSize - 2 * MARGIN),
                         Qt::AlignLeft | Qt::AlignTop, QString(QChar(left[1])));
    }
}

// Two nested one-pixel outlines make a frame two pixels wide just inside the square (the
// outer outline also touches the first pixel of the next square, as outlines do).
void BoardPanel::paintMark(QPainter& painter, const std::string& square, int squareSize) const {
    const std::optional<Cell> cell = getCellOf(square);
    if (!cell) return;
    const int x = cell->col * squareSize, y = cell->row * squareSize;
    painter.setPen(theme_.mark);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(x, y, squareSize, squareSize);
    painter.drawRect(x + 1, y + 1, squareSize - 2, squareSize - 2);
}

void BoardPanel::paintPieces(QPainter& painter, int squareSize) {
    if (squareSize <= 4) return;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const std::string square = getSquareNameAt({col, row});
            if (dragging_ && square == fromSquare_) continue;
            if (isSlidingTo(square)) continue;
            const int index = squareIndexOf(square);
            if (board_->isEmptyField(index)) continue;
            const int owner =
                board_->getPieceOwner(index) == OWNER_BLACK ? OWNER_BLACK : OWNER_WHITE;
            painter.drawImage(col * squareSize + 2, row * squareSize + 2,
                              getScaledPiece(board_->getPiece(index), owner, squareSize));
        }
    }
}

// A dot in the middle of an empty target; a ring round a piece that would be taken.
void BoardPanel::paintTargets(QPainter& painter, int squareSize) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [from, to] : *legalMoves_) {
        if (!TextTools::equalsIgnoreCase(from, *fromSquare_)) continue;
        const std::optional<Cell> cell = getCellOf(to);
        if (!cell) continue;
        const QRectF square(cell->col * squareSize, cell->row * squareSize, squareSize, squareSize);
        if (isPieceOn(to)) {
            const qreal width = std::max(2, squareSize / 12);
            const qreal inset = squareSize / 10 + width / 2;
            painter.setPen(QPen(theme_.target, width));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
        } else {
            const qreal radius = squareSize / 6.0;
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme_.target);
            painter.drawEllipse(square.center(), radius, radius);
        }
    }
    painter.restore();
}

void BoardPanel::paintDraggedPiece(QPainter& painter, int squareSize) {
    if (squareSize <= 4) return;
    const int index = squareIndexOf(*fromSquare_);
    if (board_->isEmptyField(index)) return;
    const int owner = board_->getPieceOwner(index) == OWNER_BLACK ? OWNER_BLACK : OWNER_WHITE;
    const QImage& piece = getScaledPiece(board_->getPiece(index), owner, squareSize);
    const QSizeF size = piece.deviceIndependentSize();
    painter.drawImage(dragPoint_ - QPointF(size.width() / 2, size.height() / 2), piece);
}

void BoardPanel::paintSlides(QPainter& painter, int squareSize) {
    if (squareSize <= 4) return;
    const double progress = animation_.getProgress();
    for (const MoveAnimation::Slide& slide : animation_.getSlides()) {
        const std::optional<Cell> from = getCellOf(slide.from);
        const std::optional<Cell> to = getCellOf(slide.to);
        if (!from || !to) continue;
        const double col = from->col + (to->col - from->col) * progress;
        const double row = from->row + (to->row - from->row) * progress;
        painter.drawImage(QPointF(col * squareSize + 2, row * squareSize + 2),
                          getScaledPiece(slide.piece, slide.owner, squareSize));
    }
}

bool BoardPanel::isSlidingTo(const std::string& square) const {
    if (!animation_.isRunning()) return false;
    const std::vector<MoveAnimation::Slide>& slides = animation_.getSlides();
    return std::any_of(slides.begin(), slides.end(),
                       [&square](const MoveAnimation::Slide& slide) { return slide.to == square; });
}

const QImage& BoardPanel::getScaledPiece(int piece, int owner, int squareSize) {
    // Made at the screen's own pixels, so that a scaled screen (two device pixels to one)
    // shows the drawings as sharp as an unscaled one rather than an enlarged picture.
    const qreal ratio = devicePixelRatioF();
    if (scaledForSquareSize_ != squareSize || scaledForRatio_ != ratio || scaledPieces_.empty()) {
        scaledPieces_.clear();
        const int pixels = qRound((squareSize - 4) * ratio);
        for (int ownerOfRow : {OWNER_BLACK, OWNER_WHITE}) {
            for (int each : PIECES) {
                QImage image = chessSet_.getPieceImage(each, ownerOfRow, pixels);
                image.setDevicePixelRatio(ratio);
                scaledPieces_.push_back(std::move(image));
            }
        }
        scaledForSquareSize_ = squareSize;
        scaledForRatio_ = ratio;
    }
    return scaledPieces_[static_cast<std::size_t>(scaledIndex(piece, owner))];
}

bool BoardPanel::isPieceOn(const std::string& square) const {
    return board_ && getCellOf(square) && !board_->isEmptyField(squareIndexOf(lowerCase(square)));
}

bool BoardPanel::canDragFrom(const std::string& square) const {
    if (!isPieceOn(square)) return false;
    if (!legalMoves_) return true;
    return std::any_of(legalMoves_->begin(), legalMoves_->end(),
                       [&](const auto& move) { return move.first == square; });
}

bool BoardPanel::isLegalMove(const std::string& from, const std::string& to) const {
    return std::find(legalMoves_->begin(), legalMoves_->end(), std::pair(from, to)) !=
           legalMoves_->end();
}

// A click is a press and a release on the same square of the board; a press elsewhere
// dragged onto the panel is none. A press on a piece becomes a drag once the pointer moves
// away from it.
void BoardPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    animation_.finish();
    if (event->button() == Qt::RightButton) {
        pressMarkAt(*event);
        return;
    }
    if (event->button() == Qt::LeftButton) clearMarksByClick(event->pos());
    pressedHere_ = true;
    pressPoint_ = event->pos();
    dragSource_.reset();
    if (!inputEnabled_ || event->button() != Qt::LeftButton) return;
    const std::optional<Cell> cell = getCellAt(pressPoint_, getSquareSize());
    if (cell && canDragFrom(getSquareNameAt(*cell))) dragSource_ = getSquareNameAt(*cell);
}

void BoardPanel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (marks_.isInGesture() && (event->buttons() & Qt::RightButton)) {
        const std::optional<Cell> cell = getCellAt(event->pos(), getSquareSize());
        marks_.moveGesture(cell ? std::optional(getSquareNameAt(*cell)) : std::nullopt);
        update();
        return;
    }
    if (!dragging_) {
        // Moving a little while pressing is still a click.
        if (!dragSource_ || !(event->buttons() & Qt::LeftButton) ||
            (event->pos() - pressPoint_).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        startDrag();
    }
    dragPoint_ = event->pos();
    update();
}

void BoardPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        releaseMarkAt(*event);
        return;
    }
    const bool pressed = std::exchange(pressedHere_, false);
    event->accept();
    dragSource_.reset();
    if (dragging_) {
        cancelDrag();
        dropAt(event->pos());
    } else if (pressed && inputEnabled_) {
        const int squareSize = getSquareSize();
        const std::optional<Cell> pressedCell = getCellAt(pressPoint_, squareSize);
        const std::optional<Cell> releasedCell = getCellAt(event->pos(), squareSize);
        if (pressedCell && releasedCell && pressedCell->col == releasedCell->col &&
            pressedCell->row == releasedCell->row) {
            clickAt(*releasedCell);
        }
    }
}

// Marks are no game input: they are drawn whoever is to move, and not while a piece is
// carried.
void BoardPanel::pressMarkAt(const QMouseEvent& event) {
    const std::optional<Cell> cell = getCellAt(event.pos(), getSquareSize());
    if (dragging_ || !cell) {
        marks_.beginGesture(std::nullopt, BoardMarks::GREEN);
        return;
    }
    const Qt::KeyboardModifiers keys = event.modifiers();
    marks_.beginGesture(getSquareNameAt(*cell),
                        BoardMarks::colourFor(keys & Qt::ShiftModifier, keys & Qt::ControlModifier,
                                              keys & Qt::AltModifier));
}

void BoardPanel::releaseMarkAt(const QMouseEvent& event) {
    const std::optional<Cell> cell = getCellAt(event.pos(), getSquareSize());
    const bool changed =
        marks_.endGesture(cell ? std::optional(getSquareNameAt(*cell)) : std::nullopt);
    // The arrow drawn while the button was held goes, whether it was kept or not.
    update();
    if (changed && marksChanged_) marksChanged_(marks_.getMarks());
}

void BoardPanel::clearMarksByClick(QPoint point) {
    if (!getCellAt(point, getSquareSize()) || !marks_.clearMarks()) return;
    update();
    if (marksChanged_) marksChanged_(marks_.getMarks());
}

// Picking up a piece selects its square as a first click would, forgetting a move shown
// before.
void BoardPanel::startDrag() {
    toSquare_.reset();
    fromSquare_ = *dragSource_;
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
}

void BoardPanel::cancelDrag() {
    dragSource_.reset();
    if (!dragging_) return;
    dragging_ = false;
    unsetCursor();
    update();
}

// Off the board the piece is put back and nothing stays selected; back on its own square
// it stays selected, so that a click on the target can still finish the move.
void BoardPanel::dropAt(QPoint point) {
    const std::optional<Cell> cell = getCellAt(point, getSquareSize());
    if (!cell || !fromSquare_) {
        clearSelection();
        return;
    }
    const std::string target = getSquareNameAt(*cell);
    if (target == *fromSquare_) return;
    if (legalMoves_ && !isLegalMove(*fromSquare_, target)) {
        const MoveInput refused(*fromSquare_, target);
        clearSelection();
        // Said in the status bar as a refused click is, not just a piece that jumps back.
        if (desktop_ != nullptr) desktop_->enteredMoveRejected(refused);
        return;
    }
    QPointer<BoardPanel> self(this);
    dropping_ = true;
    enterMoveTo(target);
    if (!self.isNull()) dropping_ = false;
}

void BoardPanel::clickAt(Cell cell) {
    if (toSquare_) {
        fromSquare_.reset();
        toSquare_.reset();
        update();
    }
    if (!fromSquare_) {
        fromSquare_ = getSquareNameAt(cell);
        update();
        return;
    }
    enterMoveTo(getSquareNameAt(cell));
}

void BoardPanel::enterMoveTo(const std::string& toSquare) {
    toSquare_ = toSquare;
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
    // The English texts stand in for a panel shown without resources.
    auto text = [this](const char* key, const char* english) {
        return QString::fromStdString(resources_ != nullptr ? resources_->getTranslation(key)
                                                            : std::string(english));
    };
    try {
        question.setWindowTitle(text("Common.Promotion", "Promotion"));
        question.setText(text("Common.SelectPromotion", "Please select your promotion!"));
        const std::tuple<const char*, const char*, int> options[] = {
            {"Common.Queen", "Queen", PIECE_QUEEN},
            {"Common.Rook", "Rook", PIECE_ROOK},
            {"Common.Bishop", "Bishop", PIECE_BISHOP},
            {"Common.Knight", "Knight", PIECE_KNIGHT}};
        for (const auto& [key, english, piece] : options) {
            QAbstractButton* button =
                question.addButton(text(key, english), QMessageBox::AcceptRole);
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
