// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser's rules engine (web/engine) as WebAssembly, held against:
//  - the same bridge built natively: both are driven through whole games
//    with the same calls, and every answer (every position and window
//    read-out after every step included) must be the same text;
//  - the server's room: a browser holding Blue follows the messages a room
//    sent (room_recorder) and must reach every position the room sent, and
//    predict the room's answer to each of Blue's drops.
// Run by CTest with the built files in BRISKO_WEB_ENGINE (the .mjs),
// BRISKO_BRIDGE_HOST and BRISKO_ROOM_RECORDER.

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { test } from 'node:test';
import { gzipSync } from 'node:zlib';

const moduleFile = process.env.BRISKO_WEB_ENGINE;
const hostFile = process.env.BRISKO_BRIDGE_HOST;
const recorderFile = process.env.BRISKO_ROOM_RECORDER;
const header = new URL('../../web/engine/bridge.h', import.meta.url);

// ---- The two builds behind one way of calling --------------------------------

// "name return arguments" per function, from the native build's own table.
function signatures() {
  const listing = spawnSync(hostFile, ['--signatures'], { encoding: 'utf8' });
  assert.equal(listing.status, 0, listing.stderr);
  const table = new Map();
  for (const line of listing.stdout.trim().split('\n')) {
    const [name, returns, args = ''] = line.split(' ');
    table.set(name, { returns, args: [...args] });
  }
  return table;
}

async function loadWasm() {
  const { default: makeEngine } = await import(moduleFile);
  return makeEngine({ wasmBinary: readFileSync(moduleFile.replace(/\.mjs$/, '.wasm')) });
}

// Every answer as text: an integer in decimal, a string as it is, "-" for none.
class WasmBuild {
  constructor(module, table) {
    this.module = module;
    this.table = table;
  }
  call(name, ...args) {
    const { returns, args: kinds } = this.table.get(name);
    const type = { v: null, i: 'number', s: 'string' };
    const answer = this.module.ccall(name, type[returns], kinds.map((k) => type[k]), args);
    return returns === 'v' ? '-' : String(answer);
  }
}

class NativeBuild {
  constructor(table) {
    this.table = table;
    this.process = spawn(hostFile, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.waiting = [];
    this.exit = new Promise((resolve) => this.process.on('exit', (code, signal) => {
      for (const call of this.waiting.splice(0)) call.reject(new Error(`the native build ended (${signal ?? code})`));
      resolve(signal ?? code);
    }));
    createInterface({ input: this.process.stdout }).on('line', (line) => this.waiting.shift().resolve(line));
  }
  call(name, ...args) {
    const { args: kinds } = this.table.get(name);
    const encoded = args.map((a, i) => (kinds[i] === 's' ? Buffer.from(a, 'utf8').toString('hex') : String(a)));
    return new Promise((resolve, reject) => {
      this.waiting.push({ resolve, reject });
      this.process.stdin.write([name, ...encoded].join('\t') + '\n');
    });
  }
  // How the process ended (a sanitizer's finding at exit makes it fail).
  close() {
    this.process.stdin.end();
    return this.exit;
  }
}

// Calls both builds; any difference in any answer ends the test there.
class Lockstep {
  constructor(wasm, native) {
    this.wasm = wasm;
    this.native = native;
    this.calls = 0;
    this.trail = [];
  }
  async call(name, ...args) {
    const fromWasm = this.wasm.call(name, ...args);
    const fromNative = await this.native.call(name, ...args);
    ++this.calls;
    this.trail.push(`${name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
    if (this.trail.length > 12) this.trail.shift();
    if (fromWasm !== fromNative) {
      assert.fail(
        `call ${this.calls}, ${this.trail.at(-1)}, answered differently:\n` +
          `  WebAssembly: ${fromWasm}\n  native:      ${fromNative}\n` +
          `  the calls before it: ${this.trail.slice(0, -1).join('; ')}`,
      );
    }
    return fromWasm;
  }
}

// ---- Small helpers --------------------------------------------------------------

const colours = ['Red', 'Blue', 'Green', 'Yellow'];

// Square names as the protocol gives them (section 8) to their ids.
const squareIds = new Map();
for (let n = 1; n <= 40; ++n) squareIds.set(`Image${n}`, n);
colours.forEach((colour, c) => {
  for (let k = 1; k <= 4; ++k) {
    squareIds.set(`${colour}Place${k}`, 40 + 4 * c + k);
    squareIds.set(`${colour}${k}`, 56 + 4 * c + k);
  }
});

const mask = (flags = []) => flags.reduce((m, on, c) => m | (on ? 1 << c : 0), 0);
const bit = (on) => (on ? 1 : 0);
const sideBar = (w) => [...w.dice, ...w.markers.map(bit), ...w.emphasis.map(bit)].join('');

// A small seeded generator for dice and choices, so a game repeats.
function generator(seed) {
  let a = seed >>> 0;
  return (n) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) % n;
  };
}

// What a page that lost its game passes to bq_restore.
async function restoreArguments(b, names, frames) {
  const p = JSON.parse(await b.call('bq_position'));
  const w = JSON.parse(await b.call('bq_window'));
  return [p.board, p.current, p.dieValue, bit(p.awaitingRoll), bit(p.extraTurn), p.rollFrames, mask(p.active),
    mask(p.human), mask(p.strong), names.join('\n'), sideBar(w), frames ? frames.join('') : ''];
}

// ---- Whole games, driven as the server drives a copy ------------------------------

// What a restored window shows as the window of the whole game did (its drag
// cursors, die timer and application cursor are its own).
const restoredFields = ['pictures', 'draggable', 'dice', 'markers', 'emphasis', 'seats', 'captions', 'rollButton'];

// Plays a game as its server would: a "rolling" news item whenever the
// rules start a roll, a few ticks of the page's own timer, the settle, and
// for the persons' seats a roll or a drop chosen at random among the moves
// the engine offers. `events` are taken in their order, each at the first
// step from `at` on where its condition holds: a hand-over (control) or a
// page that loses its game and restores it from what it showed (restore).
async function playGame(b, plan) {
  const below = generator(plan.seed);
  const names = plan.names;
  const seen = { rolls: 0, moves: 0, refusedDrops: 0, noChangeDrops: 0, events: [] };
  let frames = null;
  await b.call('bq_reset');
  assert.equal(await b.call('bq_start', mask(plan.active), mask(plan.human), mask(plan.strong), names.join('\n')), '1');

  for (let step = 0; step < 50000; ++step) {
    const position = JSON.parse(await b.call('bq_position'));
    const window = JSON.parse(await b.call('bq_window'));
    const winner = Number(await b.call('bq_winner'));
    if (winner > 0) return { ...seen, winner, step };
    const rolling = (await b.call('bq_rolling_now')) === '1';
    const owing = rolling ? -1 : Number(await b.call('bq_owing'));

    const conditions = {
      rolling: () => rolling,
      midRoll: () => rolling && position.rollFrames >= 1 && position.rollFrames < 4,
      rest: () => !rolling && !window.dieTimer,
      owesMove: (e) => !rolling && !window.dieTimer && !position.awaitingRoll && owing === e.colour,
      owesRoll: (e) => !rolling && !window.dieTimer && position.awaitingRoll && owing === e.colour,
    };
    const event = plan.events[seen.events.length];
    if (event && step >= event.at && conditions[event.when](event)) {
      seen.events.push(`${event.what} ${event.when}`);
      if (event.what === 'control') {
        assert.equal(await b.call('bq_control', event.colour, event.toComputer), '1');
      } else {
        const before = await b.call('bq_position');
        const shownBefore = JSON.parse(await b.call('bq_window'));
        const args = await restoreArguments(b, names, rolling ? frames : null);
        await b.call('bq_reset');
        assert.equal(await b.call('bq_restore', ...args), '1');
        assert.equal(await b.call('bq_position'), before, 'a restored game is the game it was');
        const shown = JSON.parse(await b.call('bq_window'));
        for (const field of restoredFields) {
          assert.deepEqual(shown[field], shownBefore[field], `a restored window shows the same ${field}`);
        }
      }
      continue;
    }

    if (window.dieTimer && !rolling) {
      // The rules started a roll: the server announces its frames.
      frames = [1, 2, 3, 4].map(() => 1 + below(6));
      assert.equal(await b.call('bq_rolling', frames.join('')), '1');
      ++seen.rolls;
    } else if (rolling) {
      if (position.rollFrames < 4 && below(3) > 0) {
        assert.equal(await b.call('bq_tick'), '1');
      } else {
        assert.equal(await b.call('bq_settle', 1 + below(6)), '1');
        frames = null;
      }
    } else {
      assert.ok(position.human[owing], `step ${step}: the computer never waits, yet ${colours[owing]} owes a step`);
      if (position.awaitingRoll) {
        await b.call('bq_roll');
        continue;
      }
      const moves = [];
      const refused = [];
      const noChange = [];
      for (let square = 1; square <= 72; ++square) {
        if (position.board[square - 1] !== String(owing + 1)) continue;
        if ((await b.call('bq_holds', square, owing)) !== '1') continue;
        const lift = await b.call('bq_lift', square);
        [...lift].forEach((verdict, i) => [refused, noChange, moves][verdict].push([i + 1, square]));
      }
      if (moves.length === 0) {
        // A six with a piece in the yard counts as a move even when the
        // entry square holds the colour's own piece and nothing else can
        // go: the game then waits for good. Both builds got here alike.
        return { ...seen, winner: 0, stuck: true, step };
      }
      const [to, from] = moves[below(moves.length)];
      for (const over of [to, from, 73, below(74)]) await b.call('bq_drag_over', over, from);
      if (seen.moves % 5 === 1) {
        // A drop the rules refuse, and one they accept that does nothing.
        const onPath = refused.filter(([t]) => t <= 56);
        const [wrongTo, wrongFrom] = onPath.length > 0 ? onPath[below(onPath.length)] : [];
        if (wrongTo) {
          assert.equal(await b.call('bq_drop', wrongTo, wrongFrom), '0');
          ++seen.refusedDrops;
        }
        const [sameTo, sameFrom] = noChange.filter(([t]) => t <= 56)[0] ?? [];
        if (sameTo) {
          assert.equal(await b.call('bq_drop', sameTo, sameFrom), '1');
          ++seen.noChangeDrops;
        }
        assert.equal(await b.call('bq_position'), JSON.stringify(position), 'a drop that moves nothing changes nothing');
      }
      assert.equal(await b.call('bq_drop', to, from), '1');
      assert.notEqual(JSON.parse(await b.call('bq_position')).board, position.board, 'a drop the engine offered moves');
      ++seen.moves;
    }
  }
  assert.fail('the game did not end');
}

const games = [
  {
    title: 'two persons, the scoring rule and the strong player; Red handed to the computer during a roll '
      + 'and back, restored at rest and during a roll',
    seed: 1,
    active: [true, true, true, true],
    human: [true, true, false, false],
    strong: [false, false, true, false],
    names: ['Ann', 'Zoë "Z" \\o/', 'Robo', 'Yu'],
    events: [
      { at: 30, when: 'rolling', what: 'control', colour: 0, toComputer: 1 },
      { at: 120, when: 'rest', what: 'control', colour: 0, toComputer: 0 },
      { at: 200, when: 'rest', what: 'restore' },
      { at: 300, when: 'midRoll', what: 'restore' },
    ],
  },
  {
    title: 'Red and Green, both persons, the game restored twice',
    seed: 2,
    active: [true, false, true, false],
    human: [true, false, true, false],
    strong: [false, false, false, false],
    names: ['Ann', '', 'Cy', ''],
    events: [
      { at: 50, when: 'rest', what: 'restore' },
      { at: 150, when: 'midRoll', what: 'restore' },
    ],
  },
  {
    title: 'four computers, two of them strong: everything happens inside the settles',
    seed: 3,
    active: [true, true, true, true],
    human: [false, false, false, false],
    strong: [true, false, true, false],
    names: ['R', 'B', 'G', 'Y'],
    events: [{ at: 100, when: 'midRoll', what: 'restore' }],
  },
  {
    title: 'three seats; Yellow handed to the strong computer while it owes a move, then while it owes a roll, '
      + 'and back each time',
    seed: 4,
    active: [false, true, true, true],
    human: [false, true, false, true],
    strong: [false, false, false, true],
    names: ['', 'Bo', 'Gus', 'Yve'],
    events: [
      { at: 20, when: 'owesMove', colour: 3, what: 'control', toComputer: 1 },
      { at: 21, when: 'rest', what: 'control', colour: 3, toComputer: 0 },
      { at: 60, when: 'owesRoll', colour: 3, what: 'control', toComputer: 1 },
      { at: 61, when: 'rest', what: 'control', colour: 3, toComputer: 0 },
    ],
  },
  ...[5, 6, 7].map((seed) => ({
    title: `Red and Blue persons against Green's strong player (seed ${seed})`,
    seed,
    active: [true, true, true, false],
    human: [true, true, false, false],
    strong: [false, false, true, false],
    names: ['Ann', 'Bo', 'Robo', ''],
    events: [],
  })),
];

// Calls a page may make with what a hostile server sent, each with the answer
// that refuses it; none may change the game or its window.
const refusals = [
  ['bq_start', [16, 1, 0, 'a\nb\nc\nd'], '0', 'a colour beyond Yellow'],
  ['bq_start', [3, 3, 0, 'a\nb\nc'], '0', 'three names'],
  ['bq_start', [3, 3, 0, 'a\nb\nc\nd\ne'], '0', 'five names'],
  ['bq_start', [3, 3, 0, `${'x'.repeat(129)}\nb\nc\nd`], '0', 'a name of 129 bytes'],
  ['bq_start', [3, 3, 0, 'a\tz\nb\nc\nd'], '0', 'a control character in a name'],
  ['bq_rolling', ['123'], '0', 'three frames'],
  ['bq_rolling', ['1237'], '0', 'a frame of 7'],
  ['bq_rolling', ['1204'], '0', 'a frame of 0'],
  ['bq_settle', [0], '0', 'a face of 0'],
  ['bq_settle', [3], '0', 'a settle while no roll turns'],
  ['bq_drop', [0, 57], '-1', 'a drop onto no square'],
  ['bq_drop', [73, 57], '-1', 'a drop onto the board around the squares'],
  ['bq_drop', [257, 57], '-1', 'a square id beyond a byte'],
  ['bq_drop', [1, -1], '-1', 'a negative square'],
  ['bq_control', [4, 1], '0', 'a fifth colour'],
  ['bq_control', [0, 2], '0', 'neither computer nor person'],
  ['bq_drag_over', [74, 57], '-1', 'a drag over no control'],
  ['bq_drag_over', [1, 73], '-1', 'a drag from the board around the squares'],
  ['bq_holds', [57, 4], '0', 'a fifth colour holds nothing'],
];

// A valid restore's arguments, then each refused variant of one of them.
const goodRestore = ['0'.repeat(56) + '1111222200000000', 0, 0, 1, 0, 0, 3, 3, 0, 'a\nb\nc\nd', '', ''];
const badRestores = [
  [0, '0'.repeat(56) + '111122220000000', '71 squares'],
  [0, '0'.repeat(56) + '1111222200000005', 'a fifth colour on the board'],
  [0, '1' + '0'.repeat(55) + '1111222200000000', 'five red pieces'],
  [0, '0'.repeat(56) + '2111122200000000', 'a blue piece in the red yard'],
  [0, '0'.repeat(40) + '2' + '0'.repeat(15) + '0111222200000000', 'a blue piece in the red home column'],
  [0, '0'.repeat(56) + '1111222233330000', 'pieces of a colour that does not play'],
  [1, 4, 'a fifth colour on turn'],
  [2, 6, 'a die value of 6'],
  [3, 2, 'awaitingRoll neither true nor false'],
  [5, 5, 'five frames shown'],
  [6, 16, 'a colour beyond Yellow playing'],
  [9, 'a\nb\nc', 'three names'],
  [10, '0'.repeat(15), 'a side bar of 15 digits'],
  [10, '7' + '0'.repeat(15), 'a die showing 7'],
  [10, '0000' + '2' + '0'.repeat(11), 'a turn marker neither shown nor hidden'],
  [11, '1207', 'a roll with a frame of 7'],
];

// ---- The tests -------------------------------------------------------------------

test('every function the header declares is in both builds', async () => {
  const declared = [...readFileSync(header, 'utf8').matchAll(/^BQ_EXPORT [^(]*\b(bq_\w+)\(/gm)].map((m) => m[1]);
  const table = signatures();
  assert.deepEqual([...table.keys()].sort(), [...declared].sort());
  const module = await loadWasm();
  for (const name of declared) assert.equal(typeof module[`_${name}`], 'function', `${name} is exported`);
});

test('the WebAssembly build answers every call as the native build does', async (t) => {
  const table = signatures();
  const native = new NativeBuild(table);
  const b = new Lockstep(new WasmBuild(await loadWasm(), table), native);
  try {
    for (const plan of games) {
      await t.test(plan.title, async () => {
        const result = await playGame(b, plan);
        t.diagnostic(`${plan.title}: ${JSON.stringify(result)}`);
        assert.deepEqual(result.events, plan.events.map((e) => `${e.what} ${e.when}`),
          'every planned hand-over and restore happened');
        if (!result.stuck) assert.ok(plan.active[result.winner - 1], 'a playing colour won');
        if (plan.human.some((h) => h)) assert.ok(result.moves > 20, 'the persons moved');
      });
    }
    await t.test('the refused inputs of a hostile server change nothing', async () => {
      await b.call('bq_reset');
      await b.call('bq_start', 15, 3, 4, 'Ann\nBo\nRobo\nYu');
      await b.call('bq_rolling', '1234');
      await b.call('bq_settle', 6);
      const position = await b.call('bq_position');
      const window = await b.call('bq_window');
      const unchanged = async (what) => {
        assert.equal(await b.call('bq_position'), position, `${what} leaves the game as it was`);
        assert.equal(await b.call('bq_window'), window, `${what} leaves the window as it was`);
      };
      for (const [name, args, answer, what] of refusals) {
        assert.equal(await b.call(name, ...args), answer, what);
        await unchanged(what);
      }
      assert.equal(await b.call('bq_lift', 0), '0'.repeat(72));
      assert.equal(await b.call('bq_lift', 41), '0'.repeat(72), 'an empty square lifts nothing');
      for (const [index, value, what] of badRestores) {
        const args = [...goodRestore];
        args[index] = value;
        assert.equal(await b.call('bq_restore', ...args), '0', what);
        await unchanged(what);
      }
      assert.equal(await b.call('bq_restore', ...goodRestore), '1', 'the good restore is taken');
    });
    t.diagnostic(`${b.calls} calls answered alike`);
  } finally {
    assert.equal(await native.close(), 0, 'the native build ended well');
  }
});

// ---- Following the room ---------------------------------------------------------

// Feeds one recorded message (`line`, parsed) to a copy and keeps in `state`
// what it found out.
async function followMessage(b, line, message, state) {
  const joins = message.type === 'welcome' && message.phase !== 'lobby';
  if (!state.following && !joins) return;
  if (joins) {
    const p = message.position;
    const args = [p.board, p.current, p.dieValue, bit(p.awaitingRoll), bit(p.extraTurn), p.rollFrames, mask(p.active),
      mask(p.human), mask(p.strong), message.names.join('\n'),
      message.shown ? [...message.shown.dice, ...message.shown.markers.map(bit), ...message.shown.emphasis.map(bit)].join('') : '',
      message.rolling ? message.rolling.frames.join('') : ''];
    assert.equal(await b.call('bq_restore', ...args), '1', 'the welcome is taken');
    assert.deepEqual(JSON.parse(await b.call('bq_position')), p, 'the welcome\'s position, frames shown included');
    const w = JSON.parse(await b.call('bq_window'));
    assert.deepEqual({ dice: w.dice, markers: w.markers, emphasis: w.emphasis }, message.shown);
    assert.deepEqual(w.captions, [...message.names, ...message.names]);
    state.following = true;
    return;
  }
  if (message.type === 'tried') {
    state.tried = message;
    return;
  }
  if (state.tried && (message.type === 'ok' || message.type === 'refused') && message.for === 'drop') {
    // The room's answer to Blue's drop, against what the engine says of it.
    const from = squareIds.get(state.tried.from);
    const to = squareIds.get(state.tried.to);
    const p = JSON.parse(await b.call('bq_position'));
    let expected;
    if ((await b.call('bq_rolling_now')) === '1') expected = 'rolling';
    else if (Number(await b.call('bq_owing')) !== 1) expected = 'not-your-turn';
    else if (p.awaitingRoll) expected = 'must-roll';
    else expected = ['illegal-move', 'no-change', 'ok'][Number((await b.call('bq_lift', from))[to - 1])];
    assert.equal(message.type === 'ok' ? 'ok' : message.reason, expected,
      `the room's answer to Blue's drop from ${state.tried.from} to ${state.tried.to}`);
    state.answers[expected] = (state.answers[expected] ?? 0) + 1;
    state.tried = null;
    return;
  }
  if (message.type !== 'event') return;

  const input = message.input;
  const colour = colours.indexOf(input.colour);
  switch (input.kind) {
    case 'start': {
      const names = input.seats.map((s) => s.name).join('\n');
      const seats = input.seats;
      assert.equal(await b.call('bq_start', mask(seats.map((s) => s.active)), mask(seats.map((s) => s.human)),
        mask(seats.map((s) => s.strong)), names), '1');
      break;
    }
    case 'roll':
      await b.call('bq_roll');
      break;
    case 'settle': {
      const face = message.news.find((n) => n.what === 'rolled').face;
      // The page's timer shows some frames before the server's settle comes.
      for (let tick = state.below(5); tick > 0; --tick) await b.call('bq_tick');
      assert.equal(await b.call('bq_settle', face), '1', `the settle of roll ${input.roll}`);
      break;
    }
    case 'drop':
      assert.equal(await b.call('bq_drop', squareIds.get(input.to), squareIds.get(input.from)), '1');
      break;
    case 'control':
      assert.equal(await b.call('bq_control', colour, bit(input.by === 'computer')), '1');
      state.controls.push(`${input.colour} ${input.by}`);
      break;
    default:
      assert.fail(`an input of kind ${input.kind}`);
  }
  for (const item of message.news) {
    if (item.what === 'rolling') assert.equal(await b.call('bq_rolling', item.frames.join('')), '1');
    if (item.what === 'won') assert.equal(Number(await b.call('bq_winner')), colours.indexOf(item.colour) + 1);
  }
  // How many frames the page has shown is its own business. The text is the
  // server's too, not only the object.
  const withoutFrames = (text) => text.replace(/"rollFrames":\d/, '"rollFrames":0');
  const sent = /"position":(\{[^{}]*\})/.exec(line)[1];
  assert.equal(withoutFrames(await b.call('bq_position')), withoutFrames(sent),
    `after event ${message.seq} (${input.kind}) the engine's position is the room's`);
  ++state.events;
}

test('the WebAssembly build follows the room\'s events to the room\'s positions', async (t) => {
  const table = signatures();
  for (const seed of [1, 2, 3]) {
    await t.test(`the room's game of seed ${seed}`, async () => {
      const recorded = spawnSync(recorderFile, [String(seed)], { encoding: 'utf8', maxBuffer: 1 << 26 });
      assert.equal(recorded.status, 0, recorded.stderr);
      const lines = recorded.stdout.trim().split('\n');
      const messages = lines.map((line) => JSON.parse(line));
      // One copy follows from the start; the other is a page opened only
      // when Blue comes back, so it starts from the welcome.
      const copies = [
        { b: new WasmBuild(await loadWasm(), table), following: true },
        { b: new WasmBuild(await loadWasm(), table), following: false },
      ];
      for (const copy of copies) {
        Object.assign(copy, { events: 0, controls: [], answers: {}, tried: null, below: generator(seed) });
        for (const [i, message] of messages.entries()) await followMessage(copy.b, lines[i], message, copy);
      }
      const [whole, late] = copies;
      t.diagnostic(`seed ${seed}: ${messages.length} messages, ${whole.events} events followed (${late.events} by the late copy), ` +
        `hand-overs ${whole.controls.join(', ')}, answers to Blue's drops ${JSON.stringify(whole.answers)}`);
      const welcome = messages.filter((m) => m.type === 'welcome' && m.phase === 'playing');
      assert.equal(welcome.length, 1, 'Blue came back into the game under way');
      assert.ok(welcome[0].rolling && welcome[0].position.rollFrames > 0, 'Blue came back while a roll turned');
      assert.ok(whole.controls.includes('Red computer') && whole.controls.includes('Red person'),
        'Red was handed to the computer and back');
      assert.ok(whole.controls.includes('Blue person'), 'Blue took its seat back');
      for (const answer of ['ok', 'illegal-move', 'no-change']) assert.ok(whole.answers[answer] > 0, `a drop answered ${answer}`);
      assert.ok(messages.some((m) => m.type === 'event' && m.news.some((n) => n.what === 'won')), 'the game was won');
      assert.ok(late.events > 100, 'the late copy followed the rest of the game');
    });
  }
});

test('the engine\'s download stays small', (t) => {
  const sizes = {};
  for (const suffix of ['.mjs', '.wasm']) {
    const bytes = readFileSync(moduleFile.replace(/\.mjs$/, suffix));
    sizes[suffix] = { bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  }
  const total = sizes['.mjs'].gzip + sizes['.wasm'].gzip;
  t.diagnostic(`brisko_engine: ${JSON.stringify(sizes)}; ${(total / 1024).toFixed(1)} KiB compressed`);
  // The page's budget for all it needs to show the board is 200 KiB; the
  // rules may take a quarter of it.
  assert.ok(total <= 50 * 1024, `${total} bytes compressed`);
});
