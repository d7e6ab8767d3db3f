#pragma once

#include <QPushButton>
#include <string>

#include "clients/desktop/widgets/TranslatableWidget.h"

namespace kestrion {

// A button that stays pressed until another of its group is chosen (put it in an exclusive
// QButtonGroup), with a translated text.
class VelToggleButton : public TranslatableWidget<QPushButton> {
public:
    VelToggleButton(const QString& defaultText, std::string textKey, QWidget* parent = nullptr)
        : TranslatableWidget<QPushButton>(parent) {
        initTranslation(defaultText, std::move(textKey));
        setCheckable(true);
    }
};

}  // namespace kestrion
