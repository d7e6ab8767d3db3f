#include "game/board/Board.h"

#include <gtest/gtest.h>

TEST(Smoke, StartPosition) { EXPECT_EQ(kestrion::Board().getTotalMaterialCount(), 32); }
