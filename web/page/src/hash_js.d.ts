// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The two parts of hash.js the page bundles, as it uses them: byte arrays in,
// byte arrays out.

declare module 'hash.js/lib/hash/sha/256' {
  interface Sha256 {
    update(message: number[]): Sha256;
    digest(): number[];
  }
  const Sha256: { new (): Sha256; blockSize: number; outSize: number };
  export default Sha256;
}

declare module 'hash.js/lib/hash/hmac' {
  import type Sha256 from 'hash.js/lib/hash/sha/256';
  interface Hmac {
    update(message: number[]): Hmac;
    digest(): number[];
  }
  const Hmac: new (hash: typeof Sha256, key: number[]) => Hmac;
  export default Hmac;
}
