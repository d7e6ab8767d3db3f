#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engines/SearchRequest.h"

namespace kestrion {

// What the UCI and XBoard line readers and writers share: reading a number an engine wrote
// without trusting it, and the two facts about a search request that both protocols need.
namespace EngineLineTools {

// A decimal whole number (optional sign, digits only) that fits a long long; none for
// anything else, so that a reader can report the word instead of throwing.
std::optional<long long> parseNumber(std::string_view text);

// Whose move the request's position is (COLOR_WHITE or COLOR_BLACK): the FEN's side to move
// flipped once per move played since. A FEN without a readable side counts as white's, since
// this only picks which clock is the engine's; the model rejects such a FEN elsewhere.
int getColorToMove(const SearchRequest& request);

// Whether the request starts from the standard position, with the counters "0 1" or left out,
// so that a protocol can say "startpos" or leave setboard out.
bool startsFromStandardPosition(const SearchRequest& request);

// `text` as one piece of a command line: an EngineException quoting it when it holds a line
// break, which would let a name or a value end the command and start another.
const std::string& requireOneLine(const std::string& text, std::string_view what);

// `readWords(line)` for a reader that must never throw: only running out of memory gets past
// the readers' own checks, and then the line is reported as MALFORMED instead. `Line` is a
// protocol's line record, with a `kind` and its `problems`.
template <typename Line, typename ReadWords>
Line readWithoutThrowing(std::string_view line, ReadWords readWords) noexcept {
    try {
        return readWords(line);
    } catch (const std::exception& e) {
        Line result;
        result.kind = decltype(result.kind)::MALFORMED;
        result.problems.push_back(std::string("unreadable line: ") + e.what());
        return result;
    }
}

}  // namespace EngineLineTools
}  // namespace kestrion
