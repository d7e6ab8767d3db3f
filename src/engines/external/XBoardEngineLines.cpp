#include "engines/external/XBoardEngineLines.h"

#include <algorithm>
#include <array>
#include <exception>

#include "engines/EngineException.h"
#include "engines/TimeBudget.h"
#include "engines/external/EngineLineTools.h"
#include "framework/TextTools.h"
#include "model/board/Board.h"

namespace kestrion {

namespace {

using XBoardEngineLines::Feature;
using XBoardEngineLines::Kind;
using XBoardEngineLines::Line;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           TextTools::equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The pairs of a feature line: NAME=VALUE or NAME="VALUE WITH BLANKS". A name without a
// value, or a quote that is never closed, is kept as far as it goes and reported.
void readFeatures(std::string_view rest, Line& result) {
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && TextTools::isSpace(rest[i])) ++i;
        if (i == rest.size()) break;
        const std::size_t start = i;
        while (i < rest.size() && rest[i] != '=' && !TextTools::isSpace(rest[i])) ++i;
        Feature feature{std::string(rest.substr(start, i - start)), ""};
        if (i == rest.size() || rest[i] != '=') {
            result.problems.push_back("feature " + inQuotes(feature.name) + " has no value");
        } else if (++i < rest.size() && rest[i] == '"') {
            const std::size_t close = rest.find('"', ++i);
            if (close == std::string_view::npos) {
                result.problems.push_back("feature " + inQuotes(feature.name) +
                                          " has an unclosed quote");
            }
            const std::size_t stop = std::min(close, rest.size());
            feature.value = std::string(rest.substr(i, stop - i));
            i = stop == rest.size() ? stop : stop + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < rest.size() && !TextTools::isSpace(rest[i])) ++i;
            feature.value = std::string(rest.substr(valueStart, i - valueStart));
        }
        if (feature.name == "option") {
            std::optional<EngineOption> option =
                XBoardEngineLines::readOption(feature.value, result.problems);
            if (option) result.options.push_back(std::move(*option));
        }
        result.features.push_back(std::move(feature));
    }
}

// Where the first `count` words of the line end; engines may separate them by tabs as well.
std::size_t endOfWords(std::string_view line, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t word = 0; word < count; ++word) {
        while (i < line.size() && TextTools::isSpace(line[i])) ++i;
        while (i < line.size() && !TextTools::isSpace(line[i])) ++i;
    }
    return i;
}

// "ply score time nodes [more numbers<TAB>] pv": the four numbers or nothing. Newer engines
// put selective depth, speed and table hits between the nodes and a tab before the pv.
void readThinking(const std::vector<std::string>& words, std::string_view line, Line& result) {
    result.kind = Kind::THINKING;
    std::array<long long, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::optional<long long> value =
            i < words.size() ? EngineLineTools::parseNumber(words[i]) : std::nullopt;
        if (!value) {
            result.kind = Kind::MALFORMED;
            result.problems.push_back("thinking output " + inQuotes(TextTools::trim(line)) +
                                      " lacks ply, score, time and nodes as numbers");
            return;
        }
        numbers[i] = *value;
    }
    XBoardEngineLines::Thinking& thinking = result.thinking;
    thinking.ply = numbers[0];
    thinking.score = numbers[1];
    thinking.centiseconds = numbers[2];
    thinking.nodes = numbers[3];
    constexpr long long MATE = 100000;
    if (thinking.score > MATE) thinking.mateIn = thinking.score - MATE;
    if (thinking.score < -MATE) thinking.mateIn = -MATE - thinking.score;
    if (thinking.mateIn && thinking.score < 0) thinking.mateIn = -*thinking.mateIn;
    const std::size_t tab = line.find('\t', endOfWords(line, 4));
    if (tab != std::string_view::npos) {
        thinking.pv = TextTools::splitWords(line.substr(tab + 1));
    } else {
        thinking.pv.assign(words.begin() + 4, words.end());
    }
}

// "Illegal move: e2e5", "Illegal move (no king): e1e2", "Illegal move:e2e5".
void readIllegalMove(std::string_view line, Line& result) {
    result.kind = Kind::ILLEGAL_MOVE;
    std::string_view rest = TextTools::trim(line.substr(std::string_view("Illegal move").size()));
    if (!rest.empty() && rest.front() == '(') {
        const std::size_t close = rest.find(')');
        const std::size_t stop = close == std::string_view::npos ? rest.size() : close;
        result.text = std::string(rest.substr(1, stop - 1));
        rest = stop == rest.size() ? std::string_view() : TextTools::trim(rest.substr(stop + 1));
    }
    if (!rest.empty() && rest.front() == ':') rest = TextTools::trim(rest.substr(1));
    result.move = std::string(rest);
}

// "Error (reason): command".
void readError(std::string_view line, Line& result) {
    result.kind = Kind::ERROR;
    result.text = std::string(TextTools::trim(line.substr(std::string_view("Error").size())));
}

// "1-0 {White mates}": the result and its comment without the braces.
void readResult(const std::string& claim, std::string_view line, Line& result) {
    result.kind = Kind::RESULT;
    result.result = claim;
    std::string_view comment = TextTools::trim(line.substr(line.find(claim) + claim.size()));
    if (!comment.empty() && comment.front() == '{') comment.remove_prefix(1);
    if (!comment.empty() && comment.back() == '}') comment.remove_suffix(1);
    result.text = std::string(TextTools::trim(comment));
}

// The older engines' "N. ... M" and "N... M"; "N. M" only repeats the board program's move.
bool readNumberedMove(const std::vector<std::string>& words, Line& result) {
    const std::string& first = words[0];
    const std::size_t dot = first.find('.');
    if (dot == 0 || dot == std::string::npos ||
        !EngineLineTools::parseNumber(first.substr(0, dot))) {
        return false;
    }
    const std::string marks = first.substr(dot);
    if (marks == "..." && words.size() >= 2) {
        result.move = words[1];
    } else if (marks == "." && words.size() >= 3 && words[1] == "...") {
        result.move = words[2];
    } else {
        result.kind = Kind::IGNORED;
        return true;
    }
    result.kind = Kind::MOVE;
    return true;
}

bool isIgnoredCommand(const std::string& word) {
    return word.starts_with("tell") || word.starts_with("#") || word == "askuser";
}

// The forms named by their first word.
bool readCommand(const std::vector<std::string>& words, std::string_view line, Line& result) {
    const std::string& command = words[0];
    if (command == "feature") {
        result.kind = Kind::FEATURE;
        readFeatures(line.substr(line.find("feature") + 7), result);
    } else if (command == "move" || command == "pong") {
        result.kind = command == "move" ? Kind::MOVE : Kind::PONG;
        const std::optional<long long> number =
            words.size() >= 2 ? EngineLineTools::parseNumber(words[1]) : std::nullopt;
        if (words.size() < 2 || (command == "pong" && !number)) {
            result.kind = Kind::MALFORMED;
            result.problems.push_back(command + " without a " +
                                      (command == "move" ? "move" : "number") + ": " +
                                      inQuotes(TextTools::trim(line)));
        } else if (command == "move") {
            result.move = words[1];
        } else {
            result.pong = *number;
        }
    } else if (command == "resign") {
        result.kind = Kind::RESIGN;
    } else if (command == "1-0" || command == "0-1" || command == "1/2-1/2") {
        readResult(command, line, result);
    } else if (isIgnoredCommand(command)) {
        result.kind = Kind::IGNORED;
    } else {
        return false;
    }
    return true;
}

Line readWords(std::string_view line) {
    Line result;
    const std::vector<std::string> words = TextTools::splitWords(line);
    if (words.empty()) return result;
    const std::string_view trimmed = TextTools::trim(line);
    if (startsWithIgnoreCase(trimmed, "Illegal move")) {
        readIllegalMove(trimmed, result);
    } else if (startsWithIgnoreCase(trimmed, "Error")) {
        readError(trimmed, result);
    } else if (readCommand(words, line, result) || readNumberedMove(words, result)) {
        // Read.
    } else if (EngineLineTools::parseNumber(words[0])) {
        readThinking(words, line, result);
    } else {
        result.kind = Kind::UNKNOWN;
    }
    if (result.kind == Kind::UNKNOWN || result.kind == Kind::IGNORED) {
        result.text = std::string(trimmed);
    }
    return result;
}

}  // namespace

Line XBoardEngineLines::read(std::string_view line) noexcept {
    return EngineLineTools::readWithoutThrowing<Line>(line, readWords);
}

namespace {

// Where " -TYPE" ends the option's name: the first blank, dash and type word followed by a
// blank or the end, so that a dash inside a name ("Multi-PV Margin") is part of it.
std::optional<std::pair<std::size_t, EngineOption::Type>> findOptionType(std::string_view text) {
    for (std::size_t dash = text.find(" -"); dash != std::string_view::npos;
         dash = text.find(" -", dash + 1)) {
        const std::size_t start = dash + 2;
        std::size_t stop = start;
        while (stop < text.size() && !TextTools::isSpace(text[stop])) ++stop;
        if (const auto type = EngineOption::typeFromName(text.substr(start, stop - start))) {
            return std::make_pair(dash, *type);
        }
    }
    return std::nullopt;
}

// "*Aggressive /// Solid": the choices, and the starred one (else the first) as the default.
void readChoices(std::string_view rest, EngineOption& option) {
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t stop = std::min(rest.find("///", start), rest.size());
        std::string choice(TextTools::trim(rest.substr(start, stop - start)));
        if (!choice.empty() && choice.front() == '*') {
            choice.erase(0, 1);
            option.defaultValue = choice;
        }
        option.choices.push_back(std::move(choice));
        start = stop + 3;
    }
    if (option.defaultValue.empty() && !option.choices.empty()) {
        option.defaultValue = option.choices.front();
    }
}

// "DEFAULT MIN MAX" of a spin or slider; what is not a number is reported and left unset.
void readSpin(std::string_view rest, EngineOption& option, std::vector<std::string>& problems) {
    const std::vector<std::string> words = TextTools::splitWords(rest);
    if (words.size() != 3) {
        problems.push_back("option " + inQuotes(option.name) +
                           " wants default, min and max: " + inQuotes(rest));
    }
    const std::array<std::optional<long long>*, 3> fields{nullptr, &option.min, &option.max};
    for (std::size_t i = 0; i < std::min<std::size_t>(words.size(), 3); ++i) {
        const std::optional<long long> value = EngineLineTools::parseNumber(words[i]);
        if (!value) {
            problems.push_back("option " + inQuotes(option.name) + " value " + inQuotes(words[i]) +
                               " is not a whole number");
        } else if (fields[i]) {
            *fields[i] = value;
        }
    }
    if (!words.empty()) option.defaultValue = words[0];
}

}  // namespace

std::optional<EngineOption> XBoardEngineLines::readOption(std::string_view value,
                                                          std::vector<std::string>& problems) {
    const auto found = findOptionType(value);
    if (!found || TextTools::trim(value.substr(0, found->first)).empty()) {
        problems.push_back("option without a name and a type: " + inQuotes(value));
        return std::nullopt;
    }
    EngineOption option;
    option.name = std::string(TextTools::trim(value.substr(0, found->first)));
    option.type = found->second;
    const std::size_t typeEnd = value.find_first_of(" \t", found->first + 2);
    const std::string_view rest = typeEnd == std::string_view::npos
                                      ? std::string_view()
                                      : TextTools::trim(value.substr(typeEnd));
    switch (option.type) {
        case EngineOption::Type::SPIN:
        case EngineOption::Type::SLIDER:
            readSpin(rest, option, problems);
            break;
        case EngineOption::Type::COMBO:
            readChoices(rest, option);
            break;
        case EngineOption::Type::CHECK:
            option.defaultValue = std::string(rest);
            if (rest != "0" && rest != "1") {
                problems.push_back("option " + inQuotes(option.name) + " check default " +
                                   inQuotes(rest) + " is neither 0 nor 1");
            }
            break;
        default:
            option.defaultValue = std::string(rest);
            break;
    }
    return option;
}

namespace {

// The features kept as truth values, by name.
bool* booleanFeature(XBoardEngineLines::Features& features, std::string_view name) {
    if (name == "setboard") return &features.setBoard;
    if (name == "usermove") return &features.userMove;
    if (name == "ping") return &features.ping;
    if (name == "analyze") return &features.analyze;
    if (name == "sigint") return &features.sigint;
    if (name == "sigterm") return &features.sigterm;
    if (name == "colors") return &features.colors;
    if (name == "playother") return &features.playOther;
    if (name == "time") return &features.time;
    if (name == "draw") return &features.draw;
    if (name == "reuse") return &features.reuse;
    return nullptr;
}

// Whether the feature is taken in; a truth value other than 0 or 1 is not.
bool applyFeature(XBoardEngineLines::Features& features, const Feature& feature) {
    const bool truth = feature.value == "1";
    const bool isTruth = truth || feature.value == "0";
    if (bool* flag = booleanFeature(features, feature.name)) {
        if (isTruth) *flag = truth;
        return isTruth;
    }
    if (feature.name == "san") return feature.value == "0";
    if (feature.name == "done") {
        if (isTruth) features.done = truth;
        return isTruth;
    }
    if (feature.name == "myname") {
        features.myName = feature.value;
    } else if (feature.name == "variants") {
        features.variants = feature.value;
    } else if (feature.name != "option") {
        return false;
    }
    return true;
}

}  // namespace

void XBoardEngineLines::Features::apply(const Line& line, std::vector<std::string>& answers) {
    if (line.kind != Kind::FEATURE) return;
    for (const Feature& feature : line.features) {
        const bool accepted = applyFeature(*this, feature);
        answers.push_back((accepted ? "accepted " : "rejected ") + feature.name);
    }
    options.insert(options.end(), line.options.begin(), line.options.end());
}

std::string XBoardEngineLines::userMove(const std::string& move, const Features& features) {
    const std::string& text = EngineLineTools::requireOneLine(move, "move");
    return features.userMove ? "usermove " + text : text;
}

namespace {

// Seconds as the protocol writes them: whole where they are, else with their fraction.
std::string seconds(long long millis) {
    if (millis % 1000 == 0) return std::to_string(millis / 1000);
    return TextTools::formatDouble(static_cast<double>(millis) / 1000.0);
}

long long centiseconds(long long millis) { return std::max(millis, 0LL) / 10; }

// "st N": whole seconds, at least one, since engines read an int and 0 would mean no limit.
std::string fixedSeconds(long long millis) {
    return "st " + std::to_string(std::max(millis / 1000, 1LL));
}

}  // namespace

std::string XBoardEngineLines::level(int movesPerPeriod, long long baseMillis,
                                     long long incrementMillis) {
    const long long baseSeconds = std::max(baseMillis, 0LL) / 1000;
    std::string base = std::to_string(baseSeconds / 60);
    if (baseSeconds % 60 != 0) {
        const long long rest = baseSeconds % 60;
        base += (rest < 10 ? ":0" : ":") + std::to_string(rest);
    }
    return "level " + std::to_string(std::max(movesPerPeriod, 0)) + " " + base + " " +
           seconds(std::max(incrementMillis, 0LL));
}

// The engine's clock when it has one: st for a fixed time per move, else level with the
// period the board program announced (or, when it announced none, the engine's time left as
// a game in that time). Without a clock for the engine the settings' game mode gives it, as
// TimeBudget reads the mode: sd for a fixed depth, st for a fixed time per move, level for a
// number of moves in a time.
std::vector<std::string> XBoardEngineLines::timeControl(const SearchRequest& request) {
    const SearchRequest::Clock& clock = request.clock;
    const int engine = EngineLineTools::getColorToMove(request);
    if (clock.moveTimeMillis) return {fixedSeconds(*clock.moveTimeMillis)};
    if (const std::optional<long long> left = clock.getRemainingMillis(engine)) {
        const long long base = clock.periodMillis > 0 ? clock.periodMillis : *left;
        return {level(clock.periodMillis > 0 ? clock.periodMoves : 0, base,
                      clock.getIncrementMillis(engine))};
    }
    const TimeBudget budget = TimeBudget::fromSettings(*request.getSettings());
    switch (budget.kind) {
        case TimeBudget::Kind::UNTIMED:
            if (budget.depth) return {"sd " + std::to_string(*budget.depth)};
            return {};
        case TimeBudget::Kind::FIXED_MOVE_TIME:
            return {fixedSeconds(budget.millis)};
        case TimeBudget::Kind::SHARE:
            return {level(budget.moves, budget.millis, 0)};
    }
    return {};
}

std::vector<std::string> XBoardEngineLines::clockTimes(const SearchRequest& request) {
    const SearchRequest::Clock& clock = request.clock;
    const int engine = EngineLineTools::getColorToMove(request);
    const std::optional<long long> own = clock.getRemainingMillis(engine);
    if (clock.moveTimeMillis || !own) return {};
    std::vector<std::string> lines{"time " + std::to_string(centiseconds(*own))};
    if (const std::optional<long long> other = clock.getRemainingMillis(-engine)) {
        lines.push_back("otim " + std::to_string(centiseconds(*other)));
    }
    return lines;
}

XBoardEngineLines::Commands XBoardEngineLines::startGame(const SearchRequest& request,
                                                         const Features& features) {
    Commands commands;
    const bool standard = EngineLineTools::startsFromStandardPosition(request);
    if (!standard && !features.setBoard) {
        commands.problem = "The engine " + inQuotes(features.myName) +
                           " can only start from the standard position, not from " +
                           inQuotes(request.startFen);
        return commands;
    }
    commands.lines = {std::string(NEW), std::string(FORCE)};
    for (std::string& line : timeControl(request)) commands.lines.push_back(std::move(line));
    if (!standard) {
        commands.lines.push_back(
            "setboard " + EngineLineTools::requireOneLine(request.startFen, "start position"));
    }
    for (const std::string& move : request.moves) {
        commands.lines.push_back(userMove(move, features));
    }
    return commands;
}

std::string XBoardEngineLines::option(const EngineOption& option, const std::string& value) {
    const std::string& name = EngineLineTools::requireOneLine(option.name, "option name");
    switch (option.type) {
        case EngineOption::Type::BUTTON:
        case EngineOption::Type::RESET:
        case EngineOption::Type::SAVE:
            return "option " + name;
        case EngineOption::Type::CHECK: {
            const std::string lower = TextTools::toLower(value);
            if (lower != "1" && lower != "0" && lower != "true" && lower != "false") {
                throw EngineException("The value \"" + value + "\" of the check option \"" +
                                      option.name + "\" is neither true nor false");
            }
            return "option " + name + "=" + (lower == "1" || lower == "true" ? "1" : "0");
        }
        default:
            return "option " + name + "=" + EngineLineTools::requireOneLine(value, "option value");
    }
}

std::string XBoardEngineLines::ping(long long number) { return "ping " + std::to_string(number); }

}  // namespace kestrion
