#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QComboBox;
class QFormLayout;

namespace kestrion {

class DesktopController;

// Edit / Preferences...: what a player may change of the window without editing its settings
// file: the board's colours, the pieces, the coordinates, the slide of a move, when the clocks
// start and the language, with a way to the engine list. Every change is written to the
// settings file at once and `changed` tells the window, which shows it at once; Close only
// closes.
class PreferencesDialog : public QDialog {
public:
    PreferencesDialog(QWidget* parent, DesktopController& controller, std::function<void()> changed,
                      std::function<void()> openEngines);

    // The languages there are tables for (packaged, or as plain files below the working
    // directory), by code, sorted.
    static std::vector<std::string> findLanguages();

private:
    // A setting chosen from a list: its values, each with the translation key of its name.
    struct Choice {
        std::string_view setting;
        const char* labelKey;
        const char* objectName;
        std::vector<std::pair<std::string, std::string>> values;
    };

    // A text of the dialog by its key, set anew when the language changes; one with a
    // fallback is the key's translation where the table has one, else the fallback (a
    // language without a name in the table is named by its code).
    struct Text {
        std::string key;
        std::optional<std::string> fallback;
        std::function<void(const QString&)> set;
    };

    std::string translate(const std::string& key) const;
    // Sets the text and keeps it for retranslate.
    void addText(Text text);
    void retranslate();
    void addChoice(QFormLayout& form, const Choice& choice);
    // A check box on a setting that holds true or false.
    void addCheck(QFormLayout& form, std::string_view setting, const std::string& labelKey,
                  const char* objectName);
    void addLanguages(QFormLayout& form);
    // Sets the value, keeps the settings in their file and tells the window.
    void store(std::string_view setting, const std::string& value);
    void keep();

    DesktopController& controller_;
    std::function<void()> changed_;
    std::vector<Text> texts_;
};

}  // namespace kestrion
