/*
 * Answers a view's questions from the index entries of a database it points to but does not own.
 * rows_ is the number of rows announced to the views, and rowCount reports it rather than the
 * database's own count, so a game appended to the index stays out of the table until gameAdded
 * announces it. data finds the entry by row number and leaves the cell's text to display and
 * textOf.
 */
#include "clients/desktop/gui/games/GameListModel.h"

#include <QApplication>
#include <QStyle>

namespace kestrion {

GameListModel::GameListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void GameListModel::setHeaders(QStringList headers) {
    headers_ = std::move(headers);
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(headers_.size()) - 1);
}

void GameListModel::setDatabase(const PgnDatabase* database) {
    beginResetModel();
    database_ = database;
    rows_ = database_ ? database_->getGameCount() : 0;
    endResetModel();
}

void GameListModel::gameChanged(std::size_t index) {
    if (index >= rows_) return;
    const int row = static_cast<int>(index);
    emit dataChanged(this->index(row, 0), this->index(row, COUNT - 1));
}

// rows_ changes between the begin and end calls, as Qt requires: with 7 rows, row 7 is announced
// and then rows_ becomes 8.
void GameListModel::gameAdded() {
    if (!database_ || database_->getGameCount() <= rows_) return;
    const int row = static_cast<int>(rows_);
    beginInsertRows({}, row, row);
    rows_ = database_->getGameCount();
    endInsertRows();
}

int GameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int GameListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COUNT;
}

const std::string* GameListModel::textOf(const PgnIndexEntry& entry, int column) {
    switch (column) {
        case WHITE:
            return &entry.white;
        case BLACK:
            return &entry.black;
        case RESULT:
            return &entry.result;
        case DATE:
            return &entry.date;
        case EVENT:
            return &entry.event;
        case ECO:
            return &entry.eco;
        case OPENING:
            return &entry.opening;
        case ERROR:
            return &entry.error;
        default:
            return nullptr;
    }
}

// The number is the game's place in the file plus 1, however a proxy sorts it. Half-moves are
// rounded up: 41 give 21 moves, 40 give 20, and a negative count gives an empty cell.
QVariant GameListModel::display(const PgnIndexEntry& entry, int row, int column) const {
    if (const std::string* text = textOf(entry, column)) return QString::fromStdString(*text);
    if (column == NUMBER) return row + 1;
    // Moves, not half-moves, as a player counts them; unknown stays empty.
    if (column == MOVES && entry.plyCount >= 0) return (entry.plyCount + 1) / 2;
    return {};
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    // Without a database rows_ is 0, so this test also keeps the null pointer from being used
    // below.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PgnIndexEntry& entry = database_->getEntry(static_cast<std::size_t>(index.row()));
    if (role == Qt::DisplayRole) return display(entry, index.row(), index.column());
    // Apart from the text, just the number cell of a game with an error has something to show.
    if (entry.error.empty() || index.column() != NUMBER) return {};
    if (role == Qt::ToolTipRole) return QString::fromStdString(entry.error);
    if (role == Qt::DecorationRole) {
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
    return {};
}

QVariant GameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section < headers_.size() ? QVariant(headers_[section]) : QVariant();
}

}  // namespace kestrion
