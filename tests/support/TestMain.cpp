#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"

// Tests must never read or write the user's real home directory: every test executable runs
// with HOME pointing at a fresh temporary directory that is removed afterwards.
int main(int argc, char** argv) {
    kestrion::test::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
