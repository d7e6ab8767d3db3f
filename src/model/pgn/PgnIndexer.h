#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/pgn/PgnIndexEntry.h"

namespace kestrion {

// Finds the games of a PGN file in one pass over its bytes, fed in blocks of any size: where
// each game begins (its first tag line, or movetext where no tag came before), its tags of
// interest and a cheap count of its moves. Only the current tag line is kept, up to
// MAX_TAG_LINE bytes, so the memory needed does not grow with the file. A game begins at a tag
// line that follows movetext; comments ({...}, ;...) and '%' lines are skipped.
//
// A comment or variation left open does not swallow the games after it: a line that begins
// with a whole tag (`[Name "value"]`), or with `[Event ` after a blank line, inside a comment
// ends the broken game and begins the next, as other PGN readers recover. The broken game's
// entry says what is open and where, in the words the game reader uses.
class PgnIndexer {
public:
    static constexpr std::size_t MAX_TAG_LINE = 64 * 1024;

    void feed(std::string_view bytes);
    // After the last block: the games found.
    std::vector<PgnIndexEntry> finish();

    std::size_t getGameCount() const { return entries_.size(); }
    std::uint64_t getByteCount() const { return offset_; }
    // Whether the bytes so far hold a NUL byte (a PGN file is text) and any tag at all.
    bool hasBinaryData() const { return binary_; }
    bool hasTags() const { return tagsSeen_; }

private:
    void readByte(char c);
    void endLine();
    void readTagLine();
    void startGame(std::uint64_t offset);
    void readMovetextByte(char c);
    // A line that began with '[' in the first column of a comment: the tags of the next game
    // (the comment was never closed), or else the comment's own words (always so when
    // `mayBeTags` is false).
    void endCandidateLine(bool mayBeTags);
    // What is still open at the end of a game, as the game's error.
    void noteOpenSyntax(PgnIndexEntry& entry) const;
    void endWord();
    void closeGame();

    std::vector<PgnIndexEntry> entries_;
    std::uint64_t offset_ = 0;
    std::uint64_t lineOffset_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
    bool lineBlank_ = true;
    bool escapedLine_ = false;
    bool tagLine_ = false;
    bool candidateLine_ = false;
    bool lastLineBlank_ = false;
    bool inBrace_ = false;
    bool inSemicolon_ = false;
    bool inMovetext_ = false;
    bool inWord_ = false;
    // The last game's movetext ended with its result: a move after it begins a game without
    // tags.
    bool gameEnded_ = false;
    bool plyCountTagged_ = false;
    std::string word_;
    bool binary_ = false;
    bool tagsSeen_ = false;
    std::size_t depth_ = 0;
    struct Place {
        int line = 0;
        std::uint64_t column = 0;
    };
    Place place() const { return {line_, offset_ - lineOffset_ + 1}; }
    Place braceOpened_;
    // Where the variations still open were opened, the innermost last.
    std::vector<Place> variationsOpened_;
    int words_ = 0;
    std::string tagText_;
};

}  // namespace kestrion
