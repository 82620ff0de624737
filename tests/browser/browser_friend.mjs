// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A friend on a phone, for the network games of tests/e2e/network_games.py:
// Chromium, headless, as a small touch screen, which opens an invitation
// link, joins under a name and plays by tapping only. The test commands it
// with one JSON object a line on stdin and reads one JSON object a line on
// stdout for each:
//   {"do": "open", "url": URL, "name": NAME}   the link, the name, Join
//   {"do": "state"}     the squares (name, id, what each holds, whether a
//                       drag may start there), Roll Dice, the status line,
//                       the news line and the dice verdict
//   {"do": "roll"}      a tap on Roll Dice once it may be tapped
//   {"do": "move", "from": ID, "to": ID}
//                       a tap on the piece, then, if the page offers that
//                       square, a tap on it; answers the offered squares
//   {"do": "problems"}  what the page said went wrong so far, and the
//                       presses it got by kind of pointer
//   {"do": "quit"}
// Every answer has "ok"; a failed command answers {"ok": false, "error"}.
//   node browser_friend.mjs CA_PEM [HOME]    (HOME: the browser's folder, a new
//   one in the temporary folder by default)

import readline from 'node:readline';
import { KnownDevices } from 'puppeteer-core';
import { launchBrowser, watchProblems, workFolder } from './harness.mjs';

const PHONE = KnownDevices['Galaxy S5']; // 360 x 640, three device pixels a pixel, touch
const WAIT_MS = 10_000;

const authority = { ca: process.argv[2] };
const browser = await launchBrowser(authority, { home: process.argv[3] || workFolder('friend') });
const page = await browser.newPage();
await page.emulate(PHONE);
// A violation of the server's policy is reported on the console too, but
// only as Chromium words it: the page's own event says it for certain.
// Every press on the page must come from the finger: pointers of another
// kind are counted.
await page.evaluateOnNewDocument(() => {
  document.addEventListener('securitypolicyviolation', (e) => {
    console.error(`CSP violation: ${e.violatedDirective} ${e.blockedURI}`);
  });
  window.addEventListener('pointerdown', (e) => {
    const kinds = JSON.parse(sessionStorage.getItem('test-pointers') ?? '{}');
    kinds[e.pointerType] = (kinds[e.pointerType] ?? 0) + 1;
    sessionStorage.setItem('test-pointers', JSON.stringify(kinds));
  }, true);
});
const problems = watchProblems(page);
// A picture's load is dropped when a newer picture takes the element's place
// (the 2x file for this screen after the 1x, the die's next face while it
// turns, often from the cache, unseen here): such an abort is no fault as
// long as the server does serve the picture, which is asked again at the
// end. Any other failure is a fault.
const dropped = new Set();
page.on('requestfailed', (request) => {
  if (request.resourceType() === 'image' && request.failure()?.errorText === 'net::ERR_ABORTED') {
    const told = problems.lastIndexOf(`request failed: ${request.url()} net::ERR_ABORTED`);
    if (told >= 0) problems.splice(told, 1);
    dropped.add(request.url());
  }
});
page.on('response', (response) => {
  if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
});

async function state() {
  return page.evaluate(() => {
    const text = (id) => {
      const node = document.getElementById(id);
      return node && !node.hidden ? node.textContent : null;
    };
    const roll = document.getElementById('roll');
    const game = document.getElementById('game');
    return {
      squares: [...document.querySelectorAll('#board [data-square-id]')].map((s) => ({
        name: s.dataset.square, id: Number(s.dataset.squareId), holds: s.dataset.holds ?? null,
        draggable: s.dataset.draggable === '1',
      })),
      inGame: !!game && !game.hidden,
      mayRoll: !!roll && !roll.disabled && !!game && !game.hidden,
      status: text('status'),
      news: text('news'),
      verdict: text('verdict'),
    };
  });
}

async function tap(selector) {
  const handle = await page.waitForSelector(selector, { visible: true, timeout: WAIT_MS });
  await handle.tap();
  await handle.dispose();
}

const commands = {
  async open({ url, name }) {
    await page.goto(url, { waitUntil: 'load' });
    const field = await page.waitForSelector('#join-name', { visible: true, timeout: WAIT_MS });
    // The field holds a name kept from before, selected: typed over.
    await field.tap();
    await field.evaluate((input) => input.select());
    await field.type(name);
    await field.dispose();
    await tap('#join-button');
    await page.waitForFunction(() => document.getElementById('lobby')?.hidden, { timeout: WAIT_MS });
    return { status: (await state()).status };
  },
  state,
  async roll() {
    await page.waitForSelector('#game:not([hidden]) #roll:not([disabled])', { timeout: WAIT_MS });
    await tap('#roll');
    return {};
  },
  async move({ from, to }) {
    const piece = `#board [data-square-id="${from}"]`;
    await page.waitForSelector(`${piece}[data-draggable="1"]`, { timeout: WAIT_MS });
    await tap(piece);
    await page.waitForSelector(`${piece}.lifted`, { timeout: WAIT_MS });
    const targets = await page.$$eval('#board .target', (all) => all.map((s) => Number(s.dataset.squareId)));
    if (targets.includes(to)) await tap(`#board [data-square-id="${to}"]`);
    return { targets };
  },
  async problems() {
    for (const url of dropped) {
      const served = await page.evaluate(async (address) => {
        const answer = await fetch(address);
        return `${answer.status} ${answer.headers.get('content-type')} ${(await answer.arrayBuffer()).byteLength}`;
      }, url);
      if (!/^200 image\/\S+ [1-9]/.test(served)) problems.push(`a dropped picture is not served: ${url} ${served}`);
    }
    const pointers = await page.evaluate(() => JSON.parse(sessionStorage.getItem('test-pointers') ?? '{}'));
    return { problems, pointers };
  },
  async quit() {
    return {};
  },
};

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  let answer;
  let command = {};
  try {
    command = JSON.parse(line);
    const run = commands[command.do];
    if (!run) throw new Error(`no command ${command.do}`);
    answer = { ok: true, ...(await run(command)) };
  } catch (error) {
    answer = { ok: false, error: String(error?.stack ?? error) };
  }
  process.stdout.write(`${JSON.stringify(answer)}\n`);
  if (command.do === 'quit') break;
}
await browser.close();
