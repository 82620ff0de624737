// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The die, a hit and the win's applause, and the music. Browsers let a page
// play sound only after the player's first tap or key, so nothing plays
// before one; the choices are kept for the next visit.

import { assetUrl } from './asset_names';

export type Effect = 'dice' | 'hit' | 'clap';
const EFFECTS: readonly Effect[] = ['dice', 'hit', 'clap'];

const STORE_KEY = 'brisko-qorva.sound';

export class Sounds {
  private readonly effects = new Map<Effect, HTMLAudioElement>();
  private music: HTMLAudioElement | null = null;
  private allowed = false;
  soundOn = true;
  musicOn = false;

  constructor(private readonly storage: Storage | null) {
    try {
      const kept = JSON.parse(storage?.getItem(STORE_KEY) ?? 'null') as unknown;
      if (Array.isArray(kept) && kept.length === 2) {
        this.soundOn = kept[0] === true;
        this.musicOn = kept[1] === true;
      }
    } catch {
      // Defaults then.
    }
    const unlock = () => {
      this.allowed = true;
      if (this.soundOn) this.load();
      this.playMusic();
      window.removeEventListener('pointerdown', unlock, true);
      window.removeEventListener('keydown', unlock, true);
    };
    window.addEventListener('pointerdown', unlock, true);
    window.addEventListener('keydown', unlock, true);
  }

  private audio(url: string): HTMLAudioElement | null {
    if (!url) return null;
    const audio = new Audio(url);
    audio.preload = 'auto';
    return audio;
  }

  // Fetched once sound may play, so the first hit and the applause sound
  // with their move rather than a download later.
  private load(): void {
    for (const effect of EFFECTS) this.effect(effect);
  }

  private effect(effect: Effect): HTMLAudioElement | null {
    let audio = this.effects.get(effect);
    if (!audio) {
      const made = this.audio(assetUrl(`${effect}_sound`));
      if (!made) return null;
      audio = made;
      this.effects.set(effect, audio);
    }
    return audio;
  }

  play(effect: Effect): void {
    if (!this.allowed || !this.soundOn) return;
    const audio = this.effect(effect);
    if (!audio) return;
    // As the desktop's player: a sound still playing is not started again.
    if (!audio.paused && !audio.ended) return;
    audio.currentTime = 0;
    void audio.play().catch(() => undefined);
  }

  setSound(on: boolean): void {
    this.soundOn = on;
    this.save();
    if (on && this.allowed) this.load();
  }

  setMusic(on: boolean): void {
    this.musicOn = on;
    this.save();
    if (on) this.playMusic();
    else this.music?.pause();
  }

  private playMusic(): void {
    if (!this.allowed || !this.musicOn) return;
    if (!this.music) {
      this.music = this.audio(assetUrl('music'));
      if (!this.music) return;
      this.music.loop = true;
    }
    void this.music.play().catch(() => undefined);
  }

  private save(): void {
    try {
      this.storage?.setItem(STORE_KEY, JSON.stringify([this.soundOn, this.musicOn]));
    } catch {
      // Not kept; this visit still has them.
    }
  }
}
