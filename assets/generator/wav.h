// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// 16-bit PCM WAV files from floating-point samples.

#include <string>
#include <vector>

namespace brisko::sound {

struct Signal {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<double> samples;  // interleaved, nominally in [-1, 1]

    double seconds() const { return static_cast<double>(samples.size()) / channels / sampleRate; }
};

// Scales the signal so its largest peak lies at peakDb dBFS.
void normalise(Signal& s, double peakDb);

// Ramps the first and last milliseconds in and out, so playback neither starts
// nor ends on a step.
void fadeEdges(Signal& s, double fadeInMs, double fadeOutMs);

// Writes a RIFF/WAVE file with a plain PCM "fmt " chunk and a "data" chunk.
void writeWav(const Signal& s, const std::string& path);

}  // namespace brisko::sound
