#include "clients/uci/protocol/UCIGo.h"

#include <algorithm>
#include <climits>

#include "clients/uci/protocol/UCIInputException.h"
#include "game/board/Board.h"
#include "lib/TextTools.h"

namespace kestrion {

namespace {

// The longest reserve a clock gives up besides the overhead, however long it is.
constexpr long long MAX_CLOCK_RESERVE_MILLIS = 1000;

long long readNumber(const std::vector<std::string>& words, std::size_t& at) {
    const std::string& name = words[at];
    if (++at >= words.size()) throw UCIInputException("go " + name + " needs a number");
    const std::string& text = words[at];
    long long value = 0;
    std::size_t used = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty() || value < 0) {
        throw UCIInputException("go " + name + " \"" + text + "\" is not a number of 0 or more");
    }
    return value;
}

int readInt(const std::vector<std::string>& words, std::size_t& at) {
    return static_cast<int>(std::min<long long>(readNumber(words, at), INT_MAX));
}

bool isParameter(const std::string& word) {
    static const char* const WORDS[] = {"wtime",    "btime",  "winc",       "binc",  "movestogo",
                                        "movetime", "depth",  "perft",      "nodes", "mate",
                                        "infinite", "ponder", "searchmoves"};
    return std::any_of(std::begin(WORDS), std::end(WORDS),
                       [&](const char* known) { return word == known; });
}

void setBudget(EngineSettings& settings, long long millisPerMove, int moves) {
    settings.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVES);
    settings.setTimeBudgetMillis(millisPerMove * moves);
    settings.setInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT, moves);
    // The engine's own reserve comes off each move's share; a share smaller than the reserve
    // keeps none, so that the timer is never negative.
    settings.setDouble(EngineSettings::TIME_HOLE,
                       std::min(settings.getDouble(EngineSettings::TIME_HOLE),
                                static_cast<double>(millisPerMove) / 1000.0));
}

void setDepth(EngineSettings& settings, int depth) {
    settings.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
    settings.setInt(EngineSettings::FIXED_DEPTH, std::clamp(depth, 1, UCIGo::MAX_DEPTH));
}

}  // namespace

UCIGo UCIGo::parse(const std::string& line) {
    const std::vector<std::string> words = TextTools::splitWords(line);
    UCIGo go;
    for (std::size_t at = 1; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (word == "wtime")
            go.wtime = readNumber(words, at);
        else if (word == "btime")
            go.btime = readNumber(words, at);
        else if (word == "winc")
            go.winc = readNumber(words, at);
        else if (word == "binc")
            go.binc = readNumber(words, at);
        else if (word == "movetime")
            go.movetime = readNumber(words, at);
        else if (word == "movestogo")
            go.movestogo = readInt(words, at);
        else if (word == "depth")
            go.depth = readInt(words, at);
        else if (word == "perft")
            go.perft = readInt(words, at);
        else if (word == "infinite")
            go.infinite = true;
        else if (word == "ponder")
            go.ponder = true;
        else if (word == "nodes" || word == "mate") {
            go.unsupported.push_back(word + " " + std::to_string(readNumber(words, at)));
        } else if (word == "searchmoves") {
            std::string moves = word;
            while (at + 1 < words.size() && !isParameter(words[at + 1])) moves += " " + words[++at];
            go.unsupported.push_back(moves);
        } else {
            throw UCIInputException("unknown go parameter \"" + word + "\"");
        }
    }
    return go;
}

bool UCIGo::hasLimit() const { return infinite || movetime || depth || wtime || btime; }

UCISearchPlan UCISearchPlan::create(const UCIGo& go, const EngineSettings& base, int colorToMove,
                                    int overheadMillis) {
    UCISearchPlan plan{base, go.infinite || go.ponder, ""};
    const std::optional<long long> clock = colorToMove == COLOR_WHITE ? go.wtime : go.btime;
    const long long increment = (colorToMove == COLOR_WHITE ? go.winc : go.binc).value_or(0);
    if (go.infinite) {
        // Until stop: deeper than any search gets in the time a board program waits.
        setDepth(plan.settings, UCIGo::MAX_DEPTH);
        plan.description = "until stop";
    } else if (go.movetime) {
        const long long millis = std::max(*go.movetime - overheadMillis, 0LL);
        setBudget(plan.settings, millis, 1);
        plan.description = std::to_string(millis) + " ms for this move";
    } else if (clock) {
        const int moves = go.movestogo.value_or(0) > 0 ? *go.movestogo : UCIGo::CLOCK_HORIZON_MOVES;
        const long long reserve = overheadMillis + std::min(*clock / 20, MAX_CLOCK_RESERVE_MILLIS);
        const long long usable = std::max(*clock - reserve, 0LL);
        // Most of the increment is spent on the move it comes with; never more than the
        // clock holds.
        const long long share = std::min(usable / moves + increment * 3 / 4, usable);
        setBudget(plan.settings, share, moves);
        plan.description =
            std::to_string(share) + " ms a move for " + std::to_string(moves) + " moves";
    } else if (go.depth) {
        setDepth(plan.settings, *go.depth);
        plan.description =
            "depth " + std::to_string(plan.settings.getInt(EngineSettings::FIXED_DEPTH));
    } else {
        plan.description = "the options' search mode";
    }
    return plan;
}

}  // namespace kestrion
