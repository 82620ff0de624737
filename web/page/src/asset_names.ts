// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The files of the page's pictures, sounds and engine, by the names the page
// uses for them. The site's build generates `site-names` (each file's name
// with its hash), so a file that changes gets a new name and browsers may
// keep every one for a year.

import { siteFiles } from 'site-names';

const colourKeys = ['red', 'blue', 'green', 'yellow'];
const pageNames: Record<string, string> = {
  board: 'board.webp',
  'board@2x': 'board-2x.webp',
  dice_sound: 'dice.mp3',
  hit_sound: 'hit.mp3',
  clap_sound: 'clap.mp3',
  music: 'music.mp3',
  engine_js: 'brisko_engine.mjs',
  engine_wasm: 'brisko_engine.wasm',
};
for (let face = 0; face <= 6; ++face) {
  pageNames[`die${face}`] = `die${face}.webp`;
  pageNames[`die${face}@2x`] = `die${face}-2x.webp`;
}
['Red', 'Blue', 'Green', 'Yellow'].forEach((colour, c) => {
  pageNames[colour] = `piece-${colourKeys[c]}.webp`;
  pageNames[`${colour}@2x`] = `piece-${colourKeys[c]}-2x.webp`;
  pageNames[`marker_${colour}`] = `marker-${colourKeys[c]}.webp`;
  pageNames[`marker_${colour}@2x`] = `marker-${colourKeys[c]}-2x.webp`;
});

const served: Readonly<Record<string, string>> = siteFiles;

// The URL of a name, relative to the page; '' for one the site does not
// have (the blank square the desktop shows before any game, which the page
// never shows), so nothing is asked for a file that is not there.
export function assetUrl(name: string): string {
  const file = Object.prototype.hasOwnProperty.call(pageNames, name) ? pageNames[name] : '';
  return file && Object.prototype.hasOwnProperty.call(served, file) ? served[file] : '';
}
