#pragma once

#include <string>
#include <vector>

namespace kestrion {

// A window element whose text and tool tip come from the translation table, as the
// controller base sees it. The window toolkit's elements implement it (an element that only
// contains others says it has no translation keys); the controller walks the tree with
// VelController::translateComponents.
class TranslatableComponent {
public:
    // The translation keys of an element and whether each is translated. Until a window sets
    // the real keys, a missing translation shows the defaults in the window.
    struct TranslationKeys {
        std::string textKey = "undefText";
        bool textTranslation = true;
        std::string toolTipKey = "undefToolTip";
        bool toolTipTranslation = false;
    };

    virtual ~TranslatableComponent() = default;

    // The element's keys, or nullptr when the element shows no translatable text.
    virtual const TranslationKeys* getTranslationKeys() const = 0;
    virtual void setTranslatedText(const std::string& text) = 0;
    virtual void setTranslatedToolTip(const std::string& toolTip) = 0;
    // The elements it contains (for a menu: its items), in their order.
    virtual std::vector<TranslatableComponent*> getTranslatableChildren() = 0;
};

}  // namespace kestrion
