// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dice check against the worked example of docs/protocol.md (section 12),
// with WebCrypto and with the page's own SHA-256 for plain-http pages.

import assert from 'node:assert/strict';
import { createHash, createHmac, webcrypto } from 'node:crypto';
import { test } from 'node:test';

import { DiceRecord, fairFace, fromHex, nonceDigest, plainHashes, toHex, webCryptoHashes, type Hashes } from '../src/fair_dice';
import { hmacSha256, sha256 } from '../src/sha256';

const secret = toHex(Uint8Array.from({ length: 32 }, (_, i) => i));
const nonces = ['11'.repeat(32), '22'.repeat(32)];
const hashes = nonces.map((n) => createHash('sha256').update(Buffer.from(n, 'hex')).digest('hex'));
const commitment = '630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd';

test('the page\'s own SHA-256 and HMAC agree with Node\'s at every padding boundary', () => {
  for (const length of [0, 1, 55, 56, 63, 64, 65, 119, 120, 1000]) {
    const data = Uint8Array.from({ length }, (_, i) => (i * 37 + 11) & 0xff);
    assert.equal(toHex(sha256(data)), createHash('sha256').update(data).digest('hex'), `length ${length}`);
    for (const keyLength of [0, 32, 64, 65, 200]) {
      const key = Uint8Array.from({ length: keyLength }, (_, i) => (i * 13) & 0xff);
      assert.equal(toHex(hmacSha256(key, data)), createHmac('sha256', key).update(data).digest('hex'),
        `length ${length}, key ${keyLength}`);
    }
  }
});

const both: [string, Hashes][] = [
  ['WebCrypto', webCryptoHashes(webcrypto.subtle as unknown as SubtleCrypto)],
  ['the page\'s own hashes', plainHashes],
];

for (const [name, h] of both) {
  test(`the worked example's faces, with ${name}`, async () => {
    assert.equal(toHex(await h.sha256(fromHex(secret))), commitment);
    assert.equal(hashes[0], '02d449a31fbb267c8f352e9968a79e3e5fc95c1bbeaa502fd6454ebde5a4bedc');
    const digest = await nonceDigest(h, nonces.map(fromHex));
    assert.equal(toHex(digest), 'b35cbb8f0f7caf114a0381c022dda18b3c3ea241323f0e8ccd1fe85ff274299c');
    const faces: number[] = [];
    for (let roll = 1; roll <= 12; ++roll) faces.push(await fairFace(h, fromHex(secret), digest, roll));
    assert.deepEqual(faces, [6, 4, 6, 2, 4, 6, 1, 6, 1, 6, 6, 2]);
    // mac(80, 0) begins with 0xfe, which is skipped.
    assert.equal(await fairFace(h, fromHex(secret), digest, 80), 4);
  });

  test(`the check passes a fair game and names each fault, with ${name}`, async () => {
    const record = (change: (r: DiceRecord) => void = () => undefined) => {
      const r = new DiceRecord();
      r.commitment = commitment;
      r.commitments = [...hashes];
      r.nonces = [...nonces];
      r.ownNonce = nonces[0];
      r.saw(1, 6);
      r.saw(2, 4);
      r.saw(80, 4);
      change(r);
      return r;
    };
    const fair = await record().check(h, secret);
    assert.deepEqual(fair, { verified: true, problem: '', rollsChecked: 3 });

    const faults: [string, (r: DiceRecord) => void, string, RegExp][] = [
      ['a lying face', (r) => r.saw(3, 5), secret, /roll 3 showed 5, but the dice say 6/],
      ['a roll announced twice', (r) => r.saw(1, 2), secret, /roll 1 was announced as 6 and as 2/],
      ['a wrong secret', () => undefined, '00'.repeat(32), /secret does not match/],
      ['a secret of the wrong size', () => undefined, secret.slice(2), /secret does not match/],
      ['a nonce nobody committed to', (r) => (r.commitments = hashes.slice(0, 1)), secret, /never committed/],
      ['a nonce counted twice', (r) => (r.nonces = [nonces[0], nonces[0]]), secret, /never committed/],
      ['this player\'s nonce left out', (r) => (r.nonces = nonces.slice(1)), secret, /without this player's nonce/],
    ];
    for (const [what, change, revealed, problem] of faults) {
      const verdict = await record(change).check(h, revealed);
      assert.equal(verdict.verified, false, what);
      assert.match(verdict.problem, problem, what);
    }

    // A member that did not reveal in time is left out of the dice; that is
    // no fault for the others.
    const alone = new DiceRecord();
    alone.commitment = commitment;
    alone.commitments = [...hashes];
    alone.nonces = nonces.slice(0, 1);
    alone.ownNonce = nonces[0];
    const digest = await nonceDigest(h, alone.nonces.map(fromHex));
    alone.saw(1, await fairFace(h, fromHex(secret), digest, 1));
    assert.equal((await alone.check(h, secret)).verified, true);
  });
}
