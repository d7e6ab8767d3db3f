#include "clients/desktop/controller/DesktopGame.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "clients/desktop/controller/GuiDispatcher.h"
#include "clients/desktop/gui/Desktop.h"
#include "control/pgn/PGNGameTree.h"
#include "control/player/PlayerEngine.h"
#include "engines/Engine.h"
#include "framework/FileTools.h"
#include "framework/KestrionException.h"
#include "framework/TextTools.h"
#include "framework/logging/Logger.h"
#include "model/game/GameTools.h"
#include "model/game/TimeControl.h"
#include "model/pgn/PGN.h"
#include "model/pgn/PGNException.h"
#include "model/pgn/PgnDatabase.h"
#include "model/pgn/PgnGameReader.h"
#include "model/pgn/PgnGameWriter.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.controller.DesktopGame");
    return logger;
}

// Kept back from an engine's every move for the way from its answer to the clock's press.
constexpr long long ENGINE_OVERHEAD_MILLIS = 30;

bool isEnginePlayer(const Player& player) {
    return dynamic_cast<const PlayerEngine*>(&player) != nullptr;
}

// What the system says went wrong, without the names of our own temporary files.
std::string systemReason(const std::exception& e) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
        return system->code().message();
    }
    return e.what();
}

// A name a file gives a player ("?" says it does not know one).
bool namesPlayer(const PgnGame& tree, const char* tag) {
    const std::string name = tree.getTag(tag);
    return !name.empty() && name != "?";
}

}  // namespace

DesktopGame::DesktopGame(Desktop& desktop, GuiDispatcher& dispatcher,
                         std::function<std::unique_ptr<PlayerEngine>()> defaultEngine,
                         std::function<std::unique_ptr<PlayerEngine>(const Player&)> hintEngine)
    : desktop_(desktop),
      dispatcher_(dispatcher),
      defaultEngine_(std::move(defaultEngine)),
      hintEngine_(std::move(hintEngine)) {}

// The session goes first (stopping its engine); the notifications it posted meanwhile find
// `alive_` expired and are dropped.
DesktopGame::~DesktopGame() { session_.replaceGame(nullptr); }

GameController* DesktopGame::getGameController() {
    return session_.hasGame() ? &session_.getGameController() : nullptr;
}

const GameController* DesktopGame::getGameController() const {
    return session_.hasGame() ? &session_.getGameController() : nullptr;
}

const Game* DesktopGame::getReadableGame() const {
    return session_.hasGame() ? &session_.getReadableGame() : nullptr;
}

bool DesktopGame::isEngineToMove() const {
    const Game* game = getReadableGame();
    return game != nullptr && isEnginePlayer(getPlayer(game->getCurrentColorToMove()));
}

void DesktopGame::post(std::function<void()> work) {
    std::weak_ptr<int> alive = alive_;
    dispatcher_.post([alive, work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

long long DesktopGame::now() const {
    if (timeSource_) return timeSource_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void DesktopGame::replaceGame(std::unique_ptr<GameController> controller, bool continues) {
    install(std::move(controller), continues, std::nullopt);
}

void DesktopGame::install(std::unique_ptr<GameController> controller, bool continues,
                          std::optional<PgnGame> tree) {
    awaitingAnswer_ = false;
    hintPending_ = false;
    lentPlayer_.reset();
    if (tree) {
        tree_ = std::move(*tree);
    } else if (!continues && controller) {
        try {
            tree_ = PGN::toPgnGame(*controller);
        } catch (const KestrionException&) {
            // A player that cannot even say its name (an engine that cannot be made): the
            // tree begins bare and takes what it can from the game as it goes.
            tree_ = PgnGame(controller->getGame().getInitialFEN());
        }
    }
    session_.replaceGame(std::move(controller));
    followGame();
    prepareEngines();
    if (continues) {
        // The copy forgot nothing of the game record: an ended game stays ended.
        desktop_.newGameStarted();
        if (!declaredEnd_) continueGame();
        return;
    }
    declaredEnd_ = false;
    lastEngineScore_ = {};
    clock_.reset();
    if (const GameController* game = getGameController()) {
        const std::optional<TimeControl> control = TimeControl::parse(game->getTimeControl());
        if (control && !control->isNone() && game->getGame().getHistoryMoves().empty() &&
            game->getCurrentGameState().gameOpen()) {
            clock_.emplace(*control);
            if (clockStartsAtOnce_) {
                clock_->start(game->getCurrentColorToMove(), now());
                freeMovesLeft_ = 0;
            } else {
                freeMovesLeft_ = 2;
            }
        }
    }
    desktop_.newGameStarted();
    continueGame();
}

void DesktopGame::prepareEngines() {
    for (const int color : {COLOR_WHITE, COLOR_BLACK}) {
        const auto* engine =
            session_.hasGame() ? dynamic_cast<const PlayerEngine*>(&getPlayer(color)) : nullptr;
        if (engine == nullptr) continue;
        try {
            // An outside program shakes hands in the background; Kestrion Pro sets up its table.
            engine->getEngineInstance()->prepareFor(*engine->getEngineSettings());
        } catch (const std::exception&) {
            // An engine that cannot be made says so when it is to move.
        }
    }
}

bool DesktopGame::isGameOver() const {
    const Game* game = getReadableGame();
    return game != nullptr && (declaredEnd_ || !game->getCurrentGameState().gameOpen());
}

long long DesktopGame::remainingMillis(int color) const {
    return clock_ ? std::max(0LL, clock_->remaining(color, now())) : 0;
}

std::optional<int> DesktopGame::runningClock() const {
    return clock_ ? clock_->getRunningColor() : std::nullopt;
}

void DesktopGame::checkClock() {
    if (!clock_ || declaredEnd_) return;
    const std::optional<int> fallen = clock_->flagFallen(now());
    if (!fallen) return;
    const Game* game = getReadableGame();
    if (game == nullptr) return;
    // The position on the board counts, not the one a running search may have reached.
    const bool white = *fallen == COLOR_WHITE;
    if (GameTools::canMate(game->getCurrentBoard(), -*fallen)) {
        declareEnd(white ? "0-1" : "1-0", "time forfeit",
                   desktop_.translate(white ? "End.WhiteLostOnTime" : "End.BlackLostOnTime"));
    } else {
        declareEnd("1/2-1/2", "time forfeit",
                   desktop_.translate(white ? "End.WhiteTimeDraw" : "End.BlackTimeDraw"));
    }
}

void DesktopGame::declareEnd(const std::string& result, const std::string& termination,
                             const std::string& text) {
    // An answer the engine is still looking for would come too late.
    suspendEngine();
    GameController* game = getGameController();
    if (game == nullptr) return;
    game->getGame().setRecordedResult(result);
    game->getGame().setTermination(termination);
    declaredEnd_ = true;
    followGame();
    if (clock_) clock_->stop(now());
    desktop_.closeInterface();
    log().info("Game finished. " + text);
    desktop_.announceGameEnd(result + " {" + text + "}");
}

void DesktopGame::pressClock() {
    if (!clock_) return;
    const long long time = now();
    if (freeMovesLeft_ > 0) {
        const Game* game = getReadableGame();
        if (game == nullptr) return;
        const int toMove = game->getCurrentColorToMove();
        clock_->countStandingMove(-toMove);
        if (--freeMovesLeft_ == 0 && !isGameOver()) clock_->start(toMove, time);
        return;
    }
    clock_->press(time);
    if (isGameOver()) clock_->stop(time);
}

void DesktopGame::restClocksBeforeFreeMoves() {
    const Game* game = getReadableGame();
    if (clockStartsAtOnce_ || !clock_ || game == nullptr) return;
    const int played = static_cast<int>(game->getHistoryMoves().size());
    if (played >= 2) return;
    clock_->stop(now());
    freeMovesLeft_ = 2 - played;
}

SearchRequest DesktopGame::createRequest() const {
    SearchRequest request;
    if (!clock_) return request;
    const TimeControl& control = clock_->getTimeControl();
    const long long time = now();
    SearchRequest::Clock& clock = request.clock;
    for (const int color : {COLOR_WHITE, COLOR_BLACK}) {
        const TimeControl::Period& period =
            control.getPeriods()[control.periodAfter(clock_->movesMade(color))];
        const long long remaining = clock_->remaining(color, time);
        (color == COLOR_WHITE ? clock.whiteMillis : clock.blackMillis) = remaining;
        (color == COLOR_WHITE ? clock.whiteIncrementMillis : clock.blackIncrementMillis) =
            period.incrementMillis;
    }
    const Game* game = getReadableGame();
    const int toMove = game != nullptr ? game->getCurrentColorToMove() : COLOR_WHITE;
    const TimeControl::Period& period =
        control.getPeriods()[control.periodAfter(clock_->movesMade(toMove))];
    clock.movesToGo = clock_->movesToGo(toMove);
    clock.periodMoves = period.moves;
    clock.periodMillis = period.millis;
    clock.overheadMillis = ENGINE_OVERHEAD_MILLIS;
    clock.keepTwentieth = true;
    return request;
}

void DesktopGame::continueGame() {
    GameController* game = getGameController();
    if (game == nullptr) return;
    if (declaredEnd_) return;
    if (!game->getCurrentGameState().gameOpen()) {
        desktop_.openInterface();
        announceGameEnd();
    } else if (isEngineToMove()) {
        computeNextMove();
    } else {
        desktop_.openInterface();
    }
}

void DesktopGame::computeNextMove(bool enterMove) {
    awaitingAnswer_ = true;
    desktop_.closeInterface();
    desktop_.engineIsComputing();
    try {
        session_.startComputation(createRequest(), enterMove);
    } catch (const std::exception& e) {
        // No engine runs: the board is handed back with the reason, never left waiting.
        awaitingAnswer_ = false;
        hintPending_ = false;
        log().log(LogLevel::SEVERE, "Unexpected error:", std::current_exception());
        returnLentSide();
        desktop_.engineFailed(e.what());
        desktop_.openInterface();
    }
}

void DesktopGame::enterMove(const MoveInput& moveInput) {
    if (awaitingAnswer_ || declaredEnd_) return;
    GameController* game = getGameController();
    if (game == nullptr) return;
    try {
        game->enterMove(moveInput);
    } catch (const KestrionException& e) {
        log().fine(std::string("Move rejected: ") + e.what());
        desktop_.enteredMoveRejected(moveInput);
        return;
    }
    humanMoved(*game);
}

void DesktopGame::humanMoved(GameController& game) {
    recordMove();
    const GameState state = game.getCurrentGameState();
    if (state.gameOpen() && isEngineToMove()) {
        desktop_.enteredMoveAcceptedEngineTurn();
        computeNextMove();
    } else if (state.gameOpen()) {
        desktop_.enteredMoveAcceptedHumanTurn();
        desktop_.openInterface();
    } else {
        desktop_.enteredMoveAcceptedEngineTurn();
        desktop_.openInterface();
        announceGameEnd();
    }
}

bool DesktopGame::takesMovesAtEarlierPositions() const {
    return !awaitingAnswer_ && !declaredEnd_ && !clock_ && getGameController() != nullptr;
}

std::optional<int> DesktopGame::enterMoveAt(int ply, const MoveInput& moveInput) {
    GameController* game = getGameController();
    if (!takesMovesAtEarlierPositions()) return ply;
    const PgnNode& from = getNodeAtPly(ply);
    if (&from == current_) {
        enterMove(moveInput);
        return std::nullopt;
    }
    Game line = tree_.gameTo(from);
    if (isEnginePlayer(getPlayer(line.getCurrentColorToMove()))) return ply;
    Game played = game->getGame();
    game->getGame() = std::move(line);
    try {
        game->enterMove(moveInput);
    } catch (const KestrionException& e) {
        log().fine(std::string("Move rejected: ") + e.what());
        game->getGame() = std::move(played);
        desktop_.enteredMoveRejected(moveInput);
        return ply;
    }
    // The line's own next move: the game stays on its line, one position further on.
    const PgnNode* next = current_;
    while (next->getParent() != &from) next = next->getParent();
    if (game->getLastMove().getSanDescription() == next->getSan()) {
        game->getGame() = std::move(played);
        return next == current_ ? std::nullopt : std::optional<int>(next->getPly());
    }
    humanMoved(*game);
    return std::nullopt;
}

bool DesktopGame::isPromotionMove(const MoveInput& moveInput) {
    if (awaitingAnswer_) return false;
    GameController* game = getGameController();
    if (game == nullptr) return false;
    try {
        return game->isPromotionMove(moveInput);
    } catch (const std::exception&) {
        log().log(LogLevel::SEVERE, "Unexpected error", std::current_exception());
        return false;
    }
}

void DesktopGame::takeMoveBack() {
    if (!session_.hasGame()) return;
    // The engine's interrupted answer goes first, then the move it was answering (when there
    // is one: an engine opening the game answered nothing).
    suspendEngine();
    PgnNode* before = current_;
    const int taken = session_.takeBackToHumanMove();
    followGame();
    // Moves taken back are undone, not kept as the line's continuation.
    if (before != current_) {
        PgnNode* first = before;
        while (first->getParent() != nullptr && first->getParent() != current_) {
            first = first->getParent();
        }
        if (first->getParent() == current_) tree_.deleteVariation(*first);
        followGame();
    }
    if (declaredEnd_) {
        // A game that ended off the board goes on untimed: its clocks have had their say.
        declaredEnd_ = false;
        clock_.reset();
    } else if (clock_ && taken > 0) {
        // The moves taken back no longer count toward their periods; the side to move's
        // clock runs again.
        const int toMove = session_.getReadableGame().getCurrentColorToMove();
        // The last move first: the earliest one taken back was the side to move's.
        for (int i = 0; i < taken; ++i) {
            clock_->takeBack((taken - 1 - i) % 2 == 0 ? toMove : -toMove, now());
        }
        restClocksBeforeFreeMoves();
    }
    desktop_.moveTakenBack();
    desktop_.openInterface();
}

void DesktopGame::moveNow() {
    if (awaitingAnswer_) session_.moveNow();
}

std::optional<int> DesktopGame::humanSide() const {
    const Game* game = getReadableGame();
    if (game == nullptr) return std::nullopt;
    const int toMove = game->getCurrentColorToMove();
    if (!isEnginePlayer(getPlayer(toMove))) return toMove;
    if (!isEnginePlayer(getPlayer(-toMove))) return -toMove;
    return std::nullopt;
}

void DesktopGame::resign() {
    const std::optional<int> side = humanSide();
    if (!side || isGameOver()) return;
    const bool white = *side == COLOR_WHITE;
    declareEnd(white ? "0-1" : "1-0", "normal",
               desktop_.translate(white ? "End.WhiteResigns" : "End.BlackResigns"));
}

bool DesktopGame::offerDraw() {
    const std::optional<int> side = humanSide();
    const Game* game = getReadableGame();
    if (!side || game == nullptr || isGameOver()) return false;
    if (isEnginePlayer(getPlayer(-*side))) {
        const std::optional<int> score = lastEngineScore_[-*side == COLOR_WHITE ? 0 : 1];
        const bool accepts =
            score && (*score <= -25 || (*score <= 10 && game->getFullMoveNumber() > 30));
        if (!accepts) {
            log().info("The engine declines the draw offer.");
            desktop_.showStatusNote(desktop_.translate("Status.DrawDeclined"));
            return false;
        }
    }
    declareEnd("1/2-1/2", "normal", desktop_.translate("End.DrawAgreed"));
    return true;
}

void DesktopGame::abortGame() {
    if (getReadableGame() == nullptr || isGameOver()) return;
    declareEnd("*", "abandoned", desktop_.translate("End.Aborted"));
}

void DesktopGame::hint() {
    if (awaitingAnswer_ || isGameOver() || isEngineToMove()) return;
    GameController* game = getGameController();
    if (game == nullptr) return;
    // An engine takes the human's side for one search whose answer is shown, not played.
    const Player& opponent = getPlayer(-game->getCurrentColorToMove());
    const bool lent = hintEngine_ ? lendEngine(*game, [&] { return hintEngine_(opponent); })
                                  : lendEngine(*game, defaultEngine_);
    if (!lent) return;
    hintPending_ = true;
    computeNextMove(false);
}

void DesktopGame::makeNextMove() {
    if (awaitingAnswer_) return moveNow();
    GameController* game = getGameController();
    if (game == nullptr) return;
    if (isGameOver()) return;
    if (!isEngineToMove() && !lendEngine(*game, defaultEngine_)) return;
    computeNextMove();
}

// The engine `create` makes plays the human side to move until returnLentSide; false, with
// the reason shown, when it cannot be made.
bool DesktopGame::lendEngine(GameController& game,
                             const std::function<std::unique_ptr<PlayerEngine>()>& create) {
    std::unique_ptr<PlayerEngine> engine;
    try {
        engine = create();
    } catch (const std::exception& e) {
        log().log(LogLevel::SEVERE, "Unexpected error:", std::current_exception());
        desktop_.engineFailed(e.what());
        return false;
    }
    lentColor_ = game.getCurrentColorToMove();
    lentPlayer_ = game.getCurrentPlayer().clone();
    if (lentColor_ == COLOR_WHITE) {
        game.setPlayerWhite(std::move(engine));
    } else {
        game.setPlayerBlack(std::move(engine));
    }
    return true;
}

// A copy of the player of `color`: the human whose side an engine plays for one move counts,
// not the engine lent to it.
std::unique_ptr<Player> DesktopGame::playerOf(int color) const {
    if (lentPlayer_ && lentColor_ == color) return lentPlayer_->clone();
    return getPlayer(color).clone();
}

void DesktopGame::returnLentSide() {
    GameController* game = getGameController();
    if (!lentPlayer_ || game == nullptr) return;
    if (lentColor_ == COLOR_WHITE) {
        game->setPlayerWhite(std::move(lentPlayer_));
    } else {
        game->setPlayerBlack(std::move(lentPlayer_));
    }
    lentPlayer_.reset();
}

bool DesktopGame::suspendEngine() {
    if (!awaitingAnswer_) return false;
    session_.stopComputation();
    awaitingAnswer_ = false;
    hintPending_ = false;
    desktop_.engineStopped();
    returnLentSide();
    desktop_.openInterface();
    return true;
}

void DesktopGame::resumeEngine(const GameController* suspended) {
    if (awaitingAnswer_) return;
    GameController* game = getGameController();
    if (game == nullptr || game != suspended) return;
    if (!isGameOver() && isEngineToMove()) computeNextMove();
}

std::string DesktopGame::getPGN() const {
    // The engine's thread never touches the tree: it follows the game only between
    // computations, so it is the game as it was when the running one started.
    try {
        return PgnGameWriter::write(tree_);
    } catch (const std::exception&) {
        log().log(LogLevel::SEVERE, "Unexpected error", std::current_exception());
        return "";
    }
}

// The text goes to a file beside the target that is then renamed over it, so a failed save
// never destroys the file that was there.
void DesktopGame::saveGame(const std::filesystem::path& file) {
    std::string pgn = getPGN();
    // A text file ends with its last line's break (tools that count or join lines expect it).
    if (pgn.empty() || pgn.back() != '\n') pgn += '\n';
    try {
        FileTools::replaceFile(file, pgn);
    } catch (const std::exception& e) {
        log().log(LogLevel::SEVERE, "Save failed!", std::current_exception());
        desktop_.showWarning("Save failed!\n" + file.string() + ": " + systemReason(e));
        return;
    }
    desktop_.showMessage("Game saved.");
}

void DesktopGame::loadGame(const std::filesystem::path& file) { loadGame(file, 0); }

void DesktopGame::loadGame(const std::filesystem::path& file, int gameIndex) {
    std::optional<PgnDatabase> database;
    try {
        database = PgnDatabase::open(file);
        if (gameIndex < 0)
            throw PGNException(file.string() + " has no game " + std::to_string(gameIndex + 1));
    } catch (const KestrionException& e) {
        // A missing file: the running game stays as it is.
        log().log(LogLevel::SEVERE, "Load failed!", std::current_exception());
        showLoadFailure(file, e.what());
        return;
    }
    loadGame(*database, static_cast<std::size_t>(gameIndex));
}

void DesktopGame::loadGame(PgnDatabase& database, std::size_t gameIndex) {
    const std::filesystem::path& file = database.getFile();
    PgnGame tree;
    try {
        const std::size_t count = database.getGameCount();
        if (count == 0) throw PGNException(file.string() + " holds no complete game");
        if (gameIndex >= count) {
            throw PGNException(file.string() + " has no game " + std::to_string(gameIndex + 1) +
                               " (it holds " + std::to_string(count) + ")");
        }
        tree = database.readGame(gameIndex);
        if (tree.getTags().empty() && tree.getRoot().getChildren().empty()) {
            throw PGNException(file.string() + " holds no complete game");
        }
    } catch (const KestrionException& e) {
        // A file without that game, or a game that cannot be played: the running game stays
        // as it is.
        log().log(LogLevel::SEVERE, "Load failed!", std::current_exception());
        showLoadFailure(file, e.what());
        return;
    }
    startTree(std::move(tree));
}

void DesktopGame::showLoadFailure(const std::filesystem::path& file, const std::string& reason) {
    desktop_.showWarning("Load failed!\n" + (reason.find(file.string()) == std::string::npos
                                                 ? file.string() + ": " + reason
                                                 : reason));
}

void DesktopGame::startTree(PgnGame tree) {
    std::unique_ptr<GameController> controller = PGN::toGameController(tree);
    // Moves without names (pasted movetext, a bare file) go on between the players at the
    // board rather than two strangers.
    if (session_.hasGame() && !namesPlayer(tree, "White") && !namesPlayer(tree, "Black")) {
        controller->setPlayerWhite(playerOf(COLOR_WHITE));
        controller->setPlayerBlack(playerOf(COLOR_BLACK));
    }
    install(std::move(controller), false, std::move(tree));
    desktop_.gameLoaded();
}

bool DesktopGame::startFromText(const std::string& text) {
    const std::string trimmed(TextTools::trim(text));
    if (trimmed.empty() || !session_.hasGame()) {
        desktop_.showWarning(desktop_.translate("Clipboard.Empty"));
        return false;
    }
    // A FEN is one line that begins with the eight ranks of its placement; anything else,
    // movetext without tags too, is read as PGN.
    const std::vector<std::string> words = TextTools::splitWords(trimmed);
    if (trimmed.find('\n') == std::string::npos &&
        std::count(words.front().begin(), words.front().end(), '/') == 7) {
        std::unique_ptr<GameController> fromFen;
        try {
            fromFen = std::make_unique<GameController>(playerOf(COLOR_WHITE), playerOf(COLOR_BLACK),
                                                       trimmed);
        } catch (const KestrionException& e) {
            log().log(LogLevel::INFO, "Pasted FEN refused", std::current_exception());
            desktop_.showWarning(desktop_.translate("Fen.Refused") + "\n" + trimmed + "\n" +
                                 e.what());
            return false;
        }
        fromFen->setEventName(desktop_.translate("Game.Event"));
        replaceGame(std::move(fromFen));
        return true;
    }
    PgnGame tree;
    try {
        PgnGameReader reader(trimmed);
        if (!reader.hasMoreGames()) throw PGNException("no game in \"" + trimmed + "\"");
        tree = reader.readGame();
    } catch (const KestrionException& e) {
        log().log(LogLevel::INFO, "Pasted PGN refused", std::current_exception());
        desktop_.showWarning(desktop_.translate("Clipboard.Refused") + "\n" + e.what());
        return false;
    }
    startTree(std::move(tree));
    return true;
}

void DesktopGame::announceGameEnd() {
    GameController* game = getGameController();
    if (game == nullptr) return;
    const std::optional<GameTools::GameEnding> ending =
        GameTools::getGameEnding(game->getCurrentGameState());
    if (!ending) return;
    log().info(ending->logText);
    desktop_.announceGameEnd(ending->resultText);
}

void DesktopGame::engineMoveEntered(const GameControllerResult& result, long computation) {
    post([this, result, computation] { handleAnswer(result, computation); });
}

void DesktopGame::engineIterationFinished(const GameControllerResult& result, long computation) {
    post([this, result, computation] {
        if (awaitingAnswer_ && session_.isCurrent(computation)) {
            desktop_.notifyComputeNextMoveDepthFinished(result);
        }
    });
}

void DesktopGame::engineFailed(const std::string& message, long computation) {
    post([this, message, computation] { handleFailure(message, computation); });
}

void DesktopGame::handleAnswer(const GameControllerResult& result, long computation) {
    if (!awaitingAnswer_ || !session_.isCurrent(computation)) return;
    GameController& game = session_.getGameController();
    // The engine's thread has entered the move and is on its way out.
    game.waitForEngine();
    awaitingAnswer_ = false;
    returnLentSide();
    if (hintPending_) {
        hintPending_ = false;
        desktop_.openInterface();
        desktop_.showHint(result);
        return;
    }
    // The side that moved is the one not to move now.
    lastEngineScore_[game.getCurrentColorToMove() == COLOR_WHITE ? 1 : 0] =
        result.getSelectedMove().getScore();
    recordMove();
    desktop_.notifyComputeNextMoveFinished(result);
    const GameState state = game.getCurrentGameState();
    if (state.gameOpen() && isEngineToMove()) {
        computeNextMove();
    } else {
        desktop_.openInterface();
        if (!state.gameOpen()) announceGameEnd();
    }
}

void DesktopGame::handleFailure(const std::string& message, long computation) {
    if (!awaitingAnswer_ || !session_.isCurrent(computation)) return;
    session_.getGameController().waitForEngine();
    awaitingAnswer_ = false;
    hintPending_ = false;
    log().severe("The engine gave no move: " + message);
    // A hint that failed costs the game nothing; a side's engine that failed must be
    // replaced before the game can go on.
    const bool lent = lentPlayer_ != nullptr;
    returnLentSide();
    desktop_.engineFailed(message);
    desktop_.openInterface();
    if (!lent) post([this, message] { desktop_.offerAnotherEngine(message); });
}

}  // namespace kestrion
