#pragma once

#include "framework/controller/VelException.h"

namespace kestrion {

// Failure to load or save a settings file, or to access one of its entries.
KESTRION_DECLARE_EXCEPTION(VelSettingsException, VelException);

}  // namespace kestrion
