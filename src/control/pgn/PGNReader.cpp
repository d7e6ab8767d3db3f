// Reading PGN text and files into game controller records.
//
// The reader takes what chess databases and web sites export as well as what this program
// writes: tag lines, then movetext with move numbers ("1.e4", "1. e4", "12... e5"), comments in
// braces (across lines) and after semicolons, variations in parentheses (nested, skipped),
// numeric annotation glyphs, move suffixes such as "!?", and a result. Movetext tokens that
// are neither of these are moves in SAN and must be legal in the game's position.

#include "control/pgn/PGNReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "control/GameController.h"
#include "control/pgn/PGNWriter.h"
#include "framework/TextTools.h"
#include "framework/logging/Logger.h"
#include "model/game/GameException.h"
#include "model/move/MoveException.h"
#include "model/pgn/PGNException.h"

namespace kestrion::PGN {

namespace {

using TextTools::isSpace;
using TextTools::trim;

const Logger& log() {
    static const Logger& logger = Logger::getLogger("tarnwell.kestrion.game.pgn.PGN");
    return logger;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isResult(std::string_view token) {
    return startsWith(token, "*") || startsWith(token, "1-0") || startsWith(token, "0-1") ||
           startsWith(token, "1/2-1/2");
}

// The result a result token or a Result tag value stands for; empty for anything else.
std::string resultOf(std::string_view text) {
    for (const char* result : {"1/2-1/2", "1-0", "0-1", "*"}) {
        if (startsWith(text, result)) return result;
    }
    return "";
}

// Position assessments some programs write as tokens of their own ("+-", "=", "+/=", "~").
bool isAssessment(std::string_view token) {
    return token.find_first_not_of("+-=/~") == std::string_view::npos;
}

// The SAN move a movetext token holds, without move number, dots, glyphs, suffixes and the
// variants of notation other programs use ("0-0", "e8Q", "exd6e.p."); empty when the token
// holds no move.
std::string sanOf(std::string_view token) {
    if (!token.empty() && isDigit(token.front()) && !startsWith(token, "0-0")) {
        std::size_t end = token.find_first_not_of("0123456789");
        if (end == std::string_view::npos) return "";  // a bare move number
        if (token[end] == '.') token.remove_prefix(end);
    }
    token.remove_prefix(std::min(token.size(), token.find_first_not_of('.')));
    token = token.substr(0, token.find('$'));
    if (endsWith(token, "e.p.")) token.remove_suffix(4);
    std::string san;
    for (char c : token) {
        if (c != '!' && c != '?') san += c;
    }
    if (startsWith(san, "0-0")) {
        for (char& c : san) c = c == '0' ? 'O' : c;
    }
    if (isAssessment(san)) return "";
    // A promotion written without "=": e8Q, exd1N+.
    std::size_t body = san.find_last_not_of("+#");
    if (body != std::string::npos && body >= 1 &&
        std::string_view("QRBN").find(san[body]) != std::string_view::npos &&
        (san[body - 1] == '1' || san[body - 1] == '8')) {
        san.insert(body, "=");
    }
    return san;
}

// Header values of the game being read, collected until its movetext begins.
struct Header {
    std::string white = "Undef White";
    std::string black = "Undef Black";
    std::string event;
    std::string site;
    std::string date;
    std::string round;
    std::string fen;
    std::string result;
    std::string timeControl;
    std::string termination;
};

// One PGN tag: its name and its value with the escapes \" and \\ resolved. A value without
// quotes (not written by careful programs) is taken as it stands up to the bracket.
struct Tag {
    std::string name;
    std::string value;
};

// The tags of one line ([Event "x"] or several in a row); `text` starts at a '['.
std::vector<Tag> parseTags(std::string_view text) {
    std::vector<Tag> tags;
    std::size_t i = 0;
    while (i < text.size() && text[i] == '[') {
        Tag tag;
        ++i;
        while (i < text.size() && isSpace(text[i])) ++i;
        while (i < text.size() && !isSpace(text[i]) && text[i] != '"' && text[i] != ']') {
            tag.name += text[i++];
        }
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i < text.size() && text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                tag.value += text[i];
            }
            i = text.find(']', i);
        } else {
            const std::size_t close = text.find(']', i);
            tag.value = std::string(trim(text.substr(i, close - i)));
            i = close;
        }
        tags.push_back(std::move(tag));
        if (i == std::string_view::npos) break;
        ++i;
        while (i < text.size() && isSpace(text[i])) ++i;
    }
    return tags;
}

// The reader's state between lines. A game begins with a tag line or, without tags, with its
// first move; it ends with its result, with an empty line after its movetext, with the next
// game's tag line or with the input.
class GameReader {
public:
    explicit GameReader(int maxPlies) : maxPlies_(maxPlies) {}

    void readLine(std::string_view line);
    std::vector<std::unique_ptr<GameController>> finish();

private:
    void readTagLine(std::string_view text);
    void readEmptyLine();
    void readMovetext(std::string_view line);
    void readToken(std::string_view token);
    void enterMove(const std::string& san, std::string_view token);
    GameController& record();
    void finishGame();

    const int maxPlies_;
    int state_ = STATE_HEADER;
    // The result the movetext ended with, and whether moves were left out (maxPlies): a game
    // read only in part keeps no result.
    std::string movetextResult_;
    bool movesLeftOut_ = false;
    // Tag or movetext seen since the last empty line: an empty line now closes a section.
    bool contentSeen_ = false;
    // A game has begun: tags, or movetext without tags.
    bool gameBegun_ = false;
    bool inComment_ = false;
    int variationDepth_ = 0;
    Header header_;
    // Built when the movetext begins, from the header collected so far.
    std::unique_ptr<GameController> current_;
    std::vector<std::unique_ptr<GameController>> games_;
};

void GameReader::readLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (inComment_) return readMovetext(line);
    // A '%' in the first column escapes the line from PGN processing.
    if (!line.empty() && line.front() == '%') return;
    const std::string_view text = trim(line);
    if (!text.empty() && text.front() == '[') return readTagLine(text);
    if (text.empty()) {
        if (variationDepth_ == 0) readEmptyLine();
        return;
    }
    readMovetext(line);
}

void GameReader::readTagLine(std::string_view text) {
    // A tag after movetext belongs to the next game, even without an empty line before it.
    if (current_) finishGame();
    variationDepth_ = 0;
    gameBegun_ = true;
    for (Tag& tag : parseTags(text)) {
        if (tag.name == "Event") header_.event = std::move(tag.value);
        if (tag.name == "Site") header_.site = std::move(tag.value);
        if (tag.name == "Date") header_.date = std::move(tag.value);
        if (tag.name == "Round") header_.round = std::move(tag.value);
        if (tag.name == "White") header_.white = std::move(tag.value);
        if (tag.name == "Black") header_.black = std::move(tag.value);
        if (tag.name == "FEN") header_.fen = std::move(tag.value);
        if (tag.name == "Result") header_.result = resultOf(tag.value);
        if (tag.name == "TimeControl") header_.timeControl = std::move(tag.value);
        if (tag.name == "Termination") header_.termination = std::move(tag.value);
    }
    state_ = STATE_HEADER;
    contentSeen_ = true;
}

void GameReader::readEmptyLine() {
    if (!contentSeen_) return;
    if (state_ == STATE_HEADER) {
        state_ = STATE_MOVES;
        contentSeen_ = false;
    } else {
        finishGame();
    }
}

// Splits a movetext line into tokens; braces, semicolons and parentheses end a token even
// without a space before them, as in "e4{good}" or "Nf3(Nc3".
void GameReader::readMovetext(std::string_view line) {
    std::size_t start = 0;
    const auto flush = [&](std::size_t end) {
        if (end > start && variationDepth_ == 0) readToken(line.substr(start, end - start));
        start = end + 1;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inComment_) {
            if (c == '}') inComment_ = false;
            start = i + 1;
        } else if (c == '{') {
            flush(i);
            inComment_ = true;
        } else if (c == ';') {
            flush(i);
            return;
        } else if (c == '(') {
            flush(i);
            ++variationDepth_;
        } else if (c == ')') {
            flush(i);
            if (variationDepth_ > 0) --variationDepth_;
        } else if (isSpace(c)) {
            flush(i);
        }
    }
    flush(line.size());
}

void GameReader::readToken(std::string_view token) {
    if (token.front() == '$') return;  // a numeric annotation glyph
    if (isResult(token)) {
        gameBegun_ = true;
        movetextResult_ = resultOf(token);
        finishGame();
        return;
    }
    const std::string san = sanOf(token);
    const bool isMoveNumber = !token.empty() && isDigit(token.front()) && !startsWith(token, "0-0");
    if (san.empty() && !isMoveNumber) return;  // suffix, dots or assessment on their own
    state_ = STATE_MOVES;
    contentSeen_ = true;
    GameController& game = record();
    const int played = static_cast<int>(game.getGame().getHistoryMoves().size());
    if (san.empty()) return;
    if (maxPlies_ > 0 && played >= maxPlies_) {
        movesLeftOut_ = true;
        return;
    }
    enterMove(san, token);
}

// A move that cannot be played is named as a player reads it in the game ("Move 2.Ke3",
// "Move 7...Nf6", with the game's number from the second game on), not in the model's terms;
// the model's error stays attached as the cause and keeps its kind.
void GameReader::enterMove(const std::string& san, std::string_view token) {
    Game& game = current_->getGame();
    try {
        game.enterMove(san);
    } catch (...) {
        log().log(LogLevel::FINE,
                  "Unreadable move \"" + std::string(token) + "\" in game " +
                      std::to_string(games_.size() + 1) + " after " +
                      std::to_string(game.getHistoryMoves().size()) + " half-moves",
                  std::current_exception());
        const std::string where =
            (games_.empty() ? "Move " : "Game " + std::to_string(games_.size() + 1) + ", move ") +
            std::to_string(game.getFullMoveNumber()) +
            (game.getCurrentColorToMove() == COLOR_WHITE ? "." : "...") + san;
        try {
            throw;
        } catch (const GameIllegalMoveException&) {
            throw GameIllegalMoveException(where + " is illegal", std::current_exception());
        } catch (const MoveException& e) {
            throw MoveException(where + " cannot be read: " + e.what(), std::current_exception());
        }
    }
    if (log().isLoggable(LogLevel::FINE)) {
        log().fine("PGN: \n" + exportPGN(*current_));
        log().fine("FEN: " + exportFEN(game));
    }
}

// The record the movetext goes to, made from the header when its first move arrives.
GameController& GameReader::record() {
    if (!current_) {
        auto white = std::make_unique<PlayerHuman>(header_.white);
        auto black = std::make_unique<PlayerHuman>(header_.black);
        current_ =
            header_.fen.empty()
                ? std::make_unique<GameController>(std::move(white), std::move(black))
                : std::make_unique<GameController>(std::move(white), std::move(black), header_.fen);
        current_->setEventName(header_.event);
        current_->setEventSite(header_.site);
        current_->setEventDate(header_.date);
        current_->setEventRound(header_.round);
        current_->setTimeControl(header_.timeControl);
        gameBegun_ = true;
    }
    return *current_;
}

void GameReader::finishGame() {
    if (gameBegun_) {
        record();
        // The result as the file gives it, so that writing the game back loses nothing.
        const std::string& result = movetextResult_.empty() ? header_.result : movetextResult_;
        if (!movesLeftOut_) {
            current_->getGame().setRecordedResult(result);
            current_->getGame().setTermination(header_.termination);
        }
        games_.push_back(std::move(current_));
    }
    current_.reset();
    header_ = Header();
    movetextResult_.clear();
    movesLeftOut_ = false;
    gameBegun_ = false;
    state_ = STATE_HEADER;
    contentSeen_ = false;
    variationDepth_ = 0;
}

std::vector<std::unique_ptr<GameController>> GameReader::finish() {
    // A game whose tag section was never closed holds nothing to read.
    if (gameBegun_ && state_ == STATE_MOVES) finishGame();
    return std::move(games_);
}

PGNException ioError(const std::filesystem::path& file) {
    const int error = errno != 0 ? errno : EIO;
    return PGNException("IO Error", std::make_exception_ptr(std::system_error(
                                        error, std::generic_category(), file.string())));
}

}  // namespace

std::vector<std::unique_ptr<GameController>> readGames(std::istream& reader, int maxPlies) {
    GameReader games(maxPlies);
    std::string line;
    bool first = true;
    while (std::getline(reader, line)) {
        // Some programs start their UTF-8 files with a byte order mark.
        if (first && startsWith(line, "\xEF\xBB\xBF")) line.erase(0, 3);
        first = false;
        games.readLine(line);
    }
    if (reader.bad()) {
        throw PGNException("IO Error", std::make_exception_ptr(std::system_error(
                                           EIO, std::generic_category(), "PGN input")));
    }
    return games.finish();
}

std::vector<std::unique_ptr<GameController>> importPGN(const std::string& text) {
    std::istringstream in(text);
    return readGames(in);
}

std::vector<std::unique_ptr<GameController>> importPGN(const char* text) {
    return importPGN(std::string(text));
}

std::vector<std::unique_ptr<GameController>> importPGN(const std::filesystem::path& file,
                                                       int maxPlies) {
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
        throw PGNException("File not found: " + file.string());
    }
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file, ignored)) throw ioError(file);
    return readGames(in, maxPlies);
}

std::unique_ptr<GameController> importFirstPGN(const std::string& text) {
    auto games = importPGN(text);
    if (games.empty()) {
        // A pasted text can be long; its beginning, cut between characters, says enough about
        // what it was.
        std::size_t cut = std::min<std::size_t>(text.size(), 60);
        while (cut > 0 && cut < text.size() && (text[cut] & 0xC0) == 0x80) --cut;
        const std::string quoted = text.substr(0, cut) + (cut < text.size() ? "..." : "");
        throw PGNException("The PGN text holds no complete game: \"" + quoted + "\"");
    }
    return std::move(games.front());
}

std::unique_ptr<GameController> importFirstPGN(const char* text) {
    return importFirstPGN(std::string(text));
}

std::unique_ptr<GameController> importFirstPGN(const std::filesystem::path& file) {
    auto games = importPGN(file);
    if (games.empty()) throw PGNException("The PGN file holds no complete game: " + file.string());
    return std::move(games.front());
}

}  // namespace kestrion::PGN
