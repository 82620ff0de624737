// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// After a lost connection the session rejoins with its token, waiting 1, 2,
// 4 and 5 seconds as the desktop does, and gives up after the fourth try; a
// closing whose reason is final, or a refused join, ends it at once; and a
// reload takes the seats back with the pass kept for the room.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mock, test } from 'node:test';

import type { Engine } from '../src/engine';
import { keptRoom, Session, type SessionView } from '../src/session';
import { FakeSocket, MemoryStorage } from './fakes';


// In the lobby the session asks the engine for nothing but a fresh game.
const engine = { reset() {} } as unknown as Engine;
const code = '7KQ3-M9XD-2PWA-H4TE';
const token = 'd921f640ba0f89db4ab4a5cdbe3ac7cb';
const welcome = {
  type: 'welcome', code, token, host: false, colours: ['Blue'], phase: 'lobby', seq: 0,
  commitment: 'eacc30bb6f90b24f6036a9cf6a9202912a51144b09c22fa04bc5c8b042e9c3b9',
  seats: [
    { colour: 'Red', kind: 'host', name: 'Ana', taken: true, connected: true },
    { colour: 'Blue', kind: 'guest', name: 'Bo', taken: true, connected: true },
    { colour: 'Green', kind: 'none', name: '' },
    { colour: 'Yellow', kind: 'none', name: '' },
  ],
};

function setUp(storage = new MemoryStorage()) {
  FakeSocket.all = [];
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
  return { session: new Session('ws://test/', engine, view, storage as unknown as Storage), told, storage };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test('a lost connection is mended with the token, and given up after four tries', async () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const { session, told } = setUp();
    session.join(code, 'Bo');
    FakeSocket.all[0].open();
    assert.deepEqual(FakeSocket.all[0].sent[0], { type: 'join', id: 0, code, name: 'Bo' });
    FakeSocket.all[0].receive(welcome);
    await settle();
    FakeSocket.all[0].lose('idle');
    // The tries, each a second later than the last, then five.
    for (const [wait, attempt] of [[1000, 1], [2000, 2], [4000, 3], [5000, 4]]) {
      mock.timers.tick(wait - 1);
      assert.equal(FakeSocket.all.length, attempt, `no try before ${wait} ms`);
      mock.timers.tick(1);
      assert.equal(FakeSocket.all.length, attempt + 1, `a try after ${wait} ms`);
      const socket = FakeSocket.all[attempt];
      socket.open();
      assert.deepEqual(socket.sent[0], { type: 'join', id: socket.sent[0].id, code, token });
      socket.lose();
    }
    assert.deepEqual(told, ['welcomed', 'lost', 'lost', 'lost', 'lost', 'ended server-gone']);
  } finally {
    mock.timers.reset();
  }
});

test('a welcome resets the tries', async () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const { session, told } = setUp();
    session.join(code, 'Bo');
    FakeSocket.all[0].open();
    FakeSocket.all[0].receive(welcome);
    await settle();
    for (let round = 1; round <= 6; ++round) {
      FakeSocket.all.at(-1)!.lose();
      mock.timers.tick(1000);
      FakeSocket.all.at(-1)!.open();
      FakeSocket.all.at(-1)!.receive(welcome);
    }
    assert.equal(told.filter((t) => t.startsWith('ended')).length, 0);
    assert.equal(FakeSocket.all.length, 7);
  } finally {
    mock.timers.reset();
  }
});

test('a final closing, or a refused join, ends the session without a retry', async () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    for (const reason of ['host-left', 'replaced', 'server-shutdown', 'game-over']) {
      const { session, told } = setUp();
      session.join(code, 'Bo');
      FakeSocket.all[0].open();
      FakeSocket.all[0].receive(welcome);
      await settle();
      FakeSocket.all[0].receive({ type: 'closing', reason });
      FakeSocket.all[0].lose('room-ended');
      mock.timers.tick(20000);
      assert.equal(FakeSocket.all.length, 1, reason);
      assert.deepEqual(told, ['welcomed', `ended ${reason}`]);
    }
    const { session, told } = setUp();
    session.join(code, 'Bo');
    FakeSocket.all[0].open();
    FakeSocket.all[0].receive({ type: 'refused', for: 'join', reason: 'room-full', id: 0 });
    mock.timers.tick(20000);
    assert.equal(FakeSocket.all.length, 1);
    assert.deepEqual(told, ['ended room-full']);
  } finally {
    mock.timers.reset();
  }
});

test('a reload takes the seats back with the pass kept for the room, its nonce and all', async () => {
  const first = setUp();
  first.session.join(code, 'Bo');
  FakeSocket.all[0].open();
  FakeSocket.all[0].receive(welcome);
  await settle();
  await new Promise((resolve) => setTimeout(resolve, 20));
  const commit = FakeSocket.all[0].sent.find((m) => m.type === 'nonce');
  assert.ok(commit, 'the nonce was committed');
  assert.equal(keptRoom(first.storage as unknown as Storage), code);

  const again = setUp(first.storage);
  assert.equal(await again.session.resume(code), true);
  FakeSocket.all[0].open();
  assert.deepEqual(FakeSocket.all[0].sent[0], { type: 'join', id: 0, code, token });
  FakeSocket.all[0].receive(welcome);
  await settle();
  assert.equal(FakeSocket.all[0].sent.filter((m) => m.type === 'nonce' && m.hash).length, 0,
    'the commitment stands: no second hash');
  // The reveal uses the nonce committed before the reload.
  FakeSocket.all[0].receive({ type: 'commitments', hashes: [commit.hash] });
  assert.equal(FakeSocket.all[0].sent.at(-1)!.type, 'nonce');
  const value = Buffer.from(String(FakeSocket.all[0].sent.at(-1)!.value), 'hex');
  assert.equal(createHash('sha256').update(value).digest('hex'), commit.hash);

  // Without a pass there is nothing to take back.
  assert.equal(await setUp(new MemoryStorage()).session.resume(code), false);
});
