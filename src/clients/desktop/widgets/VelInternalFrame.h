#pragma once

#include <QMdiSubWindow>
#include <string>

#include "clients/desktop/widgets/TranslatableWidget.h"

namespace kestrion {

// An internal window of the main window's desktop area, with a translated title.
class VelInternalFrame : public TranslatableWidget<QMdiSubWindow> {
public:
    VelInternalFrame(const QString& defaultTitle, std::string titleKey, QWidget* parent = nullptr)
        : TranslatableWidget<QMdiSubWindow>(parent) {
        initTranslation(defaultTitle, std::move(titleKey));
    }
};

}  // namespace kestrion
