// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the browser tests share: a test certificate authority, a dedicated
// server with a certificate it signed, and Debian's Chromium, headless, told
// to trust that authority (and nothing else new) through its own NSS store.
// Nothing here weakens the browser's checks: the page is reached by name
// (localhost) over TLS that Chromium verifies as it would any site's.

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.BRISKO_CHROMIUM || '/usr/bin/chromium';

export function workFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `brisko-${name}-`));
}

// A certificate authority and a server certificate for localhost and
// 127.0.0.1 signed by it, written into `dir`.
export function makeTestAuthority(dir) {
  const run = (...args) => execFileSync('openssl', args, { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
  run('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-days', '2',
      '-subj', '/CN=Brisko Qorva test authority', '-keyout', 'ca.key', '-out', 'ca.pem',
      '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign');
  run('req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes',
      '-subj', '/CN=localhost', '-keyout', 'server.key', '-out', 'server.csr');
  fs.writeFileSync(path.join(dir, 'server.ext'),
      'subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n');
  run('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial',
      '-days', '2', '-extfile', 'server.ext', '-out', 'server.pem');
  return {
    ca: path.join(dir, 'ca.pem'),
    certificate: path.join(dir, 'server.pem'),
    key: path.join(dir, 'server.key'),
  };
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// brisko-qorva-server on a free loopback port; resolves once it listens.
export async function startServer(program, { authority, webRoot, extra = [], log }) {
  const port = await freePort();
  const args = ['--listen', '127.0.0.1', '--port', String(port)];
  if (authority) args.push('--certificate', authority.certificate, '--key', authority.key);
  if (webRoot) args.push('--web-root', webRoot);
  args.push(...extra);
  const child = spawn(program, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let text = '';
  child.stderr.on('data', (chunk) => {
    text += chunk;
    if (log) fs.appendFileSync(log, chunk);
  });
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${text}`)), 10_000);
    const poll = setInterval(() => {
      if (text.includes('listening on')) {
        clearInterval(poll); clearTimeout(timer); resolve();
      }
    }, 20);
    child.on('exit', (code) => {
      clearInterval(poll); clearTimeout(timer);
      reject(new Error(`the server exited with ${code}: ${text}`));
    });
  });
  return {
    port,
    origin: `https://localhost:${port}`,
    process: child,
    log: () => text,
    alive: () => child.exitCode === null && child.signalCode === null,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const gone = new Promise((resolve) => child.on('exit', resolve));
      child.kill('SIGTERM');
      await Promise.race([gone, new Promise((resolve) => setTimeout(resolve, 3000))]);
      if (child.exitCode === null) child.kill('SIGKILL');
    },
  };
}

// Chromium with a profile of its own whose NSS store trusts `authority`.
export async function launchBrowser(authority, { home = workFolder('chromium') } = {}) {
  const store = path.join(home, '.pki', 'nssdb');
  fs.mkdirSync(store, { recursive: true });
  execFileSync('certutil', ['-N', '-d', `sql:${store}`, '--empty-password']);
  execFileSync('certutil', ['-A', '-d', `sql:${store}`, '-n', 'Brisko Qorva test authority', '-t', 'C,,', '-i', authority.ca]);
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: path.join(home, 'profile'),
    env: { ...process.env, HOME: home },
    args: [
      // Root in a container has no user namespaces for the sandbox.
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--no-first-run', '--no-default-browser-check', '--disable-gpu',
      '--autoplay-policy=user-gesture-required',
    ],
  });
}

// Collects what a page says went wrong: console errors, uncaught exceptions,
// refused requests and Content-Security-Policy violations.
export function watchProblems(page) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`exception: ${error.message}`));
  page.on('requestfailed', (request) => {
    problems.push(`request failed: ${request.url()} ${request.failure()?.errorText}`);
  });
  return problems;
}

// From the page's open-a-room form: Red played here, Blue by the computer;
// the game started and its board shown.
export async function openGameAgainstComputer(page) {
  await page.waitForSelector('#host-form');
  await page.select('#BlueSeat', 'computer');
  await page.click('#host-button');
  await page.waitForSelector('#start:not([disabled])', { visible: true });
  await page.click('#start');
  await page.waitForSelector('#game:not([hidden])');
}

// The squares holding a piece the page's player may lift now.
export function liftable(page) {
  return page.$$eval('#board [data-may-lift="1"]', (all) => all.map((s) => s.dataset.square));
}

// One move by two taps (or clicks): the first piece the page offers a square
// for, onto the first square offered. A piece with nowhere to go is put back.
// Returns the move, or null when no piece may move now.
export async function moveByTaps(page) {
  for (const from of await liftable(page)) {
    await page.click(`#square-${from}`);
    const to = (await page.$$eval('#board .target', (all) => all.map((s) => s.dataset.square)))
        .find((t) => t !== from);
    if (to) {
      await page.click(`#square-${to}`);
      return { from, to };
    }
    await page.click(`#square-${from}`);
  }
  return null;
}
