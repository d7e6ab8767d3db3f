#include "engines/pro/ProEngine.h"

#include <algorithm>
#include <thread>

#include "engines/EngineException.h"
#include "engines/EngineTimer.h"
#include "engines/kestrion/OpeningBook.h"
#include "engines/kestrion/OpeningBookMove.h"
#include "engines/pro/ProHash.h"
#include "engines/pro/ProTranspositionTable.h"
#include "game/game/Game.h"
#include "lib/TextTools.h"
#include "lib/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& logger() {
    static const Logger& logger = Logger::getLogger("tarnwell.kestrion.engines.pro.ProEngine");
    return logger;
}

// Deeper than any search gets in the time of a game; the per-ply buffers hold the rest.
constexpr int MAX_ITERATION_DEPTH = 64;
// Shares of the time of a move: an iteration usually costs a few times its predecessor, so one
// started after the soft limit would rarely finish before the hard one.
constexpr double SOFT_SHARE_FIXED_TIME = 0.6;
constexpr double SOFT_SHARE_BUDGET = 0.5;

}  // namespace

ProEngine::ProEngine() = default;
ProEngine::~ProEngine() = default;

// Only the engine's own thread touches the table during a search; between searches only the
// owner's thread does (newGame, the next start).
ProTranspositionTable& ProEngine::prepareTable(std::size_t megabytes) {
    if (!table_ || table_->getMegabytes() != megabytes) {
        table_.reset();
        table_ = std::make_unique<ProTranspositionTable>(megabytes);
    }
    return *table_;
}

void ProEngine::clearForNewGame() {
    if (table_) table_->clear();
}

std::size_t ProEngine::getTableMegabytes() const { return table_ ? table_->getMegabytes() : 0; }

std::optional<ProEngine::TimeLimits> ProEngine::getTimeLimits(const EngineSettings& settings) {
    const int mode = settings.getGameMode();
    if (mode != EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVE &&
        mode != EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVES) {
        return std::nullopt;
    }
    // The engine's timer stops the search at the same time; the hard limit comes just before,
    // so that the search ends by its own clock and not in a race with the timer.
    const double millis = std::max(0.0, settings.getTimerSeconds() * 1000.0);
    const double hard = std::max(0.0, millis - SAFETY_MARGIN_MS);
    const double share = mode == EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVE
                             ? SOFT_SHARE_FIXED_TIME
                             : SOFT_SHARE_BUDGET;
    return TimeLimits{hard * share, hard};
}

double ProEngine::elapsedMillis() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
        .count();
}

// The game's positions before this one, replayed from its move line, for the repetition
// rule. A game set up from another position has a move line that does not lead here; it then
// counts from this position on, like a game without history.
void ProEngine::collectGameKeys(const Board& board, int colorToMove, const std::string& playedPGN,
                                ProSearchShared& shared) const {
    if (playedPGN.empty()) return;
    try {
        Game game(Board(), COLOR_WHITE);
        for (std::string token : TextTools::splitWords(playedPGN)) {
            const size_t period = token.rfind('.');
            if (period != std::string::npos) token.erase(0, period + 1);
            if (!token.empty()) game.enterMove(token);
        }
        if (game.getCurrentColorToMove() != colorToMove ||
            game.getCurrentBoard().getFENPosition() != board.getFENPosition()) {
            return;
        }
        const std::vector<Board>& boards = game.getHistoryBoards();
        const int clock = game.getHalfMoveClock();
        const int count = static_cast<int>(boards.size()) - 1;  // the last is the root
        int colour = COLOR_WHITE;
        KestrionBoardArray array{};
        for (int i = 0; i < count; ++i) {
            if (i >= count - clock) {
                KestrionBoard::fillBoardArray(boards[i], array);
                shared.gameKeys.push_back(ProHash::computeKey(array, getOwnerOfColor(colour)));
            }
            colour = -colour;
        }
        shared.rootHalfMoveClock = clock;
    } catch (const std::exception& e) {
        logger().fine(std::string("Game history not read: ") + e.what());
        shared.gameKeys.clear();
        shared.rootHalfMoveClock = 0;
    }
}

EngineResult ProEngine::computeNextMove(const Board& board, int colorToMove,
                                        const std::string& playedPGN) {
    started_ = std::chrono::steady_clock::now();
    KestrionBoardArray root{};
    KestrionBoard::fillBoardArray(board, root);
    const int colour = getOwnerOfColor(colorToMove);
    rootMoves_ = KestrionBoard::generateLegalMovesList(root, colour);
    if (rootMoves_.empty()) throw EngineException("The position has no legal move");

    // The book as the other engine uses it, unless the settings switch it off.
    const bool bookAllowed =
        !getEngineSettings() || getEngineSettings()->getBoolean(EngineSettings::OPENING_BOOK);
    OpeningBook* book = openingBook_ ? *openingBook_ : &OpeningBook::getInstance();
    if (book != nullptr && bookAllowed) {
        if (std::optional<EngineResult> result = findOpeningBookMove(
                *book, board, colorToMove, playedPGN, rootMoves_,
                [this] { return elapsedMillis(); }, logger())) {
            return *result;
        }
    }

    const std::shared_ptr<const EngineSettings> settings =
        getEngineSettings() ? getEngineSettings() : std::make_shared<const EngineSettings>();
    ProTranspositionTable& table = prepareTable(
        static_cast<std::size_t>(std::max(1, settings->getInt(EngineSettings::HASH_SIZE_MB))));
    table.newSearch();
    ProSearchShared shared;
    shared.table = &table;
    shared.isRunning = [this] { return isRunning(); };
    const std::optional<TimeLimits> limits = getTimeLimits(*settings);
    if (limits) {
        shared.timed = true;
        shared.hardDeadline = started_ + std::chrono::microseconds(
                                             static_cast<std::int64_t>(limits->hardMillis * 1000));
    }
    collectGameKeys(board, colorToMove, playedPGN, shared);
    const int maxDepth =
        settings->getGameMode() == EngineSettings::GAME_MODE_FIXED_DEPTH
            ? std::clamp(settings->getInt(EngineSettings::FIXED_DEPTH), 1, MAX_ITERATION_DEPTH)
            : MAX_ITERATION_DEPTH;
    const int threads =
        std::clamp(settings->getInt(EngineSettings::SEARCH_THREADS), 1, MAX_THREADS);
    return searchOnThreads(root, colour, shared, maxDepth, threads, limits);
}

EngineResult ProEngine::searchOnThreads(const KestrionBoardArray& root, int colour,
                                        ProSearchShared& shared, int maxDepth, int threads,
                                        const std::optional<TimeLimits>& limits) {
    // The first iteration always completes, so that the move played is a searched one however
    // short the time: stop requests made before its end take effect after it.
    ProSearch main(shared, root, colour, rootMoves_, 0);
    holdStopRequests();
    main.searchIteration(1);
    releaseStopRequests();
    std::vector<std::unique_ptr<ProSearch>> helpers;
    std::vector<const ProSearch*> all{&main};
    notifyComputeNextMoveDepthFinished(createResult(all));
    if (continueAfter(main, 1, maxDepth, limits)) {
        for (int i = 1; i < threads; ++i) {
            helpers.push_back(std::make_unique<ProSearch>(shared, root, colour, rootMoves_, i));
            helpers.back()->setStoppable(true);
            all.push_back(helpers.back().get());
        }
        std::vector<std::thread> workers;
        for (auto& helper : helpers) {
            workers.emplace_back([&helper, maxDepth] { helper->run(1, maxDepth, {}, {}); });
        }
        main.setStoppable(true);
        main.run(
            2, maxDepth,
            [this, &all](const ProSearch&, int) {
                notifyComputeNextMoveDepthFinished(createResult(all));
            },
            [this, maxDepth, &limits](const ProSearch& search, int depth) {
                return continueAfter(search, depth, maxDepth, limits);
            });
        shared.stop.store(true);
        for (std::thread& worker : workers) worker.join();
    }
    return createResult(all);
}

// Whether the first thread starts another iteration after completing `depth`.
bool ProEngine::continueAfter(const ProSearch& search, int depth, int maxDepth,
                              const std::optional<TimeLimits>& limits) const {
    if (depth >= maxDepth || !isRunning()) return false;
    const int best = search.getRootMoves().front().score;
    // A mate no farther than the depth searched in full is not going to get any nearer.
    if (isMateScore(best) && matePlies(best) <= depth) {
        return false;
    }
    if (!limits) return true;
    // With one move there is nothing to choose, however deep the search would go.
    if (search.getRootMoves().size() == 1) return false;
    return elapsedMillis() < limits->softMillis;
}

// The first thread's root moves as its last completed iteration left them; the statistics of
// all threads.
EngineResult ProEngine::createResult(const std::vector<const ProSearch*>& searches) const {
    const ProSearch& main = *searches.front();
    std::int64_t nodes = 0;
    std::int64_t cutOffs = 0;
    std::int64_t evaluations = 0;
    for (const ProSearch* search : searches) {
        nodes += search->getNodes();
        cutOffs += search->getCutOffs();
        evaluations += search->getEvaluations();
    }
    std::vector<MoveInput> calculated;
    for (const ProRootMove& root : main.getRootMoves()) {
        KestrionMove move = root.move;
        move.score = root.score;
        move.scoreDepth = root.depth;
        calculated.push_back(move.convertToScoredMoveInput());
    }
    MoveInput selected = calculated.front();
    return EngineResult(std::move(selected), std::move(calculated), elapsedMillis(), "", nodes,
                        cutOffs, evaluations, main.getCompletedDepth());
}

}  // namespace kestrion
