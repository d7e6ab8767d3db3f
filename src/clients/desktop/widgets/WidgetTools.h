#pragma once

#include <QList>
#include <vector>

class QAction;
class QObject;

namespace kestrion {

class TranslatableComponent;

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

}  // namespace WidgetTools
}  // namespace kestrion
