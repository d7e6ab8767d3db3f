// Shared pieces of the book tools: reading games and book lines, a UCI engine driven one search
// at a time, and an append-only cache of the engine's answers so that an interrupted run loses
// nothing and a rerun repeats no search.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { Chess } from 'chess.js';

export const BOOK_PLIES = 14;

// Movetext tokens of one game as SAN moves: move numbers, results, comments, variations and
// annotation glyphs removed.
export function sanTokens(movetext) {
    let text = movetext.replace(/\{[^}]*\}/g, ' ').replace(/;[^\n]*/g, ' ');
    while (/\([^()]*\)/.test(text)) text = text.replace(/\([^()]*\)/g, ' ');
    const moves = [];
    for (let token of text.split(/\s+/)) {
        token = token.replace(/^\d+\.+/, '');
        if (!token || /^\$\d+$/.test(token) || /^(\*|1-0|0-1|1\/2-1\/2)$/.test(token)) continue;
        moves.push(token.replace(/[?!]+$/, ''));
    }
    return moves;
}

// The movetext of every game of a PGN file, in file order.
export function* pgnMovetexts(file) {
    const lines = fs.readFileSync(file, 'latin1').split(/\r?\n/);
    let movetext = [];
    for (const line of lines) {
        if (line.startsWith('[')) {
            if (movetext.length) yield movetext.join(' ');
            movetext = [];
        } else if (line.trim()) {
            movetext.push(line);
        }
    }
    if (movetext.length) yield movetext.join(' ');
}

export function bookLines(file) {
    return fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.length > 0);
}

// Plays SAN moves from the start position; null when one of them is not legal there.
export function replay(sans) {
    const chess = new Chess();
    try {
        for (const san of sans) chess.move(san);
    } catch {
        return null;
    }
    return chess;
}

// The numbered move line of a game's moves: "1.e4 e5 2.Nf3".
export function moveLine(sans) {
    return sans.map((s, i) => (i % 2 === 0 ? `${i / 2 + 1}.${s}` : s)).join(' ');
}

export function hasCastling(line) {
    return line.indexOf('O-O', 1) > 0;
}

// Removes "NAME VALUE" from the argument list and gives VALUE, or the fallback without it.
export function takeOption(args, name, fallback) {
    const i = args.indexOf(name);
    if (i < 0) return fallback;
    const [value] = args.splice(i, 2).slice(1);
    return value;
}

// Seeded generator (mulberry32), so that a rebuild makes the same choices.
export function seededRandom(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

const MATE = 100000;

// Stockfish on one thread with a small table, cleared before every search: the answer for a
// position then depends on nothing else, which keeps the cache and the generator reproducible.
export class Engine {
    constructor(cacheDir, role, binary = process.env.STOCKFISH || '/usr/games/stockfish') {
        this.proc = spawn('nice', ['-n', '19', binary], { stdio: ['pipe', 'pipe', 'inherit'] });
        this.collector = null;
        readline.createInterface({ input: this.proc.stdout }).on('line', (l) => this.collector && this.collector(l));
        this.multiPV = 1;
        this.searches = 0;
        fs.mkdirSync(cacheDir, { recursive: true });
        this.cache = new Map();
        for (const name of fs.readdirSync(cacheDir).filter((n) => n.endsWith('.tsv')).sort()) {
            for (const row of fs.readFileSync(path.join(cacheDir, name), 'utf8').split('\n')) {
                const [key, fen, value] = row.split('\t');
                if (value !== undefined) this.cache.set(`${key}|${fen}`, value);
            }
        }
        this.cacheFile = path.join(cacheDir, `${role}.tsv`);
    }

    send(command, until) {
        return new Promise((resolve) => {
            const lines = [];
            this.collector = (l) => {
                lines.push(l);
                if (l.startsWith(until)) {
                    this.collector = null;
                    resolve(lines);
                }
            };
            this.proc.stdin.write(command + '\n');
        });
    }

    async start() {
        await this.send('uci', 'uciok');
        this.proc.stdin.write('setoption name Threads value 1\nsetoption name Hash value 16\n');
        await this.send('isready', 'readyok');
    }

    async search(fen, depth, multiPV) {
        if (multiPV !== this.multiPV) {
            this.proc.stdin.write(`setoption name MultiPV value ${multiPV}\n`);
            this.multiPV = multiPV;
        }
        this.proc.stdin.write('ucinewgame\n');
        await this.send('isready', 'readyok');
        const lines = await this.send(`position fen ${fen}\ngo depth ${depth}`, 'bestmove');
        this.searches++;
        const best = new Map();
        let mated = false;
        for (const l of lines) {
            const m = l.match(/^info depth (\d+) .* score (cp|mate) (-?\d+)/);
            if (!m) continue;
            const score = m[2] === 'cp' ? Number(m[3]) : Number(m[3]) > 0 ? MATE - Number(m[3]) : -MATE - Number(m[3]);
            const multi = l.match(/ multipv (\d+)/);
            const pv = l.match(/ pv (\S+)/);
            if (!pv) {
                mated = true;
                continue;
            }
            best.set(multi ? Number(multi[1]) : 1, { move: pv[1], score, depth: Number(m[1]) });
        }
        if (mated && best.size === 0) return [{ move: '', score: -MATE, depth }];
        return [...best.entries()].sort((a, b) => a[0] - b[0]).map((e) => e[1]);
    }

    async cached(key, fen, compute) {
        const k = `${key}|${fen}`;
        if (!this.cache.has(k)) {
            const value = await compute();
            this.cache.set(k, value);
            fs.appendFileSync(this.cacheFile, `${key}\t${fen}\t${value}\n`);
        }
        return this.cache.get(k);
    }

    // Score of the position for the side to move, searched to `depth`.
    async score(fen, depth) {
        return Number(await this.cached(`d${depth}`, fen, async () => (await this.search(fen, depth, 1))[0].score));
    }

    // The `count` best moves (UCI) with their scores for the side to move.
    async bestMoves(fen, depth, count) {
        const value = await this.cached(`d${depth}m${count}`, fen, async () =>
            (await this.search(fen, depth, count)).filter((p) => p.move).map((p) => `${p.move}:${p.score}`).join(','),
        );
        return value ? value.split(',').map((p) => ({ move: p.split(':')[0], score: Number(p.split(':')[1]) })) : [];
    }

    stop() {
        this.proc.stdin.write('quit\n');
    }
}

// White's view of a score given for the side to move.
export function whiteScore(chess, score) {
    return chess.turn() === 'w' ? score : -score;
}
