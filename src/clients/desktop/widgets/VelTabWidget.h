#pragma once

#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "framework/controller/TranslatableComponent.h"

namespace kestrion {

// A tabbed pane whose tab titles are translated. Each tab is an element of its own (title
// key, tool-tip key), holding the elements of its page.
class VelTabWidget : public QTabWidget, public TranslatableComponent {
public:
    explicit VelTabWidget(QWidget* parent = nullptr);
    ~VelTabWidget() override;

    // Adds a page as the last tab, titled with the default text until translations apply.
    void addTranslatedTab(QWidget* page, const QString& defaultTitle, std::string titleKey);

    // The pane itself shows no text; its elements are its tabs, in tab order.
    const TranslationKeys* getTranslationKeys() const override { return nullptr; }
    void setTranslatedText(const std::string&) override {}
    void setTranslatedToolTip(const std::string&) override {}
    std::vector<TranslatableComponent*> getTranslatableChildren() override;

private:
    class Tab;
    std::vector<std::unique_ptr<Tab>> tabs_;
};

}  // namespace kestrion
