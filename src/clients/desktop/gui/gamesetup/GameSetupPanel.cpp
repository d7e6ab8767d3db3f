#include "clients/desktop/gui/gamesetup/GameSetupPanel.h"

#include <QMessageBox>
#include <QPointer>
#include <algorithm>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/OutsideEngineLevels.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "clients/desktop/gui/settings/EngineSettingsPanel.h"
#include "clients/desktop/widgets/VelButton.h"
#include "clients/desktop/widgets/VelDialog.h"
#include "clients/desktop/widgets/VelLabel.h"
#include "clients/desktop/widgets/VelToggleButton.h"
#include "control/GameController.h"
#include "control/GameControllerException.h"
#include "control/player/PlayerEngine.h"
#include "engines/Engine.h"
#include "engines/list/EngineProbe.h"
#include "framework/KestrionException.h"
#include "framework/controller/VelResourcesException.h"
#include "framework/controller/VelSettingsException.h"
#include "framework/logging/Logger.h"
#include "model/game/TimeControl.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.gamesetup.GameSetupPanel");
    return logger;
}

void logSevere(const char* message) {
    log().log(LogLevel::SEVERE, message, std::current_exception());
}

const PlayerEngine* asEngine(const Player& player) {
    return dynamic_cast<const PlayerEngine*>(&player);
}

}  // namespace

GameSetupPanel::GameSetupPanel(const GameController& controller, bool newGame,
                               DesktopController& desktop, QWidget* parent)
    : VelPanel(parent),
      desktop_(desktop),
      choices_(desktop.getEngineList().choices()),
      newGame_(newGame),
      gameController_(controller.copyGame()) {
    setFixedSize(WIDTH, HEIGHT);
    buildSide(black_, "Player Black", "Setup.PlayerBlack", 18);
    preview_ = new BoardPanel(desktop_, nullptr, this);
    preview_->setObjectName("preview");
    preview_->setGeometry(108, 54, 177, 178);
    // The engines' lists fill the room right of the preview, each near its side's row.
    buildEngineChoice(black_, "Black's engine", "Setup.EngineBlack", 58);
    buildEngineChoice(white_, "White's engine", "Setup.EngineWhite", 186);
    buildTimeControl(newGame);
    buildFenRow(newGame);
    buildSide(white_, "Player White", "Setup.PlayerWhite", 282);
    buildStartRow(newGame);
    refresh();
    desktop_.translateComponents(*this);
}

// The dialog opens with the focus on its main button: the first widget in the tab order is
// Black's human toggle, whose focus ring would make it look chosen.
void GameSetupPanel::showEvent(QShowEvent* event) {
    VelPanel::showEvent(event);
    findChild<QPushButton*>("startButton")->setFocus();
}

GameSetupPanel::~GameSetupPanel() = default;

// One side's row: label, the human and engine toggles (exactly one selected), the name
// field and the engine-settings button.
void GameSetupPanel::buildSide(Side& side, const char* labelText, const char* labelKey, int y) {
    const QString prefix = side.white ? "white" : "black";
    (new VelLabel(labelText, labelKey, this))->setGeometry(9, y + 3, 93, 15);
    side.kind = new QButtonGroup(this);
    side.kind->setExclusive(true);
    side.human = new VelToggleButton("H", "Setup.Human", this);
    side.human->setObjectName(prefix + "Human");
    side.human->setGeometry(108, y, 50, 22);
    side.kind->addButton(side.human);
    side.engine = new VelToggleButton("T", "Setup.Engine", this);
    side.engine->setObjectName(prefix + "Engine");
    side.engine->setGeometry(164, y, 50, 22);
    side.kind->addButton(side.engine);
    // "H" and "E" say little on their own: the words go to the tooltip and to screen
    // readers. A click leaves the focus where it was, so that the focus ring (which in most
    // styles looks much like the checked state) never sits on the toggle not chosen; the
    // keyboard still reaches both.
    for (auto [button, key] : {std::pair{side.human, "Setup.HumanTooltip"},
                               std::pair{side.engine, "Setup.EngineTooltip"}}) {
        const QString words = QString::fromStdString(desktop_.getTranslation(key));
        button->setToolTip(words);
        button->setAccessibleName(words);
        // Whose side the toggle chooses for, since both sides' toggles have the same words.
        button->setAccessibleDescription(QString::fromStdString(desktop_.getTranslation(labelKey)));
        button->setFocusPolicy(Qt::TabFocus);
    }
    side.name = new QLineEdit(this);
    side.name->setObjectName(prefix + "Name");
    side.name->setGeometry(226, y, 196, 22);
    side.engineSettings = new VelButton("Engine Settings", "Setup.EngineSettings", this);
    side.engineSettings->setObjectName(prefix + "EngineSettings");
    side.engineSettings->setGeometry(428, y, 147, 22);

    connect(side.human, &QPushButton::clicked, this, [this, &side] { humanSelected(side); });
    connect(side.engine, &QPushButton::clicked, this, [this, &side] { engineSelected(side); });
    connect(side.engineSettings, &QPushButton::clicked, this,
            [this, &side] { engineSettingsInvoked(side); });
}

// The list of engines a side's engine player is one of, and its level.
void GameSetupPanel::buildEngineChoice(Side& side, const char* labelText, const char* labelKey,
                                       int y) {
    (new VelLabel(labelText, labelKey, this))->setGeometry(300, y, 275, 15);
    side.engineChoice = new QComboBox(this);
    side.engineChoice->setObjectName(side.white ? "whiteEngineChoice" : "blackEngineChoice");
    side.engineChoice->setGeometry(300, y + 18, 170, 22);
    for (const EngineChoice& choice : choices_) {
        side.engineChoice->addItem(QString::fromStdString(choice.name));
    }
    // Only the user's choice changes the player, not the list following the player.
    connect(side.engineChoice, &QComboBox::activated, this,
            [this, &side](int index) { engineChosen(side, index); });
    side.level = new QComboBox(this);
    side.level->setObjectName(side.white ? "whiteLevel" : "blackLevel");
    side.level->setGeometry(475, y + 18, 100, 22);
    side.level->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    side.level->setAccessibleName(
        QString::fromStdString(desktop_.getTranslation("Setup.LevelHint")));
    connect(side.level, &QComboBox::activated, this,
            [this, &side](int index) { levelChosen(side, index); });
}

const std::vector<GameSetupPanel::Level>& GameSetupPanel::levels() {
    static const std::vector<Level> levels = {
        {0, "Level.Full"},    {2400, "Level.Master"}, {2000, "Level.Expert"},
        {1600, "Level.Club"}, {1200, "Level.Casual"}, {800, "Level.Beginner"},
    };
    return levels;
}

// The side's engine plays at the level chosen from its next move on: a built-in engine's
// settings say so; an outside engine is made anew with the level in its options.
void GameSetupPanel::levelChosen(Side& side, int index) {
    const PlayerEngine* current = asEngine(playerOf(side));
    const int choice = current != nullptr ? choiceIndexOf(*current) : -1;
    if (choice < 0 || index < 0) return;
    const QVariant value = side.level->itemData(index);
    EngineSettings settings = *current->getEngineSettings();
    if (choices_[static_cast<std::size_t>(choice)].isBuiltIn()) {
        const int elo = value.isValid() ? value.toInt() : 0;
        settings.setBoolean(EngineSettings::LIMIT_STRENGTH, elo > 0);
        if (elo > 0) settings.setInt(EngineSettings::STRENGTH_ELO, elo);
        current->getEngineSettings()->operator=(settings);
    } else {
        setPlayerOf(side, desktop_.createPlayerEngine(
                              choices_[static_cast<std::size_t>(choice)], settings,
                              value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt));
    }
    refresh();
}

void GameSetupPanel::buildFenRow(bool newGame) {
    fenButton_ = new VelButton("FEN", "Setup.Fen", this);
    fenButton_->setObjectName("fenButton");
    fenButton_->setGeometry(9, 244, 74, 22);
    // The position of a running game cannot be replaced; its FEN text is still shown.
    fenButton_->setEnabled(newGame);
    connect(fenButton_, &QPushButton::clicked, this, [this] { fenInvoked(); });
    fenField_ = new QLineEdit(this);
    fenField_->setObjectName("fenField");
    fenField_->setGeometry(109, 244, 467, 22);
}

const std::vector<std::string>& GameSetupPanel::timeControlPresets() {
    static const std::vector<std::string> presets = {"-",     "60",     "180+2",     "300+3",
                                                     "600+5", "900+10", "40/5400+30"};
    return presets;
}

// Between the engines' lists: the clock of the game, a preset or a custom one in the PGN
// tag's syntax. A running game keeps the clock it has.
void GameSetupPanel::buildTimeControl(bool newGame) {
    (new VelLabel("Time control", "Setup.TimeControl", this))->setGeometry(300, 110, 275, 15);
    timeControlChoice_ = new QComboBox(this);
    timeControlChoice_->setObjectName("timeControlChoice");
    timeControlChoice_->setGeometry(300, 128, 150, 22);
    const std::vector<std::string>& presets = timeControlPresets();
    timeControlChoice_->addItem(QString::fromStdString(desktop_.getTranslation("Setup.NoClock")));
    for (const char* shown : {"1+0", "3+2", "5+3", "10+5", "15+10", "40/90+30"}) {
        timeControlChoice_->addItem(shown);
    }
    timeControlChoice_->addItem(
        QString::fromStdString(desktop_.getTranslation("Setup.CustomClock")));
    timeControlField_ = new QLineEdit(this);
    timeControlField_->setObjectName("timeControlField");
    timeControlField_->setGeometry(455, 128, 120, 22);
    timeControlField_->setToolTip(
        QString::fromStdString(desktop_.getTranslation("Setup.CustomClockHint")));
    timeControlField_->setAccessibleName(timeControlField_->toolTip());
    const std::optional<TimeControl> control =
        TimeControl::parse(gameController_->getTimeControl());
    const std::string text = control ? control->toString() : "-";
    const auto preset = std::find(presets.begin(), presets.end(), text);
    timeControlChoice_->setCurrentIndex(preset != presets.end()
                                            ? static_cast<int>(preset - presets.begin())
                                            : static_cast<int>(presets.size()));
    timeControlField_->setText(text == "-" ? "" : QString::fromStdString(text));
    const auto follow = [this](int index) {
        const std::vector<std::string>& presets = timeControlPresets();
        const bool custom = index >= static_cast<int>(presets.size());
        timeControlField_->setEnabled(custom && timeControlChoice_->isEnabled());
        if (!custom) {
            timeControlField_->setText(index == 0 ? "" : QString::fromStdString(presets[index]));
        }
    };
    connect(timeControlChoice_, &QComboBox::currentIndexChanged, this, follow);
    timeControlChoice_->setEnabled(newGame);
    follow(timeControlChoice_->currentIndex());
}

std::optional<std::string> GameSetupPanel::chosenTimeControl() {
    const std::vector<std::string>& presets = timeControlPresets();
    const int index = timeControlChoice_->currentIndex();
    if (index < static_cast<int>(presets.size())) return presets[index];
    const std::string text = timeControlField_->text().trimmed().toStdString();
    if (const std::optional<TimeControl> control = TimeControl::parse(text)) {
        return control->toString();
    }
    QMessageBox box(
        QMessageBox::Warning, windowTitle(),
        QString::fromStdString(desktop_.getTranslation("Setup.ClockRefused") + "\n" + text + "\n" +
                               desktop_.getTranslation("Setup.CustomClockHint")),
        QMessageBox::Ok, this);
    box.setObjectName("timeControlRefused");
    box.exec();
    return std::nullopt;
}

void GameSetupPanel::buildStartRow(bool newGame) {
    auto* start = new VelButton("New game", newGame ? "Setup.NewGame" : "Setup.ContinueGame", this);
    start->setObjectName("startButton");
    start->setGeometry(108, 325, 161, 29);
    connect(start, &QPushButton::clicked, this, [this] { startInvoked(); });
    auto* cancel = new VelButton("Abort", "Common.Cancel", this);
    cancel->setObjectName("cancelButton");
    cancel->setGeometry(414, 325, 161, 29);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelInvoked(); });
}

void GameSetupPanel::refresh() {
    refreshSide(black_);
    refreshSide(white_);
    fenField_->setText(QString::fromStdString(gameController_->getFEN()));
    preview_->setBoard(gameController_->getCurrentBoard());
}

void GameSetupPanel::refreshSide(Side& side) {
    const Player& player = playerOf(side);
    const bool engine = asEngine(player) != nullptr;
    side.name->setText(QString::fromStdString(player.getPlayerName()));
    side.engineSettings->setEnabled(engine);
    (engine ? side.engine : side.human)->setChecked(true);
    side.engineChoice->setEnabled(engine);
    // A human's side shows the engine it would get; the program's own is first in the list.
    side.engineChoice->setCurrentIndex(std::max(choiceIndexOf(player), 0));
    const PlayerEngine* playerEngine = asEngine(player);
    bool levelled = false;
    try {
        if (playerEngine != nullptr && !playerEngine->getListEntry()) {
            levelled = playerEngine->getEngineInstance()->hasStrengthLevels();
        }
    } catch (const std::exception&) {
        // A player without an implementation has no levels.
    }
    refreshLevel(side, playerEngine, levelled);
}

void GameSetupPanel::refreshLevel(Side& side, const PlayerEngine* player, bool levelled) {
    side.level->clear();
    side.level->addItem(QString::fromStdString(desktop_.getTranslation("Level.Full")));
    int shown = 0;
    if (levelled) {
        // The nearest level offered at or below the engine's Elo.
        const std::optional<int> elo = player->getStrengthElo();
        for (const Level& level : levels()) {
            if (level.elo == 0) continue;
            side.level->addItem(QString::fromStdString(desktop_.getTranslation(level.key)) +
                                    QString(" (%1)").arg(level.elo),
                                level.elo);
            if (elo && shown == 0 && level.elo <= *elo) shown = side.level->count() - 1;
        }
        if (elo && shown == 0) shown = side.level->count() - 1;
    } else if (player != nullptr && player->getListEntry()) {
        const int choice = choiceIndexOf(*player);
        if (choice >= 0 && !choices_[static_cast<std::size_t>(choice)].isBuiltIn()) {
            const std::optional<int> level = player->getListEntry()->level;
            const OutsideEngine& entry = *choices_[static_cast<std::size_t>(choice)].outside;
            const std::optional<OutsideEngineLevels> known = OutsideEngineLevels::known(entry);
            if (!known) askForLevels(entry);
            const OutsideEngineLevels levels = known.value_or(OutsideEngineLevels());
            for (const OutsideEngineLevels::Level& offered : levels.offered()) {
                side.level->addItem(QString::fromStdString(offered.text), offered.value);
                if (level == offered.value) shown = side.level->count() - 1;
            }
            levelled = side.level->count() > 1;
        }
    }
    side.level->setEnabled(levelled);
    side.level->setCurrentIndex(shown);
    // A grey list says why: an engine without levels plays at full strength only.
    const bool noLevels = player != nullptr && !levelled;
    const QString why = QString::fromStdString(
        desktop_.getTranslation(noLevels ? "Setup.NoLevels" : "Setup.LevelHint"));
    side.level->setToolTip(why);
    side.level->setAccessibleDescription(noLevels ? why : QString());
    placeLevel(side);
}

// The level list as wide as its longest entry ("Beginner (800)" once showed as "Beginner (8"),
// the engine list beside it taking the rest of the row.
void GameSetupPanel::placeLevel(Side& side) {
    constexpr int right = 575;
    constexpr int gap = 5;
    // A few pixels over the style's measure, so that no letter touches the arrow.
    constexpr int room = 6;
    const QRect choice = side.engineChoice->geometry();
    const int width =
        std::clamp(side.level->sizeHint().width() + room, 100, (right - choice.x()) / 2);
    side.level->setGeometry(right - width, choice.y(), width, choice.height());
    side.engineChoice->setGeometry(choice.x(), choice.y(), right - width - gap - choice.x(),
                                   choice.height());
}

// The program is asked in the background: until it answers the engine is offered at full
// strength only, and the panel shows its levels when they come.
void GameSetupPanel::askForLevels(const OutsideEngine& entry) {
    QPointer<GameSetupPanel> panel(this);
    desktop_.getEngineList().probe(
        EngineProbeStart{entry.command, entry.arguments, entry.workingDirectory, {entry.protocol}},
        [panel, entry](const EngineProbeResult& result) {
            OutsideEngineLevels::remember(entry, result.options);
            if (panel) panel->refresh();
        });
}

int GameSetupPanel::choiceIndexOf(const Player& player) const {
    const PlayerEngine* engine = asEngine(player);
    if (engine == nullptr) return -1;
    std::string name;
    if (engine->getListEntry()) {
        name = engine->getListEntry()->name;
    } else {
        try {
            name = engine->getEngineInstance()->getEngineName();
        } catch (const std::exception&) {
            return -1;
        }
    }
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i].name == name && choices_[i].isBuiltIn() != bool(engine->getListEntry())) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const Player& GameSetupPanel::playerOf(const Side& side) const {
    return side.white ? gameController_->getPlayerWhite() : gameController_->getPlayerBlack();
}

void GameSetupPanel::setPlayerOf(const Side& side, std::unique_ptr<Player> player) {
    if (side.white) {
        gameController_->setPlayerWhite(std::move(player));
    } else {
        gameController_->setPlayerBlack(std::move(player));
    }
}

void GameSetupPanel::humanSelected(Side& side) {
    log().fine("humanSelected()");
    try {
        setPlayerOf(side, desktop_.createPlayerHuman());
    } catch (const VelResourcesException&) {
        logSevere("Resources exception");
    } catch (const PlayerException&) {
        logSevere("Player exception");
    }
    refresh();
}

void GameSetupPanel::engineSelected(Side& side) {
    log().fine("engineSelected()");
    try {
        setPlayerOf(side, desktop_.getDefaultPlayerEngine());
    } catch (const VelResourcesException&) {
        logSevere("Resources exception");
    } catch (const PlayerException&) {
        logSevere("Player exception");
    } catch (const VelSettingsException&) {
        logSevere("Settings exception");
    }
    refresh();
}

// The engine settings object edited is the copy's player's own, so the running game keeps
// its settings until the set-up game is started.
void GameSetupPanel::engineSettingsInvoked(Side& side) {
    log().fine("engineSettingsInvoked()");
    const PlayerEngine* engine = asEngine(playerOf(side));
    if (engine == nullptr) return;
    try {
        VelDialog dialog("Engine settings", "EngineSettings.Title", this);
        dialog.setModal(true);
        auto* panel = new EngineSettingsPanel(engine->getEngineSettings(), &desktop_, &dialog);
        dialog.setFixedSize(panel->size());
        desktop_.translateComponents(dialog);
        dialog.exec();
    } catch (const VelResourcesException&) {
        logSevere("Resources exception");
    }
}

// The side's engine player is replaced by one of the chosen engine with the same settings.
void GameSetupPanel::engineChosen(Side& side, int index) {
    log().fine("engineChosen()");
    const PlayerEngine* current = asEngine(playerOf(side));
    if (current == nullptr || index < 0 || static_cast<std::size_t>(index) >= choices_.size()) {
        return;
    }
    try {
        setPlayerOf(side, desktop_.createPlayerEngine(choices_[static_cast<std::size_t>(index)],
                                                      *current->getEngineSettings()));
    } catch (const PlayerException&) {
        logSevere("Player exception");
    }
    refresh();
}

bool GameSetupPanel::applyFen() {
    const std::string fen = fenField_->text().trimmed().toStdString();
    try {
        auto fromFen =
            std::make_unique<GameController>(gameController_->getPlayerWhite().clone(),
                                             gameController_->getPlayerBlack().clone(), fen);
        gameController_ = std::move(fromFen);
    } catch (const KestrionException& e) {
        // The text stays in the field for the user to correct.
        logSevere("GameControler exception");
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QString::fromStdString(desktop_.getTranslation("Fen.Refused") + "\n" + fen +
                                               "\n" + e.what()),
                        QMessageBox::Ok, this);
        box.setObjectName("fenRefused");
        box.exec();
        return false;
    }
    refresh();
    return true;
}

void GameSetupPanel::fenInvoked() {
    log().fine("fenInvoked()");
    applyFen();
}

void GameSetupPanel::startInvoked() {
    log().fine("startInvoked()");
    // A position typed but not applied is applied now: the game never silently starts from
    // another position than the one the field shows.
    if (newGame_ && fenField_->text().trimmed().toStdString() != gameController_->getFEN() &&
        !applyFen()) {
        return;
    }
    if (newGame_) {
        const std::optional<std::string> timeControl = chosenTimeControl();
        if (!timeControl) return;
        gameController_->setTimeControl(*timeControl);
    }
    for (const Side* side : {&white_, &black_}) {
        if (asEngine(playerOf(*side)) == nullptr) {
            setPlayerOf(*side, std::make_unique<PlayerHuman>(side->name->text().toStdString()));
        }
    }
    if (newGame_) desktop_.rememberNewGame(*gameController_);
    if (startAction_) startAction_(std::move(gameController_));
    closeEnclosingWindow();
}

void GameSetupPanel::cancelInvoked() {
    log().fine("cancelInvoked()");
    closeEnclosingWindow();
}

}  // namespace kestrion
