// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound output of the program: SDL's audio and the mixer, opened once for
// the main window's lifetime. Opening fails with SDL's own text (LoadError).
#pragma once

namespace brisko::ui {

class AudioDevice {
 public:
  AudioDevice();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
};

// The General MIDI soundfont that the music is rendered with; empty when none
// of ours is installed and the mixer's own search applies.
const char* PreferredSoundFont();

}  // namespace brisko::ui
