#pragma once

#include "engines/EngineException.h"

namespace kestrion {

// An engine program in another process that cannot be started, written to or read from.
KESTRION_DECLARE_EXCEPTION(EngineProcessException, EngineException);

}  // namespace kestrion
