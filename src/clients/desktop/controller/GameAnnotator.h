#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/move/MoveInput.h"

namespace kestrion {

class PgnGame;
class PgnNode;

// What an engine said of one position of a game: its score from White's side (centipawns,
// or a mate score on the scale of Score.h) and its best line from there, first move first.
struct PositionEvaluation {
    int whiteScore = 0;
    std::vector<MoveInput> line;
};

// Turns an engine's evaluations of a game's positions into the marks a player reads in a
// game file: each move's evaluation as "[%eval 0.35]" or "[%eval #-3]" in its comment, a glyph
// for a move that lost too much (?! ? ??), and the engine's better line as a variation.
//
// A move's loss is the evaluation before it minus the one after it, both from the mover's
// side and both capped at CAP_CENTIPAWNS (a mate counts as the cap): a won position stays
// won whether the engine sees mate or ten pawns, so only a move that gives real ground away
// is marked, and a mate missed or walked into counts as the difference to the cap.
namespace GameAnnotator {

inline constexpr int CAP_CENTIPAWNS = 1000;
// How many moves of the engine's line a variation keeps: enough to see the point of it.
inline constexpr std::size_t VARIATION_PLIES = 6;

enum class Judgement { NONE = 0, INACCURACY = 1, MISTAKE = 2, BLUNDER = 3 };

// Losses, in centipawns, from which a move is an inaccuracy, a mistake or a blunder.
struct Thresholds {
    int inaccuracy = 50;
    int mistake = 100;
    int blunder = 200;
};

// The judgements of each side: [side][judgement - 1], side 0 White, 1 Black.
using Tally = std::array<std::array<int, 3>, 2>;

// "0.35", "-1.20", "#3" (White mates in three), "#-2"; "#0" for a position already mated.
std::string evalText(int whiteScore);
// The score capped as the losses count it.
int cappedScore(int whiteScore);
// The judgement of a move of `moverColor` (COLOR_WHITE or COLOR_BLACK) from `before` to
// `after` (White's side both).
Judgement judge(int before, int after, int moverColor, const Thresholds& thresholds);
// $6, $2, $4; 0 for no judgement.
int nagOf(Judgement judgement);

// Annotates the move that led to `node` (not the root) of `game`: its comment's evaluation
// becomes `after`'s (another one it had is replaced), it gets the glyph of its judgement
// unless it carries a judgement already, and when the engine's line at the position before
// begins with another move, that line becomes a variation there (once: a second analysis
// walks into the variation it made). Returns the judgement.
Judgement annotateMove(PgnGame& game, PgnNode& node, const PositionEvaluation& before,
                       const PositionEvaluation& after, const Thresholds& thresholds);

// The evaluation a move's comment carries, on the scale of Score.h from White's side; none
// when it has no (readable) [%eval].
std::optional<int> evaluationOf(const PgnNode& node);

}  // namespace GameAnnotator

}  // namespace kestrion
