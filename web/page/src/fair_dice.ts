// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fair-dice check at the end of a game (docs/protocol.md, section 12),
// step for step as the desktop's DiceCheck: the secret against its
// commitment, the own nonce, every nonce against a distinct commitment, then
// every face this page was shown.

import { hmacSha256, sha256 } from './sha256';

export function toHex(bytes: Uint8Array): string {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export function fromHex(hex: string): Uint8Array {
  const bytes = new Uint8Array(hex.length >> 1);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  return bytes;
}

// The two hash functions the check needs; WebCrypto's where the page has it.
export interface Hashes {
  sha256(data: Uint8Array): Promise<Uint8Array>;
  hmac(key: Uint8Array, data: Uint8Array): Promise<Uint8Array>;
}

export function webCryptoHashes(subtle: SubtleCrypto): Hashes {
  return {
    async sha256(data) {
      return new Uint8Array(await subtle.digest('SHA-256', data));
    },
    async hmac(key, data) {
      const k = await subtle.importKey('raw', key, { name: 'HMAC', hash: 'SHA-256' }, false, ['sign']);
      return new Uint8Array(await subtle.sign('HMAC', k, data));
    },
  };
}

export const plainHashes: Hashes = {
  sha256: async (data) => sha256(data),
  hmac: async (key, data) => hmacSha256(key, data),
};

export function pageHashes(): Hashes {
  const subtle = globalThis.crypto?.subtle;
  return subtle ? webCryptoHashes(subtle) : plainHashes;
}

const LABEL = new TextEncoder().encode('brisko-qorva die v1');

function u64be(n: number): Uint8Array {
  const bytes = new Uint8Array(8);
  new DataView(bytes.buffer).setBigUint64(0, BigInt(n));
  return bytes;
}

function concat(parts: Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

export async function nonceDigest(hashes: Hashes, nonces: Uint8Array[]): Promise<Uint8Array> {
  return hashes.sha256(concat(nonces.flatMap((n) => [u64be(n.length), n])));
}

export async function fairFace(hashes: Hashes, secret: Uint8Array, digest: Uint8Array, roll: number): Promise<number> {
  // Rejection keeps every face equally likely: 252 is the largest multiple
  // of 6 a byte holds.
  for (let block = 0; ; ++block) {
    const mac = await hashes.hmac(secret, concat([LABEL, digest, u64be(roll), u64be(block)]));
    for (const byte of mac) if (byte < 252) return (byte % 6) + 1;
  }
}

export interface Verdict {
  verified: boolean;
  problem: string;
  rollsChecked: number;
}

// What one player kept of a game for the check, all hex as on the wire.
export class DiceRecord {
  commitment = '';
  commitments: string[] = [];
  nonces: string[] = [];
  ownNonce = '';
  readonly faces = new Map<number, number>();
  private fault = '';

  saw(roll: number, face: number): void {
    const before = this.faces.get(roll);
    if (before !== undefined && before !== face && this.fault === '') {
      this.fault = `roll ${roll} was announced as ${before} and as ${face}`;
    }
    this.faces.set(roll, face);
  }

  async check(hashes: Hashes, secretHex: string): Promise<Verdict> {
    const verdict: Verdict = { verified: false, problem: '', rollsChecked: 0 };
    const fail = (problem: string) => ({ ...verdict, problem });
    if (this.fault !== '') return fail(this.fault);
    const hashOf = async (hex: string) => toHex(await hashes.sha256(fromHex(hex)));
    if (
      this.commitment.length !== 64 ||
      !/^[0-9a-f]{64}$/.test(secretHex) ||
      (await hashOf(secretHex)) !== this.commitment
    ) {
      return fail('the revealed secret does not match the commitment');
    }
    if (
      this.ownNonce !== '' &&
      this.commitments.includes(await hashOf(this.ownNonce)) &&
      !this.nonces.includes(this.ownNonce)
    ) {
      return fail("the game started without this player's nonce");
    }
    // Every nonce in the dice was committed to before any was revealed, and
    // none counts twice: no one chose a nonce knowing the others.
    const unused = [...this.commitments];
    for (const nonce of this.nonces) {
      const at = unused.indexOf(await hashOf(nonce));
      if (at < 0) return fail('a nonce in the dice was never committed to');
      unused.splice(at, 1);
    }
    const secret = fromHex(secretHex);
    const digest = await nonceDigest(hashes, this.nonces.map(fromHex));
    for (const [roll, shown] of [...this.faces].sort((a, b) => a[0] - b[0])) {
      const fair = await fairFace(hashes, secret, digest, roll);
      if (fair !== shown) return fail(`roll ${roll} showed ${shown}, but the dice say ${fair}`);
      ++verdict.rollsChecked;
    }
    verdict.verified = true;
    return verdict;
  }
}
