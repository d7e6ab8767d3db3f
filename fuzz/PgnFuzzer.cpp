// PGN text into the reader. Every game the reader returns is written as the program saves a
// game, and that text must read back as exactly one game that is written to the identical
// text: load and save lose and change nothing. Text the reader refuses must be refused with
// the game model's own errors. The same text goes into the game-tree reader, whose games,
// written in the export format, must read back as the same trees and write the same text; it
// refuses text only with its PGNException. The index of a file of many games, fed in blocks
// of any size, must find the same games as fed at once, and its games must tile the text: each
// begins where the one before ends, the last ends with the text.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "control/GameController.h"
#include "control/pgn/PGNReader.h"
#include "control/pgn/PGNWriter.h"
#include "framework/KestrionException.h"
#include "model/pgn/PGNException.h"
#include "model/pgn/PgnGame.h"
#include "model/pgn/PgnGameReader.h"
#include "model/pgn/PgnGameWriter.h"
#include "model/pgn/PgnIndexer.h"

namespace kestrion {
namespace {

using Games = std::vector<std::unique_ptr<GameController>>;

std::optional<Games> readGames(const std::string& text) {
    try {
        return PGN::importPGN(text);
    } catch (const KestrionException&) {
        // The game's and the reader's own errors are the only refusals: anything else
        // escaping the reader is a finding.
    }
    return std::nullopt;
}

void checkWrittenReadsBack(const GameController& game) {
    const std::string written = PGN::exportPGN(game);
    const std::optional<Games> again = readGames(written);
    FUZZ_CHECK(again.has_value(), "written:\n" + written);
    FUZZ_CHECK(again->size() == 1, "written:\n" + written);
    const std::string rewritten = PGN::exportPGN(*again->front());
    FUZZ_CHECK(rewritten == written,
               "written:\n" + written + "\nread back and written:\n" + rewritten);
}

void checkTreeReadsBack(const PgnGame& game) {
    const std::string written = PgnGameWriter::write(game);
    PgnGameReader reader(written);
    PgnGame again;
    try {
        again = reader.readGame();
    } catch (const PGNException& e) {
        fuzz::fail("written tree refused", written + "\n" + e.what());
    }
    FUZZ_CHECK(!reader.hasMoreGames(), "written:\n" + written);
    FUZZ_CHECK(again.sameGame(game), "written:\n" + written);
    const std::string rewritten = PgnGameWriter::write(again);
    FUZZ_CHECK(rewritten == written,
               "written:\n" + written + "\nread back and written:\n" + rewritten);
}

void checkTrees(const std::string& text) {
    PgnGameReader reader(text);
    try {
        while (reader.hasMoreGames()) {
            const std::size_t before = reader.getOffset();
            checkTreeReadsBack(reader.readGame());
            FUZZ_CHECK(reader.getOffset() > before, "the tree reader stands still");
        }
    } catch (const PGNException&) {
        // The tree reader's only refusal.
    }
}

std::vector<PgnIndexEntry> indexOf(std::string_view text, std::size_t block) {
    PgnIndexer indexer;
    for (std::size_t at = 0; at < text.size(); at += block) indexer.feed(text.substr(at, block));
    return indexer.finish();
}

void checkIndex(const std::string& text) {
    const std::vector<PgnIndexEntry> whole = indexOf(text, text.size() + 1);
    const std::vector<PgnIndexEntry> blocks = indexOf(text, 1 + text.size() % 7);
    FUZZ_CHECK(whole.size() == blocks.size(), "blocks change the games found");
    std::uint64_t end = whole.empty() ? text.size() : whole.front().offset;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        FUZZ_CHECK(whole[i].offset == end, "game " + std::to_string(i) + " does not follow");
        end = whole[i].offset + whole[i].length;
        FUZZ_CHECK(blocks[i].offset == whole[i].offset && blocks[i].length == whole[i].length &&
                       blocks[i].error == whole[i].error && blocks[i].white == whole[i].white,
                   "blocks change game " + std::to_string(i));
    }
    FUZZ_CHECK(end == text.size(), "the games do not reach the end of the text");
}

}  // namespace
}  // namespace kestrion

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrion;
    fuzz::prepareProcess();
    // A few games' worth; longer texts only repeat what shorter ones reach.
    if (size > 8192) return 0;
    const std::string text = fuzz::toText(data, size);
    checkTrees(text);
    checkIndex(text);
    const std::optional<Games> games = readGames(text);
    if (!games) return 0;
    for (const auto& game : *games) checkWrittenReadsBack(*game);
    return 0;
}
