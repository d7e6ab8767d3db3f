#include "clients/obcreate/OBImporterCallable.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <utility>

#include "control/GameController.h"
#include "control/pgn/PGNReader.h"
#include "framework/KestrionException.h"
#include "framework/TextTools.h"

namespace kestrion {

namespace {

using TextTools::isSpace;
using TextTools::trim;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The move number the game's movetext begins with, 0 when its first move carries none.
// Comments before the first move are passed over.
long firstMoveNumber(const std::string& gameText) {
    std::istringstream lines(gameText);
    bool inComment = false;
    for (std::string line; std::getline(lines, line);) {
        if (!inComment && (trim(line).starts_with("[") || line.starts_with("%"))) continue;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (inComment) {
                inComment = c != '}';
            } else if (c == '{') {
                inComment = true;
            } else if (c == ';') {
                break;
            } else if (!isSpace(c)) {
                std::size_t end = i;
                while (end < line.size() && isDigit(line[end])) ++end;
                if (end == i || end == line.size() || line[end] != '.') return 0;
                // A number too long for a long is still a number beyond the first move.
                long number = 0;
                const auto read = std::from_chars(line.data() + i, line.data() + end, number);
                return read.ec == std::errc() ? number : std::numeric_limits<long>::max();
            }
        }
    }
    return 0;
}

// Whether a brace comment is still open at the end of a movetext line, given whether one was
// open at its start. A semicolon comment runs to the end of the line and hides braces.
bool commentOpenAfter(std::string_view line, bool open) {
    for (char c : line) {
        if (open) {
            open = c != '}';
        } else if (c == '{') {
            open = true;
        } else if (c == ';') {
            break;
        }
    }
    return open;
}

}  // namespace

OBImporterCallable::OBImporterCallable(std::filesystem::path file,
                                       std::function<void(const std::string&)> report)
    : file_(std::move(file)), report_(std::move(report)) {}

std::string OBImporterCallable::readOpening(const std::string& gameText) {
    // A fragment that starts at move 11 would otherwise be read from the start position as if
    // its moves were the first ones.
    const long number = firstMoveNumber(gameText);
    if (number > 1) {
        throw OBCreateException("Game starts at move " + std::to_string(number));
    }
    std::istringstream reader(gameText);
    const auto games = PGN::readGames(reader, BOOK_PLIES);
    if (games.size() != 1) {
        throw OBCreateException("Expected one game, found " + std::to_string(games.size()));
    }
    const Game& game = games.front()->getGame();
    if (game.getInitialFEN() != PGN::START_FEN) {
        throw OBCreateException("Game does not start from the start position");
    }
    if (game.getHistoryMoves().size() < static_cast<std::size_t>(BOOK_PLIES)) return "";
    return PGN::exportPGNMovesLine(game, BOOK_PLIES);
}

void OBImporterCallable::importGame(const std::string& gameText) {
    try {
        std::string line = readOpening(gameText);
        if (!line.empty()) openings_.push_back(std::move(line));
    } catch (const KestrionException&) {
        // One broken game in a collection of thousands must not cost the others.
        ++skippedGames_;
    }
}

OBImporterResult OBImporterCallable::call() {
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(file_, std::ios::binary);
    if (!in) throw OBCreateException("Cannot open game file " + file_.string());

    // The reader gives up on a whole text at its first unreadable move, so every game is read
    // on its own, split where the reader would end it: where a tag line or an empty line
    // follows its movetext. Inside a brace comment neither counts, as for the reader: a
    // wrapped comment line may well start with "[" ({[%clk 0:01:00]}).
    std::string game;
    bool movetextSeen = false;
    bool inComment = false;
    bool firstLine = true;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Some programs start their UTF-8 files with a byte order mark.
        if (firstLine && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        firstLine = false;
        const std::string_view text = trim(line);
        if (inComment) {
            inComment = commentOpenAfter(line, true);
        } else if (text.starts_with("[") || text.empty()) {
            if (movetextSeen) {
                importGame(game);
                game.clear();
                movetextSeen = false;
            }
        } else if (!line.starts_with("%")) {
            movetextSeen = true;
            inComment = commentOpenAfter(line, false);
        }
        game += line;
        game += '\n';
    }
    if (in.bad()) throw OBCreateException("Cannot read game file " + file_.string());
    if (movetextSeen) importGame(game);

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    // One report for the file, so that its lines stay together beside the other worker's.
    const std::string name = file_.filename().string();
    std::string summary = "file: " + name +
                          " : imported games = " + std::to_string(openings_.size()) +
                          " Time: " + std::to_string(elapsed);
    if (skippedGames_ > 0) {
        summary += "\nfile: " + name + " : skipped games = " + std::to_string(skippedGames_);
    }
    report_(summary);
    OBImporterResult result;
    result.setOpenings(std::move(openings_));
    result.setSkippedGames(skippedGames_);
    openings_.clear();
    skippedGames_ = 0;
    return result;
}

}  // namespace kestrion
