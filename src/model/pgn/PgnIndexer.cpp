#include "model/pgn/PgnIndexer.h"

#include <cctype>

#include "framework/TextTools.h"
#include "model/pgn/PGNException.h"
#include "model/pgn/PgnGameReader.h"

namespace kestrion {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isResultWord(std::string_view word) {
    return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
}

// Open variations whose places are kept; deeper ones are counted only (the reader refuses
// them anyway), so that no text makes the indexer's memory grow.
constexpr std::size_t MAX_KEPT_VARIATIONS = 256;

// `[Name "value"]`, perhaps several of them, and nothing else on the line.
bool isWholeTagLine(std::string_view line) {
    while (!line.empty() && TextTools::isSpace(line.back())) line.remove_suffix(1);
    std::size_t i = 1;
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
        ++i;
    if (i == 1 || i >= line.size() || (line[i] != ' ' && line[i] != '\t')) return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return i < line.size() && line[i] == '"' && line.size() >= i + 3 && line.ends_with("\"]");
}

std::string openError(int line, std::uint64_t column, const char* what) {
    return "PGN line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

}  // namespace

void PgnIndexer::feed(std::string_view bytes) {
    for (char c : bytes) {
        readByte(c);
        ++offset_;
    }
}

void PgnIndexer::readByte(char c) {
    if (c == '\0') binary_ = true;
    if (c == '\n') return endLine();
    if (escapedLine_) return;
    if (candidateLine_) {
        if (tagText_.size() < MAX_TAG_LINE) {
            tagText_ += c;
            return;
        }
        endCandidateLine(false);  // too long for a tag line: the comment's own words
    }
    if (lineBlank_ && !TextTools::isSpace(c)) {
        lineBlank_ = false;
        if (inBrace_ && c == '[' && offset_ == lineOffset_) {
            candidateLine_ = true;
            tagText_ = c;
            return;
        }
        if (!inBrace_ && c == '%' && offset_ == lineOffset_) {
            // A '%' in the first column escapes its line from PGN processing.
            escapedLine_ = true;
            return;
        }
        if (!inBrace_ && c == '[') {
            tagLine_ = true;
            if (inMovetext_ || entries_.empty()) startGame(lineOffset_);
        }
    }
    if (tagLine_) {
        if (tagText_.size() < MAX_TAG_LINE) tagText_ += c;
        return;
    }
    readMovetextByte(c);
}

void PgnIndexer::readMovetextByte(char c) {
    if (inBrace_) {
        inBrace_ = c != '}';
        return;
    }
    if (inSemicolon_) return;
    const bool delimiter =
        TextTools::isSpace(c) || std::string_view("{};()$").find(c) != std::string_view::npos;
    if (delimiter) {
        endWord();
        if (c == '{') inBrace_ = true;
        if (c == ';') inSemicolon_ = true;
        if (c == '(') {
            if (depth_ < MAX_KEPT_VARIATIONS) variationsOpened_.push_back(place());
            ++depth_;
        }
        if (c == ')' && depth_ > 0) {
            if (variationsOpened_.size() == depth_) variationsOpened_.pop_back();
            --depth_;
        }
        if (c == '{') braceOpened_ = place();
    } else if (!inWord_) {
        if (entries_.empty() || gameEnded_) startGame(offset_);
        inWord_ = true;
        word_.clear();
    }
    if (!TextTools::isSpace(c)) {
        if (entries_.empty()) startGame(lineOffset_);
        inMovetext_ = true;
    }
    if (inWord_ && word_.size() < 16) word_ += c;
}

// A word of movetext at variation depth 0 is a move when, after its move number and dots, it
// begins with a letter; a result ends the game.
void PgnIndexer::endWord() {
    if (!inWord_) return;
    inWord_ = false;
    if (depth_ > 0) return;
    if (isResultWord(word_)) {
        gameEnded_ = true;
        return;
    }
    if (word_.substr(0, 3) == "0-0") {
        ++words_;  // castling as some programs write it
        return;
    }
    std::size_t i = 0;
    while (i < word_.size() && ((word_[i] >= '0' && word_[i] <= '9') || word_[i] == '.')) ++i;
    if (i < word_.size() && isLetter(word_[i])) ++words_;
}

void PgnIndexer::endCandidateLine(bool mayBeTags) {
    candidateLine_ = false;
    const std::string line = std::move(tagText_);
    tagText_.clear();
    const bool eventAfterBlank = lastLineBlank_ && line.compare(0, 7, "[Event ") == 0;
    if (mayBeTags && (isWholeTagLine(line) || eventAfterBlank)) {
        startGame(lineOffset_);  // which marks the comment as not closed
        tagText_ = line;
        tagLine_ = true;
        return;
    }
    // The comment's own words after all: read as if they had come byte by byte.
    const std::uint64_t end = offset_;
    offset_ = lineOffset_;
    for (char c : line) {
        readMovetextByte(c);
        ++offset_;
    }
    offset_ = end;
}

void PgnIndexer::endLine() {
    if (candidateLine_) endCandidateLine(true);
    if (tagLine_) readTagLine();
    if (!inBrace_) endWord();
    tagLine_ = false;
    tagText_.clear();
    inSemicolon_ = false;
    escapedLine_ = false;
    lastLineBlank_ = lineBlank_;
    lineBlank_ = true;
    lineOffset_ = offset_ + 1;
    ++line_;
}

void PgnIndexer::readTagLine() {
    tagsSeen_ = true;
    PgnIndexEntry& entry = entries_.back();
    PgnGameReader reader(tagText_, line_);
    try {
        for (auto& [name, value] : reader.readTags()) {
            if (name == "White") entry.white = std::move(value);
            if (name == "Black") entry.black = std::move(value);
            if (name == "Result") entry.result = std::move(value);
            if (name == "Date") entry.date = std::move(value);
            if (name == "Event") entry.event = std::move(value);
            if (name == "ECO") entry.eco = std::move(value);
            if (name == "Opening") entry.opening = std::move(value);
            if (name == "PlyCount" && TextTools::parseInt(value, entry.plyCount)) {
                plyCountTagged_ = true;
            }
        }
        if (reader.hasMoreGames())
            throw PGNException("PGN line " + std::to_string(line_) + ": text after a tag");
    } catch (const PGNException& e) {
        if (entry.error.empty()) entry.error = e.what();
    }
}

// A comment left open is what the reader meets first, wherever the variations stand.
void PgnIndexer::noteOpenSyntax(PgnIndexEntry& entry) const {
    if (!entry.error.empty()) return;
    if (inBrace_) {
        entry.error = openError(braceOpened_.line, braceOpened_.column, "a comment is not closed");
    } else if (!variationsOpened_.empty()) {
        const Place& open = variationsOpened_.back();
        entry.error = openError(open.line, open.column, "a variation is not closed");
    }
}

void PgnIndexer::closeGame() {
    if (entries_.empty()) return;
    PgnIndexEntry& entry = entries_.back();
    entry.length = offset_ - entry.offset;
    if (!plyCountTagged_) entry.plyCount = words_;
    noteOpenSyntax(entry);
}

void PgnIndexer::startGame(std::uint64_t offset) {
    closeGame();
    entries_.emplace_back();
    entries_.back().offset = offset;
    entries_.back().firstLine = line_;
    inMovetext_ = false;
    gameEnded_ = false;
    plyCountTagged_ = false;
    words_ = 0;
    depth_ = 0;
    variationsOpened_.clear();
    inBrace_ = false;
}

std::vector<PgnIndexEntry> PgnIndexer::finish() {
    if (candidateLine_) endCandidateLine(true);
    if (tagLine_) readTagLine();
    if (!inBrace_) endWord();
    closeGame();
    // Each game's bytes reach up to the next game.
    for (std::size_t i = 0; i + 1 < entries_.size(); ++i) {
        entries_[i].length = entries_[i + 1].offset - entries_[i].offset;
    }
    return std::move(entries_);
}

}  // namespace kestrion
