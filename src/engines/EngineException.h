#pragma once

#include "lib/KestrionException.h"

namespace kestrion {

KESTRION_DECLARE_EXCEPTION(EngineException, KestrionException);

}  // namespace kestrion
