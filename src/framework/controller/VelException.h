#pragma once

#include "framework/KestrionException.h"

namespace kestrion {

// Base of the application framework's errors. Where the framework wraps a failure of the
// platform, the message is the short name of the failure's kind ("IOException",
// "SAXException", ...) and the failure itself is the cause.
KESTRION_DECLARE_EXCEPTION(VelException, KestrionException);

}  // namespace kestrion
