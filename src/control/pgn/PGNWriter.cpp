// Writing a game controller record as PGN text and files.

#include "control/pgn/PGNWriter.h"

#include <cerrno>
#include <ctime>
#include <fstream>
#include <system_error>

#include "control/GameController.h"
#include "model/pgn/PGNException.h"

namespace kestrion::PGN {

namespace {

// Today's local date in the form PGN dates take: 2026.03.07.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &local);
    return text;
}

// A tag value between its quotes: quotes and backslashes escaped, line breaks (which would end
// the tag line) turned into spaces.
std::string escapeTagValue(const std::string& value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n' || c == '\r') {
            escaped += ' ';
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string tagLine(const std::string& name, const std::string& value) {
    return "[" + name + " \"" + escapeTagValue(value) + "\"]\n";
}

const std::string& orDefault(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}

std::string headerOf(const GameController& controller, const std::string& result) {
    static const std::string unknownSite = "?";
    static const std::string unknownRound = "-";
    std::string text;
    if (!controller.getEventName().empty()) text += tagLine("Event", controller.getEventName());
    text += tagLine("Site", orDefault(controller.getEventSite(), unknownSite));
    text +=
        tagLine("Date", controller.getEventDate().empty() ? today() : controller.getEventDate());
    text += tagLine("Round", orDefault(controller.getEventRound(), unknownRound));
    text += tagLine("White", controller.getPlayerWhite().getPlayerName());
    text += tagLine("Black", controller.getPlayerBlack().getPlayerName());
    text += tagLine("Result", result);
    if (!controller.getTimeControl().empty()) {
        text += tagLine("TimeControl", controller.getTimeControl());
    }
    if (!controller.getGame().getTermination().empty()) {
        text += tagLine("Termination", controller.getGame().getTermination());
    }
    // Without its start position a game begun from a FEN would be read back from the start
    // position, where its moves are not legal.
    const std::string initialFen = getInitialFEN(controller.getGame());
    if (initialFen != START_FEN) {
        text += tagLine("SetUp", "1");
        text += tagLine("FEN", initialFen);
    }
    return text + "\n";
}

// Movetext lines of at most MAX_LINE_LENGTH characters; the result is the last token, so that
// it, too, stays within the limit.
std::string movetextOf(const Game& game, const std::string& result) {
    std::string text;
    std::string line;
    const auto append = [&](const std::string& token) {
        if (!line.empty() && line.size() + token.size() > MAX_LINE_LENGTH) {
            text += line + "\n";
            line.clear();
        }
        line += token;
    };
    for (const std::string& token : getMoveTokens(game)) append(token);
    append(result);
    return text + line;
}

}  // namespace

std::string exportPGN(const GameController& controller) {
    const std::string result = getGameResult(controller.getGame());
    return headerOf(controller, result) + movetextOf(controller.getGame(), result);
}

void exportPGN(const GameController& controller, const std::filesystem::path& file) {
    const std::string text = exportPGN(controller);
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.close();
    if (!out) {
        const int error = errno != 0 ? errno : EIO;
        throw PGNException("IO Exception",
                           std::make_exception_ptr(std::system_error(
                               error, std::generic_category(), "Cannot write " + file.string())));
    }
}

}  // namespace kestrion::PGN
