#include "clients/desktop/widgets/WidgetTools.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QObject>

#include "clients/desktop/widgets/VelButton.h"
#include "framework/controller/TranslatableComponent.h"

namespace kestrion::WidgetTools {

namespace {

void collect(QObject& parent, std::vector<TranslatableComponent*>& found) {
    for (QObject* child : parent.children()) {
        if (auto* component = dynamic_cast<TranslatableComponent*>(child)) {
            found.push_back(component);
        } else {
            collect(*child, found);
        }
    }
}

}  // namespace

std::vector<TranslatableComponent*> getTranslatableChildren(QObject& parent) {
    std::vector<TranslatableComponent*> found;
    collect(parent, found);
    return found;
}

std::vector<TranslatableComponent*> getTranslatableOfActions(const QList<QAction*>& actions) {
    std::vector<TranslatableComponent*> found;
    for (QAction* action : actions) {
        QObject* element = action->menu() != nullptr ? static_cast<QObject*>(action->menu())
                                                     : static_cast<QObject*>(action);
        if (auto* component = dynamic_cast<TranslatableComponent*>(element)) {
            found.push_back(component);
        }
    }
    return found;
}

VelButton* addCloseButton(QDialog& dialog, QBoxLayout& layout) {
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->setObjectName("dialogButtons");
    auto* close = new VelButton("Close", "Common.Close");
    close->setObjectName("closeButton");
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    close->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
    return close;
}

}  // namespace kestrion::WidgetTools
