#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace kestrion {

// Names for screen readers. Installed on the application, it names each control of the
// window and its dialogs as the control is first shown: controls whose object names its table
// knows (the board, the move box, the move list, the engine's lines, the fields of the
// dialogs without a label of their own) get the translation of their key; any other field,
// list or button without a name or a label that names it takes its tool tip or placeholder
// text. A name set by the control's own window stays.
class AccessibleNames : public QObject {
public:
    using Translate = std::function<std::string(const std::string&)>;

    AccessibleNames(Translate translate, QObject* parent);

    // Names `widget` as above, when it has no name yet.
    void name(QWidget& widget) const;
    // The translation keys of the table.
    static std::vector<std::string> getKeys();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Translate translate_;
};

}  // namespace kestrion
