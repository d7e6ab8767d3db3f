#!/usr/bin/env python3
"""Fits Kestrion Pro's evaluation weights to stockfish's scores.

    tools/pro-tune/tune.py [--positions N] [--depth D] [--seed S] [--ridge L]
                           [--kestrion-dev PATH] [--stockfish PATH] [--out DIR]

Positions: N lines sampled (with the seed) from the committed opening book
resources/engine/opening.data, each cut after a random number of half-moves and then played on
for a random number of half-moves by stockfish at a low depth, so that the sample reaches past
the book into the middlegame. Nothing is downloaded and no data is committed: the sample is
made afresh from the seed.

Reference: stockfish's score at depth D, in centipawns from White's side; positions with a
mate score, in check, or scored beyond +-1000 are left out (the evaluation is not meant for
them).

Fit: the evaluation is linear in its weights (each term's count times a middlegame and an
endgame weight, blended by the phase), so the weights are the least-squares solution with a
ridge penalty that pulls each weight towards the engine's current value; a small sample then
moves the weights only where the data are clear. The counts come from
`kestrion-dev pro-features`, the current weights from src/engines/pro/ProWeights.inc.

Output in DIR (default: a new directory below /tmp): positions.tsv (FEN, phase, counts,
reference score), weights.inc (the fitted table in the form of
src/engines/pro/ProWeights.inc) and the mean absolute error before and after on stdout. The weights are
not applied by the script: paste them in, then check the bench signature and a match.

Needs python3 (standard library only) and Debian's stockfish.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAX_PHASE = 24


class Stockfish:
    """A stockfish process spoken to over UCI."""

    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        self.send("setoption name Threads value 1")
        self.send("isready")
        self.wait_for("readyok")

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def wait_for(self, prefix):
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended")
            line = line.strip()
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def search(self, fen, moves, depth):
        """(best move, score kind 'cp' or 'mate', score) for the side to move."""
        self.send("position fen %s%s" % (fen, " moves " + " ".join(moves) if moves else ""))
        self.send("go depth %d" % depth)
        lines = self.wait_for("bestmove")
        kind, value = None, None
        for line in lines:
            match = re.search(r" score (cp|mate) (-?\d+)", line)
            if match:
                kind, value = match.group(1), int(match.group(2))
        return lines[-1].split()[1], kind, value

    def fen_and_check(self, fen, moves):
        self.send("position fen %s%s" % (fen, " moves " + " ".join(moves) if moves else ""))
        self.send("d")
        lines = self.wait_for("Checkers:")
        new_fen = next(l for l in lines if l.startswith("Fen:"))[4:].strip()
        in_check = lines[-1].split(":", 1)[1].strip() != ""
        return new_fen, in_check

    def close(self):
        self.send("quit")
        self.process.wait()


def features(dev, texts):
    """FEN, phase and counts of each text (FEN or move line) by kestrion-dev pro-features."""
    result = subprocess.run([dev, "pro-features"], input="\n".join(texts) + "\n", text=True,
                            capture_output=True, check=True)
    lines = result.stdout.splitlines()
    names = lines[0].split("\t")[2:]
    rows = []
    for line in lines[1:]:
        cells = line.split("\t")
        rows.append(None if cells[0] == "error" else
                    (cells[0], int(cells[1]), [int(c) for c in cells[2:]]))
    return names, rows


def current_weights(names):
    table = open(os.path.join(ROOT, "src/engines/pro/ProWeights.inc")).read()
    pairs = re.findall(r"\{(-?\d+),\s*(-?\d+)\},\s*//\s*(\w+)", table)[:len(names)]
    by_name = {name: (int(mg), int(eg)) for mg, eg, name in pairs}
    return [by_name[name] for name in names]


def row_of(phase, counts):
    """The regression row: each count blended into its middlegame and endgame weight."""
    mg = phase / MAX_PHASE
    return [c * mg for c in counts] + [c * (1 - mg) for c in counts]


def solve(matrix, vector):
    """Gaussian elimination with partial pivoting."""
    n = len(vector)
    a = [row[:] + [vector[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        if abs(a[col][col]) < 1e-12:
            continue
        for r in range(n):
            if r != col and a[r][col] != 0:
                factor = a[r][col] / a[col][col]
                a[r] = [x - factor * y for x, y in zip(a[r], a[col])]
    return [a[i][n] / a[i][i] if abs(a[i][i]) > 1e-12 else 0.0 for i in range(n)]


def fit(rows, targets, prior, ridge):
    """Minimises |A w - y|^2 + ridge * n * |w - prior|^2."""
    size = len(prior)
    ata = [[0.0] * size for _ in range(size)]
    aty = [0.0] * size
    for row, y in zip(rows, targets):
        for i, x in enumerate(row):
            if x == 0:
                continue
            aty[i] += x * y
            for j, z in enumerate(row):
                ata[i][j] += x * z
    weight = ridge * len(rows)
    for i in range(size):
        ata[i][i] += weight
        aty[i] += weight * prior[i]
    return solve(ata, aty)


def mean_error(rows, targets, weights):
    return sum(abs(sum(x * w for x, w in zip(row, weights)) - y)
               for row, y in zip(rows, targets)) / max(1, len(rows))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--positions", type=int, default=200)
    parser.add_argument("--depth", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--ridge", type=float, default=0.05)
    parser.add_argument("--kestrion-dev", default=os.path.join(ROOT, "build/release/kestrion-dev"))
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="pro-tune-")
    os.makedirs(out, exist_ok=True)

    book = [l for l in open(os.path.join(ROOT, "resources/engine/opening.data")).read().split("\n")
            if l]
    rng = random.Random(args.seed)
    lines = []
    for line in rng.sample(book, args.positions):
        moves = [w.split(".")[-1] for w in line.split()]
        cut = rng.randint(6, len(moves))
        text = []
        for i, move in enumerate(moves[:cut]):
            text.append(("%d.%s" % (i // 2 + 1, move)) if i % 2 == 0 else move)
        lines.append(" ".join(text))
    names, start_rows = features(args.kestrion_dev, lines)

    engine = Stockfish(args.stockfish)
    fens = []
    for row in start_rows:
        if row is None:
            continue
        fen, played = row[0], []
        for _ in range(rng.randint(0, 24)):
            move, kind, _ = engine.search(fen, played, 4)
            if move == "(none)" or kind == "mate":
                break
            played.append(move)
        fen, in_check = engine.fen_and_check(fen, played)
        if not in_check:
            fens.append(fen)
    names, rows = features(args.kestrion_dev, fens)

    data, targets = [], []
    with open(os.path.join(out, "positions.tsv"), "w") as table:
        table.write("fen\tphase\t" + "\t".join(names) + "\tscore\n")
        for row in rows:
            if row is None:
                continue
            fen, phase, counts = row
            _, kind, value = engine.search(fen, [], args.depth)
            if kind != "cp" or abs(value) > 1000:
                continue
            white = value if fen.split()[1] == "w" else -value
            table.write("%s\t%d\t%s\t%d\n" % (fen, phase, "\t".join(map(str, counts)), white))
            data.append(row_of(phase, counts))
            targets.append(white)
    engine.close()

    prior_pairs = current_weights(names)
    prior = [mg for mg, _ in prior_pairs] + [eg for _, eg in prior_pairs]
    fitted = fit(data, targets, prior, args.ridge)
    count = len(names)
    with open(os.path.join(out, "weights.inc"), "w") as inc:
        for i, name in enumerate(names):
            inc.write("    {%d, %d},  // %s\n" % (round(fitted[i]), round(fitted[count + i]), name))
    print("positions: %d (stockfish depth %d, seed %d)" % (len(data), args.depth, args.seed))
    print("mean absolute error, current weights: %.1f" % mean_error(data, targets, prior))
    print("mean absolute error, fitted weights:  %.1f" % mean_error(data, targets, fitted))
    print("weights and positions in %s" % out)
    for i, name in enumerate(names):
        print("%-20s %5d %5d  ->  %5d %5d" % (name, prior[i], prior[count + i],
                                             round(fitted[i]), round(fitted[count + i])))


if __name__ == "__main__":
    sys.exit(main())
