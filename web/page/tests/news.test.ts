// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

import assert from 'node:assert/strict';
import { mock, test } from 'node:test';

import { Countdown, eventNews, seatNews } from '../src/news';
import { readSeats, type SeatInfo } from '../src/protocol';

function seats(blue: Record<string, unknown>): SeatInfo[] {
  return readSeats([
    { colour: 'Red', kind: 'host', name: 'Ana', taken: true, connected: true, control: 'person' },
    { colour: 'Blue', kind: 'guest', name: 'Bo', taken: true, connected: true, control: 'person', ...blue },
    { colour: 'Green', kind: 'none', name: '' },
    { colour: 'Yellow', kind: 'none', name: '' },
  ])!;
}

test('seat news tells each change once, in the desktop\'s words', () => {
  const playing = seats({});
  const cases: [string, SeatInfo[], SeatInfo[], number, string[]][] = [
    ['a friend lost the connection', playing, seats({ connected: false }), 1,
      ['Bo (Blue) has lost the connection. The computer plays Blue if Bo is not back soon.']],
    ['a friend is back', seats({ connected: false }), playing, 1, ['Bo (Blue) is back.']],
    ['a friend idle', playing, seats({ control: 'computer', why: 'idle' }), 1,
      ['Bo did not move in time: the computer plays Blue until Bo is back.']],
    ['this player idle', playing, seats({ control: 'computer', why: 'idle' }), 2,
      ['You did not move in time: the computer plays Blue for you. Roll, or press Take my seat back, to play it again.']],
    ['this player again', seats({ control: 'computer', why: 'away' }), playing, 2, ['You play Blue again.']],
    ['an away friend who then left', seats({ control: 'computer', why: 'away' }), seats({ control: 'computer', why: 'left' }), 1,
      ['Bo has left the game: the computer plays Blue.']],
    ['own connection changes are the session\'s to tell', playing, seats({ connected: false }), 2, []],
    ['nothing changed', playing, playing, 1, []],
  ];
  for (const [what, before, after, mine, expected] of cases) assert.deepEqual(seatNews(before, after, mine), expected, what);
  // In the lobby (no seat has a control yet) there is no seat news.
  const lobby = readSeats(playing.map((s) => ({ ...s, colour: ['Red', 'Blue', 'Green', 'Yellow'][s.colour], control: undefined, strength: undefined })))!;
  assert.deepEqual(seatNews(lobby, lobby.map((s) => ({ ...s, connected: false })), 1), []);
});

test('an event\'s news reads as sentences, a hit within its move', () => {
  const names = ['Ana', 'Bo', '', ''];
  const news = [
    { what: 'rolled', colour: 'Blue', roll: 37, face: 4 },
    { what: 'moved', colour: 'Blue', from: 'Image40', to: 'Image4' },
    { what: 'hit', colour: 'Red', from: 'Image4', to: 'Red1' },
    { what: 'turn', colour: 'Red' },
    { what: 'rolling', colour: 'Red', roll: 38, frames: [1, 2, 3, 4] },
  ];
  assert.deepEqual(eventNews(news, names), [
    'Blue (Bo) rolled 4.',
    'Blue (Bo) moves from Track 40 to Track 4 and hits a red piece.',
    'Red piece back to Red yard 1.',
    "Red's turn.",
  ]);
  assert.deepEqual(eventNews([{ what: 'won', colour: 'Green', name: '' }], names), ['Green (Green) has won the game!']);
  assert.deepEqual(eventNews('nonsense', names), []);
  assert.deepEqual(eventNews([{ what: 'moved', colour: 'Purple', from: 'Image1', to: 'Image2' }], names), []);
});

test('the countdown of a turn limit drops on the whole second and ends empty', () => {
  (globalThis as Record<string, unknown>).window = globalThis;
  mock.timers.enable({ apis: ['setTimeout', 'Date'] });
  try {
    const shown: string[] = [];
    const countdown = new Countdown((text) => shown.push(text));
    countdown.start(1, 3);
    mock.timers.tick(999);
    assert.deepEqual(shown, ['Your move with Blue: the computer plays it in 3 seconds unless you act.']);
    mock.timers.tick(1);
    mock.timers.tick(1000);
    mock.timers.tick(1000);
    assert.deepEqual(shown.slice(1), [
      'Your move with Blue: the computer plays it in 2 seconds unless you act.',
      'Your move with Blue: the computer plays it in 1 second unless you act.',
      '',
    ]);
    // An event stops it at once.
    countdown.start(2, 20);
    countdown.stop();
    mock.timers.tick(5000);
    assert.deepEqual(shown.slice(4), ['Your move with Green: the computer plays it in 20 seconds unless you act.', '']);
  } finally {
    mock.timers.reset();
  }
});
