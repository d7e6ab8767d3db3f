// The XBoard handler's thinking beyond the moves it is asked for: analysis and pondering, which
// both run as computations of the session that the handler starts, stops and restarts as the
// position changes (see the class comment).
#include <algorithm>

#include "clients/xboard/xbif/XBoardInterface.h"
#include "clients/xboard/xbif/XBoardMove.h"
#include "framework/TextTools.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() { return XBoardInterface::getLog(); }

}  // namespace

void XBoardInterface::analyze(const std::string& line) {
    if (!requireGame(line)) return;
    session_.stopComputation();
    analyzing_ = true;
    startAnalysis();
}

void XBoardInterface::exitAnalysis(const std::string&) {
    if (!analyzing_) return;
    analyzing_ = false;
    session_.stopComputation();
}

// While analysing: the engine searches the game's position until the next change; its answer
// never enters the game. Nothing to search in an ended game.
void XBoardInterface::startAnalysis() {
    if (!analyzing_ || !session_.hasGame()) return;
    session_.stopComputation();
    if (!game().getCurrentGameState().gameOpen()) return;
    {
        std::lock_guard<std::mutex> guard(statusLock_);
        status_ = AnalysisStatus{};
        status_.movesTotal = static_cast<int>(game().getCurrentLegalMoves().size());
    }
    analysisSearch_ = true;
    SearchLimits limits;
    limits.infinite = true;
    session_.startComputation(createRequest(std::move(limits), false), false);
}

// ".": where the analysis stands, as "stat01: TIME NODES DEPTH MOVESLEFT MOVESTOTAL [MOVE]".
void XBoardInterface::analysisStatus(const std::string&) {
    if (!analyzing_) return;
    std::lock_guard<std::mutex> guard(statusLock_);
    const AnalysisStatus& s = status_;
    std::string text = "stat01: " + std::to_string(s.centiseconds) + " " + std::to_string(s.nodes) +
                       " " + std::to_string(s.depth) + " " +
                       std::to_string(std::max(s.movesTotal - s.moveNumber, 0)) + " " +
                       std::to_string(s.movesTotal);
    if (!s.moveName.empty()) text += " " + s.moveName;
    send(text);
}

void XBoardInterface::engineSearchProgress(const EngineProgress& progress, long) {
    std::lock_guard<std::mutex> guard(statusLock_);
    status_.centiseconds = static_cast<long long>(progress.millis / 10.0);
    status_.nodes = progress.nodes;
    status_.depth = progress.depth;
    if (progress.currentMove && progress.currentMoveNumber > 0) {
        status_.moveNumber = progress.currentMoveNumber;
        const MoveInput& move = *progress.currentMove;
        status_.moveName = TextTools::toLower(move.getFrom() + move.getTo());
    }
}

// A search that pondered ended before the opponent moved: its answer waits for the opponent's
// move (or goes with the guess). True when it was held.
bool XBoardInterface::holdPonderAnswer(HeldMove answer) {
    std::lock_guard<std::mutex> guard(ponderLock_);
    if (ponderPhase_ == PonderPhase::NONE) return false;
    if (ponderPhase_ == PonderPhase::HIT) {
        ponderPhase_ = PonderPhase::NONE;
        return false;
    }
    heldAnswer_ = std::move(answer);
    return true;
}

// On the engine's thread: the reply the engine expects (its line's second move, which the
// game model found legal) is pondered on once the loop is free, if the board program wants
// pondering.
void XBoardInterface::offerPonder(const GameControllerResult& result, const GameState& state,
                                  long computation) {
    if (!hard_.load() || !state.gameOpen()) return;
    const std::vector<Move> line = result.getLine(0);
    if (line.size() < 2) return;
    const MoveInput reply(line[1].getFrom(), line[1].getTo(), line[1].getPromotion());
    postTask([this, reply, computation] { startPonder(reply, computation); });
}

// The expected reply goes into the game as a guess and the engine searches the position
// after it, pondering, as an ordinary computation of the session: a hit turns it into the
// timed search of the engine's next move, anything else takes the guess back.
void XBoardInterface::startPonder(const MoveInput& reply, long computation) {
    if (!hard_.load() || analyzing_ || forceMode_ || editor_ || !session_.hasGame() ||
        session_.isComputing() || !session_.isCurrent(computation)) {
        return;
    }
    game().enterMove(reply);
    if (!game().getCurrentGameState().gameOpen()) {
        session_.takeBack(1);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(ponderLock_);
        ponderPhase_ = PonderPhase::PONDERING;
        heldAnswer_.reset();
    }
    ponderReply_ = reply;
    analysisSearch_ = false;
    SearchLimits limits;
    limits.ponder = true;
    try {
        session_.startComputation(createRequest(std::move(limits), true));
    } catch (...) {
        cancelPonder();
        throw;
    }
    log().fine("Pondering on " + reply.getFrom() + reply.getTo());
}

bool XBoardInterface::isPondering() {
    std::lock_guard<std::mutex> guard(ponderLock_);
    return ponderPhase_ == PonderPhase::PONDERING;
}

// The opponent played the move pondered on: the search goes on with its clock from now, and
// an answer it already has goes out at once.
void XBoardInterface::ponderHit() {
    log().fine("Ponder hit");
    engine_.ponderHit();
    std::optional<HeldMove> held;
    {
        std::lock_guard<std::mutex> guard(ponderLock_);
        held = std::move(heldAnswer_);
        heldAnswer_.reset();
        ponderPhase_ = held ? PonderPhase::NONE : PonderPhase::HIT;
    }
    if (!held) return;
    if (held->failed) return startComputation();
    sendMove(held->text, held->state);
}

// Anything but the move pondered on: the pondering search is dropped, and the guess (with the
// answer to it, when the search had already entered one) leaves the game.
void XBoardInterface::cancelPonder() {
    {
        std::lock_guard<std::mutex> guard(ponderLock_);
        if (ponderPhase_ != PonderPhase::PONDERING) return;
        ponderPhase_ = PonderPhase::CANCELLING;
    }
    session_.stopComputation();
    bool answered = false;
    {
        std::lock_guard<std::mutex> guard(ponderLock_);
        answered = heldAnswer_ && !heldAnswer_->failed;
        heldAnswer_.reset();
        ponderPhase_ = PonderPhase::NONE;
    }
    session_.takeBack(answered ? 2 : 1);
    log().fine("Pondering stopped");
}

void XBoardInterface::hard(const std::string&) { hard_ = true; }

void XBoardInterface::easy(const std::string&) {
    hard_ = false;
    cancelPonder();
}

// While the engine ponders, every command but the harmless ones (and a move, which
// receiveMove compares with the guess) ends the pondering before it is handled.
void XBoardInterface::beforeLine(const std::string& line) {
    if (!isPondering()) return;
    static constexpr std::string_view HARMLESS[] = {"time",   "otim", "ping", "post",
                                                    "nopost", "hard", "#",    "computer"};
    for (std::string_view word : HARMLESS) {
        if (line.starts_with(word)) return;
    }
    for (const Command& command : getCommands()) {
        if (line.starts_with(command.word)) return cancelPonder();
    }
}

}  // namespace kestrion
