// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The die's animation: while a roll turns, the page's own timer ticks the
// engine every 80 ms, as the desktop's die timer does, and the engine shows
// the server's frames one by one; the face itself waits for the settle.

import type { Engine } from './engine';

export const DIE_TICK_MS = 80;

export class DiceTimer {
  private timer = 0;

  constructor(private readonly engine: Engine, private readonly redraw: () => void) {}

  // Runs while the engine says a roll turns.
  follow(): void {
    if (this.engine.rollingNow()) {
      if (!this.timer) this.timer = window.setInterval(() => this.tick(), DIE_TICK_MS);
    } else {
      this.stop();
    }
  }

  stop(): void {
    if (this.timer) window.clearInterval(this.timer);
    this.timer = 0;
  }

  private tick(): void {
    if (!this.engine.rollingNow()) return this.stop();
    if (this.engine.tick()) this.redraw();
  }
}
