#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "clients/desktop/widgets/VelDialog.h"

class QMenu;
class QMenuBar;
class QTableWidget;

namespace kestrion {

// Help / Keyboard shortcuts: every key of the window in one table. The menu items' keys are read
// from the menu bar's own actions when the list opens, so that a new item with a key shows here
// without more ado; the keys that belong to no menu item (the position editor's board,
// dialogs) follow from a table of their own.
class ShortcutsDialog : public VelDialog {
public:
    struct Entry {
        // "Game / Hint": the menu and the item as the menus show them.
        QString command;
        // "Ctrl+H", or several keys separated by commas.
        QString keys;
    };
    using Translate = std::function<std::string(const std::string& key)>;

    ShortcutsDialog(const QMenuBar& menuBar, const Translate& translate, QWidget* parent = nullptr);

    // The items with a key of the menu bar, menu by menu and in their order (submenus too).
    static std::vector<Entry> getMenuEntries(const QMenuBar& menuBar);
    // The keys outside the menus, in the current language.
    static std::vector<Entry> getOtherEntries(const Translate& translate);

    QTableWidget* getTable() const { return table_; }

private:
    static void addMenuEntries(const QMenu& menu, const QString& path, std::vector<Entry>& entries);

    QTableWidget* table_;
};

}  // namespace kestrion
