#pragma once

#include <QMenuBar>
#include <vector>

#include "framework/controller/TranslatableComponent.h"

namespace kestrion {

// A menu bar; it shows no text of its own, and its translatable elements are its menus in
// bar order.
class VelMenuBar : public QMenuBar, public TranslatableComponent {
public:
    explicit VelMenuBar(QWidget* parent = nullptr) : QMenuBar(parent) {}

    const TranslationKeys* getTranslationKeys() const override { return nullptr; }
    void setTranslatedText(const std::string&) override {}
    void setTranslatedToolTip(const std::string&) override {}
    std::vector<TranslatableComponent*> getTranslatableChildren() override;
};

}  // namespace kestrion
