#include "engines/kestrion/board/KestrionMove.h"

#include "model/board/BoardTools.h"
#include "model/move/MoveTools.h"

namespace kestrion {

std::string KestrionMove::getFromSquareName() const { return BoardTools::getFieldName(from); }

std::string KestrionMove::getToSquareName() const { return BoardTools::getFieldName(to); }

int KestrionMove::compareTo(const KestrionMove* other) const {
    if (other == nullptr || score < other->score) return 1;
    return score > other->score ? -1 : 0;
}

MoveInput KestrionMove::convertToMoveInput() const {
    return MoveInput(getFromSquareName(), getToSquareName(), isPromotion() ? promotion : 0);
}

MoveInput KestrionMove::convertToScoredMoveInput() const {
    MoveInput input = convertToMoveInput();
    input.setScore(score);
    input.setScoreDepth(scoreDepth);
    return input;
}

std::string KestrionMove::getCoordinateText() const {
    return MoveTools::getCoordinateText(getFromSquareName(), getToSquareName(),
                                        isPromotion() ? promotion : 0);
}

}  // namespace kestrion
