#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QScrollArea>
#include <filesystem>

#include "clients/desktop/widgets/VelButton.h"
#include "clients/desktop/widgets/VelDialog.h"
#include "clients/desktop/widgets/VelInternalFrame.h"
#include "clients/desktop/widgets/VelLabel.h"
#include "clients/desktop/widgets/VelMainWindow.h"
#include "clients/desktop/widgets/VelMenu.h"
#include "clients/desktop/widgets/VelMenuBar.h"
#include "clients/desktop/widgets/VelMenuItem.h"
#include "clients/desktop/widgets/VelPanel.h"
#include "clients/desktop/widgets/VelRadioButton.h"
#include "clients/desktop/widgets/VelTabWidget.h"
#include "clients/desktop/widgets/VelToggleButton.h"
#include "framework/controller/VelController.h"
#include "framework/logging/Logging.h"

namespace kestrion {
namespace {

class TranslatingController : public VelController {};

// The packaged English table translates a whole window: menus through their items (even
// past separators and plain actions), panels and scroll areas looked through, tabs with the
// elements on their pages, internal windows in the desktop area.
class TranslatableWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log file goes to the per-user directory, which a fresh HOME lacks.
        std::filesystem::create_directories(VelControllerSettings::getUserDirectory("kestrion"));
        controller.initController(
            std::make_shared<VelControllerSettings>("kestrion", "desktop.log"));
    }
    void TearDown() override { Logging::reset(); }

    TranslatingController controller;
};

TEST_F(TranslatableWidgetsTest, ShowsDefaultTextsUntilTranslatedThenTheTableTexts) {
    VelMainWindow window("Title", "ApplicationTitle");
    auto* bar = new VelMenuBar(&window);
    window.setMenuBar(bar);
    auto* file = new VelMenu("File", "Menu.File", bar);
    bar->addMenu(file);
    auto* load = new VelMenuItem("Load Game", "Menu.File.LoadGame", &window);
    file->addAction(load);
    file->addSeparator();
    file->addAction(new QAction("plain", file));
    auto* quit = new VelMenuItem("Quit", "Menu.File.Quit", &window);
    file->addAction(quit);
    auto* help = new VelMenu("Help", "Menu.Help", bar);
    bar->addMenu(help);

    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    auto* frame = new VelInternalFrame("Engine frame", "Engine.Title");
    auto* framePanel = new VelPanel;
    auto* moveNow = new VelButton("Abort Engine", "Engine.MoveNow", framePanel);
    moveNow->setToolTipKey("Common.Ok");
    moveNow->setToolTipTranslation(true);
    frame->setWidget(framePanel);
    area->addSubWindow(frame);

    auto* tabs = new VelTabWidget;
    auto* page = new QScrollArea;
    auto* inPage = new VelLabel("Sec.", "EngineSettings.Sec");
    page->setWidget(inPage);
    tabs->addTranslatedTab(new QWidget, "A", "About.About");
    tabs->addTranslatedTab(page, "G", "About.GPL");
    auto* dock = new VelPanel(&window);
    tabs->setParent(dock);
    auto* human = new VelToggleButton("H", "Setup.Human", dock);
    auto* fixedDepth = new VelRadioButton("depth", "EngineSettings.FixedDepth", dock);
    auto* untranslated = new VelLabel("keeps", "Common.Cancel", dock);
    untranslated->setTextTranslation(false);

    EXPECT_EQ(file->title(), "File");
    EXPECT_EQ(moveNow->text(), "Abort Engine");
    EXPECT_TRUE(human->isCheckable());

    controller.translateComponents(dynamic_cast<TranslatableComponent&>(window));

    struct Case {
        const char* what;
        QString shown;
        QString expected;
    };
    const Case cases[] = {
        {"window title", window.windowTitle(), "Kestrion"},
        {"menu title", file->title(), "File"},
        {"item", load->text(), "Load"},
        {"item after separator and plain action", quit->text(), "Quit"},
        {"second menu", help->title(), "Help"},
        {"internal window title", frame->windowTitle(), "Engine"},
        {"button in internal window", moveNow->text(), "Move now!"},
        {"tool tip turned on", moveNow->toolTip(), "Ok"},
        {"tab", tabs->tabText(0), "About"},
        {"second tab", tabs->tabText(1), "GPL"},
        {"label on a tab page in a scroll area", inPage->text(), "Sec."},
        {"toggle", human->text(), "H"},
        {"radio", fixedDepth->text(), "Fixed depth"},
        {"text translation off", untranslated->text(), "keeps"},
        {"tool tip off by default", human->toolTip(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.shown.toStdString(), c.expected.toStdString());
    }
}

TEST_F(TranslatableWidgetsTest, AKeyMissingFromTheTableShowsTheMarkerAndTheKey) {
    VelDialog dialog("dialog", "No.Such.Key");
    auto* label = new VelLabel("label", "Setup.Human", &dialog);
    label->setTextKey("Setup.Nothing");
    controller.translateComponents(dialog);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "##TRANSLATION##No.Such.Key");
    EXPECT_EQ(label->text().toStdString(), "##TRANSLATION##Setup.Nothing");
}

}  // namespace
}  // namespace kestrion
