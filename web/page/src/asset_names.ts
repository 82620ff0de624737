// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The file names of the site's pictures, sounds and engine, by logical name.
// The site's build writes the real table with hashed names in place of this
// one; these plain names serve a page tried by hand from a folder.

export const assetNames: Readonly<Record<string, string>> = {
  board: 'board.png',
  'board@2x': 'board@2x.png',
  blank: 'blank.png',
  'blank@2x': 'blank@2x.png',
  die0: 'die0.png',
  'die0@2x': 'die0@2x.png',
  die1: 'die1.png',
  'die1@2x': 'die1@2x.png',
  die2: 'die2.png',
  'die2@2x': 'die2@2x.png',
  die3: 'die3.png',
  'die3@2x': 'die3@2x.png',
  die4: 'die4.png',
  'die4@2x': 'die4@2x.png',
  die5: 'die5.png',
  'die5@2x': 'die5@2x.png',
  die6: 'die6.png',
  'die6@2x': 'die6@2x.png',
  Red: 'Red.png',
  'Red@2x': 'Red@2x.png',
  Blue: 'Blue.png',
  'Blue@2x': 'Blue@2x.png',
  Green: 'Green.png',
  'Green@2x': 'Green@2x.png',
  Yellow: 'Yellow.png',
  'Yellow@2x': 'Yellow@2x.png',
  marker_Red: 'marker_Red.png',
  'marker_Red@2x': 'marker_Red@2x.png',
  marker_Blue: 'marker_Blue.png',
  'marker_Blue@2x': 'marker_Blue@2x.png',
  marker_Green: 'marker_Green.png',
  'marker_Green@2x': 'marker_Green@2x.png',
  marker_Yellow: 'marker_Yellow.png',
  'marker_Yellow@2x': 'marker_Yellow@2x.png',
  dice_sound: 'dice.wav',
  hit_sound: 'hit.wav',
  clap_sound: 'clap.wav',
  music: 'music.opus',
  engine_js: 'brisko_engine.mjs',
  engine_wasm: 'brisko_engine.wasm',
};

// The URL of a logical name, relative to the page; '' for a name the table
// does not have, so a missing picture shows as nothing rather than a request
// for a wrong file.
export function assetUrl(name: string): string {
  return Object.prototype.hasOwnProperty.call(assetNames, name) ? assetNames[name] : '';
}
