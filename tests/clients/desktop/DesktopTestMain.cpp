#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/TestSupport.h"

// The window tests need one QApplication for the whole run, on Qt's offscreen platform so that
// no display is needed, and (like every test) a fresh temporary HOME.
int main(int argc, char** argv) {
    kestrion::test::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
