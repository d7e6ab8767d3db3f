#pragma once

#include <QStringList>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clients/desktop/widgets/VelInternalFrame.h"
#include "model/pgn/PgnDatabase.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;
class QTimer;

namespace kestrion {

class GameListFilter;
class GameListModel;
class GuiDispatcher;

// The games of a game file in a list: a table sortable by any column, a text field that keeps
// the rows whose player, event, result, date or opening contain its text, and a progress bar
// with a line saying how far the work is. A double click on a row opens that game.
//
// The file is indexed on a thread of its own, which hands the index to the window thread
// through the dispatcher and ends; closing the window cancels it and waits for it. The list is
// complete as soon as the index is: a comment or variation left open is found while indexing,
// and the moves of a game are played only when its row is shown (or the game opened), so
// that a file of a million games is listed in the time it takes to read it once. A game that
// does not read is marked then with its reason. Opening and saving a game of the file go
// through this index (getDatabase), so neither reads the file again.
class GameListFrame : public VelInternalFrame {
    Q_OBJECT
public:
    using Translate = std::function<std::string(const std::string&)>;
    using OpenGame = std::function<void(const std::filesystem::path&, std::size_t)>;

    GameListFrame(Translate translate, GuiDispatcher& dispatcher, OpenGame openGame,
                  QWidget* parent = nullptr);
    ~GameListFrame() override;
    GameListFrame(const GameListFrame&) = delete;
    GameListFrame& operator=(const GameListFrame&) = delete;

    // Indexes `file` in the background and lists its games once the index is complete; the
    // games listed before stay until then.
    void open(const std::filesystem::path& file);
    // Lists the games of a file indexed already.
    void list(PgnDatabase database);

    // The index of the file listed; null while it is made or when it could not be.
    PgnDatabase* getDatabase() const { return database_.get(); }
    // The same, for work that must keep it even when the list closes or is read again.
    std::shared_ptr<PgnDatabase> shareDatabase() const { return database_; }
    // While a game is saved into the file: the bar is busy and the line says `text`; empty
    // when the save has ended.
    void showSaving(const std::string& text);
    // The column titles, the filter's hint, the title and the count in the language chosen now.
    void retranslate();
    // The index has changed at game `index` (read, saved), or has one game more at its end.
    void gameChanged(std::size_t index);
    void gameAdded();

    // While the file is indexed.
    bool isWorking() const { return working_; }
    const std::filesystem::path& getFile() const { return file_; }
    // The game (0-based, in the file's order) of a row of the table as it is sorted and
    // filtered.
    std::size_t gameOfRow(int row) const;
    QTableView* getTable() const { return table_; }
    QLineEdit* getFilter() const { return filter_; }
    QProgressBar* getProgressBar() const { return progress_; }
    QLabel* getStatus() const { return status_; }
    GameListModel& getModel() const { return *model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start(std::function<std::optional<PgnDatabase>()> index);
    // Cancels the indexing thread, if there is one, and waits for it.
    void stopWork();
    // The worker thread's work: the index.
    void work(const std::function<std::optional<PgnDatabase>()>& index);
    // Runs `step` on the window thread, unless this window is gone by then.
    void post(std::function<void(GameListFrame&)> step);
    void listed(std::shared_ptr<PgnDatabase> database);
    // Plays the moves of the games shown that have not been played yet (soon after the rows
    // shown change).
    void checkShownGames();
    void checkShownGamesSoon();
    void failed(const std::string& message);
    void showCount();
    std::string text(const std::string& key, const std::vector<std::string>& args = {}) const;
    QStringList columnTitles() const;

    Translate translate_;
    GuiDispatcher& dispatcher_;
    OpenGame openGame_;
    std::filesystem::path file_;
    GameListModel* model_;
    GameListFilter* proxy_;
    QTableView* table_;
    QLineEdit* filter_;
    QProgressBar* progress_;
    QLabel* status_;
    QTimer* checkTimer_;
    QTimer* filterTimer_;
    std::shared_ptr<PgnDatabase> database_;
    // Whether each game's moves have been played, in the file's order.
    std::vector<bool> checked_;
    bool working_ = false;
    std::chrono::steady_clock::time_point started_;
    std::atomic<bool> cancelled_{false};
    // Expires with this window, so that work posted for it is dropped afterwards.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Declared last: joined in the destructor before anything it posts to goes.
    std::thread worker_;
};

}  // namespace kestrion
