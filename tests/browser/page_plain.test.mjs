// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A home host may open its room to browsers on the local network without
// encryption. Such a page is no secure context, so the browser gives it no
// WebCrypto: it must say the connection is not private and still commit to
// its nonce and check every die. Chromium reaches the plain server on
// loopback under a made-up name, which (unlike localhost) it does not count
// as secure.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import puppeteer from 'puppeteer-core';
import {
  CHROMIUM, moveByTaps, openGameAgainstComputer, startServer, watchProblems, workFolder,
} from './harness.mjs';

test('a page over plain http says so, plays a whole game and checks every die', async () => {
  const work = workFolder('page-plain');
  const server = await startServer(process.env.BRISKO_SERVER, {
    webRoot: process.env.BRISKO_SITE, extra: ['--test-die-tick-ms', '5'],
  });
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true, userDataDir: path.join(work, 'profile'),
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--host-resolver-rules=MAP home-host.test 127.0.0.1', '--disable-gpu'],
  });
  try {
    const page = await browser.newPage();
    const problems = watchProblems(page);
    await page.goto(`http://home-host.test:${server.port}/`);
    assert.deepEqual(await page.evaluate(() => [window.isSecureContext, typeof crypto.subtle]), [false, 'undefined'],
        'the page has no WebCrypto here');
    assert.match(await page.$eval('#not-private', (p) => (p.hidden ? '' : p.textContent)), /not private/);
    await openGameAgainstComputer(page);
    await page.click('#auto-roll');
    let verdict = '';
    const deadline = Date.now() + 300_000;
    while (!verdict) {
      assert.ok(Date.now() < deadline, 'the game ends within five minutes');
      verdict = await page.$eval('#verdict', (v) => (v.hidden ? '' : v.textContent));
      await moveByTaps(page);
      await new Promise((resolve) => setTimeout(resolve, 30));
    }
    assert.match(verdict, /was checked against the server's commitment: all are fair\./);
    assert.deepEqual(problems.filter((p) => !/\.webp net::ERR_ABORTED/.test(p)), []);
  } finally {
    await browser.close();
    await server.stop();
  }
});
