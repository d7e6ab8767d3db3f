// Adds opening lines to the corpus: shorter prefixes of the corpus games, the most frequent
// first, are extended move by move to 14 half-moves, each move chosen at random among the
// moves stockfish scores within a small margin of its best. A line is kept when it is new,
// contains a castling move and passes the book filter (filter.mjs). The new lines are written
// as PGN games, one by one, so that an interrupted run keeps what it made; the same seed and
// target give the same file.
//   node generate.mjs CORPUS.pgn OUT.pgn [--target N] [--seed S] [--cache DIR]
import fs from 'node:fs';
import { FILTER_DEPTH, FILTER_LIMIT } from './filter-limits.mjs';
import { BOOK_PLIES, Engine, hasCastling, moveLine, pgnMovetexts, replay, sanTokens, seededRandom, takeOption, whiteScore } from './lib.mjs';

const SEARCH_DEPTH = 8; // enough to rank moves; the filter rescores every line at depth 10
const CANDIDATES = 4;
const MARGIN = 40; // centipawns below the best move that still count as good
const END_LIMIT = 120; // a line whose last move leaves more than this for either side is dropped
const WALKS_PER_PREFIX = 32;
// Prefix lengths in half-moves, in the order they are worked on (the shorter ones only when
// the longer ones run out): the longer the prefix, the fewer searches a new line costs.
const PREFIX_PLIES = [12, 10];

const args = process.argv.slice(2);
const option = (name, fallback) => takeOption(args, name, fallback);
const target = Number(option('--target', '30000'));
const seed = Number(option('--seed', '20261212'));
const cacheDir = option('--cache', new URL('./cache', import.meta.url).pathname);
const [corpusFile, outFile] = args;

// The corpus lines as written there (the collection's SAN is already in the standard form that
// chess.js writes; a prefix that does not replay is dropped when it is walked).
const corpus = new Set();
const prefixCounts = new Map(PREFIX_PLIES.map((p) => [p, new Map()]));
let games = 0;
for (const movetext of pgnMovetexts(corpusFile)) {
    const sans = sanTokens(movetext).slice(0, BOOK_PLIES);
    if (sans.length < BOOK_PLIES) continue;
    corpus.add(moveLine(sans));
    for (const plies of PREFIX_PLIES) {
        const key = sans.slice(0, plies).join(' ');
        const counts = prefixCounts.get(plies);
        counts.set(key, (counts.get(key) || 0) + 1);
    }
    games++;
}
console.error(`corpus: ${games} games of ${BOOK_PLIES} half-moves, ${corpus.size} distinct lines`);

const engine = new Engine(cacheDir, 'generate');
await engine.start();
const random = seededRandom(seed);
const made = new Set();
fs.writeFileSync(outFile, '');

async function walk(prefix) {
    const chess = replay(prefix);
    if (!chess) return null;
    let lastScore = 0;
    while (chess.history().length < BOOK_PLIES) {
        const moves = await engine.bestMoves(chess.fen(), SEARCH_DEPTH, CANDIDATES);
        if (moves.length === 0) return null;
        const good = moves.filter((m) => m.score >= moves[0].score - MARGIN);
        const pick = good[Math.floor(random() * good.length)];
        lastScore = whiteScore(chess, pick.score);
        chess.move({ from: pick.move.slice(0, 2), to: pick.move.slice(2, 4), promotion: pick.move[4] });
    }
    if (Math.abs(lastScore) > END_LIMIT) return null;
    // The filter's own test, so that every line written stays in the book.
    if (Math.abs(await engine.score(chess.fen(), FILTER_DEPTH)) > FILTER_LIMIT) return null;
    return moveLine(chess.history());
}

let walks = 0;
const outcomes = {};
outer: for (const plies of PREFIX_PLIES) {
    const prefixes = [...prefixCounts.get(plies).entries()]
        // Only prefixes that have castled already: every line made from them has a castling move,
        // the only kind of line the engine picks after the first move.
        .filter(([p]) => hasCastling(p))
        .sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
    console.error(`prefixes of ${plies} half-moves: ${prefixes.length}`);
    for (const [prefix] of prefixes) {
        // Enough walks to reach most of the good continuations; the positions they share are
        // searched once.
        for (let t = 0; t < WALKS_PER_PREFIX; t++) {
            walks++;
            const line = await walk(prefix.split(' '));
            // After the first move the engine only ever picks lines with a castling move.
            const verdict = !line ? 'unbalanced' : !hasCastling(line) ? 'noCastling' : corpus.has(line) ? 'inCorpus' : made.has(line) ? 'again' : 'new';
            outcomes[verdict] = (outcomes[verdict] || 0) + 1;
            if (verdict !== 'new') continue;
            made.add(line);
            fs.appendFileSync(
                outFile,
                `[Event "Kestrion book generator"]\n[White "stockfish"]\n[Black "stockfish"]\n[Result "*"]\n\n${line} *\n\n`,
            );
            if (made.size % 500 === 0) console.error(`${made.size} lines made (${engine.searches} searches, walks: ${JSON.stringify(outcomes)})`);
            if (made.size >= target) break outer;
        }
    }
}
console.error(`${made.size} lines made (${walks} walks, ${engine.searches} searches)`);
engine.stop();
