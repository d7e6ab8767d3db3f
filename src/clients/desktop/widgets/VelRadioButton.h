#pragma once

#include <QRadioButton>
#include <string>

#include "clients/desktop/widgets/TranslatableWidget.h"

namespace kestrion {

// A radio button with a translated text.
class VelRadioButton : public TranslatableWidget<QRadioButton> {
public:
    VelRadioButton(const QString& defaultText, std::string textKey, QWidget* parent = nullptr)
        : TranslatableWidget<QRadioButton>(parent) {
        initTranslation(defaultText, std::move(textKey));
    }
};

}  // namespace kestrion
