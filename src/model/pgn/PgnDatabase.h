#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/pgn/PgnGame.h"
#include "model/pgn/PgnIndexEntry.h"

namespace kestrion {

// A PGN file of many games, indexed without reading their moves (PgnIndexer): a list of games
// with their players, result, date, event, opening and length, each read in full only when
// asked for. The file is read in blocks, never held whole. Replacing a game writes the whole
// file anew beside it and renames it over the old one, so that a failure leaves the old file
// as it was and every other game's bytes stay the same; appending one writes after the last
// byte and, when that fails, cuts the file back to where it ended.
//
// Opening is meant for a background thread: it touches nothing but the file and its
// arguments. The object itself is used by one thread at a time.
class PgnDatabase {
public:
    struct Progress {
        std::size_t games = 0;
        std::uint64_t bytes = 0;
        std::uint64_t totalBytes = 0;
    };
    // Called now and then while indexing; returning false cancels.
    using ProgressListener = std::function<bool(const Progress&)>;

    // Indexes the file; empty when the listener cancelled. A missing or unreadable file, and
    // one that is no PGN (binary data, or text with neither a tag nor movetext), are
    // PGNExceptions naming the file. An empty file is an empty database.
    static std::optional<PgnDatabase> open(const std::filesystem::path& file,
                                           const ProgressListener& listener = {});

    const std::filesystem::path& getFile() const { return file_; }
    std::size_t getGameCount() const { return entries_.size(); }
    const PgnIndexEntry& getEntry(std::size_t index) const { return entries_.at(index); }
    const std::vector<PgnIndexEntry>& getEntries() const { return entries_; }

    // The game in full; a PGNException for one that does not read, whose message the entry
    // keeps from then on (getEntry(index).error).
    PgnGame readGame(std::size_t index);
    // The game's bytes as they stand in the file.
    std::string readGameText(std::size_t index) const;

    // Whether the file is still as this index found or wrote it (its size, time of change
    // and identity): an index of a file changed by another hand must not be saved through.
    bool isCurrent() const;

    // Writes the game in place of game `index`, or after the last.
    void replaceGame(std::size_t index, const PgnGame& game);
    void appendGame(const PgnGame& game);

    class Replacement;
    // replaceGame in three steps, so that the long one, the copy of a big file, can run on
    // another thread while this index stays readable: prepareReplace takes what the copy
    // needs, Replacement::write writes the new file beside the old one (it touches this
    // object no more), and finishReplace renames it over the old file and updates the index.
    // A Replacement dropped before it is finished removes its file; the old one stays.
    Replacement prepareReplace(std::size_t index, const PgnGame& game) const;
    // A PGNException when the copy failed or the file changed since prepareReplace. The old
    // file stays open in the replacement until it is dropped: for a big file, freeing its
    // blocks takes a tenth of a second, which the caller may leave to another thread.
    void finishReplace(Replacement& replacement);

private:
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t changedNs = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::filesystem::path& file);

    PgnDatabase(std::filesystem::path file, std::vector<PgnIndexEntry> entries);

    std::filesystem::path file_;
    std::vector<PgnIndexEntry> entries_;
    Stamp stamp_;
};

class PgnDatabase::Replacement {
public:
    Replacement(Replacement&&) noexcept;
    Replacement& operator=(Replacement&&) noexcept;
    ~Replacement();

    // Copies the file with the game replaced into a file beside it, flushed to the disk; may
    // run on any thread, once. A PGNException when that fails (finishReplace then says so).
    void write();
    std::uint64_t getFileSize() const;

private:
    friend class PgnDatabase;
    struct Work;
    explicit Replacement(std::unique_ptr<Work> work);
    std::unique_ptr<Work> work_;
};

}  // namespace kestrion
