#pragma once

#include "framework/KestrionException.h"

namespace kestrion {

KESTRION_DECLARE_EXCEPTION(GameControllerException, KestrionException);
// A player that cannot provide an engine.
KESTRION_DECLARE_EXCEPTION(PlayerException, GameControllerException);

}  // namespace kestrion
