#pragma once

#include <QPushButton>
#include <string>

#include "clients/desktop/widgets/TranslatableWidget.h"

namespace kestrion {

// A push button with a translated text.
class VelButton : public TranslatableWidget<QPushButton> {
public:
    VelButton(const QString& defaultText, std::string textKey, QWidget* parent = nullptr)
        : TranslatableWidget<QPushButton>(parent) {
        initTranslation(defaultText, std::move(textKey));
    }
};

}  // namespace kestrion
