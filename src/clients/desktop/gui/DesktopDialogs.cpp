#include "clients/desktop/gui/DesktopDialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QVBoxLayout>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/gui/about/AboutPanel.h"
#include "clients/desktop/gui/engines/EnginesDialog.h"
#include "clients/desktop/gui/gamesetup/GameSetupPanel.h"
#include "clients/desktop/widgets/VelButton.h"
#include "clients/desktop/widgets/WidgetTools.h"
#include "framework/controller/VelControllerSettings.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.DesktopDialogs");
    return logger;
}

constexpr const char* PGN_FILTER = "PGN - Portable Game Notation (*.pgn)";

// The file the dialog was closed with, if it was accepted with one.
std::optional<std::filesystem::path> chosenFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

}  // namespace

DesktopDialogs::DesktopDialogs(QWidget& window, DesktopController& controller)
    : window_(window), controller_(controller) {}

void DesktopDialogs::showPanel(QWidget* panel, const std::string& title, Closing closing) {
    QDialog dialog(&window_);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(panel);
    if (auto* translatable = dynamic_cast<TranslatableComponent*>(panel)) {
        controller_.translateComponents(*translatable);
    }
    if (closing == Closing::BY_CLOSE_BUTTON) {
        // The panel fills the dialog to its edges; the button keeps some room around it.
        VelButton* close = WidgetTools::addCloseButton(dialog, *layout);
        close->parentWidget()->setContentsMargins(8, 4, 8, 8);
        controller_.translateComponents(*close);
    }
    dialog.adjustSize();
    dialog.exec();
}

void DesktopDialogs::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Information, window_.windowTitle(), QString::fromStdString(text),
                    QMessageBox::Ok, &window_);
    box.exec();
}

void DesktopDialogs::showWarning(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, window_.windowTitle(), QString::fromStdString(text),
                    QMessageBox::Ok, &window_);
    box.exec();
}

// The file dialogs are made as objects (not the static helpers) so that a test, or a
// desktop whose own dialogs misbehave, can ask for Qt's dialogs instead of the platform's.
std::optional<std::filesystem::path> DesktopDialogs::chooseGameToLoad() {
    QFileDialog dialog(&window_);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(PGN_FILTER);
    dialog.setDirectory(QDir::currentPath());
    return chosenFile(dialog);
}

std::optional<std::filesystem::path> DesktopDialogs::chooseFileToSave() {
    QFileDialog dialog(&window_);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(PGN_FILTER);
    dialog.setDefaultSuffix("pgn");
    // An existing file is asked about afterwards: append the game, or replace the file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString start = QDir::separator() + QString("pgn");
    if (QDir(start).exists()) dialog.setDirectory(start);
    return chosenFile(dialog);
}

DesktopDialogs::SaveInto DesktopDialogs::askAppendOrReplace(const std::filesystem::path& file) {
    const auto translated = [this](const char* key) {
        return QString::fromStdString(controller_.getTranslation(key));
    };
    QMessageBox box(QMessageBox::Question, window_.windowTitle(),
                    translated("Save.AppendOrReplace").arg(QString::fromStdString(file.string())),
                    QMessageBox::Cancel, &window_);
    QPushButton* append = box.addButton(translated("Save.Append"), QMessageBox::AcceptRole);
    QPushButton* replace = box.addButton(translated("Save.Replace"), QMessageBox::DestructiveRole);
    append->setObjectName("Save.Append");
    replace->setObjectName("Save.Replace");
    box.setDefaultButton(append);
    box.exec();
    if (box.clickedButton() == append) return SaveInto::APPEND;
    if (box.clickedButton() == replace) return SaveInto::REPLACE;
    return SaveInto::CANCEL;
}

std::unique_ptr<GameController> DesktopDialogs::setUpNewGame() {
    GameSetupPanel* panel = nullptr;
    std::string title;
    try {
        std::unique_ptr<GameController> game = controller_.generateDefaultGameController();
        panel = new GameSetupPanel(*game, true, controller_);
        title = controller_.getTranslation("Setup.Title.NewGame");
    } catch (const std::exception&) {
        delete panel;
        log().log(LogLevel::SEVERE, "setUpNewGame() failed.", std::current_exception());
        return nullptr;
    }
    return runSetup(panel, title);
}

std::unique_ptr<GameController> DesktopDialogs::setUpGame(const GameController& current) {
    GameSetupPanel* panel = nullptr;
    std::string title;
    try {
        panel = new GameSetupPanel(current, false, controller_);
        title = controller_.getTranslation("Setup.Title.SetupGame");
    } catch (const std::exception&) {
        delete panel;
        log().log(LogLevel::SEVERE, "setUpGame() failed.", std::current_exception());
        return nullptr;
    }
    return runSetup(panel, title);
}

std::unique_ptr<GameController> DesktopDialogs::runSetup(GameSetupPanel* panel,
                                                         const std::string& title) {
    std::unique_ptr<GameController> started;
    panel->setStartAction(
        [&started](std::unique_ptr<GameController> game) { started = std::move(game); });
    showPanel(panel, title);
    return started;
}

void DesktopDialogs::showAbout() {
    AboutPanel* panel = nullptr;
    std::string title;
    try {
        panel = new AboutPanel(controller_);
        title = controller_.getTranslation("About.Title");
    } catch (const std::exception&) {
        delete panel;
        log().log(LogLevel::SEVERE, "showAbout() failed.", std::current_exception());
        return;
    }
    showPanel(panel, title, Closing::BY_CLOSE_BUTTON);
}

void DesktopDialogs::showManual() {
    if (manual_ == nullptr) {
        const std::string language =
            controller_.getControllerSettings()->getString(VelControllerSettings::RES_LANGUAGE);
        manual_ = new ManualDialog(language, &window_);
        manual_->setAttribute(Qt::WA_DeleteOnClose);
        controller_.translateComponents(*manual_);
    }
    manual_->show();
    manual_->raise();
    manual_->activateWindow();
}

void DesktopDialogs::showShortcuts(const QMenuBar& menuBar) {
    // The menus may have changed since the list was made (a language, an item).
    if (shortcuts_ != nullptr) shortcuts_->close();
    shortcuts_ = new ShortcutsDialog(
        menuBar, [this](const std::string& key) { return controller_.getTranslation(key); },
        &window_);
    shortcuts_->setAttribute(Qt::WA_DeleteOnClose);
    controller_.translateComponents(*shortcuts_);
    shortcuts_->show();
    shortcuts_->raise();
    shortcuts_->activateWindow();
}

// The list of keys, made from the menus' texts and the table, is made anew where it is open,
// in its place.
void DesktopDialogs::retranslate(const QMenuBar& menuBar) {
    if (shortcuts_ == nullptr || !shortcuts_->isVisible()) return;
    const QRect place = shortcuts_->geometry();
    showShortcuts(menuBar);
    shortcuts_->setGeometry(place);
}

void DesktopDialogs::showEngines() {
    EnginesDialog dialog(&window_, controller_);
    dialog.exec();
}

}  // namespace kestrion
