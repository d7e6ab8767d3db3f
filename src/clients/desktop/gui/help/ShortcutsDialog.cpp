/*
 * Lists keyboard shortcuts in a read-only table of two columns, command and keys. The rows are
 * collected when the dialog is constructed: first those found by walking the menu bar and its
 * submenus, then a fixed list of keys that belong to no menu item. Since the menu rows are read
 * from the live actions, a shortcut changed in a menu appears the next time the dialog is
 * constructed, while the fixed list has to be kept up to date by hand.
 */
#include "clients/desktop/gui/help/ShortcutsDialog.h"

#include <QAction>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "clients/desktop/widgets/WidgetTools.h"

namespace kestrion {

namespace {

constexpr int WIDTH = 520;
constexpr int HEIGHT = 600;

// The keys that no menu item carries: what the user does with them, by translation key, and
// the keys themselves (named as the keyboard names them).
struct OtherKey {
    const char* key;
    const char* keys;
};

// The first string is looked up through the translate function, the second is shown exactly as
// written here.
constexpr OtherKey OTHER_KEYS[] = {
    {"Shortcuts.Editor.Cursor", "Left, Right, Up, Down"},
    {"Shortcuts.Editor.Piece", "K, Q, R, B, N, P"},
    {"Shortcuts.Editor.Empty", "Delete, Space"},
    {"Shortcuts.Dialog", "Esc"},
    {"Shortcuts.Board.Letter", "A ... Z"},
    {"Shortcuts.MoveBox.Enter", "Enter"},
    {"Shortcuts.MoveBox.Escape", "Esc"},
};

QString withoutMnemonic(QString text) { return text.remove('&'); }

// An action may carry several shortcuts; they are joined in the order the action holds them, in
// the platform's own notation.
QString keysOf(const QAction& action) {
    QStringList keys;
    for (const QKeySequence& key : action.shortcuts()) {
        keys << key.toString(QKeySequence::NativeText);
    }
    return keys.join(", ");
}

// The flags leave out Qt::ItemIsEditable, so a cell can be selected but not changed. The table
// takes ownership of the item once it is set.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

ShortcutsDialog::ShortcutsDialog(const QMenuBar& menuBar, const Translate& translate,
                                 QWidget* parent)
    : VelDialog("Keyboard shortcuts", "Shortcuts.Title", parent), table_(new QTableWidget(this)) {
    setObjectName("shortcutsDialog");
    table_->setObjectName("shortcutTable");
    std::vector<Entry> entries = getMenuEntries(menuBar);
    for (Entry& other : getOtherEntries(translate)) entries.push_back(std::move(other));
    table_->setColumnCount(2);
    // The rows must exist before the loop below fills them, as setItem does not add any.
    table_->setRowCount(static_cast<int>(entries.size()));
    table_->setHorizontalHeaderLabels({QString::fromStdString(translate("Shortcuts.Command")),
                                       QString::fromStdString(translate("Shortcuts.Keys"))});
    for (int row = 0; row < table_->rowCount(); ++row) {
        table_->setItem(row, 0, cell(entries[row].command));
        table_->setItem(row, 1, cell(entries[row].keys));
    }
    table_->verticalHeader()->hide();
    // One line of text a row, so that the list fits on few screens.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    WidgetTools::addCloseButton(*this, *layout);
    resize(WIDTH, HEIGHT);
}

// A top-level entry without a menu of its own is passed over, even if it has a shortcut.
std::vector<ShortcutsDialog::Entry> ShortcutsDialog::getMenuEntries(const QMenuBar& menuBar) {
    std::vector<Entry> entries;
    for (const QAction* top : menuBar.actions()) {
        if (top->menu() != nullptr) {
            addMenuEntries(*top->menu(), withoutMnemonic(top->text()), entries);
        }
    }
    return entries;
}

// Walks the menu depth first, so rows keep the menu order. The path grows with each level:
// "&Export" inside "File" gives "File / Export", and an item "&Image" below it "File / Export /
// Image". An item that opens a submenu gets no row itself, and neither does one without a
// shortcut.
void ShortcutsDialog::addMenuEntries(const QMenu& menu, const QString& path,
                                     std::vector<Entry>& entries) {
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const QString command = path + " / " + withoutMnemonic(action->text());
        if (action->menu() != nullptr) {
            addMenuEntries(*action->menu(), command, entries);
        } else if (!action->shortcuts().isEmpty()) {
            entries.push_back({command, keysOf(*action)});
        }
    }
}

std::vector<ShortcutsDialog::Entry> ShortcutsDialog::getOtherEntries(const Translate& translate) {
    std::vector<Entry> entries;
    for (const OtherKey& other : OTHER_KEYS) {
        entries.push_back({QString::fromStdString(translate(other.key)), other.keys});
    }
    return entries;
}

}  // namespace kestrion
