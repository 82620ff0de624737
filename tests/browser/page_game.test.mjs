// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two browsers play a whole game through brisko-qorva-server over TLS: Ann
// opens the room from the page (Red here, Blue a friend, Green the strong
// computer) and plays by the mouse; Bo joins Blue through the link Ann's
// page shows and plays by keys alone, reloads the page in the middle of the
// game and takes the seat back. Whenever a person must act, both boards are
// the same; at the end both pages say every die was fair. axe-core audits
// every screen on the way, and Ann's browser plays the music she switched
// on, the die and the applause.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { createRequire } from 'node:module';
import {
  launchBrowser, makeTestAuthority, startServer, watchProblems, workFolder,
} from './harness.mjs';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let server;
let browser;
let work;

before(async () => {
  work = workFolder('page-game');
  const authority = makeTestAuthority(work);
  server = await startServer(process.env.BRISKO_SERVER, {
    authority, webRoot: process.env.BRISKO_SITE, extra: ['--test-die-tick-ms', '5'],
    log: path.join(work, 'server.log'),
  });
  browser = await launchBrowser(authority, { home: path.join(work, 'chromium') });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Problems a page must not have; an image request the page dropped for its
// sharper twin is not one.
function realProblems(problems) {
  return problems.filter((p) => !/request failed: .*\.webp net::ERR_ABORTED/.test(p));
}

async function audit(page, what) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  const bad = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  assert.deepEqual(bad.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`), [],
      `accessibility of ${what}`);
}

// What a person sees of the game: the board square by square, and what the
// page lets them do now.
function readPage(page) {
  return page.evaluate(() => {
    const byId = (id) => document.getElementById(id);
    const verdict = byId('verdict');
    return {
      board: [...document.querySelectorAll('#board [data-square-id]')]
          .map((s) => `${s.dataset.squareId}:${s.dataset.holds}`).join(' '),
      roll: !byId('game').hidden && !byId('roll').disabled,
      movable: [...document.querySelectorAll('#board [data-may-lift="1"]')].map((s) => s.dataset.square),
      verdict: verdict && !verdict.hidden ? verdict.textContent : '',
      news: byId('news').textContent,
      status: byId('status').textContent,
    };
  });
}

// A step sent is answered by the server's event; until then the page still
// shows the rest before it. A roll answered takes Roll Dice away; a move
// answered moves a piece.
async function answered(page, step, before) {
  for (let i = 0; i < 200; ++i) {
    const seen = await readPage(page);
    if (step === 'roll' ? !seen.roll : seen.board !== before.board) return;
    await sleep(50);
  }
  await page.screenshot({ path: path.join(work, 'unanswered.png') });
  assert.fail(`the server answered the ${step} within 10 s (the page: ${path.join(work, 'unanswered.png')})`);
}

async function targets(page) {
  return page.$$eval('#board .target', (squares) => squares.map((s) => s.dataset.square));
}

// Ann: the mouse. She presses on a piece, sees where it may go, and drags it
// to the first square offered (or lets it go where it was).
async function centre(page, square) {
  const box = await (await page.$(`#square-${square}`)).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

async function annMoves(page, movable) {
  for (const square of movable) {
    const [x, y] = await centre(page, square);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 12, y + 12, { steps: 3 });  // past the distance that starts a drag
    const where = (await targets(page)).filter((t) => t !== square);
    const [tx, ty] = where.length ? await centre(page, where[0]) : [x, y];
    await page.mouse.move(tx, ty, { steps: 6 });
    await page.mouse.up();
    if (where.length) return true;
  }
  return false;
}

async function focusBoardByTab(page) {
  for (let i = 0; i < 40; ++i) {
    if (await page.evaluate(() => document.activeElement?.dataset?.squareId !== undefined)) return;
    await page.keyboard.press('Tab');
  }
  assert.fail('Tab never reached the board');
}

// Bo: keys alone. Home goes to a piece of the colour on turn, Space lifts it
// (Page Down tries the next one when it cannot go anywhere), the arrows walk
// to the first square offered, Enter drops it there.
async function boMoves(page) {
  await focusBoardByTab(page);
  await page.keyboard.press('Home');
  let goal = null;
  for (let i = 0; i < 4 && !goal; ++i) {
    const lifted = await page.evaluate(() => document.activeElement.dataset.square);
    await page.keyboard.press('Space');
    const where = (await targets(page)).filter((t) => t !== lifted);
    if (where.length) goal = where[0];
    else {
      await page.keyboard.press('Escape');
      await page.keyboard.press('PageDown');
    }
  }
  if (!goal) return false;
  // Along the axis with further to go; where the board has no square that
  // way (the cross's corners), along the other.
  for (let i = 0; i < 60; ++i) {
    const [dx, dy, at] = await page.evaluate((g) => {
      const here = document.activeElement.getBoundingClientRect();
      const there = document.getElementById(`square-${g}`).getBoundingClientRect();
      return [there.x - here.x, there.y - here.y, document.activeElement.dataset.square];
    }, goal);
    if (at === goal) break;
    const across = dx > 0 ? 'ArrowRight' : 'ArrowLeft';
    const down = dy > 0 ? 'ArrowDown' : 'ArrowUp';
    const ways = Math.abs(dx) > Math.abs(dy) ? [across, down] : [down, across];
    for (const way of ways) {
      if (way === across ? Math.abs(dx) < 5 : Math.abs(dy) < 5) continue;
      await page.keyboard.press(way);
      if (await page.evaluate(() => document.activeElement.dataset.square) !== at) break;
    }
  }
  assert.match(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), /: drop here to move/,
      'the square Bo walked to says the piece may go there');
  await page.keyboard.press('Enter');
  return true;
}

async function boRolls(page) {
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyR');
  await page.keyboard.up('Alt');
}

// Both boards once they have both heard everything: a rest where a person
// must act lasts until they act, so they must agree within a moment.
async function sameBoards(ann, bo, what) {
  let a;
  let b;
  for (let i = 0; i < 40; ++i) {
    [a, b] = [await readPage(ann), await readPage(bo)];
    if (a.board === b.board) return;
    await sleep(50);
  }
  assert.equal(b.board, a.board, `the two boards at ${what}`);
}

test('a room opened in the browser, a friend by keys alone, a reload, to the end with every die fair', async () => {
  const annContext = await browser.createBrowserContext();
  const boContext = await browser.createBrowserContext();
  const ann = await annContext.newPage();
  const bo = await boContext.newPage();
  const annProblems = watchProblems(ann);
  const boProblems = watchProblems(bo);
  await ann.setViewport({ width: 1280, height: 900 });
  // Which sounds the browser really played (its play() kept its promise),
  // and which it refused.
  await ann.evaluateOnNewDocument(() => {
    window.soundsPlayed = [];
    window.soundsRefused = [];
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function playAndTell() {
      const name = this.src.split('/').pop().split('.')[0];
      const started = play.call(this);
      started.then(() => window.soundsPlayed.push(name), (e) => window.soundsRefused.push(`${name}: ${e}`));
      return started;
    };
  });
  await bo.setViewport({ width: 1024, height: 768 });

  const answer = await ann.goto(`${server.origin}/`);
  assert.match(answer.headers()['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
  assert.equal(await ann.$eval('#not-private', (p) => p.hidden), true, 'over TLS the page says nothing of privacy');
  await ann.waitForSelector('#host-form');
  await audit(ann, 'the form that opens a room');
  await ann.$eval('#RedName', (input) => (input.value = ''));
  await ann.type('#RedName', 'Ann');
  await ann.click('#GreenPlays');
  await ann.select('#GreenSeat', 'strong');
  await ann.click('#host-button');
  const link = await (await ann.waitForFunction(() => {
    const field = document.getElementById('invitation');
    return field && /#[0-9A-Z-]{19}$/.test(field.value) ? field.value : null;
  })).jsonValue();
  assert.ok(link.startsWith(`${server.origin}/#`), `the link to share: ${link}`);
  await audit(ann, 'the room before its start');

  await bo.goto(link);
  await bo.waitForSelector('#join-name', { visible: true });
  assert.equal(await bo.evaluate(() => location.hash), '', 'the code leaves the address bar');
  await audit(bo, 'the join form');
  // The name field has the focus, its text selected: typing replaces it.
  await bo.keyboard.type('Bo');
  await bo.keyboard.press('Enter');
  await ann.waitForFunction(() => /Bo/.test(document.getElementById('seat-list').textContent));
  await ann.waitForSelector('#start:not([disabled])');
  await ann.click('#start');
  await ann.waitForSelector('#game:not([hidden])');
  if (!(await ann.$eval('#music-on', (box) => box.checked))) await ann.click('#music-on');
  await bo.waitForSelector('#game:not([hidden])');
  await audit(bo, 'the game');

  let annMovesMade = 0;
  let boMovesMade = 0;
  let reloaded = false;
  let rests = 0;
  const deadline = Date.now() + 600_000;
  for (;;) {
    assert.ok(Date.now() < deadline, 'the game ends within ten minutes');
    const [a, b] = [await readPage(ann), await readPage(bo)];
    if (a.verdict && b.verdict) break;
    if (a.roll || a.movable.length || b.roll || b.movable.length) {
      await sameBoards(ann, bo, `rest ${++rests}`);
    }
    if (a.roll) {
      await ann.click('#roll');
      await answered(ann, 'roll', a);
    } else if (a.movable.length) {
      assert.ok(await annMoves(ann, a.movable), 'one of the pieces Ann may lift goes somewhere');
      ++annMovesMade;
      await answered(ann, 'move', a);
    } else if (b.roll) {
      await boRolls(bo);
      await answered(bo, 'roll', b);
    } else if (b.movable.length) {
      assert.ok(await boMoves(bo), 'Bo lifts a piece by keys and finds where it may go');
      ++boMovesMade;
      await answered(bo, 'move', b);
      if (boMovesMade === 3 && !reloaded) {
        reloaded = true;
        await bo.reload();
        await bo.waitForSelector('#game:not([hidden])');
        await bo.waitForFunction(() => /Connected again/.test(document.getElementById('news').textContent));
      }
    } else {
      await sleep(40);
    }
  }
  const [a, b] = [await readPage(ann), await readPage(bo)];
  for (const [who, seen] of [['Ann', a], ['Bo', b]]) {
    assert.match(seen.verdict, /was checked against the server's commitment: all are fair\./, `${who}'s verdict`);
  }
  assert.equal(b.board, a.board, 'the boards at the end');
  assert.ok(reloaded, 'Bo reloaded the page in the middle of the game');
  assert.ok(annMovesMade > 0 && boMovesMade > 3, `both moved (Ann ${annMovesMade}, Bo ${boMovesMade})`);
  await audit(ann, 'the end of the game');
  // The applause is asked for with the winning move, moments before the
  // verdict; the browser keeps its promise once the sound has loaded.
  await ann.waitForFunction((names) => names.every((n) => window.soundsPlayed.includes(n) ||
      window.soundsRefused.some((r) => r.startsWith(`${n}:`))), { timeout: 10_000 }, ['music', 'dice', 'clap'])
      .catch(() => undefined);
  const sounds = await ann.evaluate(() => ({ played: [...new Set(window.soundsPlayed)].sort(), refused: window.soundsRefused }));
  assert.deepEqual(sounds.refused, [], 'the browser refused no sound');
  for (const name of ['music', 'dice', 'clap']) {
    assert.ok(sounds.played.includes(name), `Ann's page played ${name} (it played ${sounds.played.join(', ')})`);
  }
  assert.deepEqual(realProblems(annProblems), [], "Ann's page");
  assert.deepEqual(realProblems(boProblems), [], "Bo's page");
  assert.ok(server.alive(), 'the server still runs');
});
