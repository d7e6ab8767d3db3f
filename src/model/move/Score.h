#pragma once

namespace kestrion {

// How every engine scores a position and every front end reads a score: centipawns from the
// side to move, or a mate as MATE_SCORE less the plies from the root to it (a mate given) or
// its negation (a mate suffered). Any score at least MATE_BOUND away from zero is a mate.
// Header only: the game model's moves carry these scores too.
inline constexpr int MATE_SCORE = 99999;
inline constexpr int MATE_BOUND = 99000;

constexpr bool isMateScore(int score) { return score >= MATE_BOUND || score <= -MATE_BOUND; }

// Plies from the root to the mate that a mate score announces.
constexpr int matePlies(int score) { return MATE_SCORE - (score < 0 ? -score : score); }

}  // namespace kestrion
