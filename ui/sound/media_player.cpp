// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "media_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QFile>
#include <cstring>

#include "load_error.h"

namespace brisko::ui {

namespace {

// What the mixer itself takes for a MIDI file: the header chunk's tag first.
bool IsStandardMidi(SDL_RWops* file) {
  char tag[4] = {};
  const bool midi = SDL_RWread(file, tag, 1, sizeof tag) == sizeof tag && std::memcmp(tag, "MThd", 4) == 0;
  SDL_RWseek(file, 0, RW_SEEK_SET);
  return midi;
}

QByteArray ReadAll(SDL_RWops* file) {
  std::size_t size = 0;
  void* data = SDL_LoadFile_RW(file, &size, 0);
  if (data == nullptr) return {};
  QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(size));
  SDL_free(data);
  return bytes;
}

}  // namespace

MediaPlayer::Kind MediaPlayer::KindOf(const QString& fileName) {
  const QString lower = fileName.toLower();
  return lower.endsWith(".mid") || lower.endsWith(".midi") || lower.endsWith(".rmi") ? Kind::Music
                                                                                      : Kind::Effect;
}

MediaPlayer::MediaPlayer(QObject* parent, const QString& objectName, const QString& fileName,
                         Kind kind, int channel)
    : QObject(parent), fileName_(fileName), kind_(kind), channel_(channel) {
  setObjectName(objectName);
}

MediaPlayer::~MediaPlayer() {
  if (chunk_ != nullptr) {
    Mix_HaltChannel(channel_);
    Mix_FreeChunk(chunk_);
  }
  if (music_ != nullptr) Mix_FreeMusic(music_);  // halts it first when playing
}

void MediaPlayer::Open() {
  // Opened here rather than by the mixer, whose loaders replace SDL's text
  // for a missing file with a less telling one of their own.
  SDL_RWops* file = SDL_RWFromFile(QFile::encodeName(fileName_).constData(), "rb");
  if (file == nullptr) throw LoadError(SDL_GetError());
  if (kind_ == Kind::Music) {
    // A MIDI file needs the synthesiser and its soundfont, some 18 MB that
    // the music, off by default, may never use: the file is read now and
    // handed to the mixer when it first plays. Anything else, a file that is
    // no standard MIDI file included, goes to the mixer at once, so that its
    // error still stops the start.
    if (IsStandardMidi(file)) {
      midi_ = ReadAll(file);
      SDL_RWclose(file);
      if (midi_.isEmpty()) throw LoadError(SDL_GetError());
      return;
    }
    music_ = Mix_LoadMUS_RW(file, 1);
    if (music_ == nullptr) throw LoadError(SDL_GetError());
    return;
  }
  chunk_ = Mix_LoadWAV_RW(file, 1);
  if (chunk_ == nullptr) throw LoadError(SDL_GetError());
  if (Mix_AllocateChannels(-1) <= channel_) Mix_AllocateChannels(channel_ + 1);
}

void MediaPlayer::Play() {
  if (kind_ == Kind::Music) {
    if (music_ == nullptr && !midi_.isEmpty() && !midiRefused_) {
      // The mixer keeps reading from the memory while the music lives.
      music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(midi_.constData(), static_cast<int>(midi_.size())), 1);
      midiRefused_ = music_ == nullptr;
    }
    if (music_ == nullptr) return;
    if (Mix_PlayingMusic() != 0) {
      if (musicStopped_) Mix_ResumeMusic();
    } else {
      Mix_PlayMusic(music_, 0);
    }
    musicStopped_ = false;
    return;
  }
  if (chunk_ == nullptr) return;
  if (Mix_Playing(channel_) != 0) {
    if (Mix_Paused(channel_) != 0) Mix_Resume(channel_);
    return;
  }
  Mix_PlayChannel(channel_, chunk_, 0);
}

void MediaPlayer::Stop() {
  if (kind_ == Kind::Music) {
    if (music_ != nullptr && Mix_PlayingMusic() != 0 && !musicStopped_) {
      Mix_PauseMusic();
      musicStopped_ = true;
    }
    return;
  }
  if (chunk_ != nullptr && Mix_Playing(channel_) != 0) Mix_Pause(channel_);
}

bool MediaPlayer::IsPlaying() const {
  if (kind_ == Kind::Music) return music_ != nullptr && Mix_PlayingMusic() != 0 && !musicStopped_;
  return chunk_ != nullptr && Mix_Playing(channel_) != 0 && Mix_Paused(channel_) == 0;
}

}  // namespace brisko::ui
