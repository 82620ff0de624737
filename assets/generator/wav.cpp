// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace brisko::sound {

// Finds the largest absolute sample, then scales every sample so that peak lands at
// 10^(peakDb/20). For example, peakDb −1 gives a target of about 0.891, so a peak of 0.5 gets a
// gain of about 1.78. An empty or all-zero signal returns unchanged, which avoids dividing by
// zero.
void normalise(Signal& s, double peakDb)
{
    double peak = 0.0;
    for (double v : s.samples)
        peak = std::max(peak, std::abs(v));
    if (peak <= 0.0)
        return;
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (double& v : s.samples)
        v *= gain;
}

void fadeEdges(Signal& s, double fadeInMs, double fadeOutMs)
{
    const std::size_t frames = s.samples.size() / s.channels;
    // Fade lengths are in frames. For example, 10 ms at 44100 Hz gives 441 frames.
    const auto in = static_cast<std::size_t>(fadeInMs * s.sampleRate / 1000.0);
    const auto out = static_cast<std::size_t>(fadeOutMs * s.sampleRate / 1000.0);
    for (std::size_t f = 0; f < frames; ++f) {
        double g = 1.0;
        // With a zero-length fade this test is never true, so the division below never divides by
        // zero.
        if (f < in)
            g = static_cast<double>(f) / in;
        // frames−1−f counts the frames after f, so the last frame gets gain 0. Where the two fades
        // overlap, the smaller gain wins.
        if (frames - 1 - f < out)
            g = std::min(g, static_cast<double>(frames - 1 - f) / out);
        // Raised cosine rather than a straight ramp: no corner at either end.
        g = 0.5 - 0.5 * std::cos(g * 3.141592653589793);
        for (int c = 0; c < s.channels; ++c)
            s.samples[f * s.channels + c] *= g;
    }
}

namespace {

// Little-endian, low byte first, as RIFF requires. put32 below does the same over four bytes.
void put16(std::ofstream& f, std::uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
}

void put32(std::ofstream& f, std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    f.write(b, 4);
}

}  // namespace

void writeWav(const Signal& s, const std::string& path)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        throw std::runtime_error("cannot write " + path);
    // Two bytes per 16-bit sample. The RIFF size is 36 header bytes after the first eight plus the
    // data.
    const auto dataBytes = static_cast<std::uint32_t>(s.samples.size() * 2);
    const auto blockAlign = static_cast<std::uint16_t>(s.channels * 2);
    f.write("RIFF", 4);
    put32(f, 36 + dataBytes);
    f.write("WAVE", 4);
    f.write("fmt ", 4);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, static_cast<std::uint16_t>(s.channels));
    put32(f, static_cast<std::uint32_t>(s.sampleRate));
    // Byte rate is frames per second times bytes per frame.
    put32(f, static_cast<std::uint32_t>(s.sampleRate) * blockAlign);
    put16(f, blockAlign);
    put16(f, 16);
    f.write("data", 4);
    put32(f, dataBytes);
    for (double v : s.samples) {
        // Samples are clamped first, so −1 maps to −32767 and nothing wraps. The int16 cast keeps
        // the two's-complement bit pattern.
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    // A single stream check after all writes catches a failure at any point.
    if (!f)
        throw std::runtime_error("failed writing " + path);
}

}  // namespace brisko::sound
