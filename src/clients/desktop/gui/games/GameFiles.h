#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clients/desktop/gui/games/GameSaver.h"

namespace kestrion {

class DesktopController;
class DesktopDialogs;
class DesktopGame;
class PgnDatabase;
class GameListFrame;
class PgnGame;

// The files the window's games come from and go to: opening a file (one game starts, more are
// listed), Save into the game's own place in the file it came from, Save As into a new file or
// after the games of an existing one, and the files opened or saved last (RECENT_FILE_1 to
// RECENT_FILE_8 of the window's settings, the latest first). Every write goes to a file beside
// the target that is renamed over it, so the other games' bytes stay as they were. A game saved
// into a big file is copied on a thread of its own (GameSaver) while the window shows
// "Saving..."; meanwhile another save is refused, and the window closes once it is done.
class GameFiles {
public:
    GameFiles(DesktopController& controller, DesktopDialogs& dialogs);

    void setGame(DesktopGame* game) { game_ = game; }

    // File / Load Game and the recent files: a file that is gone is said so and forgotten.
    void open(const std::filesystem::path& file);
    // Game `index` (0-based) of a file of games, as a double click in its list chooses.
    void openGame(const std::filesystem::path& file, std::size_t index);
    // File / Save: into the place of the game in its file; a game from nowhere as Save As.
    void save();
    // File / Save As: a file to choose; an existing one is asked about (append or replace).
    void saveAs();
    // While a game is copied into its file on the worker thread.
    bool isSaving() const { return saver_.isSaving(); }
    // Runs `then` once the save running now has ended, without the message that it did;
    // false when none runs.
    bool whenSaved(std::function<void()> then);
    // The current game comes from no file any more (a new game, a pasted one).
    void forgetOrigin() { origin_.reset(); }

    // The recent files, the latest first.
    std::vector<std::filesystem::path> getRecentFiles() const;
    // Where Save writes the current game: its file and its place in it.
    std::optional<std::pair<std::filesystem::path, std::size_t>> getOrigin() const;

private:
    struct Origin {
        std::filesystem::path file;
        std::size_t index = 0;
    };

    // Runs `load` and, when it made a new game current, remembers where it came from.
    template <typename Load>
    void loadFrom(const std::filesystem::path& file, std::size_t index, Load load);
    // Writes the game into `file` in the place of game `replaced`, or after its games.
    void saveInto(const std::filesystem::path& file, std::optional<std::size_t> replaced);
    // Replaces game `index` of a big file on the worker thread, through the list's index
    // where `list` has one.
    void saveInBackground(const std::filesystem::path& file, std::size_t index, PgnGame game,
                          GameListFrame* list);
    void savedInBackground(const std::filesystem::path& file, std::size_t index,
                           const PgnDatabase* database, std::exception_ptr error);
    void showSaving(const std::filesystem::path& file, bool saving);
    bool refusedWhileSaving();
    void saveFailed(const std::filesystem::path& file, const std::exception& error);
    GameListFrame* listOf(const std::filesystem::path& file) const;
    GameListFrame* currentListOf(const std::filesystem::path& file) const;
    void setOrigin(const std::filesystem::path& file, std::size_t index);
    void remember(const std::filesystem::path& file);
    void storeRecent(const std::vector<std::filesystem::path>& files);
    std::string translate(const std::string& key) const;

    DesktopController& controller_;
    DesktopDialogs& dialogs_;
    DesktopGame* game_ = nullptr;
    std::optional<Origin> origin_;
    // The save ending now is followed by the window's close: it ends without a message.
    bool closeAfterSave_ = false;
    // Last: its destructor finishes a save still running while the rest is there.
    GameSaver saver_;
};

}  // namespace kestrion
