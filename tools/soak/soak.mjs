// A long unattended soak of the XBoard front end: games of kestrion against itself and
// against Fairy-Max, each engine a process of its own spoken to through the XBoard protocol,
// every move checked by chess.js. Between and during games it mixes in what board programs
// do: random time controls (fixed depths and short clocks), undo and remove, force, edit
// (set-up positions) and new. The engine processes live for the whole run, so that memory
// they keep from game to game shows.
//
// Fails (exit 1) on an illegal move of kestrion, a crash, a hang, a loss on time, memory
// growth between games, or a SEVERE line in kestrion's log. Prints a summary line per 50
// games and the totals at the end.
//
//   node soak.mjs [--minutes M] [--games G] [--kestrion PATH] [--fairymax PATH] [--out DIR]
//                 [--seed S]
// It plays until both M minutes (default 60) have passed and G games (default 1000) are
// done, and stops at 3 x M minutes in any case.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Chess } from "chess.js";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => {
    if (arg.startsWith("--")) pairs.push([arg.slice(2), all[i + 1]]);
    return pairs;
  }, []),
);
const minutes = Number(args.minutes ?? 60);
const minGames = Number(args.games ?? 1000);
const kestrionPath = args.kestrion ?? "build/release/kestrion";
const fairymaxPath = args.fairymax ?? "/usr/games/fairymax";
const outDir = args.out ?? fs.mkdtempSync(path.join(os.tmpdir(), "kestrion-soak-"));
let seed = Number(args.seed ?? Date.now() % 1000000);

// A small seeded generator, so that a failing run can be played again with --seed.
function random() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}
const pick = (items) => items[Math.floor(random() * items.length)];
const chance = (p) => random() < p;

const faults = [];
function fault(kind, text) {
  faults.push(`${kind}: ${text}`);
  console.log(`FAULT ${kind}: ${text}`);
}

// One engine process and its lines.
class EngineProcess {
  constructor(name, program, args, home) {
    this.name = name;
    this.home = home;
    this.lines = [];
    this.waiters = [];
    this.exited = null;
    fs.mkdirSync(home, { recursive: true });
    this.child = spawn(program, args, {
      env: { ...process.env, HOME: home },
      stdio: ["pipe", "pipe", "pipe"],
    });
    let buffer = "";
    this.child.stdout.on("data", (data) => {
      buffer += data.toString();
      let end;
      while ((end = buffer.indexOf("\n")) >= 0) {
        const line = buffer.slice(0, end).replace(/\r$/, "");
        buffer = buffer.slice(end + 1);
        this.lines.push(line);
        this.wake();
      }
    });
    this.child.stderr.on("data", () => {});
    this.child.on("exit", (code, signal) => {
      this.exited = { code, signal };
      this.wake();
    });
  }
  wake() {
    const waiting = this.waiters;
    this.waiters = [];
    for (const w of waiting) w();
  }
  send(line) {
    if (this.exited === null) this.child.stdin.write(line + "\n");
  }
  // The first line (consumed) that `test` accepts, or null after `ms` or when the process ends.
  async waitFor(test, ms) {
    const deadline = Date.now() + ms;
    for (;;) {
      const i = this.lines.findIndex(test);
      if (i >= 0) return this.lines.splice(0, i + 1)[i];
      if (this.exited !== null || Date.now() >= deadline) return null;
      await new Promise((resolve) => {
        this.waiters.push(resolve);
        setTimeout(resolve, Math.max(1, Math.min(200, deadline - Date.now())));
      });
    }
  }
  rssKb() {
    try {
      const status = fs.readFileSync(`/proc/${this.child.pid}/status`, "utf8");
      return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
    } catch {
      return 0;
    }
  }
}

async function startEngine(name, program, programArgs) {
  const engine = new EngineProcess(name, program, programArgs, path.join(outDir, name));
  engine.send("xboard");
  engine.send("protover 2");
  await engine.waitFor((l) => l.includes("done=1") || l.startsWith("feature myname"), 5000);
  engine.send("nopost");
  return engine;
}

// The move of a "move ..." line as chess.js takes it: coordinates (e7e8q) or SAN (O-O).
function toChessMove(text) {
  const m = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/.exec(text);
  if (m) return { from: m[1], to: m[2], promotion: m[3] };
  return text;
}

const coordinate = (move) => move.from + move.to + (move.promotion ?? "");

// A position set up by random legal moves from the start, White to move, game not over.
function randomPosition() {
  for (;;) {
    const chess = new Chess();
    const plies = 2 * (4 + Math.floor(random() * 8));
    for (let i = 0; i < plies && !chess.isGameOver(); ++i) chess.move(pick(chess.moves()));
    if (chess.turn() === "w" && !chess.isGameOver()) return chess;
  }
}

// The edit commands that set up the pieces of `chess`, and the position as the engine then
// sees it (castling rights where kings and rooks stand at home, no en passant).
function editCommands(chess) {
  const lines = ["edit", "#"];
  for (const colour of ["w", "b"]) {
    if (colour === "b") lines.push("c");
    for (const row of chess.board()) {
      for (const square of row) {
        if (square && square.color === colour) {
          lines.push(square.type.toUpperCase() + square.square);
        }
      }
    }
  }
  lines.push(".");
  const placement = chess.fen().split(" ")[0];
  const at = (sq, piece) => chess.get(sq)?.type === piece.toLowerCase() &&
    chess.get(sq)?.color === (piece === piece.toUpperCase() ? "w" : "b");
  let castling = "";
  if (at("e1", "K") && at("h1", "R")) castling += "K";
  if (at("e1", "K") && at("a1", "R")) castling += "Q";
  if (at("e8", "k") && at("h8", "r")) castling += "k";
  if (at("e8", "k") && at("a8", "r")) castling += "q";
  return { lines, fen: `${placement} w ${castling || "-"} - 0 1` };
}

const stats = {
  games: 0, plies: 0, selfGames: 0, fairymaxGames: 0, clockGames: 0, undos: 0, removes: 0,
  edits: 0, forcedGoes: 0, kestrionPoints: 0, fairymaxGamesScored: 0, results: {},
};

// Plays one game between `white` and `black`; returns the result text.
async function playGame(white, black) {
  const clock = chance(0.06);
  const control = clock ? { base: pick([6, 10, 15]) } : { depth: pick([1, 2, 2, 3]) };
  const edit = white.name.startsWith("kestrion") && black.name.startsWith("kestrion") &&
    chance(0.15);
  let chess = new Chess();
  const engines = [white, black];
  for (const e of engines) {
    e.lines = [];
    e.send("new");
    e.send("force");
    if (clock) e.send(`level 0 0:${String(control.base).padStart(2, "0")} 0`);
    else e.send(`sd ${control.depth}`);
  }
  if (edit) {
    const setUp = editCommands(randomPosition());
    for (const e of engines) for (const line of setUp.lines) e.send(line);
    chess = new Chess(setUp.fen);
    stats.edits++;
  }
  if (clock) stats.clockGames++;
  const remaining = { w: (control.base ?? 0) * 1000, b: (control.base ?? 0) * 1000 };
  const sent = new Map(engines.map((e) => [e, 0]));  // moves of `history` each engine has
  let history = [];
  const undoAt = chance(0.1) ? 6 + Math.floor(random() * 30) : -1;

  for (let ply = 0; ply < 400 && !chess.isGameOver(); ++ply) {
    if (ply === undoAt && history.length >= 2) {
      const take = pick([1, 2]);
      for (const e of engines) {
        // Both engines first learn the whole game, so that both take back the same moves.
        e.send("force");
        for (let i = sent.get(e); i < history.length; ++i) e.send(history[i]);
        e.send(take === 2 ? "remove" : "undo");
        sent.set(e, history.length - take);
      }
      for (let i = 0; i < take; ++i) chess.undo();
      history = history.slice(0, history.length - take);
      stats[take === 2 ? "removes" : "undos"]++;
    }
    const side = chess.turn();
    const mover = side === "w" ? white : black;
    mover.send("force");
    for (let i = sent.get(mover); i < history.length; ++i) mover.send(history[i]);
    sent.set(mover, history.length);
    if (clock) {
      mover.send(`time ${Math.max(0, Math.floor(remaining[side] / 10))}`);
      mover.send(`otim ${Math.max(0, Math.floor(remaining[side === "w" ? "b" : "w"] / 10))}`);
    }
    const started = Date.now();
    mover.send("go");
    stats.forcedGoes++;
    const limit = clock ? remaining[side] + 5000 : 60000;
    const line = await mover.waitFor((l) => l.startsWith("move ") || l === "resign" ||
      l.startsWith("tellics resign"), limit);
    const used = Date.now() - started;
    const isKestrion = mover.name.startsWith("kestrion");
    if (line === null) {
      if (mover.exited) fault("crash", `${mover.name} ended ${JSON.stringify(mover.exited)}`);
      else fault("hang", `${mover.name} gave no move in ${limit} ms at ${chess.fen()}`);
      return null;
    }
    // A resignation ends the game.
    if (!line.startsWith("move ")) return side === "w" ? "0-1" : "1-0";
    if (clock) {
      remaining[side] -= used;
      if (remaining[side] < 0) {
        if (isKestrion) fault("time", `${mover.name} overstepped by ${-remaining[side]} ms`);
        return side === "w" ? "0-1" : "1-0";
      }
    }
    const text = line.slice(5).trim();
    let played;
    try {
      played = chess.move(toChessMove(text));
    } catch {
      played = null;
    }
    if (!played) {
      if (isKestrion) fault("illegal", `${mover.name} played ${text} at ${chess.fen()}`);
      return side === "w" ? "0-1" : "1-0";
    }
    history.push(coordinate(played));
    sent.set(mover, history.length);
    stats.plies++;
  }
  if (chess.isCheckmate()) return chess.turn() === "w" ? "0-1" : "1-0";
  return "1/2-1/2";
}

function severeLines(engine) {
  try {
    const log = fs.readFileSync(path.join(engine.home, ".kestrion", "xboard.log"), "utf8");
    return log.split("\n").filter((l) => l.includes("SEVERE"));
  } catch {
    return [];
  }
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  console.log(`soak: ${minutes} min, at least ${minGames} games, seed ${seed}, out ${outDir}`);
  const kestrionA = await startEngine("kestrion-a", kestrionPath, ["xboard"]);
  const kestrionB = await startEngine("kestrion-b", kestrionPath, ["xboard"]);
  const fairymax = await startEngine("fairymax", fairymaxPath, []);
  const kestrions = [kestrionA, kestrionB];
  const baseline = new Map();
  const start = Date.now();
  const elapsedMin = () => (Date.now() - start) / 60000;
  while ((elapsedMin() < minutes || stats.games < minGames) && elapsedMin() < 3 * minutes) {
    const againstFairymax = chance(0.5);
    const opponent = againstFairymax ? fairymax : kestrionB;
    const kestrionWhite = chance(0.5);
    const [white, black] = kestrionWhite ? [kestrionA, opponent] : [opponent, kestrionA];
    const result = await playGame(white, black);
    if (result === null) break;
    for (const e of [white, black]) e.send(`result ${result} {soak}`);
    stats.games++;
    stats.results[result] = (stats.results[result] ?? 0) + 1;
    if (againstFairymax) {
      stats.fairymaxGames++;
      const points = result === "1/2-1/2" ? 0.5 : (result === "1-0") === kestrionWhite ? 1 : 0;
      stats.kestrionPoints += points;
    } else {
      stats.selfGames++;
    }
    // Memory: the most each process held in its first 50 games is its baseline; later games
    // may not keep more than 32 MB beyond it.
    for (const e of kestrions) {
      const rss = e.rssKb();
      if (stats.games <= 50) {
        baseline.set(e, Math.max(baseline.get(e) ?? 0, rss));
      } else if (rss > baseline.get(e) + 32 * 1024) {
        fault("memory", `${e.name} holds ${rss} kB after game ${stats.games}, ` +
          `${baseline.get(e)} kB after the first 50`);
      }
    }
    for (const e of kestrions) {
      const severe = severeLines(e);
      if (severe.length > 0) fault("severe", `${e.name}: ${severe[0]}`);
    }
    if (faults.length > 0) break;
    if (stats.games % 50 === 0) {
      console.log(`soak: ${stats.games} games, ${stats.plies} plies, ` +
        `${elapsedMin().toFixed(1)} min, rss ${kestrions.map((e) => e.rssKb()).join("/")} kB`);
    }
  }
  const finalRss = kestrions.map((e) => e.rssKb()).join("/");
  const baselineRss = kestrions.map((e) => baseline.get(e) ?? 0).join("/");
  for (const e of [kestrionA, kestrionB, fairymax]) e.send("quit");
  await new Promise((resolve) => setTimeout(resolve, 1000));
  for (const e of kestrions) {
    if (e.exited === null) fault("quit", `${e.name} did not end on quit`);
    else if (e.exited.code !== 0) fault("exit", `${e.name} ended with ${JSON.stringify(e.exited)}`);
  }
  for (const e of [kestrionA, kestrionB, fairymax]) if (e.exited === null) e.child.kill();
  console.log(`soak: done in ${elapsedMin().toFixed(1)} min: ${stats.games} games ` +
    `(${stats.selfGames} kestrion-kestrion, ${stats.fairymaxGames} against Fairy-Max, ` +
    `kestrion scored ${stats.kestrionPoints} of them), ${stats.plies} plies, ` +
    `${stats.clockGames} clock games, ${stats.edits} set-up positions, ${stats.undos} undo, ` +
    `${stats.removes} remove, results ${JSON.stringify(stats.results)}, ` +
    `rss ${finalRss} kB (${baselineRss} kB after the first 50 games), faults ${faults.length}`);
  process.exit(faults.length > 0 ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
