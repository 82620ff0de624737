// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The words of the wire (docs/protocol.md): colours, square names and ids,
// and the checks every value from the server passes before the page uses it.
// Nothing here knows a rule of the game: those are the engine's.

export const SUBPROTOCOL = 'brisko-qorva.v1';
export const COLOURS = ['Red', 'Blue', 'Green', 'Yellow'] as const;
export type ColourName = (typeof COLOURS)[number];
export const PLAYERS = 4;
export const BOARD_SQUARES = 72;
export const MAX_NAME_LENGTH = 32;

export function colourIndex(value: unknown): number {
  return typeof value === 'string' ? (COLOURS as readonly string[]).indexOf(value) : -1;
}

// Square ids 1-72 as section 8 numbers them, and their names.
const squareNames: string[] = [''];
for (let n = 1; n <= 40; ++n) squareNames.push(`Image${n}`);
for (const colour of COLOURS) for (let k = 1; k <= 4; ++k) squareNames.push(`${colour}Place${k}`);
for (const colour of COLOURS) for (let k = 1; k <= 4; ++k) squareNames.push(`${colour}${k}`);
const squareIds = new Map<string, number>(squareNames.map((name, id) => [name, id]));
squareIds.delete('');

export function squareName(id: number): string {
  return id >= 1 && id <= BOARD_SQUARES ? squareNames[id] : '';
}

export function squareId(name: unknown): number {
  return typeof name === 'string' ? squareIds.get(name) ?? 0 : 0;
}

export type SquareKind = 'track' | 'home' | 'yard';
export interface SquarePlace {
  kind: SquareKind;
  colour: number; // -1 for the track
  number: number; // 1-40 on the track, 1-4 elsewhere
}

export function squarePlace(id: number): SquarePlace {
  if (id <= 40) return { kind: 'track', colour: -1, number: id };
  const k = id <= 56 ? id - 41 : id - 57;
  return { kind: id <= 56 ? 'home' : 'yard', colour: Math.floor(k / 4), number: (k % 4) + 1 };
}

// A player's name as the server accepts it: at most 32 code points, none of
// them a control, format, private-use, unassigned or separator character,
// and no lone surrogate.
const forbidden = /[\p{Cc}\p{Cf}\p{Co}\p{Cn}\p{Cs}\p{Zl}\p{Zp}]/u;
export function isAcceptableName(name: unknown): name is string {
  if (typeof name !== 'string') return false;
  return [...name].length <= MAX_NAME_LENGTH && !forbidden.test(name);
}

export function isHex(value: unknown, bytes: number): value is string {
  return typeof value === 'string' && value.length === 2 * bytes && /^[0-9a-f]*$/.test(value);
}

export function hexList(value: unknown, bytes: number, most: number): string[] | null {
  if (!Array.isArray(value) || value.length > most) return null;
  return value.every((item) => isHex(item, bytes)) ? (value as string[]) : null;
}

export function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isFlags(value: unknown, count: number): value is boolean[] {
  return Array.isArray(value) && value.length === count && value.every((v) => typeof v === 'boolean');
}

function isInteger(value: unknown, low: number, high: number): value is number {
  return typeof value === 'number' && Number.isInteger(value) && value >= low && value <= high;
}

// The position object, its form only; whether play can reach it is the
// engine's to judge (bq_restore refuses what it cannot).
export interface Position {
  board: string;
  current: number;
  dieValue: number;
  awaitingRoll: boolean;
  extraTurn: boolean;
  rollFrames: number;
  active: boolean[];
  human: boolean[];
  strong: boolean[];
}

export function readPosition(value: unknown): Position | null {
  if (!isObject(value)) return null;
  const { board, current, dieValue, awaitingRoll, extraTurn, rollFrames, active, human } = value;
  const strong = value.strong === undefined ? [false, false, false, false] : value.strong;
  if (typeof board !== 'string' || !/^[0-4]{72}$/.test(board)) return null;
  if (!isInteger(current, 0, 3) || !isInteger(dieValue, 0, 5) || !isInteger(rollFrames, 0, 4)) return null;
  if (typeof awaitingRoll !== 'boolean' || typeof extraTurn !== 'boolean') return null;
  if (!isFlags(active, 4) || !isFlags(human, 4) || !isFlags(strong, 4)) return null;
  return { board, current, dieValue, awaitingRoll, extraTurn, rollFrames, active, human, strong };
}

// Whether two positions are the same game; the animation frame shown is each
// window's own business.
export function samePosition(a: Position, b: Position): boolean {
  const flags = (x: boolean[], y: boolean[]) => x.every((v, i) => v === y[i]);
  return (
    a.board === b.board &&
    a.current === b.current &&
    a.dieValue === b.dieValue &&
    a.awaitingRoll === b.awaitingRoll &&
    a.extraTurn === b.extraTurn &&
    flags(a.active, b.active) &&
    flags(a.human, b.human) &&
    flags(a.strong, b.strong)
  );
}

export function mask(flags: boolean[]): number {
  return flags.reduce((m, on, c) => (on ? m | (1 << c) : m), 0);
}

// A seat as the `seats` message and a welcome describe it.
export interface SeatInfo {
  colour: number;
  kind: 'none' | 'computer' | 'host' | 'guest';
  name: string;
  taken: boolean;
  connected: boolean;
  control: 'person' | 'computer' | '';
  strong: boolean;
  why: string;
}

const seatKinds = ['none', 'computer', 'host', 'guest'];
export function readSeats(value: unknown): SeatInfo[] | null {
  if (!Array.isArray(value) || value.length !== PLAYERS) return null;
  const seats: SeatInfo[] = [];
  for (let c = 0; c < PLAYERS; ++c) {
    const seat = value[c];
    if (!isObject(seat) || colourIndex(seat.colour) !== c) return null;
    if (typeof seat.kind !== 'string' || !seatKinds.includes(seat.kind) || !isAcceptableName(seat.name)) return null;
    const control = seat.control === 'person' || seat.control === 'computer' ? seat.control : '';
    seats.push({
      colour: c,
      kind: seat.kind as SeatInfo['kind'],
      name: seat.name,
      taken: seat.taken === true,
      connected: seat.connected === true,
      control,
      strong: seat.strength === 'strong',
      why: typeof seat.why === 'string' && seat.why.length <= 16 ? seat.why : '',
    });
  }
  return seats;
}

// The side bar a welcome shows, as bq_restore takes it: the four dice, the
// four turn markers and the eight labels' emphasis as 16 digits.
export function readShown(value: unknown): string | null {
  if (value === undefined) return '';
  if (!isObject(value)) return null;
  const { dice, markers, emphasis } = value;
  if (!Array.isArray(dice) || dice.length !== 4 || !dice.every((f) => isInteger(f, 0, 6))) return null;
  if (!isFlags(markers, 4) || !isFlags(emphasis, 8)) return null;
  return dice.join('') + [...markers, ...emphasis].map((f) => (f ? '1' : '0')).join('');
}

export function readFrames(value: unknown): string | null {
  if (!Array.isArray(value) || value.length !== 4 || !value.every((f) => isInteger(f, 1, 6))) return null;
  return value.join('');
}

export function readFace(value: unknown): number {
  return isInteger(value, 1, 6) ? value : 0;
}

export function readInteger(value: unknown, low: number, high: number): number | null {
  return isInteger(value, low, high) ? value : null;
}
