// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The rules engine compiled to WebAssembly (web/engine/bridge.h), behind
// typed calls. The page asks it everything the game decides: what the
// window shows, who owes the next step, where a piece may go.

import type { Position } from './protocol';

type CType = 'number' | 'string' | null;
export interface EngineModule {
  ccall(name: string, returns: CType, args: CType[], values: (number | string)[]): unknown;
}
type EngineFactory = (options: Record<string, unknown>) => Promise<EngineModule>;

// What bq_window reports.
export interface WindowState {
  pictures: string;
  draggable: string;
  cursors: string;
  dice: number[];
  markers: boolean[];
  emphasis: boolean[];
  seats: boolean[];
  captions: string[];
  rollButton: boolean;
  autoRoll: boolean;
  autoRollChecked: boolean;
  dieTimer: boolean;
  appCursor: string;
}

// bq_lift's answer for one square.
export type Lift = 0 | 1 | 2;
export const LIFT_REFUSED = 0;
export const LIFT_NO_CHANGE = 1;
export const LIFT_MOVES = 2;

export class Engine {
  constructor(private readonly module: EngineModule) {}

  private int(name: string, types: CType[] = [], values: (number | string)[] = []): number {
    return this.module.ccall(name, 'number', types, values) as number;
  }

  private text(name: string, types: CType[] = [], values: (number | string)[] = []): string {
    return this.module.ccall(name, 'string', types, values) as string;
  }

  reset(): void {
    this.module.ccall('bq_reset', null, [], []);
  }

  start(active: number, human: number, strong: number, names: string[]): boolean {
    const types: CType[] = ['number', 'number', 'number', 'string'];
    return this.int('bq_start', types, [active, human, strong, names.join('\n')]) === 1;
  }

  roll(): void {
    this.module.ccall('bq_roll', null, [], []);
  }

  rolling(frames: string): boolean {
    return this.int('bq_rolling', ['string'], [frames]) === 1;
  }

  tick(): boolean {
    return this.int('bq_tick') === 1;
  }

  settle(face: number): boolean {
    return this.int('bq_settle', ['number'], [face]) === 1;
  }

  drop(to: number, from: number): number {
    return this.int('bq_drop', ['number', 'number'], [to, from]);
  }

  control(colour: number, toComputer: boolean): boolean {
    return this.int('bq_control', ['number', 'number'], [colour, toComputer ? 1 : 0]) === 1;
  }

  restore(p: Position, masks: { active: number; human: number; strong: number }, names: string[], shown: string,
          rolling: string): boolean {
    const n: CType = 'number';
    const s: CType = 'string';
    return (
      this.int('bq_restore', [s, n, n, n, n, n, n, n, n, s, s, s], [
        p.board, p.current, p.dieValue, p.awaitingRoll ? 1 : 0, p.extraTurn ? 1 : 0, p.rollFrames,
        masks.active, masks.human, masks.strong, names.join('\n'), shown, rolling,
      ]) === 1
    );
  }

  position(): unknown {
    return JSON.parse(this.text('bq_position'));
  }

  window(): WindowState {
    return JSON.parse(this.text('bq_window')) as WindowState;
  }

  rollingNow(): boolean {
    return this.int('bq_rolling_now') === 1;
  }

  owing(): number {
    return this.int('bq_owing');
  }

  winner(): number {
    return this.int('bq_winner') - 1;
  }

  holds(square: number, colour: number): boolean {
    return this.int('bq_holds', ['number', 'number'], [square, colour]) === 1;
  }

  dragOver(sender: number, source: number): number {
    return this.int('bq_drag_over', ['number', 'number'], [sender, source]);
  }

  // Per square id 1-72, how the server would answer a drop of `source` there.
  lift(source: number): Lift[] {
    return [...this.text('bq_lift', ['number'], [source])].map((d) => Number(d) as Lift);
  }
}

export async function loadEngine(moduleUrl: string, wasmUrl: string): Promise<Engine> {
  const base = document.baseURI;
  const imported = (await import(/* webpackIgnore: true */ new URL(moduleUrl, base).href)) as { default: EngineFactory };
  const wasm = new URL(wasmUrl, base).href;
  const module = await imported.default({ locateFile: (path: string) => (path.endsWith('.wasm') ? wasm : path) });
  return new Engine(module);
}
