#include "clients/desktop/widgets/VelMenu.h"

#include "clients/desktop/widgets/WidgetTools.h"

namespace kestrion {

VelMenu::VelMenu(const QString& defaultText, std::string textKey, QWidget* parent)
    : TranslatableWidget<QMenu>(parent) {
    initTranslation(defaultText, std::move(textKey));
}

void VelMenu::setTranslatedText(const std::string& text) { setTitle(QString::fromStdString(text)); }

std::vector<TranslatableComponent*> VelMenu::getTranslatableChildren() {
    return WidgetTools::getTranslatableOfActions(actions());
}

}  // namespace kestrion
