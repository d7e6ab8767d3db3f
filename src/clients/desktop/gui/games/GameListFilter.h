#pragma once

#include <QSortFilterProxyModel>
#include <string>

namespace kestrion {

struct PgnIndexEntry;

// The order and the choice of the rows of a game list (GameListModel): the rows whose text in
// any column contains the filter's, whatever the case, sorted by any column (the number and
// the moves as numbers). Both read the index entries themselves instead of asking each cell
// for its text, so that filtering or sorting a list of half a million games takes a fraction
// of the time Qt's own way takes.
class GameListFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const PgnIndexEntry& entryOf(int sourceRow) const;
    bool contains(const std::string& text) const;

    QString text_;
    // The filter's text in lower case when it is plain ASCII, which is then compared byte by
    // byte; empty otherwise, and QString compares the rest.
    std::string ascii_;
};

}  // namespace kestrion
