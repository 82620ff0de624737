// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's tune: "Qorva Round", a cheerful oom-pah piece in G major for flute,
// marimba, piano, bass and drums, about a minute and a quarter long.

#include <vector>

#include "midi.h"

namespace brisko::music {

inline constexpr int kTicksPerQuarter = 480;

// Conductor, melody, marimba, piano, bass and drum tracks.
std::vector<Track> composeTune();

}  // namespace brisko::music
