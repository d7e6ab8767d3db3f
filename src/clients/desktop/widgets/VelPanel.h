#pragma once

#include <QWidget>
#include <vector>

#include "clients/desktop/widgets/WidgetTools.h"
#include "framework/controller/TranslatableComponent.h"

namespace kestrion {

// A plain panel that holds other elements and shows no text of its own; translating it
// translates everything inside.
class VelPanel : public QWidget, public TranslatableComponent {
public:
    explicit VelPanel(QWidget* parent = nullptr) : QWidget(parent) {}

    const TranslationKeys* getTranslationKeys() const override { return nullptr; }
    void setTranslatedText(const std::string&) override {}
    void setTranslatedToolTip(const std::string&) override {}
    std::vector<TranslatableComponent*> getTranslatableChildren() override {
        return WidgetTools::getTranslatableChildren(*this);
    }

protected:
    // Closes the dialog (or other window) that shows this panel; a panel shown on its own
    // closes itself.
    void closeEnclosingWindow() { window()->close(); }
};

}  // namespace kestrion
