#pragma once

#include <QMainWindow>
#include <string>

#include "clients/desktop/widgets/TranslatableWidget.h"

namespace kestrion {

// A top-level window with a translated title.
class VelMainWindow : public TranslatableWidget<QMainWindow> {
public:
    VelMainWindow(const QString& defaultTitle, std::string titleKey, QWidget* parent = nullptr)
        : TranslatableWidget<QMainWindow>(parent) {
        initTranslation(defaultTitle, std::move(titleKey));
    }
};

}  // namespace kestrion
