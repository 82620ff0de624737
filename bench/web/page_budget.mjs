#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser page's budgets, measured against brisko-qorva-server serving
// the built site over TLS (a test authority Chromium is told to trust):
//   - the weight, as served compressed, of what shows the board;
//   - the time from opening an invitation link to the join form and to
//     everything that shows the board (engine and board picture) being in,
//     on an emulated slow mobile connection (150 ms round trip, 1.6 Mbit/s
//     down, 750 kbit/s up, cache empty), and to a reloaded page in a game
//     under way showing its board again;
//   - Lighthouse's performance and accessibility scores of the page.
//   Usage: node bench/web/page_budget.mjs [--build build] [--runs 3]
// Run `npm ci` in bench/web first (Lighthouse 12.2.3 and puppeteer-core from
// its lock file).

import path from 'node:path';
import { fileURLToPath } from 'node:url';
import lighthouse from 'lighthouse';
import {
  launchBrowser, makeTestAuthority, startServer, workFolder,
} from '../../tests/browser/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
};
const build = path.resolve(option('--build', path.join(here, '..', '..', 'build')));
const runs = Number(option('--runs', '3'));

const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const BUDGET = { firstViewKiB: 200, boardMs: 2000, performance: 95, accessibility: 100 };

async function openRoom(browser, origin) {
  const page = await browser.newPage();
  await page.goto(`${origin}/`);
  await page.waitForSelector('#host-form');
  await page.select('#BlueSeat', 'friend');
  await page.click('#host-button');
  const link = await page.waitForFunction(() => {
    const field = document.querySelector('#invitation');
    return field && field.value.includes('#') ? field.value : null;
  });
  return { page, link: await link.jsonValue() };
}

async function slowPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', SLOW);
  return { context, page };
}

// Milliseconds from the navigation's start until the engine module and the
// board picture are both in, and the first-view bytes as the wire carried them.
function firstViewFigures() {
  const entries = performance.getEntriesByType('resource');
  const nav = performance.getEntriesByType('navigation')[0];
  const done = (pattern) => entries.filter((e) => pattern.test(e.name)).map((e) => e.responseEnd);
  const engine = done(/brisko_engine\.[0-9a-f]+\.wasm$/);
  const board = done(/board(-2x)?\.[0-9a-f]+\.webp$/);
  const firstView = entries.filter((e) => !/\.mp3$/.test(e.name));
  return {
    boardMs: engine.length && board.length ? Math.max(...engine, ...board) : null,
    bytes: nav.transferSize + firstView.reduce((sum, e) => sum + e.transferSize, 0),
  };
}

async function measureLink(browser, link) {
  const { context, page } = await slowPage(browser);
  const started = Date.now();
  await page.goto(link, { waitUntil: 'domcontentloaded' });
  await page.waitForSelector('#join-name', { visible: true });
  const formMs = await page.evaluate(() => performance.now());
  await page.waitForFunction(() => {
    const names = performance.getEntriesByType('resource').map((e) => e.name);
    return names.some((n) => /brisko_engine\.[0-9a-f]+\.wasm$/.test(n)) && names.some((n) => /board(-2x)?\.[0-9a-f]+\.webp$/.test(n));
  }, { timeout: 30_000 });
  const figures = await page.evaluate(firstViewFigures);
  await context.close();
  return { formMs, wallMs: Date.now() - started, ...figures };
}

async function measureReload(browser, origin) {
  // A room of one person here and a computer, started: the page is in a game.
  const { context, page } = await slowPage(browser);
  await page.goto(`${origin}/`);
  await page.waitForSelector('#host-form', { timeout: 30_000 });
  await page.select('#BlueSeat', 'computer');
  await page.click('#host-button');
  await page.waitForSelector('#start:not([disabled])', { visible: true, timeout: 30_000 });
  await page.click('#start');
  await page.waitForSelector('#game:not([hidden])', { timeout: 30_000 });
  await page.reload({ waitUntil: 'domcontentloaded' });
  await page.waitForSelector('#game:not([hidden])', { timeout: 30_000 });
  const boardMs = await page.evaluate(() => performance.now());
  await context.close();
  return boardMs;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const work = workFolder('bench');
const authority = makeTestAuthority(work);
const server = await startServer(path.join(build, 'server', 'brisko-qorva-server'), {
  authority, webRoot: path.join(build, 'web', 'site'),
});
const browser = await launchBrowser(authority);
try {
  const linkRuns = [];
  const reloadRuns = [];
  for (let run = 0; run < runs; ++run) {
    const { page, link } = await openRoom(browser, server.origin);
    linkRuns.push(await measureLink(browser, link));
    await page.close();
    reloadRuns.push(await measureReload(browser, server.origin));
  }
  const port = Number(new URL(browser.wsEndpoint()).port);
  const report = await lighthouse(`${server.origin}/`, {
    port, output: 'json', logLevel: 'error', onlyCategories: ['performance', 'accessibility'],
  });
  const score = (name) => Math.round(report.lhr.categories[name].score * 100);
  const rows = [
    ['first view, compressed (KiB)', median(linkRuns.map((r) => r.bytes)) / 1024, BUDGET.firstViewKiB, '<='],
    ['link to join form (ms)', median(linkRuns.map((r) => r.formMs)), null, ''],
    ['link to board ready (ms)', median(linkRuns.map((r) => r.boardMs)), BUDGET.boardMs, '<='],
    ['reload in a game to board (ms)', median(reloadRuns), BUDGET.boardMs, '<='],
    ['Lighthouse performance', score('performance'), BUDGET.performance, '>='],
    ['Lighthouse accessibility', score('accessibility'), BUDGET.accessibility, '>='],
  ];
  let failed = false;
  console.log(`page budgets, median of ${runs} runs on 150 ms / 1.6 Mbit/s`);
  for (const [what, value, goal, how] of rows) {
    const ok = goal === null || (how === '<=' ? value <= goal : value >= goal);
    failed ||= !ok;
    console.log(`${what.padEnd(34)} ${value.toFixed(1).padStart(8)}  ${goal === null ? '' : `goal ${how} ${goal}`} ${ok ? '' : 'MISSED'}`);
  }
  const missed = report.lhr.categories.accessibility.auditRefs
    .filter((ref) => ref.weight > 0 && report.lhr.audits[ref.id].score !== 1)
    .map((ref) => ref.id);
  if (missed.length) console.log(`accessibility audits not passed: ${missed.join(', ')}`);
  process.exitCode = failed ? 1 : 0;
} finally {
  await browser.close();
  await server.stop();
}
