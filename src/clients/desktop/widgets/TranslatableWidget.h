#pragma once

#include <QString>
#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include "clients/desktop/widgets/WidgetTools.h"
#include "framework/controller/TranslatableComponent.h"

namespace kestrion {

// A Qt element that carries its translation keys, so that the controller base can replace
// its default text and tool tip from the translation table. The element keeps the default
// text it was created with until translations are applied.
//
// Elements that show their text with setText (labels, buttons) get it there; windows and
// menus override setTranslatedText to set their title.
template <class QtBase>
class TranslatableWidget : public QtBase, public TranslatableComponent {
public:
    using QtBase::QtBase;

    void setTextKey(std::string key) { keys_.textKey = std::move(key); }
    void setToolTipKey(std::string key) { keys_.toolTipKey = std::move(key); }
    void setTextTranslation(bool on) { keys_.textTranslation = on; }
    void setToolTipTranslation(bool on) { keys_.toolTipTranslation = on; }

    const TranslationKeys* getTranslationKeys() const override { return &keys_; }

    void setTranslatedText(const std::string& text) override {
        if constexpr (requires(QtBase & base) { base.setText(QString()); }) {
            this->setText(QString::fromStdString(text));
        } else {
            this->setWindowTitle(QString::fromStdString(text));
        }
    }

    void setTranslatedToolTip(const std::string& toolTip) override {
        this->setToolTip(QString::fromStdString(toolTip));
    }

    // The translatable elements inside, in the order they were added.
    std::vector<TranslatableComponent*> getTranslatableChildren() override {
        return WidgetTools::getTranslatableChildren(*this);
    }

protected:
    // Default text and text key in one step, as every element of the windows is made.
    void initTranslation(const QString& defaultText, std::string textKey) {
        setTranslatedText(defaultText.toStdString());
        setTextKey(std::move(textKey));
    }

private:
    TranslationKeys keys_;
};

}  // namespace kestrion
