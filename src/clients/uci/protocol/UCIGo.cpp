#include "clients/uci/protocol/UCIGo.h"

#include <algorithm>
#include <climits>

#include "engines/TimeBudget.h"
#include "framework/TextTools.h"
#include "model/board/Board.h"

namespace kestrion {

namespace {

// The number after the parameter at `at` (which moves on to it); no value, with the reason
// in `ignored`, when there is none or it does not read.
std::optional<long long> readNumber(const std::vector<std::string>& words, std::size_t& at,
                                    std::vector<std::string>& ignored) {
    const std::string& name = words[at];
    if (at + 1 >= words.size()) {
        ignored.push_back(name + " without a number");
        return std::nullopt;
    }
    const std::string& text = words[++at];
    long long value = 0;
    std::size_t used = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) {
        ignored.push_back(name + " \"" + text + "\" is not a number");
        return std::nullopt;
    }
    return value;
}

std::optional<long long> readTime(const std::vector<std::string>& words, std::size_t& at,
                                  std::vector<std::string>& ignored) {
    const std::optional<long long> value = readNumber(words, at, ignored);
    if (!value) return std::nullopt;
    return std::max(*value, 0LL);
}

// A count that must be 0 or more (depth, moves to go, perft depth).
std::optional<int> readCount(const std::vector<std::string>& words, std::size_t& at,
                             std::vector<std::string>& ignored) {
    const std::string& name = words[at];
    const std::optional<long long> value = readNumber(words, at, ignored);
    if (!value) return std::nullopt;
    if (*value < 0) {
        ignored.push_back(name + " " + std::to_string(*value) + " is below 0");
        return std::nullopt;
    }
    return static_cast<int>(std::min<long long>(*value, INT_MAX));
}

bool isParameter(const std::string& word) {
    static const char* const WORDS[] = {"wtime",    "btime",  "winc",       "binc",  "movestogo",
                                        "movetime", "depth",  "perft",      "nodes", "mate",
                                        "infinite", "ponder", "searchmoves"};
    return std::any_of(std::begin(WORDS), std::end(WORDS),
                       [&](const char* known) { return word == known; });
}

void setDepth(EngineSettings& settings, int depth) {
    settings.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
    settings.setInt(EngineSettings::FIXED_DEPTH, std::clamp(depth, 1, UCIGo::MAX_DEPTH));
}

}  // namespace

UCIGo UCIGo::parse(const std::string& line) {
    const std::vector<std::string> words = TextTools::splitWords(line);
    UCIGo go;
    std::vector<std::string>& ignored = go.ignored;
    for (std::size_t at = 1; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (word == "wtime") {
            go.wtime = readTime(words, at, ignored);
        } else if (word == "btime") {
            go.btime = readTime(words, at, ignored);
        } else if (word == "winc") {
            go.winc = readTime(words, at, ignored);
        } else if (word == "binc") {
            go.binc = readTime(words, at, ignored);
        } else if (word == "movetime") {
            go.movetime = readTime(words, at, ignored);
        } else if (word == "movestogo") {
            go.movestogo = readCount(words, at, ignored);
        } else if (word == "depth") {
            go.depth = readCount(words, at, ignored);
        } else if (word == "perft") {
            go.perft = readCount(words, at, ignored);
        } else if (word == "infinite") {
            go.infinite = true;
        } else if (word == "ponder") {
            go.ponder = true;
        } else if (word == "nodes") {
            go.nodes = readCount(words, at, ignored);
        } else if (word == "mate") {
            go.mate = readCount(words, at, ignored);
            if (go.mate == 0) {
                ignored.push_back("mate 0 asks for no mate");
                go.mate.reset();
            }
        } else if (word == "searchmoves") {
            while (at + 1 < words.size() && !isParameter(words[at + 1])) {
                go.searchmoves.push_back(words[++at]);
            }
            if (go.searchmoves.empty()) ignored.push_back("searchmoves without a move");
        } else {
            ignored.push_back("unknown word \"" + word + "\"");
        }
    }
    return go;
}

UCISearchPlan UCISearchPlan::create(const UCIGo& go, const EngineSettings& base, int colorToMove,
                                    int overheadMillis) {
    UCISearchPlan plan{base, {}, {}, go.infinite || go.ponder, ""};
    SearchLimits& limits = plan.limits;
    limits.nodes = go.nodes;
    limits.mateMoves = go.mate;
    limits.searchMoves = go.searchmoves;
    limits.infinite = go.infinite;
    limits.ponder = go.ponder;
    if (!go.searchmoves.empty()) plan.settings.setBoolean(EngineSettings::OPENING_BOOK, false);
    SearchRequest::Clock clock{.whiteMillis = go.wtime,
                               .blackMillis = go.btime,
                               .whiteIncrementMillis = go.winc.value_or(0),
                               .blackIncrementMillis = go.binc.value_or(0),
                               .movesToGo = go.movestogo.value_or(0),
                               .moveTimeMillis = go.movetime,
                               .overheadMillis = overheadMillis,
                               .keepTwentieth = true};
    if (go.infinite) {
        // Until stop: deeper than any search gets in the time a board program waits.
        setDepth(plan.settings, UCIGo::MAX_DEPTH);
        plan.description = "until stop";
    } else if (clock.isTimed(colorToMove)) {
        plan.clock = clock;
        const TimeBudget budget = TimeBudget::fromClock(
            clock, colorToMove, plan.settings.getDouble(EngineSettings::TIME_HOLE));
        plan.description = go.movetime ? std::to_string(budget.millisPerMove) + " ms for this move"
                                       : std::to_string(budget.millisPerMove) + " ms a move for " +
                                             std::to_string(budget.moves) + " moves";
    } else if (go.depth || go.mate) {
        // A mate in n moves is n moves of the winner and n - 1 replies deep.
        setDepth(
            plan.settings,
            go.depth ? *go.depth : static_cast<int>(std::min(2LL * *go.mate - 1, 1LL * INT_MAX)));
        plan.description =
            "depth " + std::to_string(plan.settings.getInt(EngineSettings::FIXED_DEPTH));
    } else {
        plan.description = "the options' search mode";
    }
    if (go.ponder) plan.description += ", pondering";
    if (go.nodes) plan.description += ", " + std::to_string(*go.nodes) + " nodes";
    if (go.mate) plan.description += ", mate in " + std::to_string(*go.mate);
    if (!go.searchmoves.empty()) {
        plan.description += ", searchmoves";
        for (const std::string& move : go.searchmoves) plan.description += " " + move;
    }
    return plan;
}

}  // namespace kestrion
