#include "clients/desktop/widgets/VelMenuBar.h"

#include "clients/desktop/widgets/WidgetTools.h"

namespace kestrion {

std::vector<TranslatableComponent*> VelMenuBar::getTranslatableChildren() {
    return WidgetTools::getTranslatableOfActions(actions());
}

}  // namespace kestrion
