#pragma once

#include "framework/KestrionException.h"

namespace kestrion {

// A line from the board program that is refused: a command, a position or a move that does
// not read, or a move that is not legal where it is played. The message quotes the input.
KESTRION_DECLARE_EXCEPTION(UCIInputException, KestrionException);

}  // namespace kestrion
