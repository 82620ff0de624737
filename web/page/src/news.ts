// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The news line over the board: what an event did, changes of seats, the
// countdown of a turn limit and the winner, in the desktop's words.

import { colourIndex, isObject, readFace, squareId, squarePlace, type SeatInfo } from './protocol';
import { colourText, seatTexts, texts } from './texts';

export function placeText(id: number): string {
  const place = squarePlace(id);
  if (place.kind === 'track') return texts.trackSquare(place.number);
  return place.kind === 'home' ? texts.homeSquare(place.colour, place.number) : texts.yardSquare(place.colour, place.number);
}

// The sentences an event's news items make, names from the seats.
export function eventNews(news: unknown, names: string[]): string[] {
  if (!Array.isArray(news)) return [];
  const who = (c: number) => texts.who(c, names[c] ?? '');
  const out: string[] = [];
  let move: { colour: number; from: number; to: number } | null = null;
  let hit = -1;
  const flushMove = () => {
    if (!move) return;
    out.push(texts.moves(who(move.colour), placeText(move.from), placeText(move.to)) + (hit >= 0 ? texts.hits(hit) : '') + '.');
    move = null;
  };
  for (const item of news.slice(0, 16)) {
    if (!isObject(item)) continue;
    const colour = colourIndex(item.colour);
    if (colour < 0) continue;
    switch (item.what) {
      case 'rolled': {
        const face = readFace(item.face);
        if (face) out.push(texts.rolled(who(colour), face));
        break;
      }
      case 'moved': {
        flushMove();
        const from = squareId(item.from);
        const to = squareId(item.to);
        if (from && to) move = { colour, from, to };
        hit = -1;
        break;
      }
      case 'hit': {
        const to = squareId(item.to);
        hit = colour;
        flushMove();
        if (to) out.push(texts.pieceBack(colour, placeText(to)));
        break;
      }
      case 'turn':
        flushMove();
        out.push(texts.turnOf(colour));
        break;
      case 'won':
        flushMove();
        out.push(texts.won(typeof item.name === 'string' ? item.name : names[colour] ?? '', colour));
        break;
      default:
        break;
    }
  }
  flushMove();
  return out;
}

function whoOf(seat: SeatInfo): string {
  return seat.name === '' ? colourText(seat.colour) : seat.name;
}

function playing(seats: SeatInfo[]): boolean {
  return seats.some((s) => s.control !== '');
}

// What changed between two seat lists, for a player holding `mine` (a mask).
export function seatNews(before: SeatInfo[] | null, after: SeatInfo[], mine: number): string[] {
  const news: string[] = [];
  if (!before || !playing(after)) return news;
  for (let c = 0; c < 4; ++c) {
    const was = before[c];
    const now = after[c];
    const person = (now.kind === 'host' || now.kind === 'guest') && now.taken;
    if (!person) continue;
    const own = (mine & (1 << c)) !== 0;
    const wasComputer = was.control === 'computer';
    const nowComputer = now.control === 'computer';
    if (nowComputer && (!wasComputer || (was.why !== now.why && now.why === 'left'))) {
      if (own) news.push(now.why === 'idle' ? seatTexts.youIdle(c) : seatTexts.youAway(c));
      else if (now.why === 'idle') news.push(seatTexts.idle(whoOf(now), c));
      else if (now.why === 'left') news.push(seatTexts.left(whoOf(now), c));
      else news.push(seatTexts.away(whoOf(now), c));
    } else if (wasComputer && !nowComputer) {
      news.push(own ? seatTexts.youAgain(c) : seatTexts.backAndPlays(whoOf(now), c));
    } else if (own) {
      // This player's own connection is told by the session itself.
    } else if (was.connected && !now.connected && now.why !== 'left') {
      news.push(nowComputer ? seatTexts.lostComputer(whoOf(now), c) : seatTexts.lost(whoOf(now), c));
    } else if (!was.connected && now.connected && !nowComputer) {
      news.push(seatTexts.back(whoOf(now), c));
    }
  }
  return news;
}

// Whether the computer plays one of this player's seats that the player can
// take back.
export function computerHoldsMine(seats: SeatInfo[] | null, mine: number): boolean {
  if (!seats) return false;
  return seats.some(
    (s) => (mine & (1 << s.colour)) !== 0 && (s.kind === 'host' || s.kind === 'guest') && s.taken &&
      s.control === 'computer' && s.why !== 'left',
  );
}

// One seat as the list of players reads it.
export function seatLine(seat: SeatInfo, mine: number): string {
  let who: string;
  if (seat.kind === 'computer') {
    if (seat.name === '') who = seat.strong ? texts.theStrongComputer : texts.theComputer;
    else who = seat.strong ? texts.strongComputerNamed(seat.name) : texts.computerNamed(seat.name);
  } else if (seat.kind === 'guest' && !seat.taken) {
    who = seat.control === 'computer' ? texts.untaken : texts.waitingForFriend;
  } else {
    const name = seat.name === '' ? texts.noName : seat.name;
    if (seat.control === 'computer') {
      if (seat.why === 'left') who = texts.seatLeft(name);
      else if (seat.why === 'away') who = texts.seatAway(name);
      else if (seat.why === 'idle') who = texts.seatIdle(name);
      else who = texts.seatComputerForNow(name);
    } else if (!seat.connected) {
      who = texts.connectionLostSeat(name);
    } else {
      who = name;
    }
    if ((mine & (1 << seat.colour)) !== 0) who = texts.you(who);
  }
  return texts.seatLine(seat.colour, who);
}

// Counts down the seconds a `hurry` left, on the whole second.
export class Countdown {
  private timer = 0;
  private end = 0;
  private colour = -1;

  constructor(private readonly show: (text: string) => void) {}

  start(colour: number, seconds: number): void {
    this.stop();
    this.colour = colour;
    this.end = Date.now() + seconds * 1000;
    this.tick();
  }

  stop(): void {
    if (this.timer) {
      clearTimeout(this.timer);
      this.timer = 0;
      this.show('');
    }
  }

  private tick(): void {
    const left = this.end - Date.now();
    if (left <= 0) {
      this.timer = 0;
      this.show('');
      return;
    }
    this.show(texts.countdown(this.colour, Math.ceil(left / 1000)));
    this.timer = window.setTimeout(() => this.tick(), ((left - 1) % 1000) + 1);
  }
}
