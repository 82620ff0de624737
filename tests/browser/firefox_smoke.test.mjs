// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page in Debian's Firefox ESR, headless, driven through WebDriver BiDi:
// it loads under the server's policy over TLS the profile's own NSS store
// trusts, opens a room with a computer seat, starts it, and a roll and a
// move of the person's own go through. Chromium plays whole games; this says
// the page does not depend on one browser.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import puppeteer from 'puppeteer-core';
import {
  makeTestAuthority, moveByTaps, openGameAgainstComputer, startServer, workFolder,
} from './harness.mjs';

const FIREFOX = process.env.BRISKO_FIREFOX || '/usr/bin/firefox-esr';

test('the page plays in Firefox ESR', { skip: !fs.existsSync(FIREFOX) && `${FIREFOX} is not installed` }, async () => {
  const work = workFolder('firefox');
  const authority = makeTestAuthority(work);
  const server = await startServer(process.env.BRISKO_SERVER, {
    authority, webRoot: process.env.BRISKO_SITE, extra: ['--test-die-tick-ms', '5'],
  });
  const profile = path.join(work, 'profile');
  fs.mkdirSync(profile);
  execFileSync('certutil', ['-N', '-d', `sql:${profile}`, '--empty-password']);
  execFileSync('certutil', ['-A', '-d', `sql:${profile}`, '-n', 'Brisko Qorva test authority', '-t', 'C,,', '-i', authority.ca]);
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: FIREFOX, headless: true, userDataDir: profile,
    env: { ...process.env, HOME: work, MOZ_CRASHREPORTER_DISABLE: '1' },
  });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(`${server.origin}/`);
    await openGameAgainstComputer(page);
    // Red rolls until a piece of hers may move, and moves it by two taps.
    let moved = false;
    for (let i = 0; i < 200 && !moved; ++i) {
      const board = await page.$$eval('#board [data-square-id]', (all) => all.map((s) => s.dataset.holds).join());
      if (await page.$eval('#roll', (button) => !button.disabled)) {
        await page.click('#roll');
      } else if (await moveByTaps(page)) {
        await page.waitForFunction((before) => [...document.querySelectorAll('#board [data-square-id]')]
            .map((s) => s.dataset.holds).join() !== before, { timeout: 10_000 }, board);
        moved = true;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.ok(moved, 'Red rolled and moved a piece');
    assert.match(await page.$eval('#news', (n) => n.textContent), /\S/, 'the news line speaks');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.stop();
  }
});
