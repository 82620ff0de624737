// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// One player's side of a network game, as the desktop's ClientSession: the
// join or create, the nonce for the dice, following every event through the
// engine, the seats, and taking them back after a lost connection or a
// reload (the seat pass lives in this tab's sessionStorage).

import { Connection, type Message } from './connection';
import { DiceRecord, fromHex, pageHashes, toHex, type Verdict } from './fair_dice';
import { type Engine } from './engine';
import { normaliseCode } from './link';
import {
  colourIndex, hexList, isAcceptableName, isHex, isObject, mask, PLAYERS, readFace, readFrames, readInteger,
  readPosition, readSeats, readShown, samePosition, squareId, type Position, type SeatInfo,
} from './protocol';

export interface SeatRequest {
  kind: 'none' | 'computer' | 'host' | 'guest';
  name: string;
  strong: boolean;
}

export interface SessionView {
  // A welcome came: the lobby or the game is this player's now.
  welcomed(again: boolean): void;
  seatsChanged(before: SeatInfo[] | null): void;
  // The engine's game changed: redraw; `news` is the event's news, if any.
  gameChanged(news: unknown): void;
  hurried(colour: number, seconds: number): void;
  refused(reason: string, about: string): void;
  connectionLost(): void;
  outOfStep(): void;
  verified(verdict: Verdict | null): void;
  ended(reason: string): void;
}

// Close reasons after which there is no game to come back to.
const FINAL = ['room-ended', 'server-shutdown', 'host-left', 'game-over', 'replaced', 'left', 'empty', 'not-started'];
const MAX_RETRIES = 4;
const MAX_FACES = 10000;

interface SeatPass {
  token: string;
  nonce: string;
  commitment: string;
  faces: string; // the faces this tab saw, "roll:face" joined by commas
}

const ROOM_KEY = 'brisko-qorva.room';
const passKey = (code: string) => `brisko-qorva.pass.${code}`;

export function keptRoom(storage: Storage | null): string | null {
  const code = storage?.getItem(ROOM_KEY);
  return code ? normaliseCode(code) : null;
}

export function readPass(storage: Storage | null, code: string): SeatPass | null {
  let value: unknown;
  try {
    const text = storage?.getItem(passKey(code));
    if (!text || text.length > 200000) return null;
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isObject(value) || !isHex(value.token, 16)) return null;
  const nonce = isHex(value.nonce, 32) ? value.nonce : '';
  const commitment = isHex(value.commitment, 32) ? value.commitment : '';
  const faces = typeof value.faces === 'string' && /^(\d+:[1-6],?)*$/.test(value.faces) ? value.faces : '';
  return { token: value.token, nonce, commitment, faces };
}

export class Session {
  readonly dice = new DiceRecord();
  private readonly connection: Connection;
  private hello: Record<string, unknown> = {};
  private nextId = 0;
  code = '';
  private token = '';
  private ownHash = '';
  host = false;
  colours = 0; // mask of this player's colours
  seats: SeatInfo[] | null = null;
  names = ['', '', '', ''];
  phase: 'none' | 'lobby' | 'playing' | 'finished' = 'none';
  private seq = 0;
  welcomedOnce = false;
  // Came back with the pass this tab kept (a reload).
  resumed = false;
  private welcomed = false;
  private over = false;
  private leaving = false;
  private retries = 0;
  private retry = 0;
  private startRetries = 0;
  rollSent = false;
  private endReason = '';
  revealed = false;

  constructor(url: string, private readonly engine: Engine, private readonly view: SessionView,
              private readonly storage: Storage | null) {
    this.connection = new Connection(url, {
      opened: () => this.connection.send(this.hello),
      received: (message) => this.onMessage(message),
      closed: (reason) => this.onClosed(reason),
    });
  }

  get connected(): boolean {
    return this.welcomed && this.connection.connected;
  }

  get inGame(): boolean {
    return this.phase === 'playing';
  }

  create(seats: SeatRequest[]): void {
    const list = seats.map((seat) => {
      const s: Record<string, unknown> = { kind: seat.kind };
      if (seat.kind === 'host' || seat.kind === 'computer' || (seat.kind === 'guest' && seat.name !== '')) s.name = seat.name;
      if (seat.kind === 'computer' && seat.strong) s.strength = 'strong';
      return s;
    });
    this.hello = { type: 'create', id: this.nextId++, seats: list };
    this.connection.open();
  }

  join(code: string, name: string): void {
    this.code = code;
    this.hello = { type: 'join', id: this.nextId++, code, name };
    this.connection.open();
  }

  // Takes the seats back with the pass this tab kept for the room.
  async resume(code: string): Promise<boolean> {
    const pass = readPass(this.storage, code);
    if (!pass) return false;
    this.resumed = true;
    this.code = code;
    this.token = pass.token;
    this.dice.commitment = pass.commitment;
    if (pass.nonce) await this.adoptNonce(pass.nonce);
    for (const item of pass.faces.split(',')) {
      const [roll, face] = item.split(':').map(Number);
      if (roll > 0 && face > 0) this.dice.saw(roll, face);
    }
    this.rejoin();
    return true;
  }

  private async adoptNonce(nonce: string): Promise<void> {
    this.dice.ownNonce = nonce;
    this.ownHash = toHex(await pageHashes().sha256(fromHex(nonce)));
  }

  private rejoin(): void {
    if (this.token === '') return;
    this.over = false;
    this.endReason = '';
    this.welcomed = false;
    this.hello = { type: 'join', id: this.nextId++, code: this.code, token: this.token };
    this.connection.open();
  }

  private send(message: Record<string, unknown>): boolean {
    return this.connection.send({ ...message, id: this.nextId++ });
  }

  start(): void {
    this.startRetries = 0;
    this.send({ type: 'start' });
  }

  leave(): void {
    this.leaving = true;
    clearTimeout(this.retry);
    this.send({ type: 'leave' });
    this.forget();
    // A moment for the message to go out before the connection closes.
    window.setTimeout(() => this.connection.drop(), 200);
    this.finish('left');
  }

  // ---- What this player may do now, from the engine's answers ----------

  holds(colour: number): boolean {
    return colour >= 0 && (this.colours & (1 << colour)) !== 0;
  }

  private position(): Position | null {
    return readPosition(this.engine.position());
  }

  // Whether this player owes the next step with `colour`.
  owes(colour: number): boolean {
    const p = this.position();
    if (!this.inGame || !p || !this.holds(colour) || !p.human[colour] || this.engine.rollingNow()) return false;
    return this.engine.owing() === colour;
  }

  seatTakenOver(): boolean {
    if (!this.inGame || !this.seats) return false;
    return this.seats.some(
      (s) => this.holds(s.colour) && (s.kind === 'host' || s.kind === 'guest') && s.taken &&
        s.control === 'computer' && s.why !== 'left',
    );
  }

  mayRoll(): boolean {
    if (!this.connected || this.rollSent || this.engine.winner() >= 0 || !this.inGame) return false;
    if (this.seatTakenOver()) return true;
    const p = this.position();
    if (!p || !p.awaitingRoll) return false;
    return this.owes(this.engine.owing());
  }

  // The colour whose piece this player may lift now, or -1.
  movingColour(): number {
    const p = this.position();
    if (!this.connected || !p || p.awaitingRoll || this.engine.winner() >= 0) return -1;
    return this.owes(p.current) ? p.current : -1;
  }

  mayLift(square: number): boolean {
    const colour = this.movingColour();
    return colour >= 0 && this.engine.holds(square, colour);
  }

  roll(): void {
    if (!this.mayRoll()) return;
    this.rollSent = this.send({ type: 'roll' });
  }

  drop(from: number, to: number, names: { from: string; to: string }): void {
    if (!this.mayLift(from) || to < 1) return;
    this.send({ type: 'drop', from: names.from, to: names.to });
  }

  takeSeatBack(): void {
    if (this.seatTakenOver()) this.send({ type: 'resume' });
  }

  // ---- Messages ---------------------------------------------------------

  private onMessage(message: Message): void {
    if (this.leaving) return;
    switch (message.type) {
      case 'welcome':
        return this.onWelcome(message);
      case 'event':
        return this.onEvent(message);
      case 'seats': {
        const seats = readSeats(message.seats);
        if (!seats) return;
        const before = this.seats;
        this.seats = seats;
        this.view.seatsChanged(before);
        return;
      }
      case 'commitments': {
        // Everyone's commitment is fixed: now the nonce itself may be shown.
        const hashes = hexList(message.hashes, 32, PLAYERS + 1);
        if (hashes && this.ownHash !== '' && hashes.includes(this.ownHash)) {
          this.send({ type: 'nonce', value: this.dice.ownNonce });
        }
        return;
      }
      case 'hurry': {
        const colour = colourIndex(message.colour);
        const seconds = readInteger(message.seconds, 1, 600);
        if (this.holds(colour) && this.inGame && seconds !== null) this.view.hurried(colour, seconds);
        return;
      }
      case 'reveal':
        return this.onReveal(message);
      case 'refused':
        return this.onRefused(message);
      case 'ok':
        return;
      case 'closing': {
        const reason = typeof message.reason === 'string' ? message.reason : '';
        if (FINAL.includes(reason)) {
          this.over = true;
          this.endReason = reason;
        }
        return;
      }
      default:
        return;
    }
  }

  private onWelcome(message: Message): void {
    const code = typeof message.code === 'string' ? normaliseCode(message.code) : null;
    const colours = Array.isArray(message.colours) ? message.colours.map(colourIndex) : null;
    const seats = readSeats(message.seats);
    const seq = readInteger(message.seq, 0, Number.MAX_SAFE_INTEGER);
    const phase = message.phase;
    if (!code || !isHex(message.token, 16) || !isHex(message.commitment, 32) || !colours || colours.includes(-1) ||
        !seats || seq === null || (phase !== 'lobby' && phase !== 'playing' && phase !== 'finished')) {
      return this.fail();
    }
    if (phase !== 'lobby' && !this.restore(message)) return this.fail();
    if (phase === 'lobby') this.engine.reset();
    const again = this.welcomedOnce;
    this.code = code;
    this.token = message.token;
    this.host = message.host === true;
    this.colours = colours.reduce((m, c) => m | (1 << c), 0);
    const before = this.seats;
    this.seats = seats;
    this.seq = seq;
    this.phase = phase;
    // A server that commits to a new secret halfway through would roll
    // other dice than the ones it promised: the check holds it to the first.
    if (this.dice.commitment === '') this.dice.commitment = message.commitment;
    this.welcomed = true;
    this.welcomedOnce = true;
    this.retries = 0;
    this.rollSent = false;
    this.keep();
    if (phase === 'lobby' && this.dice.ownNonce === '') void this.commit();
    this.view.welcomed(again);
    this.view.seatsChanged(before);
    this.view.gameChanged(null);
  }

  private async commit(): Promise<void> {
    const nonce = new Uint8Array(32);
    crypto.getRandomValues(nonce);
    await this.adoptNonce(toHex(nonce));
    this.keep();
    this.send({ type: 'nonce', hash: this.ownHash });
  }

  // A game under way, taken whole from a welcome.
  private restore(message: Message): boolean {
    const position = readPosition(message.position);
    const nonces = hexList(message.nonces, 32, PLAYERS + 1);
    const commitments = hexList(message.commitments, 32, PLAYERS + 1);
    const names = message.names;
    const shown = readShown(message.shown);
    const faces = message.faces;
    if (!position || !nonces || !commitments || shown === null) return false;
    if (!Array.isArray(names) || names.length !== PLAYERS || !names.every(isAcceptableName)) return false;
    if (typeof faces !== 'string' || faces.length > MAX_FACES || !/^[1-6]*$/.test(faces)) return false;
    let frames = '';
    if (message.rolling !== undefined) {
      if (!isObject(message.rolling)) return false;
      const read = readFrames(message.rolling.frames);
      if (read === null) return false;
      frames = read;
    }
    const masks = { active: mask(position.active), human: mask(position.human), strong: mask(position.strong) };
    if (!this.engine.restore(position, masks, names as string[], shown, frames)) return false;
    this.names = [...(names as string[])];
    this.dice.nonces = nonces;
    this.dice.commitments = commitments;
    for (let i = 0; i < faces.length; ++i) this.dice.saw(i + 1, Number(faces[i]));
    return true;
  }

  private onEvent(message: Message): void {
    if (!this.welcomed || this.phase === 'none') return;
    if (message.seq !== this.seq + 1 || !this.apply(message)) {
      this.view.outOfStep();
      this.catchUp();
      return;
    }
    this.seq += 1;
    this.rollSent = false;
    this.keep();
    this.view.gameChanged(message.news);
  }

  // Feeds one event to the engine as the desktop's replica feeds its game;
  // false when it cannot be followed or the game then differs from the
  // server's.
  private apply(event: Message): boolean {
    const input = event.input;
    const expected = readPosition(event.position);
    const news = Array.isArray(event.news) ? event.news.filter(isObject) : null;
    if (!isObject(input) || !expected || !news || news.length > 16) return false;
    const colour = colourIndex(input.colour);
    switch (input.kind) {
      case 'start': {
        const seats = input.seats;
        const nonces = hexList(input.nonces, 32, PLAYERS + 1);
        const commitments = hexList(input.commitments, 32, PLAYERS + 1);
        if (!Array.isArray(seats) || seats.length !== PLAYERS || !nonces || !commitments) return false;
        const flags = { active: [] as boolean[], human: [] as boolean[], strong: [] as boolean[] };
        const names: string[] = [];
        for (const seat of seats) {
          if (!isObject(seat) || !isAcceptableName(seat.name)) return false;
          flags.active.push(seat.active === true);
          flags.human.push(seat.human === true);
          flags.strong.push(seat.strong === true);
          names.push(seat.name);
        }
        if (!this.engine.start(mask(flags.active), mask(flags.human), mask(flags.strong), names)) return false;
        this.dice.nonces = nonces;
        this.dice.commitments = commitments;
        this.names = names;
        this.phase = 'playing';
        break;
      }
      case 'roll':
        if (this.phase !== 'playing' || colour < 0) return false;
        this.engine.roll();
        break;
      case 'settle': {
        const rolled = news.find((item) => item.what === 'rolled');
        const face = rolled ? readFace(rolled.face) : 0;
        const roll = readInteger(input.roll, 1, Number.MAX_SAFE_INTEGER);
        if (this.phase !== 'playing' || face === 0 || roll === null || !this.engine.rollingNow()) return false;
        this.dice.saw(roll, face);
        if (!this.engine.settle(face)) return false;
        break;
      }
      case 'drop': {
        const from = squareId(input.from);
        const to = squareId(input.to);
        if (this.phase !== 'playing' || !from || !to) return false;
        this.engine.drop(to, from);
        break;
      }
      case 'control':
        if (this.phase !== 'playing' || colour < 0) return false;
        this.engine.control(colour, input.by === 'computer');
        break;
      default:
        return false;
    }
    for (const item of news) {
      if (item.what !== 'rolling') continue;
      const frames = readFrames(item.frames);
      if (frames === null || !this.engine.rolling(frames)) return false;
    }
    if (news.some((item) => item.what === 'won')) this.phase = 'finished';
    const mine = readPosition(this.engine.position());
    return mine !== null && samePosition(mine, expected);
  }

  // The copy is lost: join again to get the whole position afresh.
  private catchUp(): void {
    this.welcomed = false;
    this.connection.drop();
    this.rejoin();
  }

  private fail(): void {
    this.view.outOfStep();
    if (this.token !== '' && this.retries < MAX_RETRIES) {
      ++this.retries;
      this.connection.drop();
      this.retry = window.setTimeout(() => this.rejoin(), 1000);
    } else {
      this.finish('server-gone');
    }
  }

  private onReveal(message: Message): void {
    if (this.revealed || !isHex(message.secret, 32)) return;
    this.revealed = true;
    void this.dice.check(pageHashes(), message.secret).then((verdict) => this.view.verified(verdict));
  }

  private onRefused(message: Message): void {
    const reason = typeof message.reason === 'string' ? message.reason.slice(0, 32) : '';
    const about = typeof message.for === 'string' ? message.for.slice(0, 16) : '';
    if (about === 'start' && reason === 'nonce-missing' && this.startRetries < 100) {
      // A guest's commitment may still be on its way; after ten seconds the
      // host is told.
      ++this.startRetries;
      window.setTimeout(() => this.send({ type: 'start' }), 100);
      return;
    }
    if (about === 'roll') this.rollSent = false;
    if (about === 'join' && !this.welcomed && reason !== 'rate-limited') {
      this.over = true;
      this.endReason = reason;
      if (reason === 'bad-token' || reason === 'no-such-room') this.forget();
      this.connection.drop();
      this.finish(reason);
      return;
    }
    if (about === 'create' && !this.welcomed) {
      this.connection.drop();
      this.over = true;
    }
    this.view.refused(reason, about);
  }

  private onClosed(reason: string): void {
    this.welcomed = false;
    if (this.over || this.leaving || this.token === '') {
      return this.finish(this.endReason || reason);
    }
    if (reason === 'unsupported-version') return this.finish(reason);
    // A server that cannot be reached again after 1 + 2 + 4 + 5 seconds is
    // gone; a short break in the player's own network is mended well within
    // the minute the server keeps the seats.
    if (this.retries >= MAX_RETRIES) return this.finish('server-gone');
    this.view.connectionLost();
    this.retry = window.setTimeout(() => this.rejoin(), Math.min(5000, 1000 << Math.min(this.retries++, 3)));
  }

  private finish(reason: string): void {
    // A started game that ends without the secret cannot be checked: say so.
    if ((this.phase === 'playing' || this.phase === 'finished') && !this.revealed) this.view.verified(null);
    if (FINAL.includes(reason)) this.forget();
    this.over = true;
    this.view.ended(reason);
  }

  // ---- The seat pass ------------------------------------------------------

  private keep(): void {
    if (!this.storage || this.code === '' || this.token === '') return;
    const faces = [...this.dice.faces].map(([roll, face]) => `${roll}:${face}`).join(',');
    const pass: SeatPass = { token: this.token, nonce: this.dice.ownNonce, commitment: this.dice.commitment, faces };
    try {
      this.storage.setItem(passKey(this.code), JSON.stringify(pass));
      this.storage.setItem(ROOM_KEY, this.code);
    } catch {
      // A full or refused storage costs only the return after a reload.
    }
  }

  forget(): void {
    try {
      if (this.code) this.storage?.removeItem(passKey(this.code));
      this.storage?.removeItem(ROOM_KEY);
    } catch {
      // Nothing kept, nothing to forget.
    }
  }
}
