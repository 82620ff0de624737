// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The page: an invitation's link joins its room (or the room this tab was
// in before a reload takes its seats back); without one, the page opens a
// room. The game itself follows the server's events through the engine.

import { NewsLine } from './accessibility';
import { assetUrl } from './asset_names';
import { BoardView } from './board_view';
import { serverUrl } from './connection';
import { DiceTimer } from './dice_view';
import { byId } from './dom';
import { loadEngine, type Engine } from './engine';
import { BoardInput } from './input';
import { RoomPanel, showHostForm, showJoinForm } from './lobby';
import { takeCodeFromAddress } from './link';
import { computerHoldsMine, Countdown, eventNews, seatNews } from './news';
import { isObject } from './protocol';
import { keptRoom, readPass, Session } from './session';
import { Sounds } from './sounds';
import { endText, texts } from './texts';

function storage(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

function localStore(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function coloursOf(mask: number): number[] {
  return [0, 1, 2, 3].filter((c) => (mask & (1 << c)) !== 0);
}

async function main(): Promise<void> {
  document.title = texts.title;
  const status = byId('status');
  const say = (text: string) => (status.textContent = text);
  say(texts.loading);
  // A home host may open its room to the local network without encryption.
  if (location.protocol !== 'https:') {
    const notice = byId('not-private');
    notice.textContent = texts.notPrivate;
    notice.hidden = false;
  }
  const hadFragment = location.hash !== '';
  const linked = takeCodeFromAddress(location, history);
  const tab = storage();
  const code = linked ?? keptRoom(tab);

  let engine: Engine;
  try {
    engine = await loadEngine(assetUrl('engine_js'), assetUrl('engine_wasm'));
  } catch {
    say(texts.engineFailed);
    return;
  }

  const lobby = byId('lobby');
  const gameSection = byId('game');
  const view = new BoardView(byId('board'), byId('bar'));
  const news = new NewsLine(byId('news'), byId('countdown'));
  const sounds = new Sounds(localStore());
  const dice = new DiceTimer(engine, () => view.render(engine.window()));
  const countdown = new Countdown((text) => news.count(text, false));
  const seatBack = byId<HTMLButtonElement>('seat-back');
  const verdict = byId('verdict');
  let startTold = false;

  // When the board first shows, the keyboard's place is on it.
  let boardShown = false;
  const showBoard = () => {
    byId('room').hidden = true;
    gameSection.hidden = false;
    if (!boardShown) {
      boardShown = true;
      view.focus(view.focused);
    }
  };
  const refresh = () => {
    view.render(engine.window());
    view.markLiftable((id) => session.mayLift(id));
    view.rollButton.disabled = !session.mayRoll();
    seatBack.hidden = !session.seatTakenOver();
    input.refresh();
    dice.follow();
    if (view.autoRoll.checked && !session.seatTakenOver() && session.mayRoll()) session.roll();
  };

  const room = new RoomPanel(byId('room'), () => session.start());
  const session: Session = new Session(serverUrl(location), engine, {
    welcomed(again) {
      lobby.hidden = true;
      leave.hidden = false;
      const colours = texts.youPlay(coloursOf(session.colours));
      if (session.phase === 'lobby') {
        room.show(session.code, session.host, location.origin);
        gameSection.hidden = true;
        say(`${texts.connected} ${session.host ? texts.gameOpen : texts.waitingForHost}`);
      } else {
        showBoard();
        say(colours);
        if (again || session.resumed) news.say(texts.connectedAgain);
        startTold = true;
      }
    },
    seatsChanged(before) {
      if (!session.seats) return;
      room.seats(session.seats, session.colours);
      const lines = seatNews(before, session.seats, session.colours);
      if (!computerHoldsMine(session.seats, session.colours)) news.unstick();
      if (lines.length) news.say(lines.join(' '), computerHoldsMine(session.seats, session.colours));
      countdown.stop();
      refresh();
    },
    gameChanged(items) {
      if (session.phase !== 'lobby' && session.phase !== 'none') showBoard();
      if (!startTold && session.inGame) {
        startTold = true;
        const colours = texts.youPlay(coloursOf(session.colours));
        say(colours);
        news.say(texts.underWay(colours));
      }
      countdown.stop();
      if (items !== null) {
        const lines = eventNews(items, session.names);
        if (lines.length) news.say(lines.join(' '));
        if (Array.isArray(items)) {
          const what = items.filter(isObject).map((i) => i.what);
          if (what.includes('won')) sounds.play('clap');
          else if (what.includes('hit')) sounds.play('hit');
          else if (what.includes('rolling')) sounds.play('dice');
        }
      }
      refresh();
    },
    hurried(colour, seconds) {
      countdown.start(colour, seconds);
      news.count(byId('countdown').textContent ?? '', true);
    },
    refused(reason, about) {
      if (about === 'start' && reason === 'nonce-missing') say(texts.nonceMissing);
      else if (about === 'create' || about === 'join') {
        say(endText(reason, false));
        lobby.hidden = false;
        lobby.querySelectorAll('button').forEach((b) => (b.disabled = false));
      }
      refresh();
    },
    connectionLost() {
      news.say(texts.connectionLost);
      say(texts.connectionLost);
      refresh();
    },
    outOfStep() {
      news.say(texts.outOfStep);
    },
    verified(result) {
      verdict.hidden = false;
      if (!result) verdict.textContent = texts.diceUnchecked;
      else verdict.textContent = result.verified ? texts.diceFair(result.rollsChecked) : texts.diceUnfair(result.problem);
      verdict.classList.toggle('warning', !result || !result.verified);
    },
    ended(reason) {
      leave.hidden = true;
      countdown.stop();
      dice.stop();
      const text = endText(reason, session.welcomedOnce);
      say(text);
      if (session.welcomedOnce) news.say(text);
      refresh();
      view.rollButton.disabled = true;
      if (!session.welcomedOnce && session.resumed) {
        // The room this tab was in is gone: open another.
        session.forget();
        showForms(null);
      } else if (!session.welcomedOnce) {
        lobby.hidden = false;
        lobby.querySelectorAll('button').forEach((b) => (b.disabled = false));
      } else {
        newGame.hidden = false;
      }
    },
  }, tab);
  const input = new BoardInput(view, engine, session, (text) => news.say(text));

  view.rollButton.addEventListener('click', () => {
    session.roll();
    refresh();
  });
  view.autoRoll.addEventListener('change', refresh);
  const showForms = (room: string | null) => {
    if (room) {
      say('');
      showJoinForm(lobby, localStore(), (name) => {
        say(texts.joining);
        session.join(room, name);
      });
      return;
    }
    showHostForm(lobby, localStore(), (seats) => {
      say(texts.opening);
      session.create(seats);
    });
  };
  const newGame = byId<HTMLButtonElement>('new-game');
  newGame.textContent = texts.newGame;
  newGame.addEventListener('click', () => {
    session.forget();
    location.assign(location.pathname);
  });
  const leave = byId<HTMLButtonElement>('leave');
  leave.textContent = texts.leave;
  leave.addEventListener('click', () => {
    leave.hidden = true;
    session.leave();
  });
  seatBack.textContent = texts.takeSeatBack;
  seatBack.title = texts.takeSeatBackHint;
  seatBack.addEventListener('click', () => session.takeSeatBack());
  const soundBox = byId<HTMLInputElement>('sound-on');
  const musicBox = byId<HTMLInputElement>('music-on');
  byId('sound-label').textContent = texts.sound;
  byId('music-label').textContent = texts.music;
  byId('keys-help').textContent = texts.keysHelp;
  soundBox.checked = sounds.soundOn;
  musicBox.checked = sounds.musicOn;
  soundBox.addEventListener('change', () => sounds.setSound(soundBox.checked));
  musicBox.addEventListener('change', () => sounds.setMusic(musicBox.checked));
  // The desktop's mnemonics: Alt+R rolls, Alt+A switches automatic rolling.
  window.addEventListener('keydown', (e) => {
    if (!e.altKey || e.ctrlKey || e.metaKey || gameSection.hidden) return;
    if (e.key.toLowerCase() === 'r' || e.code === 'KeyR') {
      if (!view.rollButton.disabled) view.rollButton.click();
    } else if (e.key.toLowerCase() === 'a' || e.code === 'KeyA') {
      view.autoRoll.click();
    } else {
      return;
    }
    e.preventDefault();
  });
  view.render(engine.window());

  if (code && readPass(tab, code)) {
    say(texts.takingBack);
    await session.resume(code);
    return;
  }
  say(hadFragment && linked === null ? texts.badLink : '');
  showForms(code);
}

void main();
