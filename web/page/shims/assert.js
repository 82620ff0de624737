// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Node's `assert`, as far as Debian's hash.js uses it, for the browser's
// bundle: a failed check throws.
function assert(value, message) {
  if (!value) throw new Error(message || 'Assertion failed');
}
assert.equal = function equal(left, right, message) {
  if (left != right) throw new Error(message || 'Assertion failed: ' + left + ' != ' + right);
};
module.exports = assert;
