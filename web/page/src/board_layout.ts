// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where the desktop window places its squares on the 480 x 480 board picture
// (assets/generator/board_layout.h): the board's pictures are drawn for these
// places, so the page puts its squares on the same ones.

export const BOARD_SIZE = 480;
export const SQUARE_SIZE = 43;

type Place = [number, number];

const track: Place[] = [
  [172, 420], [172, 380], [172, 342], [172, 303], [173, 263], [133, 263], [94, 263], [56, 263], [16, 263], [15, 218],
  [16, 172], [57, 172], [95, 172], [134, 172], [173, 172], [173, 131], [173, 93], [173, 53], [173, 14], [218, 14],
  [262, 14], [263, 54], [263, 93], [262, 132], [263, 172], [303, 172], [343, 172], [382, 172], [420, 172], [419, 218],
  [419, 263], [381, 263], [342, 263], [302, 263], [262, 263], [262, 303], [262, 342], [262, 380], [262, 420], [217, 420],
];

const home: Place[][] = [
  [[217, 380], [217, 342], [217, 303], [217, 263]],
  [[218, 53], [217, 94], [218, 131], [218, 172]],
  [[56, 218], [94, 218], [133, 218], [172, 218]],
  [[381, 218], [342, 218], [302, 218], [262, 218]],
];

const yard: Place[][] = [
  [[15, 420], [60, 420], [60, 375], [15, 375]],
  [[419, 15], [374, 15], [419, 60], [374, 60]],
  [[15, 60], [60, 60], [15, 15], [60, 15]],
  [[419, 375], [419, 420], [374, 420], [374, 375]],
];

// The names beside the yards (labels 5-8).
export const boardLabels: Place[] = [[23, 356], [381, 109], [23, 109], [381, 356]];

// The top-left corner of square id 1-72 (index 0 unused).
export const squareCorners: Place[] = [[0, 0], ...track, ...home.flat(), ...yard.flat()];

// Each colour's squares in the order its pieces travel them, from the yard to
// the innermost home square: the order Home and End walk the pieces in.
const entries = [0, 20, 10, 30];
export function travelOrder(colour: number): number[] {
  const order: number[] = [];
  for (let k = 1; k <= 4; ++k) order.push(56 + 4 * colour + k);
  for (let i = 0; i < 40; ++i) order.push(1 + ((entries[colour] + i) % 40));
  for (let k = 1; k <= 4; ++k) order.push(40 + 4 * colour + k);
  return order;
}

// The square nearest from `from` in a direction, where straying sideways
// counts three times the distance ahead (as the desktop's keyboard steps):
// along a row or column the next square wins, and across the cross's gaps
// the one most nearly in line.
export function step(from: number, dx: number, dy: number): number {
  const [fx, fy] = squareCorners[from];
  let best = 0;
  let bestCost = 0;
  for (let id = 1; id <= 72; ++id) {
    const [x, y] = squareCorners[id];
    const ahead = (x - fx) * dx + (y - fy) * dy;
    const aside = Math.abs((x - fx) * dy - (y - fy) * dx);
    if (ahead <= 10) continue;
    const cost = ahead + 3 * aside;
    if (best === 0 || cost < bestCost) {
      best = id;
      bestCost = cost;
    }
  }
  return best;
}
