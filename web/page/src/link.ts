// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The room code an invitation carries in the page address's fragment
// (https://HOST:PORT/#CODE), read once and then taken out of the address, so
// it stays out of the history a later visitor of this browser sees.

const ALPHABET = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
const MAX_TYPED = 64;

// A typed code in its canonical form (four groups of four), or null when it
// is no code: dashes and spaces dropped, upper case, I and L read as 1, O as
// 0, then exactly 16 characters of the alphabet.
export function normaliseCode(typed: string): string | null {
  if (typed.length > MAX_TYPED) return null;
  const plain = typed
    .replace(/[-\s]/g, '')
    .toUpperCase()
    .replace(/[IL]/g, '1')
    .replace(/O/g, '0');
  if (plain.length !== 16 || [...plain].some((ch) => !ALPHABET.includes(ch))) return null;
  return plain.match(/.{4}/g)!.join('-');
}

// The code of a fragment such as "#7KQ3-M9XD-2PWA-H4TE" (percent-escapes
// allowed, as some mail programs write a space); null for any other.
export function codeFromFragment(fragment: string): string | null {
  let text = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  if (text.length === 0 || text.length > 3 * MAX_TYPED) return null;
  try {
    text = decodeURIComponent(text);
  } catch {
    return null;
  }
  return normaliseCode(text);
}

// Reads the code from the address and takes the fragment out of it.
export function takeCodeFromAddress(location: Location, history: History): string | null {
  const code = codeFromFragment(location.hash);
  if (location.hash !== '') history.replaceState(history.state, '', location.pathname + location.search);
  return code;
}

// The invitation a browser opens: this page's own origin with the code.
export function invitationLink(origin: string, code: string): string {
  return `${origin}/#${code}`;
}
