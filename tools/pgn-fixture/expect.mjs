// Writes what chess.js reads from a PGN fixture, so that the PGN reader's tests compare with an
// implementation nobody here wrote. Every game of the fixture begins with its [Event] tag line,
// which is all this script needs to split the file into games; chess.js reads each game.
//
// chess.js 1.4 does not read the escapes \" and \\ in tag values that the PGN standard
// defines; the script hides them from it and puts the plain characters back into the values.
//
// Output: one line per game, tab separated: White, Black, Event, Site, Date, Round, the FEN the
// game starts from, its moves in SAN separated by spaces, and the FEN after the last move.
// Run `npm install && npm run expect` after changing the fixture.
import { readFileSync, writeFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const [input, output] = process.argv.slice(2);
const text = readFileSync(input, 'utf8');

const games = [];
for (const line of text.split('\n')) {
  if (line.startsWith('[Event ')) games.push([]);
  if (games.length > 0) games[games.length - 1].push(line);
}

const QUOTE = '\u0001';
const BACKSLASH = '\u0002';
const hideEscapes = (line) =>
  line.startsWith('[') ? line.replace(/\\(["\\])/g, (_, c) => (c === '"' ? QUOTE : BACKSLASH)) : line;
const showEscaped = (value) => value.replaceAll(QUOTE, '"').replaceAll(BACKSLASH, '\\');

const lines = games.map((gameLines) => {
  const chess = new Chess();
  chess.loadPgn(gameLines.map(hideEscapes).join('\n'));
  const headers = Object.fromEntries(
    Object.entries(chess.getHeaders()).map(([name, value]) => [name, showEscaped(value)]),
  );
  const moves = chess.history({ verbose: true });
  const start = moves.length > 0 ? moves[0].before : chess.fen();
  const fields = ['White', 'Black', 'Event', 'Site', 'Date', 'Round'].map((name) => headers[name] ?? '');
  return [...fields, start, moves.map((m) => m.san).join(' '), chess.fen()].join('\t');
});

writeFileSync(output, lines.join('\n') + '\n');
console.log(`${lines.length} games written to ${output}`);
