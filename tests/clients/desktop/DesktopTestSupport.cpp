#include "DesktopTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <fstream>

#include "ModalDialogs.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "engines/EngineSettings.h"
#include "framework/controller/VelControllerSettings.h"

namespace kestrion::test {

ResourceLocator packagedFile(const std::string& name) {
    return VelResources("en", "default").getGuiResourceURL(name);
}

ChessSet packagedChessSet() { return ChessSet::load(packagedFile); }

std::filesystem::path DesktopFixture::userDirectory() {
    return VelControllerSettings::getUserDirectory("kestrion");
}

void DesktopFixture::writeEngineSettings(int depth) {
    EngineSettings settings;
    settings.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
    settings.setInt(EngineSettings::FIXED_DEPTH, depth);
    settings.save(userDirectory() / "engine-settings-0.5.xml");
}

void DesktopFixture::writeDesktopSettings(bool whiteEngine, bool blackEngine) {
    DesktopSettings settings;
    settings.setBoolean(DesktopSettings::DEFAULT_GAME_WHITE_ENGINE, whiteEngine);
    settings.setBoolean(DesktopSettings::DEFAULT_GAME_BLACK_ENGINE, blackEngine);
    // The console belongs to the test output.
    settings.setBoolean(VelControllerSettings::LOG_TO_CONSOLE, false);
    // Pictures of the board show where the pieces stand, not where they slide.
    settings.setString(DesktopSettings::MOVE_ANIMATION, "off");
    settings.save(userDirectory() / "desktop-0.5.xml");
}

void DesktopFixture::startDesktop() {
    ASSERT_TRUE(controller().start({}));
    ASSERT_NE(controller().getDesktop(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller().getDesktop()));
    // Keyboard shortcuts reach only the active window.
    controller().getDesktop()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller().getDesktop()));
}

void DesktopFixture::TearDown() {
    controller().dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::error_code ignored;
    std::filesystem::remove(userDirectory() / "desktop-0.5.xml", ignored);
    std::filesystem::remove(userDirectory() / "engine-settings-0.5.xml", ignored);
}

QRect DesktopFixture::squareRect(const std::string& square) {
    BoardPanel& panel = board();
    const int size = panel.getSquareSize();
    int col = square[0] - 'a';
    int row = '8' - square[1];
    if (panel.isFlipped()) col = 7 - col, row = 7 - row;
    return {col * size, row * size, size, size};
}

QImage DesktopFixture::squareImage(const std::string& square) {
    return board().grab().toImage().convertToFormat(QImage::Format_RGB32).copy(squareRect(square));
}

void DesktopFixture::clickSquare(const std::string& square) {
    QTest::mouseClick(&board(), Qt::LeftButton, {}, squareRect(square).center());
}

void DesktopFixture::clickMove(const std::string& from, const std::string& to) {
    clickSquare(from);
    clickSquare(to);
}

void DesktopFixture::triggerMenuItem(const std::string& key) {
    auto* action = desktop().findChild<QAction*>(QString::fromStdString(key));
    ASSERT_NE(action, nullptr) << key;
    action->trigger();
}

bool DesktopFixture::waitForEngine(int timeoutMs) {
    return QTest::qWaitFor([this] { return !controller().getGame()->isEngineComputing(); },
                           timeoutMs);
}

bool DesktopFixture::waitForThinking(int timeoutMs) {
    return QTest::qWaitFor(
        [this] { return !desktop().getCurrentEngineFrame()->getThinkingText().empty(); },
        timeoutMs);
}

void DesktopFixture::deliverQueuedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::string DesktopFixture::answerMessageOf(const std::function<void()>& action) {
    return messageOf(action).text;
}

void DesktopFixture::answerFileDialogWith(const std::filesystem::path& file) {
    answerNextModal(
        [file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            dialog->selectFile(QString::fromStdString(file.string()));
            // selectFile leaves the name field empty while the dialog's model is still reading
            // the directory; the full path typed into the field is what a user would do.
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                name->setText(QString::fromStdString(file.string()));
            }
            static_cast<QDialog*>(dialog)->accept();
        },
        [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; });
}

std::string DesktopFixture::chooseFileFor(const std::string& menuKey,
                                          const std::filesystem::path& file, bool expectMessage) {
    answerFileDialogWith(file);
    if (!expectMessage) {
        triggerMenuItem(menuKey);
        return "";
    }
    return answerMessageOf([&] { triggerMenuItem(menuKey); });
}

void DesktopSession::SetUp() {
    writeDesktopSettings(false, true);
    writeEngineSettings(ENGINE_DEPTH);
    startDesktop();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForEngine());
}

GameController& DesktopSession::game() { return *controller().getGame()->getGameController(); }

QAction* DesktopSession::menuItem(const QString& text) {
    for (QAction* action : desktop().findChildren<QAction*>()) {
        if (action->text() == text && action->menu() == nullptr) return action;
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}

}  // namespace kestrion::test
