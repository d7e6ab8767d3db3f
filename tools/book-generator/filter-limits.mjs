// The book's filter: no line may end in a position that stockfish, searched to this depth,
// scores beyond this many centipawns for either side.
export const FILTER_DEPTH = 10;
export const FILTER_LIMIT = 200;
