#pragma once

#include <QLabel>
#include <string>

#include "clients/desktop/widgets/TranslatableWidget.h"

namespace kestrion {

// A label with a translated text.
class VelLabel : public TranslatableWidget<QLabel> {
public:
    VelLabel(const QString& defaultText, std::string textKey, QWidget* parent = nullptr)
        : TranslatableWidget<QLabel>(parent) {
        initTranslation(defaultText, std::move(textKey));
    }
};

}  // namespace kestrion
