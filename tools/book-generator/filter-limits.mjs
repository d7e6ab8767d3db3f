// The book's filter: no line may end in a position that stockfish, searched to this depth,
// scores beyond this many centipawns for either side.
export const FILTER_DEPTH = 10;
export const FILTER_LIMIT = 200;

// The 50-centipawn band of a score (White's view) for the reports: -200..-151 up to 150..200,
// and the scores beyond the limit on either side.
export function scoreBand(score) {
    if (score < -FILTER_LIMIT) return `< -${FILTER_LIMIT}`;
    if (score > FILTER_LIMIT) return `> ${FILTER_LIMIT}`;
    const low = score < 0 ? -50 * Math.ceil(-score / 50) : Math.min(50 * Math.floor(score / 50), FILTER_LIMIT - 50);
    const high = low + 49 + (low === FILTER_LIMIT - 50 ? 1 : 0);
    return `${low}..${high}`;
}

// Counts of the scores by band, in the order of the bands.
export function scoreDistribution(scores) {
    const bands = new Map([[`< -${FILTER_LIMIT}`, 0]]);
    for (let low = -FILTER_LIMIT; low < FILTER_LIMIT; low += 50) bands.set(scoreBand(low === -FILTER_LIMIT ? low : low + 1), 0);
    bands.set(`> ${FILTER_LIMIT}`, 0);
    for (const score of scores) bands.set(scoreBand(score), bands.get(scoreBand(score)) + 1);
    return Object.fromEntries(bands);
}
