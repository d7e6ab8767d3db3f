#pragma once

#include "framework/controller/VelException.h"

namespace kestrion {

// Failure of the controller base, such as logging that cannot be configured.
KESTRION_DECLARE_EXCEPTION(VelControllerException, VelException);

}  // namespace kestrion
