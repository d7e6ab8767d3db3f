#include "clients/desktop/gui/settings/EngineSettingsPanel.h"

#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <array>

#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "clients/desktop/widgets/VelButton.h"
#include "clients/desktop/widgets/VelLabel.h"
#include "clients/desktop/widgets/VelRadioButton.h"
#include "framework/controller/VelController.h"
#include "framework/controller/VelResourcesException.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.settings.EngineSettingsPanel");
    return logger;
}

}  // namespace

// A translation for a message shown outside the panel's own widgets; the English text when
// the table cannot be read, so that the message still explains the refusal.
QString EngineSettingsPanel::translated(const std::string& key, const char* english) const {
    try {
        if (translations_ != nullptr) {
            if (auto text = translations_->getStrictTranslation(key)) {
                return QString::fromStdString(*text);
            }
        }
    } catch (const VelResourcesException&) {
        log().log(LogLevel::SEVERE, "Resources exception", std::current_exception());
    }
    return QString::fromUtf8(english);
}

EngineSettingsPanel::EngineSettingsPanel(std::shared_ptr<EngineSettings> settings,
                                         VelController* translations, QWidget* parent)
    : VelPanel(parent),
      settings_(std::move(settings)),
      translations_(translations),
      modeGroup_(new QButtonGroup(this)) {
    setFixedSize(WIDTH, HEIGHT);
    (new VelLabel("Game Mode", "EngineSettings.GameMode", this))->setGeometry(38, 11, 220, 15);
    buildModeButtons();
    buildNumberFields();

    auto* saveButton = new VelButton("Ok", "Common.Save", this);
    saveButton->setObjectName("saveButton");
    saveButton->setGeometry(38, 217, 130, 22);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    auto* cancelButton = new VelButton("Cancel", "Common.Cancel", this);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setGeometry(290, 217, 130, 22);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    fill();
}

void EngineSettingsPanel::buildModeButtons() {
    struct Mode {
        const char* text;
        const char* key;
        int y;
        int width;
    };
    const std::array<Mode, 3> modes{
        {{"Fixed depth", "EngineSettings.FixedDepth", 32, 253},
         {"Fixed time per move", "EngineSettings.FixedTimePerMove", 51, 253},
         {"Fixed time per game", "EngineSettings.FixedTimePerGame", 70, 248}}};
    for (std::size_t id = 0; id < modes.size(); ++id) {
        auto* button = new VelRadioButton(modes[id].text, modes[id].key, this);
        button->setObjectName(QString("mode%1").arg(id));
        button->setGeometry(52, modes[id].y, modes[id].width, 19);
        modeGroup_->addButton(button, static_cast<int>(id));
    }
}

void EngineSettingsPanel::buildNumberFields() {
    (new VelLabel("Fixed depth", "EngineSettings.FixedDepth", this))->setGeometry(38, 113, 158, 15);
    depthField_ = addNumberField("depthField", 215, 110, 55, 22);
    (new VelLabel("Fixed time per move", "EngineSettings.FixedTimePerMove", this))
        ->setGeometry(38, 142, 171, 15);
    secondsPerMoveField_ = addNumberField("secondsPerMoveField", 215, 139, 55, 22);
    (new VelLabel("Sec.", "EngineSettings.Sec", this))->setGeometry(282, 142, 48, 15);
    (new VelLabel("Fixed time per x moves", "EngineSettings.FixedTimePerGame", this))
        ->setGeometry(38, 171, 171, 15);
    blockSecondsField_ = addNumberField("blockSecondsField", 215, 167, 55, 24);
    (new VelLabel("Sec.", "EngineSettings.Sec", this))->setGeometry(282, 171, 42, 15);
    blockMovesField_ = addNumberField("blockMovesField", 324, 168, 48, 22);
    (new VelLabel("Moves", "EngineSettings.Moves", this))->setGeometry(384, 171, 69, 15);
}

// Digits only: the validator refuses every other typed or pasted character, so a letter
// never shows in the field.
QLineEdit* EngineSettingsPanel::addNumberField(const char* name, int x, int y, int width,
                                               int height) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setGeometry(x, y, width, height);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
    return field;
}

void EngineSettingsPanel::fill() {
    depthField_->setText(QString::number(settings_->getInt(EngineSettings::FIXED_DEPTH)));
    secondsPerMoveField_->setText(
        QString::number(settings_->getInt(EngineSettings::FIXED_TIME_PER_MOVE)));
    blockSecondsField_->setText(
        QString::number(settings_->getInt(EngineSettings::FIXED_TIME_PER_MOVES_SECONDS)));
    blockMovesField_->setText(
        QString::number(settings_->getInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT)));
    if (QAbstractButton* mode = modeGroup_->button(settings_->getGameMode())) {
        mode->setChecked(true);
    }
}

std::optional<int> EngineSettingsPanel::readNumberField(const QLineEdit& field) const {
    bool ok = false;
    const int value = field.text().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

bool EngineSettingsPanel::save() {
    log().fine("save()");
    const auto depth = readNumberField(*depthField_);
    const auto secondsPerMove = readNumberField(*secondsPerMoveField_);
    const auto blockSeconds = readNumberField(*blockSecondsField_);
    const auto blockMoves = readNumberField(*blockMovesField_);
    if (!depth || !secondsPerMove || !blockSeconds || !blockMoves) {
        refuseSave();
        return false;
    }
    int mode = EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVES;
    if (modeGroup_->button(0)->isChecked()) {
        mode = EngineSettings::GAME_MODE_FIXED_DEPTH;
    } else if (modeGroup_->button(1)->isChecked()) {
        mode = EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVE;
    }
    settings_->setInt(EngineSettings::GAME_MODE, mode);
    settings_->setInt(EngineSettings::FIXED_DEPTH, *depth);
    settings_->setInt(EngineSettings::FIXED_TIME_PER_MOVE, *secondsPerMove);
    settings_->setInt(EngineSettings::FIXED_TIME_PER_MOVES_SECONDS, *blockSeconds);
    settings_->setInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT, *blockMoves);
    closeEnclosingWindow();
    return true;
}

void EngineSettingsPanel::cancel() {
    log().fine("cancel()");
    closeEnclosingWindow();
}

void EngineSettingsPanel::refuseSave() {
    QMessageBox::information(
        this, translated("EngineSettings.Title", "Engine settings"),
        translated("EngineSettings.NumberMissing", "Please enter a number in every field."));
}

}  // namespace kestrion
