#include "engines/pro/ProMoveOrdering.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace kestrion {

using namespace pro;

int ProMoveOrdering::staticExchange(const Position& position, Move move) {
    if (moveKind(move) == CASTLING) return 0;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    int gain[40];
    int depth = 0;
    Bitboard occupied = position.pieces() ^ bit(from);
    if (moveKind(move) == EN_PASSANT) {
        occupied ^= bit(to + (position.sideToMove() == WHITE ? -8 : 8));
        gain[0] = SEE_VALUES[PAWN];
    } else {
        const int victim = position.pieceOn(to);
        gain[0] = victim == NO_PIECE ? 0 : SEE_VALUES[pieceType(victim)];
    }
    int onSquare = pieceType(position.pieceOn(from));
    if (moveKind(move) == PROMOTION) {
        onSquare = movePromotion(move);
        gain[0] += SEE_VALUES[onSquare] - SEE_VALUES[PAWN];
    }
    const Bitboard diagonal = position.piecesOfType(BISHOP) | position.piecesOfType(QUEEN);
    const Bitboard straight = position.piecesOfType(ROOK) | position.piecesOfType(QUEEN);
    Bitboard attackers = position.attackersTo(to, occupied) & occupied;
    int side = position.sideToMove() ^ 1;
    while (depth < 38) {
        const Bitboard own = attackers & position.pieces(side);
        if (own == 0) break;
        int type = PAWN;
        while (!(own & position.piecesOfType(type))) ++type;
        // The side takes the piece on the square, which may then be taken in turn.
        ++depth;
        gain[depth] = SEE_VALUES[onSquare] - gain[depth - 1];
        if (std::max(-gain[depth - 1], gain[depth]) < 0) break;
        // A king may not take where it would be taken back.
        if (type == KING && (attackers & position.pieces(side ^ 1))) {
            --depth;
            break;
        }
        occupied ^= bit(lsb(own & position.piecesOfType(type)));
        // Only a line the taker stood on can open: a pawn's or bishop's diagonal, a rook's
        // rank or file; a knight stands on none.
        if (type == PAWN || type == BISHOP || type == QUEEN || type == KING) {
            attackers |= Attacks::bishop(to, occupied) & diagonal;
        }
        if (type == ROOK || type == QUEEN || type == KING) {
            attackers |= Attacks::rook(to, occupied) & straight;
        }
        attackers &= occupied;
        onSquare = type;
        side ^= 1;
    }
    while (depth > 0) {
        gain[depth - 1] = -std::max(-gain[depth - 1], gain[depth]);
        --depth;
    }
    return gain[0];
}

void ProMoveOrdering::clear() {
    killers_ = {};
    counters_ = {};
    history_ = {};
}

// Gravity: the nearer an entry is to its bound, the less a bonus moves it, so that entries
// stay within the bound and old results fade.
void ProMoveOrdering::addHistory(int& entry, int bonus) {
    entry += bonus - entry * std::abs(bonus) / HISTORY_MAX;
}

void ProMoveOrdering::rewardQuiet(const Position& position, Move move, Move previous, int ply,
                                  int depth, const Move* tried, int triedCount) {
    if (killers_[ply][0] != move) {
        killers_[ply][1] = killers_[ply][0];
        killers_[ply][0] = move;
    }
    if (previous != NO_MOVE) {
        counters_[position.pieceOn(moveTo(previous))][moveTo(previous)] = move;
    }
    const int side = position.sideToMove();
    const int bonus = std::min(depth * depth, 400);
    addHistory(history_[side][moveFrom(move)][moveTo(move)], bonus * 32);
    for (int i = 0; i < triedCount; ++i) {
        if (tried[i] == move) continue;
        addHistory(history_[side][moveFrom(tried[i])][moveTo(tried[i])], -bonus * 32);
    }
}

Move ProMoveOrdering::counter(const Position& position, Move previous) const {
    if (previous == NO_MOVE) return NO_MOVE;
    const int piece = position.pieceOn(moveTo(previous));
    return piece == NO_PIECE ? NO_MOVE : counters_[piece][moveTo(previous)];
}

ProMovePicker::ProMovePicker(const Position& position, const ProMoveOrdering& ordering,
                             Move tableMove, int ply, Move previous, Bitboard checkers,
                             bool quiescence)
    : position_(position),
      ordering_(ordering),
      tableMove_(position.isLegal(tableMove) &&
                         (!quiescence || checkers != 0 || position.isNoisy(tableMove))
                     ? tableMove
                     : NO_MOVE),
      checkers_(checkers),
      quiescence_(quiescence && checkers == 0) {
    if (!quiescence_) {
        killers_[0] = ordering.killer(ply, 0);
        killers_[1] = ordering.killer(ply, 1);
        counter_ = ordering.counter(position, previous);
    }
}

// A capture of a piece worth at least the capturer's (or by the king, which may only take
// what is not defended) wins at least the difference, so only the others need the exchange.
bool ProMovePicker::losesMaterial(Move move) const {
    const int attacker = pieceType(position_.pieceOn(moveFrom(move)));
    if (attacker == KING) return false;
    if (moveKind(move) != PROMOTION) {
        if (ProMoveOrdering::SEE_VALUES[position_.capturedType(move)] >=
            ProMoveOrdering::SEE_VALUES[attacker]) {
            return false;
        }
    }
    return ProMoveOrdering::staticExchange(position_, move) < 0;
}

bool ProMovePicker::usableQuiet(Move move) const {
    return move != NO_MOVE && move != tableMove_ && !position_.isNoisy(move) &&
           position_.isLegal(move);
}

bool ProMovePicker::leftOut(Move move) {
    if (!quietChecksOnly_ || move == excluded_ || position_.givesCheck(move)) return false;
    ++leftOut_;
    return true;
}

// Told before the quiet moves were generated that only those with check are wanted: when none
// gives check, they are all counted as left out at once, with no need to order them.
bool ProMovePicker::leaveOutAllQuiets() {
    const Position::CheckInfo checks = position_.checkInfo();
    int count = 0;
    for (int i = badCount_; i < moves_.size; ++i) {
        const Move move = moves_.moves[i];
        if (isSpecial(move)) continue;
        if (move == excluded_ || position_.givesCheck(move, checks)) return false;
        ++count;
    }
    quietCount_ = 0;
    leftOutQuiets_ = count;
    countedLeftOut_ = 0;
    quietsFiltered_ = true;
    quietsSorted_ = true;
    return true;
}

// The quiet moves not yet handed out that give no check are dropped; each of the others is
// told how many of them would have come before it, so that they are counted in their place.
void ProMovePicker::filterQuiets() {
    std::array<std::uint64_t, 256> dropped;
    int droppedCount = 0;
    int kept = index_;
    const Position::CheckInfo checks = position_.checkInfo();
    for (int i = index_; i < quietCount_; ++i) {
        const std::uint64_t key = quietKeys_[i];
        const auto move = static_cast<Move>(key & 0xFFFF);
        if (move != excluded_ && !position_.givesCheck(move, checks)) {
            dropped[droppedCount++] = key;
        } else {
            quietKeys_[kept++] = key;
        }
    }
    std::sort(quietKeys_.begin() + index_, quietKeys_.begin() + kept, std::greater<>());
    for (int i = index_; i < kept; ++i) {
        int before = 0;
        for (int j = 0; j < droppedCount; ++j) before += dropped[j] > quietKeys_[i];
        scores_[i] = before;
    }
    quietCount_ = kept;
    leftOutQuiets_ = droppedCount;
    countedLeftOut_ = 0;
    quietsFiltered_ = true;
    quietsSorted_ = true;
}

Move ProMovePicker::pickBest(int index) {
    int best = index;
    for (int i = index + 1; i < moves_.size; ++i) {
        if (scores_[i] > scores_[best]) best = i;
    }
    std::swap(moves_.moves[index], moves_.moves[best]);
    std::swap(scores_[index], scores_[best]);
    return moves_.moves[index];
}

// The stage the picker is at hands out its next move. A stage with none left moves on to the
// next stage and asks again, so that next() runs through the stages in order: the call is the
// last thing a stage does, which the compiler turns into a jump back here (a loop).
Move ProMovePicker::next() {
    switch (stage_) {
        case Stage::TABLE:
            return pickTableMove();
        case Stage::GENERATE_NOISY:
            generateNoisy();
            return next();
        case Stage::GOOD_NOISY:
            return pickGoodNoisy();
        case Stage::KILLER_1:
            return pickFirstKiller();
        case Stage::KILLER_2:
            return pickSecondKiller();
        case Stage::COUNTER:
            return pickCounter();
        case Stage::GENERATE_QUIET:
            generateQuiets();
            return next();
        case Stage::QUIET:
            return pickQuiet();
        case Stage::BAD_NOISY:
            return pickBadNoisy();
        case Stage::DONE:
            break;
    }
    return NO_MOVE;
}

// The table's move, checked legal when the picker was made, comes first: most cut-offs come
// from it, before a move is generated.
Move ProMovePicker::pickTableMove() {
    stage_ = Stage::GENERATE_NOISY;
    return tableMove_ != NO_MOVE ? tableMove_ : next();
}

// Captures and promotions, scored most valuable victim first, least valuable attacker among
// equal victims; a promotion counts its new piece besides.
void ProMovePicker::generateNoisy() {
    generateMoves(position_, moves_, GenType::NOISY, checkers_);
    for (int i = 0; i < moves_.size; ++i) {
        const Move move = moves_[i];
        // A promotion onto an empty square reads as taking a pawn.
        const int victim = position_.capturedType(move);
        const int promotion =
            moveKind(move) == PROMOTION ? ProMoveOrdering::SEE_VALUES[movePromotion(move)] : 0;
        scores_[i] = ProMoveOrdering::SEE_VALUES[victim] * 8 + promotion -
                     pieceType(position_.pieceOn(moveFrom(move)));
    }
    index_ = 0;
    stage_ = Stage::GOOD_NOISY;
}

// The best-scored capture or promotion left, unless quiescence leaves its victim out as too
// small; under-promotions and losing captures are kept at the start of the list until the
// quiet moves are done.
Move ProMovePicker::pickGoodNoisy() {
    while (index_ < moves_.size) {
        const Move move = pickBest(index_);
        ++index_;
        if (move == tableMove_) continue;
        if (quiescence_ && moveKind(move) != PROMOTION &&
            ProMoveOrdering::SEE_VALUES[position_.capturedType(move)] <= futileVictim_) {
            continue;
        }
        const bool underPromotion = moveKind(move) == PROMOTION && movePromotion(move) != QUEEN;
        if (underPromotion || losesMaterial(move)) {
            moves_.moves[badCount_++] = move;
            continue;
        }
        return move;
    }
    stage_ = quiescence_ ? Stage::DONE : Stage::KILLER_1;
    return next();
}

// The killers and the counter-move: quiet moves that refuted a sibling or the previous move,
// tried before the quiet moves are even generated. Each only when legal here and not handed
// out already.
Move ProMovePicker::pickFirstKiller() {
    stage_ = Stage::KILLER_2;
    if (usableQuiet(killers_[0]) && !leftOut(killers_[0])) return killers_[0];
    return next();
}

Move ProMovePicker::pickSecondKiller() {
    stage_ = Stage::COUNTER;
    if (killers_[1] != killers_[0] && usableQuiet(killers_[1]) && !leftOut(killers_[1])) {
        return killers_[1];
    }
    return next();
}

Move ProMovePicker::pickCounter() {
    stage_ = Stage::GENERATE_QUIET;
    if (counter_ != killers_[0] && counter_ != killers_[1] && usableQuiet(counter_) &&
        !leftOut(counter_)) {
        return counter_;
    }
    return next();
}

// The quiet moves but the ones handed out already, each given its sort key; none at all when
// the search has them left out and none gives check.
void ProMovePicker::generateQuiets() {
    // The quiet moves go behind the losing captures kept at the start.
    moves_.size = badCount_;
    generateMoves(position_, moves_, GenType::QUIET, checkers_);
    index_ = 0;
    stage_ = Stage::QUIET;
    if (quietChecksOnly_ && leaveOutAllQuiets()) return;
    // Each move's key holds its history score, then the place it was generated in (earlier
    // first among equal scores), then the move: one word to compare and move, and no two
    // alike.
    const int side = position_.sideToMove();
    quietCount_ = 0;
    for (int i = badCount_; i < moves_.size; ++i) {
        const Move move = moves_.moves[i];
        if (isSpecial(move)) continue;
        const auto score = static_cast<std::uint64_t>(ordering_.history(side, move) +
                                                      ProMoveOrdering::HISTORY_MAX);
        quietKeys_[quietCount_] =
            score << 24 | static_cast<std::uint64_t>(255 - quietCount_) << 16 | move;
        ++quietCount_;
    }
}

// The quiet move of the best history left; the moves left out before it are counted as it is
// handed out, and the rest of them once the quiet moves are done.
Move ProMovePicker::pickQuiet() {
    if (quietChecksOnly_ && !quietsFiltered_) filterQuiets();
    if (index_ == quietCount_) {
        leftOut_ += leftOutQuiets_ - countedLeftOut_;
        stage_ = Stage::BAD_NOISY;
        return next();
    }
    orderNextQuiet();
    const int at = index_++;
    if (quietsFiltered_) {
        leftOut_ += scores_[at] - countedLeftOut_;
        countedLeftOut_ = scores_[at];
    }
    return static_cast<Move>(quietKeys_[at] & 0xFFFF);
}

// Most nodes search only the first few quiet moves before the rest are cut off or left out:
// those are picked one by one, the rest sorted once.
void ProMovePicker::orderNextQuiet() {
    if (quietsSorted_) return;
    if (index_ < LAZY_QUIETS) {
        int best = index_;
        for (int i = index_ + 1; i < quietCount_; ++i) {
            if (quietKeys_[i] > quietKeys_[best]) best = i;
        }
        std::swap(quietKeys_[index_], quietKeys_[best]);
    } else {
        std::sort(quietKeys_.begin() + index_, quietKeys_.begin() + quietCount_, std::greater<>());
        quietsSorted_ = true;
    }
}

// Last, the losing captures and under-promotions, in the order they were met.
Move ProMovePicker::pickBadNoisy() {
    if (badIndex_ < badCount_) return moves_.moves[badIndex_++];
    stage_ = Stage::DONE;
    return next();
}

}  // namespace kestrion
