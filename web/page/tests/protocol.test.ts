// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the page takes from the server: every value checked before use.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { MAX_MESSAGE, parseMessage } from '../src/connection';
import {
  isAcceptableName, readPosition, readSeats, readShown, samePosition, squareId, squareName, squarePlace,
} from '../src/protocol';

test('square names and ids are those of the protocol', () => {
  assert.equal(squareId('Image1'), 1);
  assert.equal(squareId('Image40'), 40);
  assert.equal(squareId('BluePlace3'), 40 + 4 * 1 + 3);
  assert.equal(squareId('Yellow4'), 56 + 4 * 3 + 4);
  assert.equal(squareId('BackGround'), 0);
  assert.equal(squareId('image1'), 0, 'names are case-sensitive');
  assert.equal(squareId(7), 0);
  for (let id = 1; id <= 72; ++id) assert.equal(squareId(squareName(id)), id);
  assert.equal(squareName(0), '');
  assert.equal(squareName(73), '');
  assert.deepEqual(squarePlace(47), { kind: 'home', colour: 1, number: 3 });
  assert.deepEqual(squarePlace(57), { kind: 'yard', colour: 0, number: 1 });
});

test('names are held to the server\'s rules', () => {
  const cases: [unknown, boolean][] = [
    ['', true],
    ['Ana', true],
    ['x'.repeat(32), true],
    ['x'.repeat(33), false],
    // A character outside the Basic Multilingual Plane counts once.
    ['\u{1F3B2}'.repeat(32), true],
    ['a\nb', false],
    ['a\u200Eb', false], // a format character
    ['a\uE000b', false], // private use
    ['a\u2028b', false], // line separator
    ['a\uD800b', false], // a lone surrogate
    [42, false],
  ];
  for (const [name, ok] of cases) assert.equal(isAcceptableName(name), ok, JSON.stringify(name));
});

const position = {
  board: '100000000000000000000000000000000000000000000000000000000111222200000000',
  current: 0, dieValue: 5, awaitingRoll: true, extraTurn: true, rollFrames: 0,
  active: [true, true, false, false], human: [true, true, false, false],
};

test('a position is read only when every field is present and in range', () => {
  const read = readPosition(position);
  assert.ok(read);
  assert.deepEqual(read.strong, [false, false, false, false], 'no strong means none');
  const broken: Record<string, unknown>[] = [
    { board: position.board.slice(1) },
    { board: position.board.replace(/^1/, '5') },
    { current: 4 },
    { dieValue: 6 },
    { dieValue: 1.5 },
    { rollFrames: 5 },
    { awaitingRoll: 1 },
    { active: [true, true, false] },
    { human: [true, true, false, 'no'] },
    { strong: [true] },
  ];
  for (const change of broken) assert.equal(readPosition({ ...position, ...change }), null, JSON.stringify(change));
  assert.equal(readPosition(null), null);
  assert.equal(readPosition([]), null);
});

test('positions compare equal apart from the frames shown', () => {
  const a = readPosition(position)!;
  assert.ok(samePosition(a, readPosition({ ...position, rollFrames: 3 })!));
  assert.ok(!samePosition(a, readPosition({ ...position, extraTurn: false })!));
  assert.ok(!samePosition(a, readPosition({ ...position, strong: [false, true, false, false] })!));
  assert.ok(!samePosition(a, readPosition({ ...position, board: '0' + position.board.slice(1) })!));
});

test('seats and the side bar of a welcome are checked whole', () => {
  const seats = [
    { colour: 'Red', kind: 'host', name: 'Ana', taken: true, connected: true, control: 'person' },
    { colour: 'Blue', kind: 'guest', name: 'Bo', taken: true, connected: false, control: 'computer', why: 'away' },
    { colour: 'Green', kind: 'computer', name: 'Robo', control: 'computer', strength: 'strong' },
    { colour: 'Yellow', kind: 'none', name: '' },
  ];
  const read = readSeats(seats);
  assert.ok(read);
  assert.equal(read[1].why, 'away');
  assert.equal(read[2].strong, true);
  assert.equal(readSeats(seats.slice(0, 3)), null);
  assert.equal(readSeats([seats[1], seats[0], seats[2], seats[3]]), null, 'colours out of order');
  assert.equal(readSeats([{ ...seats[0], kind: 'king' }, ...seats.slice(1)]), null);
  assert.equal(readSeats([{ ...seats[0], name: 'a\u0000' }, ...seats.slice(1)]), null);

  const shown = { dice: [6, 0, 3, 0], markers: [true, false, false, false], emphasis: Array(8).fill(false) };
  assert.equal(readShown(shown), '6030' + '1000' + '00000000');
  assert.equal(readShown(undefined), '');
  assert.equal(readShown({ ...shown, dice: [7, 0, 0, 0] }), null);
  assert.equal(readShown({ ...shown, emphasis: [] }), null);
});

test('only a JSON object with a type, within the size limit, is a message', () => {
  assert.deepEqual(parseMessage('{"type":"ok","for":"roll"}'), { type: 'ok', for: 'roll' });
  for (const bad of ['', 'nonsense', '[]', '"ok"', '{"kind":"ok"}', '{"type":7}', null, new ArrayBuffer(4)]) {
    assert.equal(parseMessage(bad), null, String(bad));
  }
  const big = JSON.stringify({ type: 'ok', pad: 'x'.repeat(MAX_MESSAGE) });
  assert.equal(parseMessage(big), null);
});
