#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "clients/obcreate/OBImporterResult.h"
#include "framework/KestrionException.h"

namespace kestrion {

// A game file that the book creator cannot read.
KESTRION_DECLARE_EXCEPTION(OBCreateException, KestrionException);

// Reads the opening lines of one PGN file: every game that starts from the standard start
// position and reaches BOOK_PLIES half-moves gives its first BOOK_PLIES half-moves as a move
// line in this program's own notation, the form the engine's book lookup compares with.
// Runs as one task on the book creator's worker pool; it touches nothing but its own fields.
class OBImporterCallable {
public:
    // Half-moves of every book line: seven full moves.
    static constexpr int BOOK_PLIES = 14;

    // `report` receives the task's summary: one line, and a second one when games were skipped.
    OBImporterCallable(std::filesystem::path file, std::function<void(const std::string&)> report);

    // Reads the file. A game that cannot be read is skipped and counted; a file that cannot
    // be opened or read is an OBCreateException.
    OBImporterResult call();

    // The opening line of one game's PGN text, "" when the game is shorter than BOOK_PLIES
    // half-moves; an error when it cannot be read or is not an opening (it starts at a later
    // move number or from a position of its own).
    static std::string readOpening(const std::string& gameText);

private:
    std::filesystem::path file_;
    std::function<void(const std::string&)> report_;
    std::vector<std::string> openings_;
    int skippedGames_ = 0;

    void importGame(const std::string& gameText);
};

}  // namespace kestrion
