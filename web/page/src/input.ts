// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Moving a piece: a drag with the mouse or a finger, a tap on the piece and
// a tap on its square, or the desktop's keys (arrows between squares, Home,
// End, Page Up and Page Down to the pieces on turn, Space or Enter to lift
// and drop, Escape to put back). Where a piece may go is the engine's answer
// (bq_lift, bq_drag_over); a move is sent only where the server would take
// it, and a refused one leaves the board as it was.

import { step, travelOrder } from './board_layout';
import { type BoardView, pieceColour } from './board_view';
import { type Engine, LIFT_MOVES, LIFT_NO_CHANGE } from './engine';
import { placeText } from './news';
import { readPosition, squareName } from './protocol';
import type { Session } from './session';
import { texts } from './texts';

const DRAG_START = 6; // pixels a press must travel before it is a drag

export class BoardInput {
  private lifted = 0;
  private targets: number[] = [];
  private press: { id: number; x: number; y: number; pointer: number; dragging: boolean } | null = null;
  private ghost: HTMLImageElement | null = null;

  constructor(private readonly view: BoardView, private readonly engine: Engine, private readonly session: Session,
              private readonly tell: (text: string) => void) {
    const board = view.board;
    board.addEventListener('pointerdown', (e) => this.down(e));
    board.addEventListener('pointermove', (e) => this.move(e));
    board.addEventListener('pointerup', (e) => this.up(e));
    board.addEventListener('pointercancel', () => this.endPress());
    board.addEventListener('keydown', (e) => this.key(e));
    board.addEventListener('focusin', (e) => {
      const id = Number((e.target as HTMLElement).dataset?.squareId);
      if (id) {
        this.view.focused = id;
        this.describeHold();
      }
    });
  }

  // The game moved on: a piece held from before goes back.
  refresh(): void {
    if (this.lifted && !this.session.mayLift(this.lifted)) this.cancel(false);
    else if (this.lifted) this.lift(this.lifted);
  }

  private lift(id: number): boolean {
    if (!this.session.mayLift(id)) return false;
    this.lifted = id;
    const answers = this.engine.lift(id);
    this.targets = [];
    answers.forEach((a, i) => {
      if (a === LIFT_MOVES) this.targets.push(i + 1);
    });
    this.view.mark(id, this.targets);
    this.describeHold();
    return true;
  }

  private cancel(told = true): void {
    if (!this.lifted) return;
    this.lifted = 0;
    this.targets = [];
    this.view.mark(0, []);
    this.view.board.classList.remove('no-drop', 'can-drop', 'stays');
    this.describeHold();
    if (told) this.tell(texts.putBack);
  }

  private dropOn(id: number): void {
    const from = this.lifted;
    const moves = from !== 0 && this.targets.includes(id);
    this.cancel(false);
    if (moves) this.session.drop(from, id, { from: squareName(from), to: squareName(id) });
  }

  private describeHold(): void {
    const view = this.view;
    if (!this.lifted) {
      view.holdText = '';
    } else {
      const colour = pieceColour(view.state?.pictures[this.lifted - 1] ?? '');
      const answer = this.engine.lift(this.lifted)[view.focused - 1];
      const what = this.targets.includes(view.focused) ? texts.dropHere
        : answer === LIFT_NO_CHANGE || view.focused === this.lifted ? texts.staysHere : texts.noDropHere;
      view.holdText = `${texts.holding(colour, placeText(this.lifted))} ${what}`;
    }
    view.label(view.focused);
  }

  // ---- Pointer: drag, or tap then tap ----------------------------------------

  private down(e: PointerEvent): void {
    if (e.button !== 0 || this.press) return;
    const id = this.view.squareAt(e.clientX, e.clientY);
    this.press = { id, x: e.clientX, y: e.clientY, pointer: e.pointerId, dragging: false };
    if (id >= 1 && id <= 72 && this.session.mayLift(id)) {
      this.view.board.setPointerCapture(e.pointerId);
      e.preventDefault();
    }
  }

  private move(e: PointerEvent): void {
    const press = this.press;
    if (!press || press.pointer !== e.pointerId) return;
    if (!press.dragging) {
      if (Math.hypot(e.clientX - press.x, e.clientY - press.y) < DRAG_START) return;
      if (!this.session.mayLift(press.id) || !this.lift(press.id)) return;
      press.dragging = true;
      this.ghost = this.view.squares[press.id].querySelector('img')!.cloneNode() as HTMLImageElement;
      this.ghost.className = 'ghost';
      const size = this.view.squares[press.id].getBoundingClientRect().width;
      this.ghost.style.width = this.ghost.style.height = `${size}px`;
      document.body.appendChild(this.ghost);
    }
    e.preventDefault();
    if (this.ghost) {
      const size = parseFloat(this.ghost.style.width);
      this.ghost.style.transform = `translate(${e.clientX - size / 2}px, ${e.clientY - size / 2}px)`;
    }
    // The desktop's drag-over rule picks the cursor.
    const sender = this.view.squareAt(e.clientX, e.clientY);
    const answer = this.engine.dragOver(sender, this.lifted);
    const board = this.view.board.classList;
    board.toggle('no-drop', answer < 0 || (sender >= 1 && sender <= 72 && !this.targets.includes(sender) && sender !== this.lifted));
    board.toggle('can-drop', this.targets.includes(sender));
    board.toggle('stays', sender === this.lifted);
  }

  private up(e: PointerEvent): void {
    const press = this.press;
    if (!press || press.pointer !== e.pointerId) return;
    const id = this.view.squareAt(e.clientX, e.clientY);
    if (press.dragging) {
      this.endPress();
      this.dropOn(id);
      return;
    }
    this.endPress();
    if (id < 1 || id > 72) return this.cancel(false);
    if (this.lifted && this.targets.includes(id)) return this.dropOn(id);
    if (this.lifted === id) return this.cancel();
    this.cancel(false);
    if (this.lift(id)) this.view.focus(id, false);
  }

  private endPress(): void {
    if (this.press && this.view.board.hasPointerCapture(this.press.pointer)) {
      this.view.board.releasePointerCapture(this.press.pointer);
    }
    this.press = null;
    this.ghost?.remove();
    this.ghost = null;
    this.view.board.classList.remove('no-drop', 'can-drop', 'stays');
  }

  // ---- Keys -----------------------------------------------------------------

  private colourOnTurn(): number {
    const p = readPosition(this.engine.position());
    if (!p) return 0;
    return !p.awaitingRoll || this.engine.rollingNow() ? p.current : this.engine.owing();
  }

  private jump(key: string): void {
    const colour = this.colourOnTurn();
    const pictures = this.view.state?.pictures ?? '';
    const pieces = travelOrder(colour).filter((id) => pieceColour(pictures[id - 1]) === colour);
    if (pieces.length === 0) return;
    let target = key === 'End' ? pieces[pieces.length - 1] : pieces[0];
    if (key === 'PageDown' || key === 'PageUp') {
      const at = pieces.indexOf(this.view.focused);
      const n = pieces.length;
      target = key === 'PageDown' ? pieces[(at + 1) % n] : pieces[at < 0 ? n - 1 : (at + n - 1) % n];
    }
    this.view.focus(target);
  }

  private key(e: KeyboardEvent): void {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const arrows: Record<string, [number, number]> = {
      ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1],
    };
    if (arrows[e.key]) {
      const [dx, dy] = arrows[e.key];
      const next = step(this.view.focused, dx, dy);
      if (next) this.view.focus(next);
    } else if (['Home', 'End', 'PageUp', 'PageDown'].includes(e.key)) {
      this.jump(e.key);
    } else if (e.key === ' ' || e.key === 'Enter') {
      const here = this.view.focused;
      if (!this.lifted) this.lift(here);
      else if (here === this.lifted) this.cancel();
      else if (this.targets.includes(here)) this.dropOn(here);
      else this.describeHold();
    } else if (e.key === 'Escape' && this.lifted) {
      this.cancel();
    } else {
      return;
    }
    e.preventDefault();
  }
}
