#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engines/EngineResources.h"

namespace kestrion {

// Complete opening lines, each the move text of a game's first moves as the game record
// writes it ("1.d4 Nf6 2.c4 e6 ..."). The engine plays the next move of a random line that
// continues the game so far.
class OpeningBook {
public:
    static constexpr const char* BOOK_FILE = "opening.data";

    // A book with the given lines; the process-wide book loads them with loadBook().
    explicit OpeningBook(std::vector<std::string> openings = {},
                         EngineResources resources = EngineResources());

    // The process-wide book, loaded on the first call (from any thread, exactly once). A book
    // that cannot be read stays empty for the life of the process.
    static OpeningBook& getInstance();

    // Appends the lines of the book file; a missing or unreadable file is logged, not thrown.
    void loadBook();

    // A random line that strictly continues `playedPGN`. Once a move has been played only
    // lines with a castling move qualify, so the book steers towards castled positions.
    std::optional<std::string> getOpeningLine(const std::string& playedPGN);

    const std::vector<std::string>& getOpenings() const { return openings_; }

private:
    std::vector<std::string> openings_;
    EngineResources resources_;
    std::mutex randomLock_;
    std::mt19937_64 random_;
};

}  // namespace kestrion
