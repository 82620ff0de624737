// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "load_error.h"

namespace brisko::ui {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;
}  // namespace

const char* PreferredSoundFont() {
  static constexpr const char* kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  return ::access(kTimGM6mb, R_OK) == 0 ? kTimGM6mb : "";
}

AudioDevice::AudioDevice() {
  // Without this SDL installs its own SIGINT/SIGTERM handlers and the program
  // no longer ends when asked to.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw LoadError(SDL_GetError());
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kChannels, kChunkFrames) != 0) {
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw LoadError(error);
  }
  // The mixer looks for FluidR3 by default, a 140 MB soundfont that takes a
  // second to load and is often absent; the small TimGM6mb is what we ship
  // with. A soundfont chosen by the user in SDL_SOUNDFONTS still wins.
  const char* soundFont = PreferredSoundFont();
  if (*soundFont != '\0' && std::getenv("SDL_SOUNDFONTS") == nullptr) Mix_SetSoundFonts(soundFont);
}

AudioDevice::~AudioDevice() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace brisko::ui
