#pragma once

#include "framework/KestrionException.h"

namespace kestrion {

// A PGN file that cannot be found, read or written.
KESTRION_DECLARE_EXCEPTION(PGNException, KestrionException);

}  // namespace kestrion
