#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "control/GameSession.h"
#include "model/game/GameClock.h"
#include "model/pgn/OpeningTable.h"
#include "model/pgn/PgnGame.h"

namespace kestrion {

class BoardMarks;
class Desktop;
class GuiDispatcher;
class MoveInput;
class PgnDatabase;
class PlayerEngine;

// The game being played in the window: whose turn it is, when the engine computes, and what
// the window shows after each step. The game session does the engine's part (start, stop,
// drop a stale answer, take back); this class decides after every move who moves next and
// tells the window.
//
// Threads: every operation runs on the window thread. The session's notifications arrive on
// the engine's thread; they are posted to the window thread with the computation's number,
// and whatever is no longer current when it arrives (the game was replaced, a move taken
// back, the engine stopped) is dropped there.
//
// Beside the game controller, which plays one line, the game is kept as a tree (PgnGame):
// the tags, comments, variations and glyphs of a loaded or pasted game, and the clock after
// each move of a timed one. The tree follows every move the controller makes: a move that is
// already the tree's next one is walked into, any other becomes a variation there, so that
// nothing a file held is lost by playing through it. Saving and copying write the tree.
class DesktopGame : public GameSessionListener {
public:
    // `defaultEngine` makes the engine that plays one move for a human side (make next move);
    // `hintEngine` the one that looks for a hint, given the opponent's player.
    DesktopGame(Desktop& desktop, GuiDispatcher& dispatcher,
                std::function<std::unique_ptr<PlayerEngine>()> defaultEngine,
                std::function<std::unique_ptr<PlayerEngine>(const Player&)> hintEngine = {});
    ~DesktopGame() override;
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    // The one way a game becomes current (new game, load, paste): a computation on the old
    // game is dropped, the window shows the new one and the game goes on from its position:
    // the engine starts when it is to move, a finished game is announced, otherwise the
    // human's input opens. A game that `continues` the current one (its set-up changed) keeps
    // its clocks running and its end; any other starts its clocks afresh when it has a time
    // control and no moves yet.
    void replaceGame(std::unique_ptr<GameController> controller, bool continues = false);
    // The live game, while no computation runs (the engine's thread owns it meanwhile); null
    // without a game.
    GameController* getGameController();
    const GameController* getGameController() const;
    // The game as the window may read it at any time: the live game while idle, the copy
    // taken when the running computation started otherwise; null without a game.
    const Game* getReadableGame() const;
    // A side's player (there must be a game); readable at any time.
    const Player& getPlayer(int color) const { return session_.getPlayer(color); }

    // A human move from the board.
    void enterMove(const MoveInput& moveInput);
    // A human move at the position `ply` half-moves into the line played, while the board
    // shows it. The line's own next move steps into it; any other becomes a variation that
    // the controller plays from then on. Returns the ply the board shows afterwards (none:
    // the current position). A timed game takes moves at its current position only, and a
    // position where an engine is to move takes none from the human.
    std::optional<int> enterMoveAt(int ply, const MoveInput& moveInput);
    // Whether the move at the position `ply` half-moves into the line played promotes a pawn.
    bool isPromotionMoveAt(int ply, const MoveInput& moveInput) const;
    // Whether enterMoveAt may take a move at an earlier position now.
    bool takesMovesAtEarlierPositions() const;
    bool isPromotionMove(const MoveInput& moveInput);
    // Takes back to the human's last move, whatever the moment: a running computation (or an
    // answer entered but not yet shown) is dropped, then moves are taken back until a human
    // is to move (one move in a game without a human). The engine is not started afterwards.
    void takeMoveBack();
    // The engine stops and plays its best move so far.
    void moveNow();
    // The side to move plays now: its engine starts (or, while computing, moves at once); a
    // human side gets one move of the default engine.
    void makeNextMove();
    // The human side gives up: the other side wins. In a game of two humans the side to move
    // resigns, in a game of two engines nothing happens.
    void resign();
    // The human side offers a draw. An engine accepts only when its own last evaluation says
    // it stands no better (a little worse, or level once the game is 30 moves old); a human
    // opponent at the same board agrees. False when the offer was declined.
    bool offerDraw();
    // Ends the game unfinished ("*").
    void abortGame();
    // The engine's best move for the human to move, shown on the board and never played:
    // the opponent's kind of engine (the default engine against a human) at full strength.
    void hint();

    // True between asking the engine for a move and the window having shown its answer.
    bool isEngineComputing() const { return awaitingAnswer_; }
    // Stops a running computation and drops its answer. For dialogs that copy the live game.
    bool suspendEngine();
    // Starts the engine again after suspendEngine, if that game is still current and the
    // engine is to move.
    void resumeEngine(const GameController* suspended);

    // The game as PGN text in the export format, the whole tree (while the engine computes:
    // as it was when the engine started).
    std::string getPGN() const;
    // The game's tree, and the node of the position the controller has reached (the root
    // before the first move). Both change with every move, load and take-back.
    const PgnGame& getGameTree() const { return tree_; }
    const PgnNode& getCurrentNode() const { return *current_; }
    // The node `ply` half-moves into the line the controller plays (clamped to it).
    const PgnNode& getNodeAtPly(int ply) const;
    // Edits from the move list. A node is one the move list was shown; one no longer in the
    // tree is ignored. Each shows the game anew.
    // The position after `node` is to be shown: on the line played, its ply; elsewhere the
    // game goes into that line to its end, where an earlier position takes moves
    // (takesMovesAtEarlierPositions). The ply to show, or none when the game cannot go there.
    std::optional<int> goToNode(const PgnNode* node);
    // The variation that holds `node` moves one place towards the main line.
    void promoteVariation(const PgnNode* node);
    // The variation that holds `node` goes; a game playing it goes back to the line it left.
    // False for the main line, or when the game cannot leave its line now.
    bool deleteVariation(const PgnNode* node);
    // The words of the comment after the move; its commands ([%clk], ...) stay.
    void setComment(const PgnNode* node, const std::string& text);
    // The arrows and marked squares of the position after `node` (at the root, the game's
    // first comment): its comment's "[%cal]" and "[%csl]" commands; words and other commands
    // stay.
    void setMarks(const PgnNode* node, const BoardMarks& marks);
    // The move's judgement: $1 to $6, or 0 for none.
    void setMoveGlyph(const PgnNode* node, int nag);
    // Any edit of the tree that keeps its nodes where they are (a game analysis adds its
    // evaluations, glyphs and variations); the window shows the game anew.
    void editGameTree(const std::function<void(PgnGame&)>& edit);
    // The opening of the position `ply` half-moves into the line played: the deepest named
    // position up to there, so that a move out of the table keeps the name; null before any.
    const OpeningTable::Opening* getOpening(int ply) const;
    // Writes the PGN text; a failure leaves an existing file as it was and is shown with the
    // file's name and the system's reason.
    void saveGame(const std::filesystem::path& file);
    // Starts the first game of a PGN file; a file that cannot be read or played is shown and
    // the running game stays.
    void loadGame(const std::filesystem::path& file);
    // Starts game `gameIndex` (0 the first) of a file of many games, read through its index.
    void loadGame(const std::filesystem::path& file, int gameIndex);
    // Starts game `gameIndex` of a file indexed already (the list of its games), without
    // reading the file again; a game that does not read keeps its error in the index.
    void loadGame(PgnDatabase& database, std::size_t gameIndex);
    // A PGN game or a FEN position as text (from the clipboard). False, with the reason
    // shown, when the text is neither. A game without player names keeps the current players.
    bool startFromText(const std::string& text);

    // Whether the side to move is played by an engine.
    bool isEngineToMove() const;
    // Whether the game has ended, on the board or off it (a flag fall).
    bool isGameOver() const;

    // The clocks of a timed game: a game begun with a time control (and no moves yet) has
    // them; a game loaded in the middle, or untimed, has none. They rest until each side has
    // made its first move, as in online play, and from then on the side to move's clock runs;
    // or, started at once, the side to move's clock runs from the game's start.
    bool isTimed() const { return clock_.has_value(); }
    // How the clocks of the next game start (the preference "Clock starts").
    void setClockStartsAtOnce(bool atOnce) { clockStartsAtOnce_ = atOnce; }
    // What is left on a side's clock now (0 without clocks).
    long long remainingMillis(int color) const;
    // The side whose clock runs; none without clocks or once the game has ended.
    std::optional<int> runningClock() const;
    // Ends the game when the running clock has fallen: a loss on time, or a draw when the
    // other side cannot mate. Called often by the window.
    void checkClock();
    // The time line the clocks run on, in milliseconds: the steady clock, unless a test has
    // set a clock of its own that it advances by hand, so that a timed game takes no real time.
    long long now() const;
    void setTimeSource(std::function<long long()> source) { timeSource_ = std::move(source); }

    // Session notifications (engine's thread).
    void engineMoveEntered(const GameControllerResult& result, long computation) override;
    void engineIterationFinished(const GameControllerResult& result, long computation) override;
    void engineFailed(const std::string& message, long computation) override;

private:
    // replaceGame, with the tree that goes with the game when it comes from a file; without
    // one, a new game's tree is made from its record and a continued game keeps its own.
    void install(std::unique_ptr<GameController> controller, bool continues,
                 std::optional<PgnGame> tree);
    // Starts a tree read from a file or the clipboard: its main line is played, its players
    // are the current ones when it names none.
    void startTree(PgnGame tree);
    void showLoadFailure(const std::filesystem::path& file, const std::string& reason);
    // The tree walks the controller's moves from its root (adding those it lacks) and takes
    // the players, end and result of the record. Only while no computation runs.
    void followGame();
    bool isOnLinePlayed(const PgnNode& node) const;
    PgnNode* editable(const PgnNode* node);
    // The controller plays the line from the root to `end`, and the game goes on there.
    void playLine(const PgnNode& end);
    // A move was made: the clocks are pressed, the tree follows and, in a timed game, the
    // move's comment gets the clock of the side that made it.
    void recordMove();
    void continueGame();
    // After a human move was entered: the engine answers, the human moves on or the game ends.
    void humanMoved(GameController& game);
    void computeNextMove(bool enterMove = true);
    // The side a human plays: the one to move when a human is, otherwise the only human side.
    std::optional<int> humanSide() const;
    void handleAnswer(const GameControllerResult& result, long computation);
    void handleFailure(const std::string& message, long computation);
    bool lendEngine(GameController& game,
                    const std::function<std::unique_ptr<PlayerEngine>()>& create);
    // Readies the engines of the game's players (their outside programs start and shake
    // hands), so that no move's clock pays for it.
    void prepareEngines();
    void returnLentSide();
    std::unique_ptr<Player> playerOf(int color) const;
    void announceGameEnd();
    // The game ends off the board with `result`, the PGN termination and the text announced.
    void declareEnd(const std::string& result, const std::string& termination,
                    const std::string& text);
    // A move was made: the clock of the side that made it stops and the other's runs; at the
    // game's end both stop. A free first move leaves both standing, and the last of them
    // starts the side to move's clock.
    void pressClock();
    // After a take-back: a game back before its free moves rests its clocks again.
    void restClocksBeforeFreeMoves();
    // The search request of the engine about to move: in a timed game the clocks as they stand
    // now, whose remaining time, increment and moves to go make the engine's budget.
    SearchRequest createRequest() const;
    // Runs `work` on the window thread unless this object is gone by then.
    void post(std::function<void()> work);

    Desktop& desktop_;
    GuiDispatcher& dispatcher_;
    std::function<std::unique_ptr<PlayerEngine>()> defaultEngine_;
    std::function<std::unique_ptr<PlayerEngine>(const Player&)> hintEngine_;
    bool awaitingAnswer_ = false;
    // Set when the game ended off the board; cleared by a new game or a take-back.
    bool declaredEnd_ = false;
    // The running computation looks for a hint, not for a move to play.
    bool hintPending_ = false;
    // The last evaluation of each engine side, from its own side: for its answer to a draw
    // offer. Index 0 White, 1 Black.
    std::array<std::optional<int>, 2> lastEngineScore_;
    std::optional<GameClock> clock_;
    bool clockStartsAtOnce_ = false;
    // The moves still to be made before the clocks run (each side's first, while they rest).
    int freeMovesLeft_ = 0;
    // Empty: the steady clock.
    std::function<long long()> timeSource_;
    // The human player whose side an engine plays for one move (make next move), and its
    // colour; restored once that move is made or dropped.
    std::unique_ptr<Player> lentPlayer_;
    int lentColor_ = 0;
    // Expires with this object, so that work posted for it is dropped afterwards.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    GameSession session_{*this};
    PgnGame tree_;
    // A node of tree_; its nodes stay where they are when the tree is moved.
    PgnNode* current_ = &tree_.getRoot();
};

}  // namespace kestrion
