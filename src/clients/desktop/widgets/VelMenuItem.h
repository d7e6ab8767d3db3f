#pragma once

#include <QAction>
#include <string>

#include "clients/desktop/widgets/TranslatableWidget.h"

namespace kestrion {

// A menu item (an action in a menu) with a translated text.
class VelMenuItem : public TranslatableWidget<QAction> {
public:
    VelMenuItem(const QString& defaultText, std::string textKey, QObject* parent = nullptr)
        : TranslatableWidget<QAction>(parent) {
        initTranslation(defaultText, std::move(textKey));
    }

    // An item holds no other elements.
    std::vector<TranslatableComponent*> getTranslatableChildren() override { return {}; }
};

}  // namespace kestrion
