/*
 * Declares BoardException, which the board code throws when it refuses a square, name or code.
 */
#pragma once

#include "framework/KestrionException.h"

namespace kestrion {

KESTRION_DECLARE_EXCEPTION(BoardException, KestrionException);

}  // namespace kestrion
