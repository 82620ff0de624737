// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// SHA-256 and HMAC-SHA-256 for pages that have no WebCrypto: browsers offer
// crypto.subtle only to secure origins, and a home host may open its room to
// the local network over plain http. The page must still commit to its nonce
// and check the dice there, so it uses hash.js (Debian's node-hash.js, the
// hashes of the elliptic-curve libraries) rather than a SHA-256 of its own.

import Sha256 from 'hash.js/lib/hash/sha/256';
import Hmac from 'hash.js/lib/hash/hmac';

export function sha256(data: Uint8Array): Uint8Array {
  return Uint8Array.from(new Sha256().update(Array.from(data)).digest());
}

export function hmacSha256(key: Uint8Array, data: Uint8Array): Uint8Array {
  return Uint8Array.from(new Hmac(Sha256, Array.from(key)).update(Array.from(data)).digest());
}
