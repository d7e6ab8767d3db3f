#include "engines/external/EngineLineTools.h"

#include <charconv>
#include <vector>

#include "engines/EngineException.h"
#include "framework/TextTools.h"
#include "model/board/Board.h"

namespace kestrion {

std::optional<long long> EngineLineTools::parseNumber(std::string_view text) {
    // from_chars takes no plus sign, which engines sometimes write before a score.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

int EngineLineTools::getColorToMove(const SearchRequest& request) {
    const std::vector<std::string> fields = TextTools::splitWords(request.startFen);
    const bool blackStarts = fields.size() > 1 && TextTools::equalsIgnoreCase(fields[1], "b");
    const bool blackToMove = blackStarts != (request.moves.size() % 2 == 1);
    return blackToMove ? COLOR_BLACK : COLOR_WHITE;
}

bool EngineLineTools::startsFromStandardPosition(const SearchRequest& request) {
    const std::vector<std::string> fields = TextTools::splitWords(request.startFen);
    const std::vector<std::string> standard = TextTools::splitWords(SearchRequest::START_FEN);
    if (fields.size() < 4 || fields.size() > 6) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] != standard[i]) return false;
    }
    return true;
}

const std::string& EngineLineTools::requireOneLine(const std::string& text, std::string_view what) {
    if (text.find_first_of("\r\n") != std::string::npos) {
        throw EngineException("The " + std::string(what) + " \"" + text +
                              "\" holds a line break and cannot be sent to an engine");
    }
    return text;
}

}  // namespace kestrion
