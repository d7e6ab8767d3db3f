#pragma once

#include <QMenu>
#include <string>
#include <vector>

#include "clients/desktop/widgets/TranslatableWidget.h"

namespace kestrion {

// A menu with a translated title. Its translatable elements are its items and sub-menus in
// menu order, whoever owns them.
class VelMenu : public TranslatableWidget<QMenu> {
public:
    VelMenu(const QString& defaultText, std::string textKey, QWidget* parent = nullptr);

    void setTranslatedText(const std::string& text) override;
    std::vector<TranslatableComponent*> getTranslatableChildren() override;
};

}  // namespace kestrion
