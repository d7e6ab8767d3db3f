#include "lib/widgets/VelMenuBar.h"

#include "lib/widgets/WidgetTools.h"

namespace kestrion {

std::vector<TranslatableComponent*> VelMenuBar::getTranslatableChildren() {
    return WidgetTools::getTranslatableOfActions(actions());
}

}  // namespace kestrion
