#include "clients/desktop/gui/games/GameListFilter.h"

#include <algorithm>
#include <utility>

#include "clients/desktop/gui/games/GameListModel.h"

namespace kestrion {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The moves as the list shows them; unknown before any number.
int movesOf(const PgnIndexEntry& entry) {
    return entry.plyCount < 0 ? -1 : (entry.plyCount + 1) / 2;
}

}  // namespace

void GameListFilter::setFilterText(const QString& text) {
    text_ = text;
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    ascii_ = ascii ? text.toLower().toStdString() : std::string();
    invalidateFilter();
}

const PgnIndexEntry& GameListFilter::entryOf(int sourceRow) const {
    return static_cast<const GameListModel*>(sourceModel())
        ->getEntry(static_cast<std::size_t>(sourceRow));
}

bool GameListFilter::contains(const std::string& text) const {
    if (ascii_.empty()) {
        return QString::fromStdString(text).contains(text_, Qt::CaseInsensitive);
    }
    return std::search(text.begin(), text.end(), ascii_.begin(), ascii_.end(),
                       [](char a, char b) { return lower(a) == b; }) != text.end();
}

bool GameListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (text_.isEmpty()) return true;
    const PgnIndexEntry& entry = entryOf(sourceRow);
    for (int column = 0; column < GameListModel::COUNT; ++column) {
        if (const std::string* text = GameListModel::textOf(entry, column); text && contains(*text))
            return true;
    }
    const int moves = movesOf(entry);
    return contains(std::to_string(sourceRow + 1)) ||
           (moves >= 0 && contains(std::to_string(moves)));
}

bool GameListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const PgnIndexEntry& a = entryOf(left.row());
    const PgnIndexEntry& b = entryOf(right.row());
    const std::string* textA = GameListModel::textOf(a, left.column());
    const std::string* textB = GameListModel::textOf(b, left.column());
    if (textA && textB) {
        const int order = textA->compare(*textB);
        return order != 0 ? order < 0 : left.row() < right.row();
    }
    if (left.column() == GameListModel::MOVES) {
        return std::make_pair(movesOf(a), left.row()) < std::make_pair(movesOf(b), right.row());
    }
    return left.row() < right.row();
}

}  // namespace kestrion
