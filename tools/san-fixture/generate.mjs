// Writes the SAN fixture of the game model's tests: positions from seeded random games, each
// with every legal move as coordinates and as chess.js writes it in SAN. chess.js serves as an
// independent oracle; rerun with `npm install && npm run generate` after changing the seed or
// the counts.
import { writeFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const SEED = 20261212;
const GAMES = 100;
const POSITIONS_PER_GAME = 5;
const MAX_PLIES = 160;

// mulberry32: a small seeded generator, so the fixture is reproducible.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const rand = random(SEED);
const pick = (list) => list[Math.floor(rand() * list.length)];

// Random play that favours the moves SAN treats specially (castling, en passant, promotion,
// checks, captures), so the fixture holds many of them.
function chooseMove(moves) {
  const special = moves.filter((m) => /[kqep]/.test(m.flags) || m.san.endsWith('+') || m.san.endsWith('#'));
  if (special.length > 0 && rand() < 0.5) return pick(special);
  const captures = moves.filter((m) => m.flags.includes('c'));
  if (captures.length > 0 && rand() < 0.3) return pick(captures);
  return pick(moves);
}

const uci = (m) => m.from + m.to + (m.promotion ?? '');
const lines = [];
for (let g = 0; g < GAMES; g++) {
  const chess = new Chess();
  const positions = [];
  for (let ply = 0; ply < MAX_PLIES && !chess.isGameOver(); ply++) {
    const moves = chess.moves({ verbose: true });
    positions.push(`${chess.fen()}\t${moves.map((m) => `${uci(m)}:${m.san}`).join(' ')}`);
    chess.move(chooseMove(moves));
  }
  // Two positions from the opening (castling), the rest spread over the game, the late ones
  // (promotions, bare kings) included.
  for (let i = 0; i < 2 && positions.length > 24; i++) lines.push(positions[4 + Math.floor(rand() * 20)]);
  for (let i = 0; i < POSITIONS_PER_GAME - 2 && positions.length > 0; i++) {
    const index = Math.floor(((i + rand()) / (POSITIONS_PER_GAME - 2)) * positions.length);
    lines.push(positions[Math.min(index, positions.length - 1)]);
  }
}

// Short games from positions rich in what random play from the start rarely reaches: both
// castlings, promotions with and without capture, and several pieces that reach one square.
const SEEDS = [
  'r3k2r/pppqbppp/2npbn2/4p3/4P3/2NPBN2/PPPQBPPP/R3K2R w KQkq - 0 1',
  'r3k2r/pppqbppp/2npbn2/4p3/4P3/2NPBN2/PPPQBPPP/R3K2R b KQkq - 0 1',
  'r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1',
  'r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R b KQkq - 0 1',
  '4k3/8/8/2N1N3/8/2N1N3/8/4K3 w - - 0 1',
  '2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1',
  '1k6/8/8/R7/8/8/8/R3K3 w - - 0 1',
  'r2qk2r/1b3ppp/1n2pn2/pPpp4/3P4/2N2NP1/P3PPBP/R2QK2R w KQkq a6 0 1',
];
for (const seed of SEEDS) {
  for (let g = 0; g < 6; g++) {
    const chess = new Chess(seed);
    for (let ply = 0; ply < 12 && !chess.isGameOver(); ply++) {
      const moves = chess.moves({ verbose: true });
      if (ply % 4 === g % 4) lines.push(`${chess.fen()}\t${moves.map((m) => `${uci(m)}:${m.san}`).join(' ')}`);
      chess.move(chooseMove(moves));
    }
  }
}

const out = process.argv[2] ?? 'san_positions.txt';
writeFileSync(out, lines.join('\n') + '\n');
console.log(`wrote ${lines.length} positions to ${out}`);
