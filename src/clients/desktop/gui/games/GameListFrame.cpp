/*
 * Feeds a table from a model through a filtering proxy. open gives start an indexing job, which
 * work runs on a second thread; progress, result and failure come back as steps handed to post,
 * and listed or failed ends the run on the window thread. list needs no thread and goes straight
 * to listed. After that a timer has checkShownGames read the games of the visible rows. database_,
 * checked_ and the model's rows describe the same games by position in the file, so listed and
 * gameAdded change them together.
 */
#include "clients/desktop/gui/games/GameListFrame.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "clients/desktop/controller/GuiDispatcher.h"
#include "clients/desktop/gui/games/GameListFilter.h"
#include "clients/desktop/gui/games/GameListModel.h"
#include "framework/KestrionException.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.games.GameListFrame");
    return logger;
}

constexpr int WIDTH = 760;
constexpr int HEIGHT = 360;
// A list of more games than this is filtered only when the typing pauses for FILTER_PAUSE_MS:
// filtering half a million rows takes most of a second, too long to wait after every key.
constexpr int FILTERED_AT_ONCE = 100000;
constexpr int FILTER_PAUSE_MS = 300;
// The bar counts the file's bytes while indexing, in thousandths.
constexpr int BYTE_STEPS = 1000;
// A game this long is played only when it is opened: playing the moves of a row shown must
// not hold the window up.
constexpr std::uint64_t CHECKED_WHEN_SHOWN = 256 * 1024;

// Titles are matched to columns by position alone, so the order here must be that of
// GameListModel::Column.
const char* const COLUMN_KEYS[GameListModel::COUNT] = {
    "GameList.Number", "GameList.White", "GameList.Black",   "GameList.Result", "GameList.Date",
    "GameList.Event",  "GameList.Eco",   "GameList.Opening", "GameList.Moves",  "GameList.Error"};

}  // namespace

GameListFrame::GameListFrame(Translate translate, GuiDispatcher& dispatcher, OpenGame openGame,
                             QWidget* parent)
    : VelInternalFrame("Games", "GameList.Title", parent),
      translate_(std::move(translate)),
      dispatcher_(dispatcher),
      openGame_(std::move(openGame)) {
    setAttribute(Qt::WA_DeleteOnClose);
    model_ = new GameListModel(columnTitles(), this);
    proxy_ = new GameListFilter(this);
    proxy_->setSourceModel(model_);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    filter_ = new QLineEdit;
    filter_->setObjectName("GameList.Filter");
    // A big list is filtered once the typing pauses, not at every key.
    filterTimer_ = new QTimer(this);
    filterTimer_->setSingleShot(true);
    filterTimer_->setInterval(FILTER_PAUSE_MS);
    connect(filterTimer_, &QTimer::timeout, this,
            [this] { proxy_->setFilterText(filter_->text()); });
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The model's count decides, not the proxy's, because a filter tests the whole list:
        // 100000 games are filtered at once, 100001 wait for the pause.
        if (model_->rowCount() <= FILTERED_AT_ONCE) {
            proxy_->setFilterText(text);
        } else {
            // Starting a running timer restarts it, so the filter runs 300 ms after the last key
            // and reads the field's text then.
            filterTimer_->start();
        }
    });
    table_ = new QTableView;
    table_->setObjectName("GameList.Table");
    table_->setModel(proxy_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setSortingEnabled(true);
    table_->sortByColumn(GameListModel::NUMBER, Qt::AscendingOrder);
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && openGame_) openGame_(file_, gameOfRow(index.row()));
    });
    // Whatever changes the rows shown (scrolling, sorting, filtering, a new index) has their
    // games played once the window is idle again.
    checkTimer_ = new QTimer(this);
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(0);
    connect(checkTimer_, &QTimer::timeout, this, [this] { checkShownGames(); });
    const auto soon = [this] { checkShownGamesSoon(); };
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, soon);
    connect(proxy_, &QSortFilterProxyModel::layoutChanged, this, soon);
    connect(proxy_, &QSortFilterProxyModel::modelReset, this, soon);
    connect(proxy_, &QSortFilterProxyModel::rowsInserted, this, soon);
    connect(proxy_, &QSortFilterProxyModel::rowsRemoved, this, soon);
    table_->viewport()->installEventFilter(this);
    progress_ = new QProgressBar;
    status_ = new QLabel;
    layout->addWidget(filter_);
    layout->addWidget(table_);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    setWidget(content);
    resize(WIDTH, HEIGHT);
    retranslate();
}

QStringList GameListFrame::columnTitles() const {
    QStringList titles;
    for (const char* key : COLUMN_KEYS) titles << QString::fromStdString(translate_(key));
    return titles;
}

void GameListFrame::retranslate() {
    model_->setHeaders(columnTitles());
    filter_->setPlaceholderText(QString::fromStdString(translate_("GameList.Filter")));
    if (file_.empty()) return;
    setWindowTitle(QString::fromStdString(text("GameList.Title", {file_.filename().string()})));
    // While indexing, the next report of progress says it.
    if (database_ && !working_) showCount();
}

GameListFrame::~GameListFrame() { stopWork(); }

std::string GameListFrame::text(const std::string& key,
                                const std::vector<std::string>& args) const {
    QString pattern = QString::fromStdString(translate_(key));
    for (const std::string& arg : args) pattern = pattern.arg(QString::fromStdString(arg));
    return pattern.toStdString();
}

// Turns a row of the proxy into the model's row, which is the position in the file. A row past the
// end gives an invalid index with row -1, which the cast makes the largest std::size_t; the bound
// check in checkShownGames skips it.
std::size_t GameListFrame::gameOfRow(int row) const {
    return static_cast<std::size_t>(proxy_->mapToSource(proxy_->index(row, 0)).row());
}

void GameListFrame::open(const std::filesystem::path& file) {
    file_ = file;
    progress_->show();
    status_->setText(QString::fromStdString(text("GameList.Indexing", {"0"})));
    // The job holds its own copy of the path, since a second open assigns file_ while the first
    // job may still be running.
    start([this, file]() {
        return PgnDatabase::open(file, [this](const PgnDatabase::Progress& progress) {
            // Thousandths of the file: 3000000 of 12000000 bytes give 3000000 * 1000 / 12000000 =
            // 250. An empty file counts as done, 1000, which avoids a division by zero.
            const int step =
                progress.totalBytes == 0
                    ? BYTE_STEPS
                    : static_cast<int>(progress.bytes * BYTE_STEPS / progress.totalBytes);
            const std::size_t games = progress.games;
            post([step, games](GameListFrame& frame) {
                frame.progress_->setRange(0, BYTE_STEPS);
                frame.progress_->setValue(step);
                frame.status_->setText(QString::fromStdString(
                    frame.text("GameList.Indexing", {std::to_string(games)})));
            });
            return !cancelled_.load();
        });
    });
}

void GameListFrame::list(PgnDatabase database) {
    file_ = database.getFile();
    started_ = std::chrono::steady_clock::now();
    setWindowTitle(QString::fromStdString(text("GameList.Title", {file_.filename().string()})));
    listed(std::make_shared<PgnDatabase>(std::move(database)));
}

// The flag is raised before the join, so that the next progress report returns false, and lowered
// after it for the next run. A finished thread is still joinable, so a result it posted that has
// not been delivered yet is dropped here too.
void GameListFrame::stopWork() {
    if (!worker_.joinable()) return;
    cancelled_ = true;
    worker_.join();
    cancelled_ = false;
    alive_ = std::make_shared<int>(0);  // what the old work posted is dropped
}

void GameListFrame::start(std::function<std::optional<PgnDatabase>()> index) {
    // The old thread has to be joined first: assigning to a joinable std::thread ends the program.
    stopWork();
    started_ = std::chrono::steady_clock::now();
    setWindowTitle(QString::fromStdString(text("GameList.Title", {file_.filename().string()})));
    working_ = true;
    worker_ = std::thread([this, index = std::move(index)] { work(index); });
}

// Touches no widget, as it runs off the window thread. A std::exception is turned into a message
// here, because one that left the thread's function would end the program.
void GameListFrame::work(const std::function<std::optional<PgnDatabase>()>& index) {
    try {
        std::optional<PgnDatabase> database = index();
        if (!database) return;  // cancelled
        // From here on the index belongs to the window thread alone.
        auto shared = std::make_shared<PgnDatabase>(std::move(*database));
        post([shared](GameListFrame& frame) { frame.listed(shared); });
    } catch (const std::exception& e) {
        const std::string message = e.what();
        post([message](GameListFrame& frame) { frame.failed(message); });
    }
}

// Called on the worker, but the check runs on the window thread, where the frame is also
// destroyed, so the frame cannot go between check and step. A shared pointer in the lambda would
// keep the token from expiring.
void GameListFrame::post(std::function<void(GameListFrame&)> step) {
    std::weak_ptr<int> alive = alive_;
    dispatcher_.post([this, alive, step = std::move(step)] {
        if (!alive.expired()) step(*this);
    });
}

void GameListFrame::listed(std::shared_ptr<PgnDatabase> database) {
    working_ = false;
    // The rows show the old index, if any, until the model has the new one.
    const std::shared_ptr<PgnDatabase> shown = std::exchange(database_, std::move(database));
    checked_.assign(database_->getGameCount(), false);
    // database_ is already set here, because this reset makes the proxy emit modelReset, and
    // checkShownGamesSoon ignores that while database_ is null.
    model_->setDatabase(database_.get());
    progress_->hide();
    // Qt measures the first thousand rows only (resizeContentsPrecision), not a million.
    table_->resizeColumnsToContents();
    showCount();
    // How long a big file takes to list, for whoever wonders.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started_);
    log().info("Listed " + std::to_string(model_->rowCount()) + " games of " + file_.string() +
               " in " + std::to_string(took.count()) + " ms");
}

// A game read or saved elsewhere counts as played, so showing its row does not read it again.
void GameListFrame::gameChanged(std::size_t index) {
    if (index < checked_.size()) checked_[index] = true;
    model_->gameChanged(index);
}

void GameListFrame::gameAdded() {
    if (!database_) return;
    // resize fills just the new places: going from 5 games to 6 sets checked_[5] and leaves the
    // marks of the first five.
    checked_.resize(database_->getGameCount(), true);
    model_->gameAdded();
    showCount();
}

void GameListFrame::checkShownGamesSoon() {
    if (database_ && !checkTimer_->isActive()) checkTimer_->start();
}

// A taller viewport can show more rows without a signal from the scroll bar or the proxy. The
// event is passed on in either case.
bool GameListFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        checkShownGamesSoon();
    }
    return VelInternalFrame::eventFilter(watched, event);
}

void GameListFrame::checkShownGames() {
    const int shown = proxy_->rowCount();
    // Not shown yet: its rows are played once the table has its size.
    if (!database_ || shown == 0 || !table_->viewport()->isVisible() ||
        table_->viewport()->height() <= 0) {
        return;
    }
    const int first = std::max(0, table_->rowAt(0));
    // rowAt gives -1 where no row lies: with 12 rows that end halfway down the viewport, below is
    // -1 and last becomes 11.
    const int below = table_->rowAt(table_->viewport()->height() - 1);
    const int last = below < 0 ? shown - 1 : below;
    for (int row = first; row <= last; ++row) {
        // Mapped anew for each row, since gameChanged below can make the proxy sort or filter
        // again in the middle of the loop.
        const std::size_t game = gameOfRow(row);
        if (game >= checked_.size() || checked_[game]) continue;
        // Marked before the read, so a game that fails or is too long is not tried again whenever
        // its row appears. A length of 262144 is still read, 262145 is not.
        checked_[game] = true;
        if (database_->getEntry(game).length > CHECKED_WHEN_SHOWN) continue;
        try {
            database_->readGame(game);
        } catch (const KestrionException&) {
            model_->gameChanged(game);  // the index keeps the reason
        }
    }
}

void GameListFrame::showSaving(const std::string& text) {
    if (working_) return;  // the indexing shows its own progress
    if (text.empty()) {
        progress_->hide();
        showCount();
        return;
    }
    progress_->setRange(0, 0);
    progress_->show();
    status_->setText(QString::fromStdString(text));
}

void GameListFrame::failed(const std::string& message) {
    working_ = false;
    progress_->hide();
    status_->setText(QString::fromStdString(message));
}

// Counts the model's rows, not the proxy's: with 20 of 500 games left by the filter it still says
// 500.
void GameListFrame::showCount() {
    status_->setText(
        QString::fromStdString(text("GameList.Count", {std::to_string(model_->rowCount())})));
}

}  // namespace kestrion
