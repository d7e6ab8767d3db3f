// Keeps the book lines whose final position stockfish, searched to depth 10, scores within
// 200 centipawns for both sides, and reports the score distribution.
//   node filter.mjs BOOK_IN BOOK_OUT [--cache DIR] [--stats FILE]
//   node filter.mjs --warm BOOK [--shard I/N] [--cache DIR]
//       scores every N-th line of a book from the I-th on ahead of time (fills the cache only),
//       so that several processes can share the work
import fs from 'node:fs';
import { FILTER_DEPTH, FILTER_LIMIT, scoreDistribution } from './filter-limits.mjs';
import { Engine, bookLines, hasCastling, replay, sanTokens, takeOption, whiteScore } from './lib.mjs';


const args = process.argv.slice(2);
const option = (name, fallback) => takeOption(args, name, fallback);
const cacheDir = option('--cache', new URL('./cache', import.meta.url).pathname);
const statsFile = option('--stats', null);
const warm = option('--warm', null);
const [shard, shards] = option('--shard', '0/1').split('/').map(Number);

const engine = new Engine(cacheDir, warm ? `filter-warm-${shard}` : 'filter');
await engine.start();

async function finalScore(sans) {
    const chess = replay(sans);
    if (!chess) return null;
    return whiteScore(chess, await engine.score(chess.fen(), FILTER_DEPTH));
}

if (warm) {
    const lines = bookLines(warm).filter((_, i) => i % shards === shard);
    let n = 0;
    for (const line of lines) {
        await finalScore(sanTokens(line));
        if (++n % 2000 === 0) console.error(`${n} of ${lines.length} lines scored (${engine.searches} searches)`);
    }
    console.error(`${n} lines scored (${engine.searches} searches)`);
} else {
    const [input, output] = args;
    const kept = [];
    const scores = [];
    let unplayable = 0;
    let removedWhite = 0;
    let removedBlack = 0;
    let n = 0;
    for (const line of bookLines(input)) {
        const score = await finalScore(sanTokens(line));
        if (++n % 5000 === 0) console.error(`${n} lines filtered (${engine.searches} searches)`);
        if (score === null) {
            unplayable++;
            continue;
        }
        scores.push(score);
        if (score > FILTER_LIMIT) removedWhite++;
        else if (score < -FILTER_LIMIT) removedBlack++;
        else kept.push(line);
    }
    fs.writeFileSync(output, kept.map((l) => l + '\n').join(''));
    const stats = {
        input: n,
        kept: kept.length,
        removedWhiteBetter: removedWhite,
        removedBlackBetter: removedBlack,
        unplayable,
        keptWithCastling: kept.filter(hasCastling).length,
        scoreDistribution: scoreDistribution(scores),
    };
    const text = JSON.stringify(stats, null, 2);
    if (statsFile) fs.writeFileSync(statsFile, text + '\n');
    console.log(text);
}
engine.stop();
