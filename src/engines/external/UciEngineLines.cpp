#include "engines/external/UciEngineLines.h"

#include <algorithm>
#include <array>
#include <exception>

#include "engines/EngineException.h"
#include "engines/TimeBudget.h"
#include "engines/external/EngineLineTools.h"
#include "framework/TextTools.h"

namespace kestrion {

namespace {

using UciEngineLines::Info;
using UciEngineLines::Kind;
using UciEngineLines::Line;

// A word of a line and where it ends, so that "info string" can take the rest as written.
struct Word {
    std::string_view text;
    std::size_t end = 0;
};

std::vector<Word> splitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && TextTools::isSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !TextTools::isSpace(line[i])) ++i;
        if (i > start) words.push_back({line.substr(start, i - start), i});
    }
    return words;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The words of an info line that start a field; pv and currline moves run until one of them.
constexpr std::array<std::string_view, 18> INFO_KEYWORDS{
    "depth",          "seldepth", "multipv", "score",      "nodes",    "nps",
    "time",           "hashfull", "tbhits",  "sbhits",     "cpuload",  "currmove",
    "currmovenumber", "pv",       "string",  "refutation", "currline", "wdl"};

bool isInfoKeyword(std::string_view word) {
    return std::find(INFO_KEYWORDS.begin(), INFO_KEYWORDS.end(), word) != INFO_KEYWORDS.end();
}

// The number after words[i] (the field's name), which moves i onto it; none and a problem
// when it is missing or not a whole number that fits.
std::optional<long long> readNumberAfter(const std::vector<Word>& words, std::size_t& i,
                                         std::vector<std::string>& problems) {
    const std::string_view field = words[i].text;
    if (i + 1 >= words.size()) {
        problems.push_back("info " + std::string(field) + " has no value");
        return std::nullopt;
    }
    ++i;
    const std::optional<long long> value = EngineLineTools::parseNumber(words[i].text);
    if (!value) {
        problems.push_back("info " + std::string(field) + " " + inQuotes(words[i].text) +
                           " is not a whole number");
    }
    return value;
}

// "score cp N|mate N [lowerbound|upperbound]", i on "score".
void readScore(const std::vector<Word>& words, std::size_t& i, Info& info,
               std::vector<std::string>& problems) {
    if (i + 1 >= words.size() || (words[i + 1].text != "cp" && words[i + 1].text != "mate")) {
        problems.push_back("info score is neither cp nor mate");
        return;
    }
    UciEngineLines::Score score;
    score.mate = words[++i].text == "mate";
    const std::optional<long long> value = readNumberAfter(words, i, problems);
    if (!value) return;
    score.value = *value;
    while (i + 1 < words.size() &&
           (words[i + 1].text == "lowerbound" || words[i + 1].text == "upperbound")) {
        (words[++i].text == "lowerbound" ? score.lowerBound : score.upperBound) = true;
    }
    info.score = score;
}

// The moves after words[i] up to the next field.
std::vector<std::string> readMovesAfter(const std::vector<Word>& words, std::size_t& i) {
    std::vector<std::string> moves;
    while (i + 1 < words.size() && !isInfoKeyword(words[i + 1].text)) {
        moves.emplace_back(words[++i].text);
    }
    return moves;
}

std::optional<long long>* numberField(Info& info, std::string_view word) {
    if (word == "depth") return &info.depth;
    if (word == "seldepth") return &info.selDepth;
    if (word == "multipv") return &info.multiPv;
    if (word == "nodes") return &info.nodes;
    if (word == "nps") return &info.nps;
    if (word == "time") return &info.timeMillis;
    if (word == "hashfull") return &info.hashFull;
    if (word == "tbhits") return &info.tbHits;
    if (word == "currmovenumber") return &info.currMoveNumber;
    return nullptr;
}

// Fields UCI names that the record does not keep, with the words they take.
void skipUnkeptField(const std::vector<Word>& words, std::size_t& i) {
    const std::string_view word = words[i].text;
    if (word == "sbhits" || word == "cpuload") {
        i += i + 1 < words.size() ? 1 : 0;
    } else if (word == "wdl") {
        i = std::min(i + 3, words.size() - 1);
    } else if (word == "refutation" || word == "currline") {
        readMovesAfter(words, i);
    }
}

void readInfo(std::string_view line, const std::vector<Word>& words, Line& result) {
    Info& info = result.info;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i].text;
        if (std::optional<long long>* field = numberField(info, word)) {
            *field = readNumberAfter(words, i, result.problems);
        } else if (word == "score") {
            readScore(words, i, info, result.problems);
        } else if (word == "currmove") {
            if (i + 1 < words.size()) info.currMove = std::string(words[++i].text);
        } else if (word == "pv") {
            info.pv = readMovesAfter(words, i);
        } else if (word == "string") {
            info.text = std::string(TextTools::trim(line.substr(words[i].end)));
            return;
        } else {
            // Unknown words (an engine's own fields) are passed over.
            skipUnkeptField(words, i);
        }
    }
}

void readBestMove(const std::vector<Word>& words, Line& result) {
    if (words.size() < 2) {
        result.kind = Kind::MALFORMED;
        result.problems.push_back("bestmove without a move");
        return;
    }
    result.bestMove = std::string(words[1].text);
    if (words.size() >= 4 && words[2].text == "ponder") {
        result.ponderMove = std::string(words[3].text);
    } else if (words.size() == 3 && words[2].text == "ponder") {
        result.problems.push_back("bestmove ponder without a move");
    }
}

void readId(std::string_view line, const std::vector<Word>& words, Line& result) {
    if (words.size() >= 2 && (words[1].text == "name" || words[1].text == "author")) {
        result.kind = words[1].text == "name" ? Kind::ID_NAME : Kind::ID_AUTHOR;
        result.text = std::string(TextTools::trim(line.substr(words[1].end)));
    } else {
        result.kind = Kind::MALFORMED;
        result.problems.push_back("id is neither name nor author");
    }
}

Line readWords(std::string_view line) {
    Line result;
    const std::vector<Word> words = splitWords(line);
    if (words.empty()) return result;
    const std::string_view command = words[0].text;
    if (command == "id") {
        readId(line, words, result);
    } else if (command == "option") {
        result.kind = Kind::OPTION;
        std::optional<EngineOption> option =
            UciEngineLines::readOption(line.substr(words[0].end), result.problems);
        if (option) {
            result.option = std::move(*option);
        } else {
            result.kind = Kind::MALFORMED;
        }
    } else if (command == "uciok" || command == "readyok") {
        result.kind = command == "uciok" ? Kind::UCIOK : Kind::READYOK;
    } else if (command == "bestmove") {
        result.kind = Kind::BESTMOVE;
        readBestMove(words, result);
    } else if (command == "info") {
        result.kind = Kind::INFO;
        readInfo(line, words, result);
    } else {
        result.kind = Kind::UNKNOWN;
        result.text = std::string(command);
    }
    return result;
}

}  // namespace

Line UciEngineLines::read(std::string_view line) noexcept {
    return EngineLineTools::readWithoutThrowing<Line>(line, readWords);
}

namespace {

// The words of an option line that start a part; each but "var" counts only the first time,
// so that a name may hold a later "type" ("option name type type string" is not, but a
// default of "max" after "type string default" is read as the default).
enum class OptionPart { NONE, NAME, TYPE, DEFAULT, MIN, MAX, VAR };

OptionPart optionPart(std::string_view word) {
    if (word == "name") return OptionPart::NAME;
    if (word == "type") return OptionPart::TYPE;
    if (word == "default") return OptionPart::DEFAULT;
    if (word == "min") return OptionPart::MIN;
    if (word == "max") return OptionPart::MAX;
    if (word == "var") return OptionPart::VAR;
    return OptionPart::NONE;
}

// The words of each part, joined by single blanks.
struct OptionWords {
    std::optional<std::string> name, type, defaultValue, min, max;
    std::vector<std::string> choices;
};

std::optional<std::string>* partText(OptionWords& parts, OptionPart part) {
    switch (part) {
        case OptionPart::NAME:
            return &parts.name;
        case OptionPart::TYPE:
            return &parts.type;
        case OptionPart::DEFAULT:
            return &parts.defaultValue;
        case OptionPart::MIN:
            return &parts.min;
        case OptionPart::MAX:
            return &parts.max;
        default:
            return nullptr;
    }
}

void append(std::string& text, std::string_view word) {
    if (!text.empty()) text += ' ';
    text += word;
}

OptionWords splitOption(std::string_view rest) {
    OptionWords parts;
    OptionPart current = OptionPart::NONE;
    for (const std::string& word : TextTools::splitWords(rest)) {
        const OptionPart part = optionPart(word);
        // The name runs to "type"; other keywords inside it are part of the name.
        const bool inName = current == OptionPart::NAME && part != OptionPart::TYPE;
        std::optional<std::string>* text = partText(parts, part);
        if (!inName && part == OptionPart::VAR) {
            parts.choices.emplace_back();
            current = part;
        } else if (!inName && part != OptionPart::NONE && !text->has_value()) {
            text->emplace();
            current = part;
        } else if (current == OptionPart::VAR) {
            append(parts.choices.back(), word);
        } else if (std::optional<std::string>* into = partText(parts, current)) {
            append(**into, word);
        }
    }
    return parts;
}

// A spin's bound or default: none and a problem when it is not a whole number.
std::optional<long long> optionNumber(const std::optional<std::string>& text, std::string_view what,
                                      std::vector<std::string>& problems) {
    if (!text) return std::nullopt;
    const std::optional<long long> value = EngineLineTools::parseNumber(*text);
    if (!value) {
        problems.push_back("option " + std::string(what) + " " + inQuotes(*text) +
                           " is not a whole number");
    }
    return value;
}

}  // namespace

std::optional<EngineOption> UciEngineLines::readOption(std::string_view rest,
                                                       std::vector<std::string>& problems) {
    OptionWords parts = splitOption(rest);
    if (!parts.name || parts.name->empty()) {
        problems.push_back("option without a name: " + inQuotes(TextTools::trim(rest)));
        return std::nullopt;
    }
    const std::optional<EngineOption::Type> type =
        parts.type ? EngineOption::typeFromName(*parts.type) : std::nullopt;
    // UCI has the first five types; the others are XBoard's.
    if (!type || *type > EngineOption::Type::BUTTON) {
        problems.push_back("option " + inQuotes(*parts.name) +
                           " has no UCI type: " + inQuotes(parts.type.value_or("")));
        return std::nullopt;
    }
    EngineOption option;
    option.name = *parts.name;
    option.type = *type;
    option.defaultValue = parts.defaultValue.value_or("");
    if (option.defaultValue == "<empty>") option.defaultValue.clear();
    if (option.type == EngineOption::Type::SPIN) {
        option.min = optionNumber(parts.min, "min", problems);
        option.max = optionNumber(parts.max, "max", problems);
        optionNumber(parts.defaultValue, "default", problems);
    }
    if (option.type == EngineOption::Type::CHECK && option.defaultValue != "true" &&
        option.defaultValue != "false") {
        problems.push_back("option " + inQuotes(option.name) + " check default " +
                           inQuotes(option.defaultValue) + " is neither true nor false");
    }
    option.choices = std::move(parts.choices);
    return option;
}

std::string UciEngineLines::setOption(const EngineOption& option, const std::string& value) {
    std::string command =
        "setoption name " + EngineLineTools::requireOneLine(option.name, "option name");
    if (option.type == EngineOption::Type::BUTTON) return command;
    std::string sent = EngineLineTools::requireOneLine(value, "option value");
    if (option.type == EngineOption::Type::CHECK) {
        const std::string lower = TextTools::toLower(sent);
        if (lower == "true" || lower == "1") {
            sent = "true";
        } else if (lower == "false" || lower == "0") {
            sent = "false";
        } else {
            throw EngineException("The value \"" + value + "\" of the check option \"" +
                                  option.name + "\" is neither true nor false");
        }
    }
    if (sent.empty()) sent = "<empty>";
    return command + " value " + sent;
}

std::string UciEngineLines::position(const SearchRequest& request) {
    std::string command =
        EngineLineTools::startsFromStandardPosition(request)
            ? "position startpos"
            : "position fen " + EngineLineTools::requireOneLine(request.startFen, "start position");
    if (!request.moves.empty()) command += " moves";
    for (const std::string& move : request.moves) {
        command += " " + EngineLineTools::requireOneLine(move, "move");
    }
    return command;
}

namespace {

void appendNumber(std::string& command, std::string_view field, long long value) {
    command += " ";
    command += field;
    command += " " + std::to_string(value);
}

// The clock as the board program keeps it: the clocks that are set (a clock that ran over
// as 0), the increments that are not 0, the moves to go when named; a fixed time for this
// move alone replaces them all.
void appendClock(std::string& command, const SearchRequest::Clock& clock) {
    if (clock.moveTimeMillis) {
        appendNumber(command, "movetime", std::max(*clock.moveTimeMillis, 0LL));
        return;
    }
    if (clock.whiteMillis) appendNumber(command, "wtime", std::max(*clock.whiteMillis, 0LL));
    if (clock.blackMillis) appendNumber(command, "btime", std::max(*clock.blackMillis, 0LL));
    if (clock.whiteIncrementMillis > 0) appendNumber(command, "winc", clock.whiteIncrementMillis);
    if (clock.blackIncrementMillis > 0) appendNumber(command, "binc", clock.blackIncrementMillis);
    if (clock.movesToGo > 0) appendNumber(command, "movestogo", clock.movesToGo);
}

// When the clock does not time the move, the settings' game mode does, as TimeBudget reads
// it: fixed depth is "depth D"; a fixed time per move is "movetime"; a number of moves in a
// time is "movetime" of one move's even share, since the settings keep no running clock that
// the engine could spread itself.
void appendGameMode(std::string& command, const SearchRequest& request) {
    const TimeBudget budget = TimeBudget::fromSettings(*request.getSettings());
    if (budget.depth) {
        appendNumber(command, "depth", *budget.depth);
    } else if (budget.isTimed()) {
        appendNumber(command, "movetime", std::max(budget.millisPerMove, 0LL));
    }
}

}  // namespace

// An infinite search leaves out the time and the depth, which would not end it anyway, so
// that an engine that honours both does not stop early. The limits of the search (nodes,
// mate, searchmoves, ponder) are sent whenever they are set.
std::string UciEngineLines::go(const SearchRequest& request) {
    std::string command = "go";
    const SearchLimits& limits = request.limits;
    if (limits.ponder) command += " ponder";
    if (limits.infinite) {
        command += " infinite";
    } else if (request.clock.isTimed(EngineLineTools::getColorToMove(request))) {
        appendClock(command, request.clock);
    } else {
        appendGameMode(command, request);
    }
    if (limits.nodes) appendNumber(command, "nodes", *limits.nodes);
    if (limits.mateMoves) appendNumber(command, "mate", *limits.mateMoves);
    if (!limits.searchMoves.empty()) command += " searchmoves";
    for (const std::string& move : limits.searchMoves) {
        command += " " + EngineLineTools::requireOneLine(move, "search move");
    }
    return command;
}

}  // namespace kestrion
