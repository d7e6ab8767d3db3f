// Checks the shipped book and prints its figures:
//   node check.mjs BOOK --obcreate PATH_TO_OBCREATE [--cache DIR] [--min-lines N]
// - at least N lines (92,158 by default), sorted in byte order, without duplicates;
// - every line has exactly 14 half-moves and replays legally from the start position;
// - every line is exactly what obcreate writes for it: the book, read back as games by
//   obcreate, gives the same file byte for byte;
// - at least 60% of the lines contain a castling move (the engine only picks those after
//   the first move);
// - stockfish at depth 10 scores no line's final position worse than 200 centipawns for
//   either side.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { FILTER_DEPTH, FILTER_LIMIT, scoreDistribution } from './filter-limits.mjs';
import { BOOK_PLIES, Engine, bookLines, hasCastling, replay, sanTokens, takeOption, whiteScore } from './lib.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => takeOption(args, name, fallback);
const obcreate = option('--obcreate', null);
const cacheDir = option('--cache', new URL('./cache', import.meta.url).pathname);
const minLines = Number(option('--min-lines', '92158'));
const [bookFile] = args;

const failures = [];
const fail = (text) => failures.push(text);
const text = fs.readFileSync(bookFile, 'utf8');
const lines = bookLines(bookFile);
if (!text.endsWith('\n') || text.includes('\r') || text.includes('\n\n')) fail('file is not one line per opening, each ended by a line feed');
if (lines.length < minLines) fail(`${lines.length} lines, fewer than ${minLines}`);
for (let i = 1; i < lines.length; i++) {
    if (!(Buffer.compare(Buffer.from(lines[i - 1]), Buffer.from(lines[i])) < 0)) {
        fail(`not sorted or duplicate at line ${i + 1}: ${lines[i]}`);
        break;
    }
}
const shape = /^1\.\S+ \S+ 2\.\S+ \S+ 3\.\S+ \S+ 4\.\S+ \S+ 5\.\S+ \S+ 6\.\S+ \S+ 7\.\S+ \S+$/;
const badShape = lines.filter((l) => !shape.test(l));
if (badShape.length) fail(`${badShape.length} lines not of 7 numbered full moves, e.g. ${badShape[0]}`);

if (obcreate) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'book-check-'));
    fs.mkdirSync(path.join(dir, 'games'));
    fs.writeFileSync(path.join(dir, 'games', 'book.pgn'), lines.map((l) => `[Event "book"]\n\n${l} *\n\n`).join(''));
    execFileSync(obcreate, [path.join(dir, 'games'), path.join(dir, 'again.data')], { stdio: ['ignore', 'ignore', 'inherit'] });
    if (fs.readFileSync(path.join(dir, 'again.data'), 'utf8') !== text) fail('obcreate does not write the book back unchanged');
    fs.rmSync(dir, { recursive: true });
} else {
    console.error('no --obcreate given: the check that obcreate writes every line unchanged is left out');
}

const engine = new Engine(cacheDir, 'check');
await engine.start();
let castling = 0;
let illegal = 0;
let outside = 0;
const scores = [];
for (const line of lines) {
    const sans = sanTokens(line);
    const chess = sans.length === BOOK_PLIES ? replay(sans) : null;
    if (!chess) {
        illegal++;
        continue;
    }
    if (hasCastling(line)) castling++;
    const score = whiteScore(chess, await engine.score(chess.fen(), FILTER_DEPTH));
    scores.push(score);
    if (Math.abs(score) > FILTER_LIMIT) outside++;
}
engine.stop();
if (illegal) fail(`${illegal} lines do not replay legally in 14 half-moves`);
if (castling < 0.6 * lines.length) fail(`only ${castling} lines with a castling move`);
if (outside) fail(`${outside} lines end beyond ${FILTER_LIMIT} centipawns at depth ${FILTER_DEPTH}`);
scores.sort((a, b) => a - b);
console.log(
    JSON.stringify(
        {
            lines: lines.length,
            withCastling: castling,
            castlingShare: Number((castling / lines.length).toFixed(4)),
            [`depth${FILTER_DEPTH}WhiteScore`]: {
                min: scores[0],
                median: scores[Math.floor(scores.length / 2)],
                max: scores[scores.length - 1],
                mean: Number((scores.reduce((a, b) => a + b, 0) / scores.length).toFixed(1)),
                distribution: scoreDistribution(scores),
            },
        },
        null,
        2,
    ),
);
if (failures.length) {
    for (const f of failures) console.error(`FAIL: ${f}`);
    process.exit(1);
}
console.error('book checks passed');
