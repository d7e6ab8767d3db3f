#include "engines/BuiltInEngines.h"

namespace kestrion {

void registerBuiltInEngines() {}

}  // namespace kestrion
