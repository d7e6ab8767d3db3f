#pragma once

#include <QList>
#include <vector>

class QAction;
class QBoxLayout;
class QDialog;
class QObject;

namespace kestrion {

class TranslatableComponent;
class VelButton;

// Helpers shared by the translatable Qt elements.
namespace WidgetTools {

// The translatable elements below a Qt object in the order they were created: a translatable
// child stands for itself and everything inside it; a plain child (a layout panel, a scroll
// area's viewport) is looked through.
std::vector<TranslatableComponent*> getTranslatableChildren(QObject& parent);

// The translatable elements behind a menu's or menu bar's actions, in menu order: the
// sub-menu of an action that opens one, the action itself otherwise. Separators and plain
// actions are skipped.
std::vector<TranslatableComponent*> getTranslatableOfActions(const QList<QAction*>& actions);

// A row with a Close button (translation key "Common.Close", object name "closeButton") at
// the end of `layout`, which rejects `dialog`: for dialogs that change nothing, and for window
// managers that draw no close button on a dialog. The button is translated with the dialog,
// or by the caller when the dialog is no translatable element.
VelButton* addCloseButton(QDialog& dialog, QBoxLayout& layout);

}  // namespace WidgetTools
}  // namespace kestrion
