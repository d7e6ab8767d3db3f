// The Help menu's windows: the About box closes by its own button and by Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/ModalDialogs.h"
#include "clients/desktop/gui/about/AboutPanel.h"

namespace kestrion {
namespace {

class HelpMenuTest : public test::DesktopFixture {
protected:
    void SetUp() override {
        writeDesktopSettings(false, true);
        writeEngineSettings(1);
        startDesktop();
    }
};

// Some window managers draw no close button on a dialog: the About box has its own.
TEST_F(HelpMenuTest, TheAboutBoxClosesByItsCloseButtonAndByEscape) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> close;
    };
    const Case cases[] = {
        {"Close button",
         [](QWidget* modal) {
             auto* button = modal->findChild<QPushButton*>("closeButton");
             ASSERT_NE(button, nullptr);
             EXPECT_EQ(button->text().toStdString(), "Close");
             QTest::mouseClick(button, Qt::LeftButton);
         }},
        {"Esc",
         [](QWidget* modal) {
             QWidget* focus = QApplication::focusWidget();
             QTest::keyClick(focus != nullptr ? focus : modal, Qt::Key_Escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool closed = false;
        test::answerNextModal([&](QWidget* modal) {
            EXPECT_NE(modal->findChild<AboutPanel*>(), nullptr);
            c.close(modal);
            closed = !modal->isVisible();
            // Never left open: the test would wait for it for ever.
            if (!closed) modal->close();
        });
        triggerMenuItem("Menu.Help.About");
        EXPECT_TRUE(closed);
    }
}

}  // namespace
}  // namespace kestrion
