#include "clients/desktop/gui/preferences/PreferencesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/board/BoardTheme.h"
#include "clients/desktop/gui/board/ChessSet.h"
#include "framework/controller/PackagedResources.h"
#include "framework/controller/VelControllerSettings.h"
#include "framework/controller/VelResources.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.preferences.PreferencesDialog");
    return logger;
}

// The language code of a table's file name ("translations_en.properties" is "en").
std::optional<std::string> languageOf(const std::string& fileName) {
    const std::string prefix = std::string(VelResources::translationsBaseName) + "_";
    const std::string_view extension = VelResources::translationsExtension;
    if (!fileName.starts_with(prefix) || !fileName.ends_with(extension) ||
        fileName.size() <= prefix.size() + extension.size()) {
        return std::nullopt;
    }
    return fileName.substr(prefix.size(), fileName.size() - prefix.size() - extension.size());
}

}  // namespace

PreferencesDialog::PreferencesDialog(QWidget* parent, DesktopController& controller,
                                     std::function<void()> changed,
                                     std::function<void()> openEngines)
    : QDialog(parent), controller_(controller), changed_(std::move(changed)) {
    setObjectName("preferencesDialog");
    addText({"Preferences.Title", {}, [this](const QString& text) { setWindowTitle(text); }});
    auto* form = new QFormLayout;
    std::vector<std::pair<std::string, std::string>> themes;
    for (const BoardTheme& theme : BoardTheme::getThemes())
        themes.emplace_back(theme.name, theme.key);
    std::vector<std::pair<std::string, std::string>> sets;
    for (const ChessSet::SetName& set : ChessSet::SET_NAMES) sets.emplace_back(set.name, set.key);
    addChoice(*form, {DesktopSettings::BOARD_THEME, "Preferences.Theme", "themeChoice", themes});
    addChoice(*form, {DesktopSettings::PIECE_SET, "Preferences.PieceSet", "pieceSetChoice", sets});
    addCheck(*form, DesktopSettings::SHOW_COORDINATES, "Preferences.Coordinates", "coordinatesBox");
    addChoice(*form, {DesktopSettings::MOVE_ANIMATION,
                      "Preferences.Animation",
                      "animationChoice",
                      {{"off", "Preferences.Animation.Off"},
                       {"fast", "Preferences.Animation.Fast"},
                       {"slow", "Preferences.Animation.Slow"}}});
    addChoice(
        *form,
        {DesktopSettings::CLOCK_START,
         "Preferences.ClockStart",
         "clockStartChoice",
         {{std::string(DesktopSettings::CLOCK_START_FIRST_MOVE),
           "Preferences.ClockStart.FirstMove"},
          {std::string(DesktopSettings::CLOCK_START_AT_ONCE), "Preferences.ClockStart.AtOnce"}}});
    addCheck(*form, DesktopSettings::SOUND, "Preferences.Sound", "soundBox");
    addLanguages(*form);
    auto* engines = new QPushButton;
    addText(
        {"Preferences.Engines", {}, [engines](const QString& text) { engines->setText(text); }});
    engines->setObjectName("enginesButton");
    connect(engines, &QPushButton::clicked, this, std::move(openEngines));
    form->addRow(engines);
    auto* buttons = new QDialogButtonBox;
    QPushButton* close = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    addText({"Preferences.Close", {}, [close](const QString& text) { close->setText(text); }});
    close->setObjectName("closeButton");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

std::vector<std::string> PreferencesDialog::findLanguages() {
    std::vector<std::string> languages;
    const std::string packaged = std::string(VelResources::packagedTranslationsDir) + "/";
    for (std::string_view path : PackagedResources::getPaths()) {
        if (!path.starts_with(packaged)) continue;
        if (auto code = languageOf(std::string(path.substr(packaged.size())))) {
            languages.push_back(*code);
        }
    }
    const std::filesystem::path plain = std::filesystem::path(VelResources::resDirectory) /
                                        std::string(VelResources::translationsDir);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(plain, error)) {
        if (auto code = languageOf(entry.path().filename().string())) languages.push_back(*code);
    }
    std::sort(languages.begin(), languages.end());
    languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
    return languages;
}

std::string PreferencesDialog::translate(const std::string& key) const {
    return controller_.getTranslation(key);
}

void PreferencesDialog::addText(Text text) {
    texts_.push_back(std::move(text));
    const Text& added = texts_.back();
    const std::string shown =
        added.fallback ? controller_.getStrictTranslation(added.key).value_or(*added.fallback)
                       : translate(added.key);
    added.set(QString::fromStdString(shown));
}

// The dialog stays open when the language changes: its texts follow at once.
void PreferencesDialog::retranslate() {
    std::vector<Text> texts = std::move(texts_);
    texts_.clear();
    for (Text& text : texts) addText(std::move(text));
}

void PreferencesDialog::addChoice(QFormLayout& form, const Choice& choice) {
    auto* box = new QComboBox;
    box->setObjectName(choice.objectName);
    const std::string& current = controller_.getDesktopSettings()->getString(choice.setting);
    for (const auto& [value, key] : choice.values) {
        const int index = box->count();
        box->addItem(QString(), QString::fromStdString(value));
        addText({key, value, [box, index](const QString& text) { box->setItemText(index, text); }});
        if (value == current) box->setCurrentIndex(index);
    }
    const std::string_view setting = choice.setting;
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, box, setting] { store(setting, box->currentData().toString().toStdString()); });
    auto* label = new QLabel;
    label->setBuddy(box);
    addText({choice.labelKey, {}, [label](const QString& text) { label->setText(text); }});
    form.addRow(label, box);
}

void PreferencesDialog::addCheck(QFormLayout& form, std::string_view setting,
                                 const std::string& labelKey, const char* objectName) {
    auto* box = new QCheckBox;
    addText({labelKey, {}, [box](const QString& text) { box->setText(text); }});
    box->setObjectName(objectName);
    box->setChecked(controller_.getDesktopSettings()->getBoolean(setting));
    connect(box, &QCheckBox::toggled, this, [this, setting](bool checked) {
        controller_.getDesktopSettings()->setBoolean(setting, checked);
        keep();
    });
    form.addRow(box);
}

// Each language by its own name (the key of its name in the current table), or by its code
// where the table has no name for it.
void PreferencesDialog::addLanguages(QFormLayout& form) {
    std::vector<std::pair<std::string, std::string>> languages;
    for (const std::string& code : findLanguages()) {
        languages.emplace_back(code, "Preferences.Language." + code);
    }
    addChoice(form, {VelControllerSettings::RES_LANGUAGE, "Preferences.Language", "languageChoice",
                     languages});
}

void PreferencesDialog::store(std::string_view setting, const std::string& value) {
    if (setting == VelControllerSettings::RES_LANGUAGE) {
        // A new loader, so that the next lookups read the new table.
        controller_.setLanguage(value);
        retranslate();
    } else {
        controller_.getDesktopSettings()->setString(setting, value);
    }
    keep();
}

void PreferencesDialog::keep() {
    try {
        controller_.getDesktopSettings()->save(DesktopController::getSettingsFile());
    } catch (const std::exception&) {
        log().log(LogLevel::WARNING, "Settings not saved", std::current_exception());
    }
    if (changed_) changed_();
}

}  // namespace kestrion
