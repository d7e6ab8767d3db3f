#include "model/pgn/PgnDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "model/pgn/PGNException.h"
#include "model/pgn/PgnGameReader.h"
#include "model/pgn/PgnGameWriter.h"
#include "model/pgn/PgnIndexer.h"

namespace kestrion {

namespace {

constexpr std::size_t BLOCK_SIZE = 1 << 20;
// A game longer than this is no game anyone played; reading it whole would only take memory.
constexpr std::uint64_t MAX_GAME_BYTES = 64u << 20;

PGNException ioError(const std::string& what, const std::filesystem::path& file, int error) {
    return PGNException(
        "IO Error: " + what + " " + file.string() + ": " + std::strerror(error),
        std::make_exception_ptr(std::system_error(error, std::generic_category(), file.string())));
}

std::ifstream openForReading(const std::filesystem::path& file) {
    std::error_code code;
    if (!std::filesystem::exists(file, code))
        throw PGNException("File not found: " + file.string());
    if (std::filesystem::is_directory(file, code)) throw ioError("cannot read", file, EISDIR);
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ioError("cannot read", file, errno != 0 ? errno : EIO);
    return in;
}

std::string tooLong(const PgnIndexEntry& entry, std::size_t index) {
    return "PGN line " + std::to_string(entry.firstLine) + ": game " + std::to_string(index + 1) +
           " is longer than any game: " + std::to_string(entry.length >> 20) +
           " MB, and a game is read only up to " + std::to_string(MAX_GAME_BYTES >> 20) + " MB";
}

// The index entry of a game written by this program, as the indexer would find it.
PgnIndexEntry entryOf(const std::string& text) {
    PgnIndexer indexer;
    indexer.feed(text);
    std::vector<PgnIndexEntry> entries = indexer.finish();
    return entries.empty() ? PgnIndexEntry() : entries.front();
}

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& file) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw ioError("cannot write", file, errno != 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Writes `bytes` after the file's last byte, which stands at `size`, and flushes them to the
// disk. A failure cuts the file back to `size`: the games before never change, so even a
// file of a gigabyte takes a game on in the time that game takes to write.
void appendTo(const std::filesystem::path& file, std::uint64_t size, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) throw ioError("cannot write", file, errno);
    struct stat status {};
    try {
        if (::fstat(fd, &status) != 0) throw ioError("cannot write", file, errno);
        if (static_cast<std::uint64_t>(status.st_size) != size) {
            throw PGNException("IO Error: cannot write " + file.string() +
                               ": it changed while the game was saved");
        }
        writeAll(fd, bytes, file);
        if (::fsync(fd) != 0) throw ioError("cannot write", file, errno);
    } catch (const PGNException&) {
        if (static_cast<std::uint64_t>(status.st_size) == size &&
            ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            // The write's own failure is the one to report.
        }
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) throw ioError("cannot write", file, errno);
}

// A file written beside the one it will replace, removed unless it was renamed over it.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) : target_(target) {
        std::string name =
            (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0) throw ioError("cannot write beside", target, errno);
        path_ = name;
        struct stat original {};
        if (::stat(target.c_str(), &original) == 0) ::fchmod(fd_, original.st_mode & 07777);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    void write(std::string_view bytes) { writeAll(fd_, bytes, target_); }

    // Flushed to the disk and closed: ready to be renamed over the target.
    void flush() {
        const int fd = std::exchange(fd_, -1);
        if (::fsync(fd) != 0 || ::close(fd) != 0) throw ioError("cannot write", target_, errno);
    }
    void renameOverTarget() {
        if (::rename(path_.c_str(), target_.c_str()) != 0)
            throw ioError("cannot replace", target_, errno);
        path_.clear();
    }

private:
    std::filesystem::path target_;
    std::string path_;
    int fd_ = -1;
};

// Copies `count` bytes of `in` to `out`, in blocks; the number of line breaks among them.
std::uint64_t copyBytes(std::ifstream& in, std::uint64_t count, TemporaryFile* out,
                        const std::filesystem::path& file) {
    std::string block(BLOCK_SIZE, '\0');
    std::uint64_t lines = 0;
    while (count > 0) {
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, BLOCK_SIZE));
        if (!in.read(block.data(), static_cast<std::streamsize>(size)))
            throw ioError("cannot read", file, EIO);
        const std::string_view bytes(block.data(), size);
        lines += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        if (out) out->write(bytes);
        count -= size;
    }
    return lines;
}

}  // namespace

PgnDatabase::PgnDatabase(std::filesystem::path file, std::vector<PgnIndexEntry> entries)
    : file_(std::move(file)), entries_(std::move(entries)) {}

PgnDatabase::Stamp PgnDatabase::stampOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return {};
    return {static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(status.st_ino)};
}

bool PgnDatabase::isCurrent() const { return stampOf(file_) == stamp_; }

std::optional<PgnDatabase> PgnDatabase::open(const std::filesystem::path& file,
                                             const ProgressListener& listener) {
    // Taken before reading: a change while the file is read makes the index out of date.
    const Stamp stamp = stampOf(file);
    std::ifstream in = openForReading(file);
    std::error_code code;
    Progress progress;
    progress.totalBytes = std::filesystem::file_size(file, code);
    PgnIndexer indexer;
    std::string block(BLOCK_SIZE, '\0');
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        indexer.feed(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
        if (indexer.hasBinaryData()) {
            throw PGNException("Not a PGN file: " + file.string() + " holds binary data");
        }
        progress.games = indexer.getGameCount();
        progress.bytes = indexer.getByteCount();
        if (listener && !listener(progress)) return std::nullopt;
    }
    if (in.bad()) throw ioError("cannot read", file, EIO);
    PgnDatabase database(file, indexer.finish());
    database.stamp_ = stamp;
    for (std::size_t i = 0; i < database.entries_.size(); ++i) {
        PgnIndexEntry& entry = database.entries_[i];
        if (entry.length > MAX_GAME_BYTES) entry.error = tooLong(entry, i);
    }
    if (!indexer.hasTags() && !database.entries_.empty()) {
        // Without a single tag the text must at least begin as movetext does.
        try {
            database.readGame(0);
        } catch (const PGNException& e) {
            throw PGNException("Not a PGN file: " + file.string() + ": " + e.what());
        }
    }
    return database;
}

std::string PgnDatabase::readGameText(std::size_t index) const {
    const PgnIndexEntry& entry = entries_.at(index);
    if (entry.length > MAX_GAME_BYTES) throw PGNException(tooLong(entry, index));
    std::ifstream in = openForReading(file_);
    in.seekg(static_cast<std::streamoff>(entry.offset));
    std::string text(static_cast<std::size_t>(entry.length), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        throw ioError("cannot read", file_, EIO);
    }
    return text;
}

PgnGame PgnDatabase::readGame(std::size_t index) {
    PgnIndexEntry& entry = entries_.at(index);
    try {
        const std::string text = readGameText(index);
        PgnGameReader reader(text, entry.firstLine);
        return reader.readGame();
    } catch (const PGNException& e) {
        entry.error = e.what();
        throw;
    }
}

void PgnDatabase::replaceGame(std::size_t index, const PgnGame& game) {
    Replacement replacement = prepareReplace(index, game);
    replacement.write();
    finishReplace(replacement);
}

void PgnDatabase::appendGame(const PgnGame& game) {
    std::uint64_t size = 0;
    std::string ending;
    {
        std::ifstream in = openForReading(file_);
        in.seekg(0, std::ios::end);
        size = static_cast<std::uint64_t>(in.tellg());
        const std::uint64_t tail = std::min<std::uint64_t>(size, 2);
        ending.resize(static_cast<std::size_t>(tail));
        in.seekg(static_cast<std::streamoff>(size - tail));
        in.read(ending.data(), static_cast<std::streamsize>(tail));
    }
    const std::string separator = size == 0 || ending == "\n\n" ? ""
                                  : ending.back() == '\n'       ? "\n"
                                                                : "\n\n";
    const std::string text = PgnGameWriter::write(game);
    appendTo(file_, size, separator + text);
    stamp_ = stampOf(file_);
    PgnIndexEntry entry = entryOf(text);
    entry.offset = size + separator.size();
    entry.length = text.size();
    if (!entries_.empty()) {
        // The separator belongs to the game before, as blank lines between games do.
        entries_.back().length += separator.size();
        entry.firstLine = entries_.back().firstLine;
        // The line count of the last game's bytes is not kept; the new game's line is found
        // by counting them.
        std::ifstream in = openForReading(file_);
        in.seekg(static_cast<std::streamoff>(entries_.back().offset));
        entry.firstLine +=
            static_cast<int>(copyBytes(in, entry.offset - entries_.back().offset, nullptr, file_));
    }
    entries_.push_back(std::move(entry));
}

// What a replacement carries from one step to the next; while it is written, nothing else.
struct PgnDatabase::Replacement::Work {
    std::filesystem::path file;
    std::size_t index = 0;
    // The bytes of the game replaced, and its new text.
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::string text;
    // The file as the index knew it: the copy and the rename must find it so.
    Stamp stamp;
    std::uint64_t oldLines = 0;
    std::unique_ptr<TemporaryFile> out;
    // The old file, kept open from the copy on so that the rename does not free its blocks.
    int oldFile = -1;
    std::exception_ptr error;

    Work() = default;
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    ~Work() {
        if (oldFile >= 0) ::close(oldFile);
    }
};

PgnDatabase::Replacement::Replacement(std::unique_ptr<Work> work) : work_(std::move(work)) {}
PgnDatabase::Replacement::Replacement(Replacement&&) noexcept = default;
PgnDatabase::Replacement& PgnDatabase::Replacement::operator=(Replacement&&) noexcept = default;
PgnDatabase::Replacement::~Replacement() = default;

std::uint64_t PgnDatabase::Replacement::getFileSize() const { return work_->stamp.size; }

void PgnDatabase::Replacement::write() {
    Work& work = *work_;
    try {
        std::ifstream in = openForReading(work.file);
        if (stampOf(work.file) != work.stamp) {
            throw PGNException("IO Error: cannot write " + work.file.string() +
                               ": it changed while the game was saved");
        }
        work.oldFile = ::open(work.file.c_str(), O_RDONLY | O_CLOEXEC);
        auto out = std::make_unique<TemporaryFile>(work.file);
        copyBytes(in, work.begin, out.get(), work.file);
        work.oldLines = copyBytes(in, work.end - work.begin, nullptr, work.file);
        out->write(work.text);
        copyBytes(in, work.stamp.size - work.end, out.get(), work.file);
        out->flush();
        work.out = std::move(out);
    } catch (const PGNException&) {
        work.error = std::current_exception();
        throw;
    }
}

PgnDatabase::Replacement PgnDatabase::prepareReplace(std::size_t index, const PgnGame& game) const {
    const PgnIndexEntry& entry = entries_.at(index);
    auto work = std::make_unique<Replacement::Work>();
    work->file = file_;
    work->index = index;
    work->begin = entry.offset;
    work->end = entry.offset + entry.length;
    // A blank line keeps the games apart, as they were.
    work->text = PgnGameWriter::write(game) + (index + 1 < entries_.size() ? "\n" : "");
    work->stamp = stamp_;
    return Replacement(std::move(work));
}

void PgnDatabase::finishReplace(Replacement& replacement) {
    Replacement::Work& work = *replacement.work_;
    if (work.error) std::rethrow_exception(work.error);
    if (!work.out) throw std::logic_error("finishReplace before the replacement was written");
    if (work.file != file_ || work.index >= entries_.size()) {
        throw std::logic_error("finishReplace with another index's replacement");
    }
    if (stampOf(file_) != work.stamp) {
        throw PGNException("IO Error: cannot write " + file_.string() +
                           ": it changed while the game was saved");
    }
    work.out->renameOverTarget();
    work.out.reset();
    stamp_ = stampOf(file_);
    const std::string& text = work.text;
    const auto newLines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
    const std::int64_t lineShift = newLines - static_cast<std::int64_t>(work.oldLines);
    const std::int64_t byteShift =
        static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(work.end - work.begin);
    PgnIndexEntry entry = entryOf(text);
    entry.offset = work.begin;
    entry.length = text.size();
    entry.firstLine = entries_[work.index].firstLine;
    entries_[work.index] = std::move(entry);
    for (std::size_t i = work.index + 1; i < entries_.size(); ++i) {
        entries_[i].offset =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(entries_[i].offset) + byteShift);
        entries_[i].firstLine += static_cast<int>(lineShift);
    }
}

}  // namespace kestrion
