// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Before the game: the name form for a player who came by an invitation, the
// form that opens a room (as the host part of the desktop's network dialog:
// who plays each colour and under which name), and the room while it waits
// for its players, with the link to share and the host's Start.

import { element } from './dom';
import { invitationLink } from './link';
import { seatLine } from './news';
import { COLOURS, isAcceptableName, MAX_NAME_LENGTH, type SeatInfo } from './protocol';
import type { SeatRequest } from './session';
import { texts } from './texts';

const NAME_KEY = 'brisko-qorva.name';

function nameInput(id: string, value: string, label: string | null): HTMLInputElement {
  const input = element('input', { id });
  input.type = 'text';
  input.maxLength = MAX_NAME_LENGTH * 2; // surrogate pairs count twice here; the check counts characters
  input.value = value;
  input.autocomplete = 'nickname';
  input.spellcheck = false;
  if (label) input.setAttribute('aria-label', label);
  return input;
}

export function showJoinForm(host: HTMLElement, storage: Storage | null, join: (name: string) => void): void {
  const input = nameInput('join-name', storage?.getItem(NAME_KEY) ?? texts.defaultName, null);
  const label = element('label', { text: texts.yourName });
  label.htmlFor = input.id;
  const error = element('p', { id: 'join-error', className: 'error' });
  error.setAttribute('role', 'alert');
  const button = element('button', { id: 'join-button', text: texts.join });
  button.type = 'submit';
  const form = element('form', { id: 'join-form' }, label, input, button, error);
  form.noValidate = true;
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    const name = input.value.trim();
    if (!isAcceptableName(name)) {
      error.textContent = texts.nameRules;
      input.setAttribute('aria-invalid', 'true');
      input.focus();
      return;
    }
    try {
      storage?.setItem(NAME_KEY, name);
    } catch {
      // Only a convenience.
    }
    button.disabled = true;
    join(name);
  });
  host.replaceChildren(element('h2', { text: texts.joinHeading }), form);
  host.hidden = false;
  input.focus();
  input.select();
}

type Who = 'here' | 'computer' | 'strong' | 'friend';

export function showHostForm(host: HTMLElement, storage: Storage | null, open: (seats: SeatRequest[]) => void): void {
  const rows: { plays: HTMLInputElement; name: HTMLInputElement; who: HTMLSelectElement }[] = [];
  const table = element('div', { className: 'seat-table' });
  const kept = storage?.getItem(NAME_KEY);
  for (let c = 0; c < 4; ++c) {
    const plays = element('input', { id: `${COLOURS[c]}Plays` });
    plays.type = 'checkbox';
    plays.checked = c < 2;
    const playsLabel = element('label', { className: `colour colour-${COLOURS[c]}` }, plays, ` ${texts.plays(c)}`);
    const name = nameInput(`${COLOURS[c]}Name`, c === 0 && kept ? kept : texts.defaultPlayerName(c), texts.playerName(c));
    const who = element('select', { id: `${COLOURS[c]}Seat` });
    who.setAttribute('aria-label', texts.whoPlays(c));
    const choices: [Who, string][] = [['here', texts.here], ['computer', texts.computer], ['strong', texts.strongComputer],
      ['friend', texts.friend]];
    for (const [value, text] of choices) {
      const option = element('option', { text });
      option.value = value;
      who.appendChild(option);
    }
    who.value = c === 0 ? 'here' : 'friend';
    const sync = () => {
      name.disabled = who.disabled = !plays.checked;
    };
    plays.addEventListener('change', sync);
    sync();
    table.append(element('div', { className: 'seat-row' }, playsLabel, name, who));
    rows.push({ plays, name, who });
  }
  const error = element('p', { id: 'host-error', className: 'error' });
  error.setAttribute('role', 'alert');
  const button = element('button', { id: 'host-button', text: texts.host });
  button.type = 'submit';
  const form = element('form', { id: 'host-form' }, table, button, error);
  form.noValidate = true;
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    const seats: SeatRequest[] = rows.map(({ plays, name, who }) => {
      if (!plays.checked) return { kind: 'none', name: '', strong: false };
      const kind = who.value === 'here' ? 'host' : who.value === 'friend' ? 'guest' : 'computer';
      return { kind, name: name.value.trim(), strong: who.value === 'strong' };
    });
    if (seats.filter((s) => s.kind !== 'none').length < 2) {
      error.textContent = texts.tooFewPlayers;
      return;
    }
    const bad = rows.find((_row, c) => seats[c].kind !== 'none' && !isAcceptableName(seats[c].name));
    if (bad) {
      error.textContent = texts.nameRules;
      bad.name.focus();
      return;
    }
    error.textContent = '';
    button.disabled = true;
    open(seats);
  });
  host.replaceChildren(element('h2', { text: texts.hostHeading }), element('p', { text: texts.hostIntro }), form);
  host.hidden = false;
}

// The room before its start: the link to share, who is in, and Start.
export class RoomPanel {
  private readonly list = element('ul', { id: 'seat-list', className: 'seat-list' });
  private readonly link = element('input', { id: 'invitation' });
  private readonly linkRow: HTMLElement;
  readonly startButton = element('button', { id: 'start', text: texts.start });
  private readonly copied = element('span', { id: 'copied', className: 'hint' });

  constructor(private readonly host: HTMLElement, onStart: () => void) {
    this.link.readOnly = true;
    const linkLabel = element('label', { text: texts.invitation });
    linkLabel.htmlFor = this.link.id;
    const copy = element('button', { id: 'copy', text: texts.copy });
    copy.type = 'button';
    copy.setAttribute('aria-label', texts.copyName);
    copy.addEventListener('click', () => {
      this.link.select();
      const done = () => (this.copied.textContent = texts.copied);
      if (navigator.clipboard) void navigator.clipboard.writeText(this.link.value).then(done, () => undefined);
      else if (document.execCommand('copy')) done();
    });
    this.copied.setAttribute('role', 'status');
    this.linkRow = element('div', { className: 'invitation' }, linkLabel, this.link, copy, this.copied);
    this.startButton.type = 'button';
    this.startButton.title = texts.startHint;
    this.startButton.addEventListener('click', onStart);
    const heading = element('h2', { id: 'players-heading', text: texts.players });
    this.list.setAttribute('aria-labelledby', heading.id);
    host.replaceChildren(this.linkRow, heading, this.list, this.startButton);
  }

  show(code: string, isHost: boolean, origin: string): void {
    this.link.value = invitationLink(origin, code);
    this.linkRow.hidden = !isHost;
    this.startButton.hidden = !isHost;
    this.startButton.disabled = false;
    this.host.hidden = false;
  }

  seats(seats: SeatInfo[], mine: number): void {
    this.list.replaceChildren(
      ...seats.filter((s) => s.kind !== 'none').map((s) => element('li', { text: seatLine(s, mine) })),
    );
  }
}
