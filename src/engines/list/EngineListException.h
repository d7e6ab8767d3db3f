#pragma once

#include "framework/KestrionException.h"

namespace kestrion {

// The list of outside engines cannot be read or written, or an entry of it makes no sense.
KESTRION_DECLARE_EXCEPTION(EngineListException, KestrionException);

}  // namespace kestrion
