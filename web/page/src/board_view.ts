// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The board and the side bar, drawn from what the engine says the window
// shows (bq_window): the board picture with a control per square at the
// desktop's places, scaled to fit the page, and beside it (below it on a
// narrow screen) the four players' markers, names and dice.

import { BOARD_SIZE, boardLabels, SQUARE_SIZE, squareCorners } from './board_layout';
import type { WindowState } from './engine';
import { placeText } from './news';
import { picture, setPicture } from './pictures';
import { COLOURS, squareName } from './protocol';
import { texts } from './texts';

const percent = (n: number) => `${(100 * n) / BOARD_SIZE}%`;

// What bq_window's picture digit shows.
function pictureName(digit: string): string {
  switch (digit) {
    case '1': return 'blank';
    case '3': return 'Red';
    case '4': return 'Blue';
    case '5': return 'Green';
    case '6': return 'Yellow';
    default: return '';
  }
}

export function pieceColour(digit: string): number {
  const d = Number(digit);
  return d >= 3 && d <= 6 ? d - 3 : -1;
}

export class BoardView {
  readonly board: HTMLElement;
  readonly squares: HTMLButtonElement[] = [];
  private readonly pieces: HTMLImageElement[] = [];
  private readonly boardNames: HTMLElement[] = [];
  private readonly rows: HTMLElement[] = [];
  private readonly markers: HTMLImageElement[] = [];
  private readonly names: HTMLElement[] = [];
  private readonly dice: HTMLImageElement[] = [];
  readonly rollButton: HTMLButtonElement;
  readonly autoRoll: HTMLInputElement;
  state: WindowState | null = null;
  focused = 1;
  // Extra words for the focused square while a piece is held.
  holdText = '';

  constructor(boardHost: HTMLElement, barHost: HTMLElement) {
    this.board = boardHost;
    this.board.setAttribute('role', 'group');
    this.board.setAttribute('aria-label', texts.board);
    this.board.appendChild(picture('board', 'board-picture'));
    this.squares.push(document.createElement('button'));
    this.pieces.push(document.createElement('img'));
    for (let id = 1; id <= 72; ++id) {
      const square = document.createElement('button');
      square.type = 'button';
      square.className = 'square';
      square.id = `square-${squareName(id)}`;
      square.dataset.square = squareName(id);
      square.dataset.squareId = String(id);
      square.tabIndex = id === 1 ? 0 : -1;
      const [x, y] = squareCorners[id];
      square.style.left = percent(x);
      square.style.top = percent(y);
      square.style.width = percent(SQUARE_SIZE);
      square.style.height = percent(SQUARE_SIZE);
      const piece = picture('', 'piece');
      piece.hidden = true;
      square.appendChild(piece);
      this.board.appendChild(square);
      this.squares.push(square);
      this.pieces.push(piece);
    }
    boardLabels.forEach(([x, y], c) => {
      const label = document.createElement('span');
      label.className = 'board-name';
      label.id = `board-name-${COLOURS[c]}`;
      label.style.left = percent(x);
      label.style.top = percent(y);
      label.setAttribute('aria-hidden', 'true');
      this.board.appendChild(label);
      this.boardNames.push(label);
    });

    barHost.setAttribute('aria-label', texts.sideBar);
    const list = document.createElement('ul');
    list.className = 'players';
    for (let c = 0; c < 4; ++c) {
      const row = document.createElement('li');
      row.className = 'player';
      row.id = `player-${COLOURS[c]}`;
      row.dataset.colour = COLOURS[c];
      const marker = picture(`marker_${COLOURS[c]}`, 'marker');
      marker.alt = texts.markerLabel(c);
      const name = document.createElement('span');
      name.className = 'name';
      name.id = `name-${COLOURS[c]}`;
      const die = picture('die0', 'die');
      die.id = `die-${COLOURS[c]}`;
      row.append(marker, name, die);
      list.appendChild(row);
      this.rows.push(row);
      this.markers.push(marker);
      this.names.push(name);
      this.dice.push(die);
    }
    this.rollButton = document.createElement('button');
    this.rollButton.type = 'button';
    this.rollButton.id = 'roll';
    this.rollButton.className = 'roll';
    this.rollButton.textContent = texts.rollDice;
    this.rollButton.setAttribute('aria-keyshortcuts', 'Alt+R');
    const autoLabel = document.createElement('label');
    autoLabel.className = 'auto-roll';
    this.autoRoll = document.createElement('input');
    this.autoRoll.type = 'checkbox';
    this.autoRoll.id = 'auto-roll';
    this.autoRoll.setAttribute('aria-keyshortcuts', 'Alt+A');
    autoLabel.append(this.autoRoll, document.createTextNode(` ${texts.autoRolling}`));
    const controls = document.createElement('div');
    controls.className = 'roll-controls';
    controls.append(autoLabel, this.rollButton);
    barHost.append(controls, list);
  }

  render(state: WindowState): void {
    this.state = state;
    for (let id = 1; id <= 72; ++id) {
      const digit = state.pictures[id - 1];
      const name = pictureName(digit);
      const piece = this.pieces[id];
      if (name) setPicture(piece, name);
      piece.hidden = name === '';
      const square = this.squares[id];
      const colour = pieceColour(digit);
      square.dataset.holds = colour >= 0 ? COLOURS[colour] : digit === '0' ? 'nothing' : 'empty';
      square.dataset.draggable = state.draggable[id - 1];
      this.label(id);
    }
    for (let c = 0; c < 4; ++c) {
      const shown = state.seats[c];
      this.rows[c].hidden = !shown;
      this.boardNames[c].hidden = !shown;
      this.boardNames[c].textContent = state.captions[4 + c] ?? '';
      this.boardNames[c].classList.toggle('emphasis', state.emphasis[4 + c]);
      this.names[c].textContent = state.captions[c] ?? '';
      this.names[c].classList.toggle('emphasis', state.emphasis[c]);
      this.markers[c].hidden = !state.markers[c];
      this.rows[c].dataset.onTurn = String(state.markers[c]);
      const face = state.dice[c];
      setPicture(this.dice[c], `die${face}`);
      this.dice[c].alt = texts.dieLabel(c, face);
      this.dice[c].dataset.face = String(face);
      this.rows[c].setAttribute('aria-label', texts.playerLabel(c, state.captions[c] ?? '', state.markers[c]));
    }
  }

  // Which squares hold a piece this player may lift now; tests and styles
  // read it from the square's data-may-lift.
  markLiftable(may: (id: number) => boolean): void {
    for (let id = 1; id <= 72; ++id) this.squares[id].dataset.mayLift = may(id) ? '1' : '0';
  }

  label(id: number): void {
    if (!this.state) return;
    const colour = pieceColour(this.state.pictures[id - 1]);
    const content = colour >= 0 ? texts.squarePiece(colour) : texts.squareEmpty;
    let text = texts.squareLabel(placeText(id), content);
    if (id === this.focused && this.holdText) text += `. ${this.holdText}`;
    this.squares[id].setAttribute('aria-label', text);
  }

  focus(id: number, move = true): void {
    if (id < 1 || id > 72) return;
    const before = this.focused;
    this.squares[before].tabIndex = -1;
    this.focused = id;
    this.squares[id].tabIndex = 0;
    this.label(before);
    this.label(id);
    if (move) this.squares[id].focus();
  }

  // The targets of a lifted piece, and the lifted piece itself.
  mark(lifted: number, targets: number[]): void {
    for (let id = 1; id <= 72; ++id) {
      this.squares[id].classList.toggle('lifted', id === lifted);
      this.squares[id].classList.toggle('target', targets.includes(id));
    }
  }

  squareAt(x: number, y: number): number {
    const element = document.elementFromPoint(x, y);
    const square = element?.closest<HTMLElement>('[data-square-id]');
    if (square && this.board.contains(square)) return Number(square.dataset.squareId);
    return element && this.board.contains(element) ? 73 : 0;
  }
}
