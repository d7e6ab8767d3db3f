#include "ScriptedEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "control/player/PlayerEngine.h"
#include "engines/EngineException.h"
#include "engines/EngineTimer.h"
#include "model/board/Board.h"
#include "model/chess/Chess.h"

namespace kestrion::test {

using namespace std::chrono_literals;

void EngineScript::reset() {
    std::lock_guard<std::mutex> guard(mutex);
    moves.clear();
    hold = false;
    score = 0;
    line.clear();
    lineCount = 1;
    progress.reset();
    starts.clear();
}

void EngineScript::setHold(bool value) {
    std::lock_guard<std::mutex> guard(mutex);
    hold = value;
}

void EngineScript::waitForStarts(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 60s, [&] { return starts.size() >= count; }));
}

std::vector<EngineScript::Start> EngineScript::getStarts() {
    std::lock_guard<std::mutex> guard(mutex);
    return starts;
}

EngineScript& script() {
    static EngineScript instance;
    return instance;
}

void registerScriptedEngine() {
    PlayerTools::registerEngineClass(SCRIPTED_ENGINE,
                                     [] { return std::make_shared<ScriptedEngine>(); });
}

namespace {

bool holding() {
    std::lock_guard<std::mutex> guard(script().mutex);
    return script().hold;
}

// The legal move of that coordinate text; `fallback` when there is none.
MoveInput findMove(const std::vector<MoveInput>& legal, const std::string& text,
                   const MoveInput& fallback) {
    for (const MoveInput& move : legal) {
        if (move.getFrom() + move.getTo() == text) return move;
    }
    return fallback;
}

// The chosen move's score tree: the move itself, then the script's line.
MoveInput::ScoreTree lineOf(const MoveInput& chosen, const std::vector<std::string>& texts) {
    MoveInput::ScoreTree tree = {std::make_shared<MoveInput>(chosen)};
    for (const std::string& text : texts) {
        tree.push_back(std::make_shared<MoveInput>(text.substr(0, 2), text.substr(2, 2)));
    }
    return tree;
}

// The start of a search of `request` with `budget`, in the settings' terms.
EngineScript::Start startOf(const SearchRequest& request, const TimeBudget& budget,
                            std::optional<double> timer, const Board& board) {
    const EngineSettings& s = *request.getSettings();
    using Kind = TimeBudget::Kind;
    const bool share = budget.kind == Kind::SHARE;
    const int mode = budget.kind == Kind::FIXED_MOVE_TIME
                         ? EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVE
                     : share        ? EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVES
                     : budget.depth ? EngineSettings::GAME_MODE_FIXED_DEPTH
                                    : s.getGameMode();
    EngineScript::Limits limits;
    static_cast<SearchLimits&>(limits) = request.limits;
    limits.maximumMillis = budget.maximumMillis;
    return {mode,
            budget.depth.value_or(s.getInt(EngineSettings::FIXED_DEPTH)),
            s.getInt(EngineSettings::FIXED_TIME_PER_MOVE),
            share ? static_cast<int>(budget.millis / 1000)
                  : s.getInt(EngineSettings::FIXED_TIME_PER_MOVES_SECONDS),
            share ? budget.moves : s.getInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT),
            timer,
            limits,
            request.clock,
            s.getInt(EngineSettings::MULTI_PV),
            s.getBoolean(EngineSettings::LIMIT_STRENGTH),
            s.getInt(EngineSettings::STRENGTH_ELO),
            s.getInt(EngineSettings::HASH_SIZE_MB),
            s.getInt(EngineSettings::SEARCH_THREADS),
            board.getFENPosition()};
}

}  // namespace

EngineResult ScriptedEngine::computeNextMove(const SearchRequest& request, const Game& game) {
    const Board& board = game.getCurrentBoard();
    std::vector<MoveInput> legal =
        Chess::generateLegalMovesList(board, game.getCurrentColorToMove());
    for (MoveInput& m : legal) m.setScore(0);
    MoveInput chosen = legal.front();
    bool fail = false;
    int score = 0;
    std::vector<std::string> line;
    int lineCount = 1;
    std::optional<EngineProgress> progress;
    const SearchLimits& limits = request.limits;
    {
        std::lock_guard<std::mutex> guard(script().mutex);
        script().starts.push_back(startOf(request, getTimeBudget(), getTimerSeconds(), board));
        if (!script().moves.empty()) {
            const std::string text = script().moves.front();
            script().moves.pop_front();
            fail = text == "fail";
            chosen = findMove(legal, text, chosen);
        }
        score = script().score;
        line = script().line;
        lineCount = script().lineCount;
        progress = script().progress;
    }
    script().changed.notify_all();
    if (progress) notifySearchProgress(*progress);
    while (isRunning() && (holding() || isPondering() || limits.infinite)) {
        std::this_thread::sleep_for(1ms);
    }
    if (fail) throw EngineException("Scripted failure");
    chosen.setScore(score);
    chosen.setScoreDepth(static_cast<int>(line.size()) + 1);
    chosen.setScoreTree(lineOf(chosen, line));
    // The chosen move first, then the other moves, each a line of its own move.
    std::vector<MoveInput> calculated = {chosen};
    for (const MoveInput& m : legal) {
        if (m.getFrom() != chosen.getFrom() || m.getTo() != chosen.getTo() ||
            m.getPromotion() != chosen.getPromotion()) {
            calculated.push_back(m);
        }
    }
    for (std::size_t i = 1; i < calculated.size(); ++i) {
        calculated[i].setScore(score - static_cast<int>(i));
        calculated[i].setScoreDepth(1);
        calculated[i].setScoreTree(lineOf(calculated[i], {}));
    }
    EngineResult iteration(chosen, calculated, 1234, "", 5678, 0, 1, 3);
    iteration.setLineCount(lineCount);
    notifyComputeNextMoveDepthFinished(iteration);
    EngineResult result(chosen, calculated, 1, "", 1, 0, 1, 1);
    result.setLineCount(lineCount);
    return result;
}

}  // namespace kestrion::test
