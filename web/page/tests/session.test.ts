// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The session follows a recorded game through the real WebAssembly engine
// (the example of docs/protocol.md, section 9: Ana plays Red, the computer
// Blue), answers what this player may do from the engine's answers, commits
// and reveals its nonce, and rejoins when an event does not match its copy.
// Needs the built engine in BRISKO_WEB_ENGINE; skipped without it.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { Engine, type EngineModule } from '../src/engine';
import { Session, type SessionView } from '../src/session';
import { FakeSocket, MemoryStorage } from './fakes';

const engineFile = process.env.BRISKO_WEB_ENGINE;
FakeSocket.opensAtOnce = true;


const flush = () => new Promise((resolve) => setTimeout(resolve, 20));

const start = '000000000000000000000000000000000000000000000000000000001111222200000000';
const pos = (board: string, current: number, dieValue: number, awaitingRoll: boolean, extraTurn = false) => ({
  active: [true, true, false, false], awaitingRoll, board, current, dieValue, extraTurn,
  human: [true, false, false, false], rollFrames: 0,
});
const seatsPlaying = [
  { colour: 'Red', connected: true, control: 'person', kind: 'host', name: 'Ana', taken: true },
  { colour: 'Blue', control: 'computer', kind: 'computer', name: 'Robo' },
  { colour: 'Green', kind: 'none', name: '' },
  { colour: 'Yellow', kind: 'none', name: '' },
];
const b3 = '100000000000000000000000000000000000000000000000000000000111222200000000';
const b5 = '000100000000000000000000000000000000000000000000000000000111222200000000';
const b6 = '000100000000000000002000000000000000000000000000000000000111222000000000';
const b7 = '000100000000000000000020000000000000000000000000000000000111222000000000';

test('a recorded game is followed through the engine, and a forged step makes the page rejoin',
  { skip: engineFile ? false : 'no engine built' }, async () => {
    const { default: make } = (await import(engineFile!)) as { default: (o: object) => Promise<EngineModule> };
    const engine = new Engine(await make({ wasmBinary: readFileSync(engineFile!.replace(/\.mjs$/, '.wasm')) }));
    const told: string[] = [];
    const view: SessionView = {
      welcomed: () => told.push('welcomed'),
      seatsChanged: () => undefined,
      gameChanged: () => undefined,
      hurried: () => undefined,
      refused: (reason) => told.push(`refused ${reason}`),
      connectionLost: () => told.push('lost'),
      outOfStep: () => told.push('out of step'),
      verified: () => undefined,
      ended: (reason) => told.push(`ended ${reason}`),
    };
    const storage = new MemoryStorage();
    const session = new Session('ws://test/', engine, view, storage as unknown as Storage);
    session.create([
      { kind: 'host', name: 'Ana', strong: false },
      { kind: 'computer', name: 'Robo', strong: false },
      { kind: 'none', name: '', strong: false },
      { kind: 'none', name: '', strong: false },
    ]);
    await flush();
    const socket = FakeSocket.last!;
    assert.deepEqual(socket.sent[0], {
      type: 'create', id: 0,
      seats: [{ kind: 'host', name: 'Ana' }, { kind: 'computer', name: 'Robo' }, { kind: 'none' }, { kind: 'none' }],
    });
    const token = 'e8a19cad0f4ef30fa53f7b404debe216';
    socket.receive({
      type: 'welcome', id: 0, code: '7KQ3-M9XD-2PWA-H4TE', token, host: true, colours: ['Red'],
      commitment: 'eacc30bb6f90b24f6036a9cf6a9202912a51144b09c22fa04bc5c8b042e9c3b9', phase: 'lobby',
      seats: seatsPlaying.map(({ control, ...seat }) => seat), seq: 0,
    });
    await flush();
    // The commitment: SHA-256 of a nonce it reveals only once the list is fixed.
    const commit = socket.sent[1];
    assert.equal(commit.type, 'nonce');
    assert.match(String(commit.hash), /^[0-9a-f]{64}$/);
    socket.receive({ type: 'commitments', hashes: ['d2f9dde2964fb0c265061fe5a3602d2257881de6ac7a67f3839fdae33214c2bd'] });
    assert.equal(socket.sent.length, 2, 'no reveal for a list without its own hash');
    session.start();
    socket.receive({ type: 'commitments', hashes: [commit.hash] });
    const reveal = socket.sent.at(-1)!;
    assert.equal(reveal.type, 'nonce');
    assert.equal(createHash('sha256').update(Buffer.from(String(reveal.value), 'hex')).digest('hex'), commit.hash);
    assert.ok(storage.getItem('brisko-qorva.pass.7KQ3-M9XD-2PWA-H4TE')?.includes(token), 'the seat pass is kept');

    const event = (seq: number, input: object, news: object[], position: object) =>
      socket.receive({ type: 'event', seq, input, news, position });
    event(1, {
      kind: 'start', commitments: [commit.hash], nonces: [reveal.value],
      seats: [{ colour: 'Red', active: true, human: true, name: 'Ana' }, { colour: 'Blue', active: true, human: false, name: 'Robo' },
        { colour: 'Green', active: false, human: false, name: '' }, { colour: 'Yellow', active: false, human: false, name: '' }],
    }, [{ what: 'rolling', colour: 'Red', roll: 1, frames: [4, 2, 4, 5] }], pos(start, 0, 0, false));
    assert.equal(session.phase, 'playing');
    assert.equal(session.mayRoll(), false, 'the first roll turns by itself');
    assert.equal(engine.rollingNow(), true);
    event(2, { kind: 'settle', roll: 1 }, [{ what: 'rolled', colour: 'Red', roll: 1, face: 6 }], pos(start, 0, 5, false));
    assert.equal(session.mayRoll(), false, 'a six waits for its move');
    assert.equal(session.mayLift(57), true, 'Red1 may enter');
    assert.equal(session.mayLift(61), false, 'a Blue piece is not this player\'s');
    session.drop(57, 1, { from: 'Red1', to: 'Image1' });
    assert.deepEqual(socket.sent.at(-1), { type: 'drop', from: 'Red1', to: 'Image1', id: socket.sent.at(-1)!.id });
    // Blue is the computer's, so Red's extra roll starts within the move.
    event(3, { kind: 'drop', colour: 'Red', from: 'Red1', to: 'Image1' },
      [{ what: 'moved', colour: 'Red', from: 'Red1', to: 'Image1' }, { what: 'rolling', colour: 'Red', roll: 2, frames: [1, 6, 2, 4] }],
      pos(b3, 0, 5, false));
    assert.equal(session.mayRoll(), false);
    assert.equal(session.mayLift(1), false, 'nothing moves while a roll turns');
    event(4, { kind: 'settle', roll: 2 }, [{ what: 'rolled', colour: 'Red', roll: 2, face: 3 }], pos(b3, 0, 2, false));
    assert.equal(session.mayLift(1), true);
    event(5, { kind: 'drop', colour: 'Red', from: 'Image1', to: 'Image4' },
      [{ what: 'moved', colour: 'Red', from: 'Image1', to: 'Image4' }, { what: 'turn', colour: 'Blue' },
        { what: 'rolling', colour: 'Blue', roll: 3, frames: [1, 2, 5, 5] }], pos(b5, 1, 2, false));
    event(6, { kind: 'settle', roll: 3 }, [{ what: 'rolled', colour: 'Blue', roll: 3, face: 6 },
      { what: 'moved', colour: 'Blue', from: 'Blue4', to: 'Image21' }, { what: 'rolling', colour: 'Blue', roll: 4, frames: [6, 6, 2, 2] }],
    pos(b6, 1, 5, false));
    event(7, { kind: 'settle', roll: 4 }, [{ what: 'rolled', colour: 'Blue', roll: 4, face: 2 },
      { what: 'moved', colour: 'Blue', from: 'Image21', to: 'Image23' }, { what: 'turn', colour: 'Red' }], pos(b7, 1, 1, true));
    assert.deepEqual(told, ['welcomed'], 'every step was followed');
    assert.equal(session.mayRoll(), true, 'Red owes the roll');
    assert.deepEqual([...session.dice.faces], [[1, 6], [2, 3], [3, 6], [4, 2]]);

    // A step that leaves the copy elsewhere than the server: join again.
    const sentBefore = socket.sent.length;
    event(8, { kind: 'roll', colour: 'Red' }, [{ what: 'rolling', colour: 'Red', roll: 5, frames: [1, 1, 1, 1] }],
      pos(b7.replace(/^0001/, '0010'), 0, 1, false));
    assert.deepEqual(told.slice(1), ['out of step']);
    assert.equal(socket.sent.length, sentBefore, 'nothing more goes to the old connection');
    await flush();
    assert.deepEqual(FakeSocket.last!.sent[0], { type: 'join', id: FakeSocket.last!.sent[0].id, code: '7KQ3-M9XD-2PWA-H4TE', token });
    assert.notEqual(FakeSocket.last, socket);
  });
