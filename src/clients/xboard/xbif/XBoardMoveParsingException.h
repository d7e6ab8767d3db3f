#pragma once

#include "framework/KestrionException.h"

namespace kestrion {

// A line from the board program that cannot be read as a move.
KESTRION_DECLARE_EXCEPTION(XBoardMoveParsingException, KestrionException);

}  // namespace kestrion
