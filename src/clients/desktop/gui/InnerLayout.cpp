#include "clients/desktop/gui/InnerLayout.h"

#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/WindowPlacement.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.InnerLayout");
    return logger;
}

// What a board window adds to its board before it was ever measured: a frame and a title bar.
constexpr QSize GUESSED_BOARD_EXTRA(8, 30);

constexpr std::array<const char*, 4> STATE_WORDS = {"normal", "maximized", "minimized", "closed"};

// The settings entry of each kind that is remembered; the analysis window is not.
std::string_view entryOf(InnerLayout::Kind kind) {
    switch (kind) {
        case InnerLayout::BOARD:
            return DesktopSettings::LAYOUT_BOARD;
        case InnerLayout::ENGINE:
            return DesktopSettings::LAYOUT_ENGINE;
        case InnerLayout::HISTORY:
            return DesktopSettings::LAYOUT_HISTORY;
        case InnerLayout::GAMES:
            return DesktopSettings::LAYOUT_GAMES;
        default:
            return {};
    }
}

// The largest board side, a multiple of eight, within both limits.
int boardSide(int limitA, int limitB) {
    return std::max(InnerLayout::SMALLEST_BOARD, std::min(limitA, limitB) / 8 * 8);
}

// The engine, analysis and history places of `area`, one after the other along its height
// (`vertical`) or its width; without the analysis, the history has its share.
void split(const QRect& area, bool vertical, bool withAnalysis, InnerLayout::Arrangement& layout) {
    const int length = vertical ? area.height() : area.width();
    const int engine = withAnalysis ? length * 34 / 100 : length * 45 / 100;
    const int analysis = withAnalysis ? length * 33 / 100 : 0;
    const auto part = [&](int from, int size) {
        return vertical ? QRect(area.x(), area.y() + from, area.width(), size)
                        : QRect(area.x() + from, area.y(), size, area.height());
    };
    layout.engine = part(0, engine);
    layout.analysis = part(engine, analysis);
    layout.history = part(engine + analysis, length - engine - analysis);
}

InnerLayout::State stateOf(const QMdiSubWindow* window) {
    if (window == nullptr || window->isHidden()) return InnerLayout::State::CLOSED;
    if (window->isMaximized()) return InnerLayout::State::MAXIMIZED;
    if (window->isMinimized()) return InnerLayout::State::MINIMIZED;
    return InnerLayout::State::NORMAL;
}

}  // namespace

InnerLayout::Arrangement InnerLayout::computeArrangement(QSize pane, QSize boardExtra,
                                                         bool withAnalysis) {
    const int beside = boardSide(pane.height() - boardExtra.height(),
                                 pane.width() - SIDE_COLUMN - boardExtra.width());
    const int above = boardSide(pane.width() - boardExtra.width(),
                                pane.height() - BOTTOM_ROW - boardExtra.height());
    Arrangement layout;
    // Whichever arrangement gives the larger board; beside it when both are equal, as a
    // screen is wider than high.
    const int side = std::max(beside, above);
    layout.board = QRect(QPoint(0, 0), QSize(side, side) + boardExtra);
    if (beside >= above) {
        const int x = layout.board.width();
        split(QRect(x, 0, std::max(1, pane.width() - x), pane.height()), true, withAnalysis,
              layout);
    } else {
        const int y = layout.board.height();
        split(QRect(0, y, pane.width(), std::max(1, pane.height() - y)), false, withAnalysis,
              layout);
    }
    return layout;
}

std::optional<InnerLayout::Placement> InnerLayout::parsePlacement(const std::string& text) {
    const std::size_t comma = text.rfind(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto word = std::find(STATE_WORDS.begin(), STATE_WORDS.end(), text.substr(comma + 1));
    if (word == STATE_WORDS.end()) return std::nullopt;
    const std::optional<QRect> geometry = WindowPlacement::parseGeometry(text.substr(0, comma));
    if (!geometry) return std::nullopt;
    return Placement{*geometry, static_cast<State>(word - STATE_WORDS.begin())};
}

std::string InnerLayout::formatPlacement(const Placement& placement) {
    return WindowPlacement::formatGeometry(placement.geometry) + "," +
           STATE_WORDS[static_cast<std::size_t>(placement.state)];
}

InnerLayout::InnerLayout(QMdiArea& pane) : pane_(pane), boardExtra_(GUESSED_BOARD_EXTRA) {
    pane_.viewport()->installEventFilter(this);
}

void InnerLayout::adopt(Kind kind, QMdiSubWindow* window) {
    windows_[kind] = window;
    window->installEventFilter(this);
    if (auto* board = dynamic_cast<BoardFrame*>(window)) {
        boardPanel_ = &board->getBoardPanel();
        boardPanel_->installEventFilter(this);
    }
    if (!arrangedByHand_) {
        relayout();
    } else {
        place(window, places_[kind].value_or(placeOf(kind, currentArrangement())));
    }
}

void InnerLayout::relayout() {
    if (arrangedByHand_) return;
    const Arrangement layout = currentArrangement();
    // What a player's report needs: the squares the window's size gave.
    const int squareSize = (layout.board.width() - boardExtra_.width()) / 8;
    if (squareSize != loggedSquareSize_) {
        loggedSquareSize_ = squareSize;
        log().fine("Laid out in " + std::to_string(pane_.viewport()->width()) + " x " +
                   std::to_string(pane_.viewport()->height()) + " pixels: squares of " +
                   std::to_string(squareSize) + " pixels");
    }
    for (int kind = 0; kind < KINDS; ++kind) {
        QMdiSubWindow* window = windowOf(kind);
        if (window == nullptr || stateOf(window) != State::NORMAL) continue;
        place(window, placeOf(static_cast<Kind>(kind), layout));
    }
}

void InnerLayout::reset() {
    arrangedByHand_ = false;
    remembered_ = {};
    statesPending_ = false;
    applying_ = true;
    for (int kind = 0; kind < KINDS; ++kind) {
        QMdiSubWindow* window = windowOf(kind);
        if (window != nullptr && !window->isHidden()) window->showNormal();
    }
    applying_ = false;
    relayout();
}

InnerLayout::Arrangement InnerLayout::currentArrangement() const {
    const bool withAnalysis = stateOf(windowOf(ANALYSIS)) != State::CLOSED;
    return computeArrangement(pane_.viewport()->size(), boardExtra(), withAnalysis);
}

void InnerLayout::restore(const DesktopSettings& settings) {
    arrangedByHand_ = settings.getBoolean(DesktopSettings::LAYOUT_BY_HAND);
    for (int kind = 0; kind < KINDS; ++kind) {
        const std::string_view entry = entryOf(static_cast<Kind>(kind));
        if (entry.empty()) continue;
        remembered_[kind] = parsePlacement(settings.getString(entry));
        if (arrangedByHand_ && remembered_[kind]) places_[kind] = remembered_[kind]->geometry;
    }
    statesPending_ = true;
}

void InnerLayout::remember(DesktopSettings& settings) const {
    settings.setBoolean(DesktopSettings::LAYOUT_BY_HAND, arrangedByHand_);
    for (int kind = 0; kind < KINDS; ++kind) {
        const std::string_view entry = entryOf(static_cast<Kind>(kind));
        // A kind that never opened this time (a game list) keeps its remembered place.
        if (entry.empty() || !places_[kind]) continue;
        settings.setString(entry, formatPlacement({*places_[kind], stateOf(windowOf(kind))}));
    }
}

void InnerLayout::applyRememberedStates() {
    if (!statesPending_) return;
    statesPending_ = false;
    applying_ = true;
    for (int kind = 0; kind < KINDS; ++kind) {
        QMdiSubWindow* window = windowOf(kind);
        if (window == nullptr || !remembered_[kind]) continue;
        switch (remembered_[kind]->state) {
            case State::MAXIMIZED:
                window->showMaximized();
                break;
            case State::MINIMIZED:
                window->showMinimized();
                break;
            case State::CLOSED:
                window->close();
                break;
            case State::NORMAL:
                break;
        }
    }
    applying_ = false;
}

bool InnerLayout::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            break;
        default:
            return false;
    }
    if (watched == pane_.viewport()) {
        if (type == QEvent::Resize) relayout();
    } else if (watched == boardPanel_) {
        // The clocks or the evaluation bar came or went: the board is square again.
        if (type == QEvent::Resize && !applying_ && !arrangedByHand_) relayoutSoon();
    } else if (const Kind kind = kindOf(watched); kind != KINDS) {
        if (QMdiSubWindow* window = windowOf(kind)) watchWindow(kind, window, event);
    }
    return false;
}

void InnerLayout::watchWindow(Kind kind, QMdiSubWindow* window, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressed_ = window;
            break;
        case QEvent::MouseButtonRelease:
            pressed_ = nullptr;
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (stateOf(window) != State::NORMAL) break;
            // Dragged with the mouse, or moved or sized with the keys after its menu's Move or
            // Size (the window holds the mouse until that ends).
            if (!applying_ && (pressed_ == window || QWidget::mouseGrabber() == window)) {
                arrangedByHand_ = true;
            }
            places_[kind] = window->geometry();
            break;
        case QEvent::Hide:
            // The analysis window closed: the engine and the history take its room.
            if (kind == ANALYSIS && !applying_ && !arrangedByHand_) relayoutSoon();
            break;
        case QEvent::WindowStateChange:
            // Back from maximized or minimized: to its place in the layout.
            if (!applying_ && !arrangedByHand_) relayoutSoon();
            break;
        default:
            break;
    }
}

QMdiSubWindow* InnerLayout::windowOf(int kind) const {
    return qobject_cast<QMdiSubWindow*>(windows_[kind].data());
}

InnerLayout::Kind InnerLayout::kindOf(const QObject* window) const {
    for (int kind = 0; kind < KINDS; ++kind) {
        if (windows_[kind] != nullptr && windows_[kind] == window) return static_cast<Kind>(kind);
    }
    return KINDS;
}

void InnerLayout::place(QMdiSubWindow* window, const QRect& geometry) {
    applying_ = true;
    window->setGeometry(geometry);
    applying_ = false;
}

QRect InnerLayout::placeOf(Kind kind, const Arrangement& layout) const {
    switch (kind) {
        case BOARD:
            return layout.board;
        case ENGINE:
            return layout.engine;
        case ANALYSIS:
            return layout.analysis;
        default:
            return layout.history;
    }
}

QSize InnerLayout::boardExtra() const {
    auto* frame = dynamic_cast<BoardFrame*>(windowOf(BOARD));
    if (frame == nullptr || stateOf(frame) != State::NORMAL) return boardExtra_;
    // The frame's layouts may not have caught up with clocks or a bar just shown.
    if (QLayout* layout = frame->layout()) layout->activate();
    if (QLayout* layout = frame->widget()->layout()) layout->activate();
    boardExtra_ = frame->size() - frame->getBoardPanel().size();
    return boardExtra_;
}

void InnerLayout::relayoutSoon() {
    if (relayoutQueued_) return;
    relayoutQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            relayoutQueued_ = false;
            relayout();
        },
        Qt::QueuedConnection);
}

}  // namespace kestrion
