#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <string>
#include <vector>

#include "model/pgn/PgnDatabase.h"

namespace kestrion {

// The games of a game file as rows of a table: number, White, Black, result, date, event, ECO,
// opening, length in moves, and why the game does not read when that is known. The rows are
// the index of the file itself, not a copy, so that the list of a file of a million games
// costs no more memory than its index. The number and
// the moves are numbers, so that a sorting proxy orders them as numbers; a game that does not
// read shows a warning icon with its error as the tooltip of its number.
class GameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NUMBER, WHITE, BLACK, RESULT, DATE, EVENT, ECO, OPENING, MOVES, ERROR, COUNT };

    // `headers` are the column titles in the order of Column.
    explicit GameListModel(QStringList headers, QObject* parent = nullptr);
    void setHeaders(QStringList headers);

    // The rows become the games of `database` (in the file's order), which outlives them;
    // null for none.
    void setDatabase(const PgnDatabase* database);
    // Game `index` (0-based) has changed in the index: read, found broken, or saved anew.
    void gameChanged(std::size_t index);
    // The index has one game more, after the last.
    void gameAdded();
    const PgnDatabase* getDatabase() const { return database_; }
    const PgnIndexEntry& getEntry(std::size_t index) const { return database_->getEntry(index); }

    // The entry's text in a column of text (White to Opening, Error); null for the number and
    // the moves.
    static const std::string* textOf(const PgnIndexEntry& entry, int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant display(const PgnIndexEntry& entry, int row, int column) const;

    QStringList headers_;
    const PgnDatabase* database_ = nullptr;
    std::size_t rows_ = 0;
};

}  // namespace kestrion
