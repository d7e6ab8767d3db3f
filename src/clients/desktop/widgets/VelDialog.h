#pragma once

#include <QDialog>
#include <string>

#include "clients/desktop/widgets/TranslatableWidget.h"

namespace kestrion {

// A dialog window with a translated title.
class VelDialog : public TranslatableWidget<QDialog> {
public:
    VelDialog(const QString& defaultTitle, std::string titleKey, QWidget* parent = nullptr)
        : TranslatableWidget<QDialog>(parent) {
        initTranslation(defaultTitle, std::move(titleKey));
    }
};

}  // namespace kestrion
