#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <array>
#include <optional>
#include <string>

class QMdiArea;
class QMdiSubWindow;

namespace kestrion {

class BoardFrame;
class DesktopSettings;

// Where the inner windows stand in the main window's desktop area. Until the player moves or
// resizes one of them with the mouse, they are laid out to fill the area, the board largest
// (whole-pixel squares, the board exactly square), and laid out again whenever the area
// changes size: the board on the left at the full height with the engine above the history
// to its right, or, in an area too narrow for that, the board on top with the engine and the
// history side by side below it. The game list takes the history's place and the analysis
// comes between the engine and the history.
//
// Once the player has arranged them by hand, each window keeps its own place, and a window
// of a kind opened anew (a new game shows the board afresh) takes the place of the one
// before. The arrangement (by hand or not, each window's place and whether it is maximized,
// minimized or closed) goes into the desktop settings when the window closes and comes back
// at the next start; reset() brings the layout of the first start back.
class InnerLayout : public QObject {
public:
    enum Kind { BOARD, ENGINE, HISTORY, GAMES, ANALYSIS, KINDS };
    enum class State { NORMAL, MAXIMIZED, MINIMIZED, CLOSED };
    struct Placement {
        QRect geometry;
        State state = State::NORMAL;
        bool operator==(const Placement&) const = default;
    };
    // The places of the layout that fills an area; the game list's is the history's.
    struct Arrangement {
        QRect board;
        QRect engine;
        QRect history;
        QRect analysis;
    };

    // The smallest board side the layout gives, and the room the engine and the history
    // keep beside the board (their width) or below it (their height).
    static constexpr int SMALLEST_BOARD = 8 * 16;
    static constexpr int SIDE_COLUMN = 370;
    static constexpr int BOTTOM_ROW = 250;

    // The layout of an area of `pane` pixels for a board window that adds `boardExtra` to
    // its board (frame, title bar, clocks, evaluation bar); the board itself is a multiple
    // of eight pixels square, as large as the area allows.
    static Arrangement computeArrangement(QSize pane, QSize boardExtra, bool withAnalysis);

    // A settings entry: "x,y,width,height,state" (normal, maximized, minimized, closed); no
    // value for anything else.
    static std::optional<Placement> parsePlacement(const std::string& text);
    static std::string formatPlacement(const Placement& placement);

    explicit InnerLayout(QMdiArea& pane);

    // Places a window just added to the area (shown) and follows what becomes of it.
    void adopt(Kind kind, QMdiSubWindow* window);
    // Lays the windows out to fill the area, unless the player has arranged them.
    void relayout();
    // Forgets the player's arrangement: every open window back to its normal state and the
    // layout of the first start.
    void reset();
    bool isArrangedByHand() const { return arrangedByHand_; }
    // The layout the area has now (as computeArrangement, for the board window as it is).
    Arrangement currentArrangement() const;

    // Takes the arrangement of the settings, for the windows yet to open.
    void restore(const DesktopSettings& settings);
    // Writes the arrangement into the settings (not to the file).
    void remember(DesktopSettings& settings) const;
    // Once, after the first windows have opened: those remembered maximized, minimized or
    // closed become so again.
    void applyRememberedStates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The open window of a kind; null while there is none, also while one is being
    // destroyed (its events still reach the filter then).
    QMdiSubWindow* windowOf(int kind) const;
    Kind kindOf(const QObject* window) const;
    void watchWindow(Kind kind, QMdiSubWindow* window, QEvent* event);
    void place(QMdiSubWindow* window, const QRect& geometry);
    QRect placeOf(Kind kind, const Arrangement& layout) const;
    // What the board window adds to its board, measured while it is open and in its normal
    // state, otherwise as measured last.
    QSize boardExtra() const;
    void relayoutSoon();

    QMdiArea& pane_;
    std::array<QPointer<QObject>, KINDS> windows_;
    // The board window's board, whose size tells when the board window's contents changed.
    QPointer<QObject> boardPanel_;
    // Each kind's last place in its normal state, this session or remembered.
    std::array<std::optional<QRect>, KINDS> places_;
    std::array<std::optional<Placement>, KINDS> remembered_;
    mutable QSize boardExtra_;
    bool arrangedByHand_ = false;
    bool statesPending_ = false;
    bool applying_ = false;
    bool relayoutQueued_ = false;
    int loggedSquareSize_ = 0;
    // The window the mouse button went down on: moves and resizes until it comes up are the
    // player's.
    QPointer<QMdiSubWindow> pressed_;
};

}  // namespace kestrion
