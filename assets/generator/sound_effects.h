// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The three effect sounds, synthesised: noise bursts shaped by filters, and
// struck wood modelled as a handful of decaying resonances.

#include "wav.h"

namespace brisko::sound {

Signal dieRattle();   // a die tumbling on a wooden table, about half a second
Signal woodKnock();   // a piece knocked off the board, about a quarter second
Signal applause();    // a small crowd clapping, about two seconds, stereo

}  // namespace brisko::sound
