#pragma once

#include "lib/KestrionException.h"

namespace kestrion {

KESTRION_DECLARE_EXCEPTION(GameControllerException, KestrionException);
// A player that cannot provide an engine.
KESTRION_DECLARE_EXCEPTION(PlayerException, GameControllerException);

}  // namespace kestrion
