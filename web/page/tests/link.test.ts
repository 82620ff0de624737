// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { codeFromFragment, invitationLink, normaliseCode } from '../src/link';

test('a typed code is read as the server reads it', () => {
  const cases: [string, string | null][] = [
    ['7KQ3-M9XD-2PWA-H4TE', '7KQ3-M9XD-2PWA-H4TE'],
    ['7kq3 m9xd 2pwa h4te', '7KQ3-M9XD-2PWA-H4TE'],
    ['7KQ3M9XD2PWAH4TE', '7KQ3-M9XD-2PWA-H4TE'],
    // I and L read as 1, O as 0.
    ['iL0o-0000-0000-0000', '1100-0000-0000-0000'],
    // U is not in the alphabet, and nothing but dashes and spaces is dropped.
    ['7KQ3-M9XD-2PWA-H4TU', null],
    ['7KQ3.M9XD.2PWA.H4TE', null],
    ['7KQ3-M9XD-2PWA-H4T', null],
    ['7KQ3-M9XD-2PWA-H4TE0', null],
    ['', null],
    // At most 64 typed characters, even when they would reduce to a code.
    ['7KQ3M9XD2PWAH4TE' + ' '.repeat(49), null],
    ['7KQ3M9XD2PWAH4TE' + ' '.repeat(48), '7KQ3-M9XD-2PWA-H4TE'],
  ];
  for (const [typed, expected] of cases) assert.equal(normaliseCode(typed), expected, JSON.stringify(typed));
});

test('the code comes from the fragment, escapes and all, and nothing else passes', () => {
  assert.equal(codeFromFragment('#7KQ3-M9XD-2PWA-H4TE'), '7KQ3-M9XD-2PWA-H4TE');
  assert.equal(codeFromFragment('#7kq3%20m9xd%202pwa%20h4te'), '7KQ3-M9XD-2PWA-H4TE');
  assert.equal(codeFromFragment(''), null);
  assert.equal(codeFromFragment('#'), null);
  assert.equal(codeFromFragment('#%E0%A4%A'), null, 'a broken escape');
  assert.equal(codeFromFragment('#<script>'), null);
  assert.equal(codeFromFragment('#' + 'A'.repeat(300)), null);
});

test('the invitation to share is the page origin with the code in its fragment', () => {
  assert.equal(invitationLink('https://example.org:7427', '7KQ3-M9XD-2PWA-H4TE'), 'https://example.org:7427/#7KQ3-M9XD-2PWA-H4TE');
});
