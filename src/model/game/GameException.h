#pragma once

#include "framework/KestrionException.h"

namespace kestrion {

KESTRION_DECLARE_EXCEPTION(GameException, KestrionException);
// A move that the game cannot play: no legal move matches it, or its SAN text is ambiguous.
KESTRION_DECLARE_EXCEPTION(GameIllegalMoveException, GameException);

}  // namespace kestrion
