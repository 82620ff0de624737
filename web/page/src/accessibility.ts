// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The news line over the board doubles as what a screen reader says: a
// polite live region that reads each new line once. The countdown of a turn
// limit is shown without being read every second; it is read once when it
// begins.

export class NewsLine {
  private sticky = '';

  constructor(private readonly line: HTMLElement, private readonly countdown: HTMLElement) {
    line.setAttribute('role', 'status');
    line.setAttribute('aria-live', 'polite');
    line.setAttribute('aria-atomic', 'true');
    countdown.setAttribute('aria-live', 'off');
  }

  // `keep`: the line stays until replaced by another kept one (a seat of
  // this player's own that the computer took).
  say(text: string, keep = false): void {
    if (text === '') return;
    if (keep) this.sticky = text;
    this.line.textContent = keep || !this.sticky ? text : `${text} ${this.sticky}`;
  }

  unstick(): void {
    this.sticky = '';
  }

  count(text: string, first: boolean): void {
    this.countdown.textContent = text;
    this.countdown.hidden = text === '';
    if (first && text) this.line.textContent = text;
  }
}
