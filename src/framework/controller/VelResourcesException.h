#pragma once

#include "framework/controller/VelException.h"

namespace kestrion {

// A translation table or skin file that cannot be found or read.
KESTRION_DECLARE_EXCEPTION(VelResourcesException, VelException);

}  // namespace kestrion
