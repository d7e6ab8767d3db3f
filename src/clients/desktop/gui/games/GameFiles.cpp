#include "clients/desktop/gui/games/GameFiles.h"

#include <QStatusBar>
#include <QString>
#include <algorithm>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/DesktopDialogs.h"
#include "clients/desktop/gui/games/GameListFrame.h"
#include "framework/KestrionException.h"
#include "framework/logging/Logger.h"
#include "model/pgn/PgnDatabase.h"
#include "model/pgn/PgnGameReader.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.games.GameFiles");
    return logger;
}

// A file this small is indexed at once, so that a file of one game starts it without a list;
// a larger one is listed while it is indexed.
constexpr std::uintmax_t INDEXED_AT_ONCE = 1 << 20;

std::filesystem::path wholePath(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::weakly_canonical(file, error);
    return error ? file : whole;
}

}  // namespace

GameFiles::GameFiles(DesktopController& controller, DesktopDialogs& dialogs)
    : controller_(controller), dialogs_(dialogs), saver_(controller.getDispatcher()) {}

std::string GameFiles::translate(const std::string& key) const {
    return controller_.getTranslation(key);
}

void GameFiles::open(const std::filesystem::path& file) {
    if (game_ == nullptr) return;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        std::vector<std::filesystem::path> recent = getRecentFiles();
        const auto known = std::find(recent.begin(), recent.end(), wholePath(file));
        if (known == recent.end()) {
            game_->loadGame(file);  // which says why it cannot
            return;
        }
        recent.erase(known);
        storeRecent(recent);
        dialogs_.showWarning(
            QString::fromStdString(translate("Recent.Gone")).arg(file.c_str()).toStdString());
        return;
    }
    remember(file);
    const auto openGame = [this](const std::filesystem::path& of, std::size_t index) {
        this->openGame(of, index);
    };
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > INDEXED_AT_ONCE) {
        controller_.getDesktop()->openGameListFrame(openGame).open(file);
        return;
    }
    std::optional<PgnDatabase> database;
    try {
        if (!error) database = PgnDatabase::open(file);
    } catch (const KestrionException&) {
        // Loading it the usual way says why it does not read.
    }
    if (!database || database->getGameCount() <= 1) {
        loadFrom(file, 0, [this, &file] { game_->loadGame(file); });
        return;
    }
    controller_.getDesktop()->openGameListFrame(openGame).list(std::move(*database));
}

void GameFiles::openGame(const std::filesystem::path& file, std::size_t index) {
    if (game_ == nullptr) return;
    GameListFrame* list = currentListOf(file);
    if (list == nullptr) {
        loadFrom(file, index,
                 [this, &file, index] { game_->loadGame(file, static_cast<int>(index)); });
        return;
    }
    loadFrom(file, index, [this, list, index] { game_->loadGame(*list->getDatabase(), index); });
    list->gameChanged(index);  // read now: its error, if it has one, is known
}

GameListFrame* GameFiles::listOf(const std::filesystem::path& file) const {
    GameListFrame* list = controller_.getDesktop()->getGameListFrame();
    return list != nullptr && wholePath(list->getFile()) == wholePath(file) ? list : nullptr;
}

// The list of `file`'s games when the window shows one whose index is up to date. A list
// whose file was changed since (by Save As, or by another program) is indexed again in the
// background, and meanwhile the file itself is read.
GameListFrame* GameFiles::currentListOf(const std::filesystem::path& file) const {
    GameListFrame* list = listOf(file);
    if (list == nullptr || list->getDatabase() == nullptr) return nullptr;
    if (list->getDatabase()->isCurrent()) return list;
    if (!list->isWorking()) list->open(list->getFile());
    return nullptr;
}

// A load that fails leaves the game as it was; one that succeeds makes another game readable.
template <typename Load>
void GameFiles::loadFrom(const std::filesystem::path& file, std::size_t index, Load load) {
    const Game* before = game_->getReadableGame();
    load();
    if (game_->getReadableGame() != before) setOrigin(file, index);
}

void GameFiles::save() {
    if (game_ == nullptr || refusedWhileSaving()) return;
    std::error_code error;
    if (!origin_ || !std::filesystem::is_regular_file(origin_->file, error)) {
        saveAs();
        return;
    }
    saveInto(origin_->file, origin_->index);
}

void GameFiles::saveAs() {
    if (game_ == nullptr || refusedWhileSaving()) return;
    const std::optional<std::filesystem::path> file = dialogs_.chooseFileToSave();
    if (!file) return;
    std::error_code error;
    if (std::filesystem::is_regular_file(*file, error) &&
        std::filesystem::file_size(*file, error) > 0) {
        switch (dialogs_.askAppendOrReplace(*file)) {
            case DesktopDialogs::SaveInto::CANCEL:
                return;
            case DesktopDialogs::SaveInto::APPEND:
                saveInto(*file, std::nullopt);
                return;
            case DesktopDialogs::SaveInto::REPLACE:
                break;
        }
    }
    const auto written = std::filesystem::exists(*file, error)
                             ? std::filesystem::last_write_time(*file, error)
                             : std::filesystem::file_time_type::min();
    game_->saveGame(*file);
    if (std::filesystem::is_regular_file(*file, error) &&
        std::filesystem::last_write_time(*file, error) != written) {
        setOrigin(*file, 0);
        remember(*file);
        currentListOf(*file);  // a list of the file's games lists its one game now
    }
}

void GameFiles::saveInto(const std::filesystem::path& file, std::optional<std::size_t> replaced) {
    std::size_t index = 0;
    GameListFrame* list = currentListOf(file);
    try {
        const std::string pgn = game_->getPGN();
        PgnGameReader reader(pgn);
        PgnGame game = reader.readGame();
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (replaced && !error && saver_.savesInBackground(size)) {
            saveInBackground(file, *replaced, std::move(game), list);
            return;
        }
        // The list's index is updated in place by the save; without a list the file is
        // indexed here.
        std::optional<PgnDatabase> opened;
        PgnDatabase* database = list ? list->getDatabase() : nullptr;
        if (database == nullptr) {
            opened = PgnDatabase::open(file);
            database = &*opened;
        }
        if (replaced && *replaced < database->getGameCount()) {
            database->replaceGame(*replaced, game);
            index = *replaced;
        } else {
            database->appendGame(game);
            index = database->getGameCount() - 1;
        }
    } catch (const std::exception& e) {
        saveFailed(file, e);
        return;
    }
    if (list != nullptr) {
        list->gameAdded();
        list->gameChanged(index);
    } else if (GameListFrame* other = listOf(file)) {
        other->open(file);  // saved through an index of its own: the list is read again
    }
    setOrigin(file, index);
    remember(file);
    dialogs_.showMessage(translate("Save.Saved"));
}

void GameFiles::saveFailed(const std::filesystem::path& file, const std::exception& error) {
    log().log(LogLevel::SEVERE, "Save failed!", std::current_exception());
    dialogs_.showWarning(translate("Save.Failed") + "\n" + file.string() + ": " + error.what());
}

bool GameFiles::refusedWhileSaving() {
    if (!saver_.isSaving()) return false;
    dialogs_.showWarning(translate("Save.Busy"));
    return true;
}

bool GameFiles::whenSaved(std::function<void()> then) {
    if (!saver_.whenSaved(std::move(then))) return false;
    closeAfterSave_ = true;
    return true;
}

// The index the save goes through is the job's own until the save has ended: a list closed
// or read again meanwhile takes nothing from it. Without a list the file is indexed on the
// worker as well, which takes longer still than the copy.
void GameFiles::saveInBackground(const std::filesystem::path& file, std::size_t index, PgnGame game,
                                 GameListFrame* list) {
    struct Work {
        std::shared_ptr<PgnDatabase> database;
        std::optional<PgnDatabase::Replacement> replacement;
    };
    auto work = std::make_shared<Work>();
    std::function<void()> write;
    if (list != nullptr && index < list->getDatabase()->getGameCount()) {
        work->database = list->shareDatabase();
        work->replacement = work->database->prepareReplace(index, game);
        write = [work] { work->replacement->write(); };
    } else {
        write = [work, file, index, game = std::move(game)] {
            work->database = std::make_shared<PgnDatabase>(std::move(*PgnDatabase::open(file)));
            if (index < work->database->getGameCount()) {
                work->replacement = work->database->prepareReplace(index, game);
                work->replacement->write();
            } else {
                work->database->appendGame(game);
            }
        };
    }
    const auto commit = [work] {
        if (work->replacement) work->database->finishReplace(*work->replacement);
    };
    const auto report = [this, file, index, work](std::exception_ptr error) {
        savedInBackground(file, index, work->database.get(), error);
    };
    // The worker drops the old file: freeing a gigabyte's blocks would hold the window.
    const auto release = [work] { work->replacement.reset(); };
    showSaving(file, true);
    saver_.start({std::move(write), commit, report, release});
}

void GameFiles::savedInBackground(const std::filesystem::path& file, std::size_t index,
                                  const PgnDatabase* database, std::exception_ptr error) {
    showSaving(file, false);
    const bool quiet = std::exchange(closeAfterSave_, false);
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            saveFailed(file, e);
        }
        return;
    }
    // A game past the end of the file as the worker found it was added after its games.
    const std::size_t saved =
        database != nullptr ? std::min(index, database->getGameCount() - 1) : index;
    if (saved != index && origin_ && origin_->file == wholePath(file) && origin_->index == index) {
        setOrigin(file, saved);
    }
    index = saved;
    if (GameListFrame* list = listOf(file)) {
        if (list->getDatabase() == database) {
            list->gameAdded();
            list->gameChanged(index);
        } else {
            list->open(file);  // saved through an index of its own: the list is read again
        }
    }
    remember(file);
    if (!quiet) dialogs_.showMessage(translate("Save.Saved"));
}

void GameFiles::showSaving(const std::filesystem::path& file, bool saving) {
    const std::string text =
        QString::fromStdString(translate("Save.Saving")).arg(file.filename().c_str()).toStdString();
    if (Desktop* desktop = controller_.getDesktop()) {
        if (saving) {
            desktop->statusBar()->showMessage(QString::fromStdString(text));
        } else {
            desktop->statusBar()->clearMessage();
        }
    }
    if (GameListFrame* list = listOf(file)) list->showSaving(saving ? text : std::string());
}

void GameFiles::setOrigin(const std::filesystem::path& file, std::size_t index) {
    origin_ = Origin{wholePath(file), index};
}

std::optional<std::pair<std::filesystem::path, std::size_t>> GameFiles::getOrigin() const {
    if (!origin_) return std::nullopt;
    return std::make_pair(origin_->file, origin_->index);
}

std::vector<std::filesystem::path> GameFiles::getRecentFiles() const {
    const DesktopSettings& settings = *controller_.getDesktopSettings();
    std::vector<std::filesystem::path> files;
    for (std::size_t number = 1; number <= DesktopSettings::RECENT_FILES; ++number) {
        const std::string& file = settings.getString(DesktopSettings::recentFile(number));
        if (!file.empty()) files.emplace_back(file);
    }
    return files;
}

void GameFiles::remember(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> files = getRecentFiles();
    const std::filesystem::path whole = wholePath(file);
    files.erase(std::remove(files.begin(), files.end(), whole), files.end());
    files.insert(files.begin(), whole);
    storeRecent(files);
}

void GameFiles::storeRecent(const std::vector<std::filesystem::path>& files) {
    DesktopSettings& settings = *controller_.getDesktopSettings();
    for (std::size_t number = 1; number <= DesktopSettings::RECENT_FILES; ++number) {
        settings.setString(DesktopSettings::recentFile(number),
                           number <= files.size() ? files[number - 1].string() : "");
    }
    try {
        settings.save(DesktopController::getSettingsFile());
    } catch (const std::exception&) {
        log().log(LogLevel::WARNING, "Recent files not saved", std::current_exception());
    }
}

}  // namespace kestrion
