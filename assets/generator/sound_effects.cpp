// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound_effects.h"

#include <cmath>
#include <vector>

#include "noise.h"

namespace brisko::sound {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kRate = 44100;

// Band-pass biquad (constant peak gain), after the well-known audio-EQ cookbook.
class BandPass {
public:
    BandPass(double centreHz, double q)
    {
        const double w = 2.0 * kPi * centreHz / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double operator()(double x)
    {
        const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct Mode {
    double hz;
    double amplitude;
    double decayMs;  // time to fall by 1/e
};

// Adds a struck resonator: each mode a decaying sine, with a soft 0.3 ms onset.
void strike(std::vector<double>& out, double atSeconds, double gain, const std::vector<Mode>& modes, double phaseSeed)
{
    const auto start = static_cast<std::size_t>(atSeconds * kRate);
    for (std::size_t m = 0; m < modes.size(); ++m) {
        const Mode& mode = modes[m];
        const double tau = mode.decayMs / 1000.0;
        const auto length = static_cast<std::size_t>(tau * 7.0 * kRate);
        const double phase = phaseSeed * (m + 1);
        for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double onset = std::min(1.0, t / 0.0003);
            out[start + i] += gain * mode.amplitude * onset * std::exp(-t / tau) * std::sin(2.0 * kPi * mode.hz * t + phase);
        }
    }
}

// Adds a burst of band-passed noise with an exponential decay.
void burst(std::vector<double>& out, std::size_t channels, std::size_t channel, double atSeconds, double gain,
           double centreHz, double q, double decayMs, brisko::gen::Rng& rng)
{
    BandPass filter(centreHz, q);
    const auto start = static_cast<std::size_t>(atSeconds * kRate);
    const double tau = decayMs / 1000.0;
    const auto length = static_cast<std::size_t>(tau * 6.0 * kRate);
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t at = (start + i) * channels + channel;
        if (at >= out.size())
            break;
        const double t = static_cast<double>(i) / kRate;
        const double onset = std::min(1.0, t / 0.0004);
        out[at] += gain * onset * std::exp(-t / tau) * filter(rng.uniform(-1.0, 1.0));
    }
}

}  // namespace

Signal dieRattle()
{
    brisko::gen::Rng rng(0xD1CE);
    Signal s;
    s.sampleRate = kRate;
    s.samples.assign(static_cast<std::size_t>(0.52 * kRate), 0.0);

    // The die bounces lower and lower: each gap and each impact shorter than
    // the last, with a little chance in both.
    double t = 0.008;
    double gap = 0.085;
    double level = 1.0;
    for (int hit = 0; hit < 11 && t < 0.43; ++hit) {
        const double g = level * rng.uniform(0.75, 1.0);
        // Corner or face: the tone of the plastic shifts from hit to hit.
        const double tone = rng.uniform(0.9, 1.12);
        strike(s.samples, t, 0.35 * g,
               {{2350 * tone, 1.0, 9}, {3900 * tone, 0.7, 6}, {6100 * tone, 0.45, 4}, {8300 * tone, 0.25, 2.5}},
               rng.uniform(0, 6.28));
        // The table answers with a dull thud.
        strike(s.samples, t, 0.25 * g, {{210, 1.0, 22}, {470, 0.6, 14}, {1120, 0.3, 8}}, rng.uniform(0, 6.28));
        burst(s.samples, 1, 0, t, 1.1 * g, rng.uniform(2600, 4200), 0.9, 2.5, rng);
        // Sometimes a quick second contact as the die tips over an edge.
        if (rng.uniform() < 0.45)
            burst(s.samples, 1, 0, t + rng.uniform(0.006, 0.014), 0.45 * g, rng.uniform(3000, 5000), 1.2, 2.0, rng);
        t += gap * rng.uniform(0.85, 1.15);
        gap *= 0.80;
        level *= 0.84;
    }
    // It settles with a short skitter.
    for (int i = 0; i < 5; ++i)
        burst(s.samples, 1, 0, t + i * 0.011, 0.18 * std::pow(0.75, i), 3600, 1.0, 1.8, rng);

    normalise(s, -3.0);
    fadeEdges(s, 1.0, 25.0);
    return s;
}

Signal woodKnock()
{
    brisko::gen::Rng rng(0x0A4);
    Signal s;
    s.sampleRate = kRate;
    s.samples.assign(static_cast<std::size_t>(0.26 * kRate), 0.0);

    // A hollow block of hardwood: a low body tone and a few short upper partials.
    const std::vector<Mode> block{{182, 0.55, 48}, {415, 1.0, 40}, {952, 0.65, 24}, {1710, 0.4, 13}, {2890, 0.25, 7}};
    strike(s.samples, 0.004, 1.0, block, 0.3);
    burst(s.samples, 1, 0, 0.004, 0.9, 1800, 0.7, 1.6, rng);
    // The piece bounces once, softly.
    strike(s.samples, 0.092, 0.35, block, 1.1);
    burst(s.samples, 1, 0, 0.092, 0.3, 2000, 0.7, 1.4, rng);

    normalise(s, -3.0);
    fadeEdges(s, 1.0, 30.0);
    return s;
}

Signal applause()
{
    brisko::gen::Rng rng(0xC1A9);
    Signal s;
    s.sampleRate = kRate;
    s.channels = 2;
    const double length = 2.1;
    s.samples.assign(static_cast<std::size_t>(length * kRate) * 2, 0.0);

    // Each member of the crowd claps at their own pace and in their own place.
    constexpr int kClappers = 14;
    for (int k = 0; k < kClappers; ++k) {
        const double pan = rng.uniform(0.1, 0.9);
        const double rate = rng.uniform(3.6, 5.6);
        const double centre = rng.uniform(900, 2300);
        const double q = rng.uniform(1.0, 2.0);
        const double loud = rng.uniform(0.55, 1.0);
        const double stop = rng.uniform(1.25, 1.85);
        double t = rng.uniform(0.0, 0.18);
        while (t < stop) {
            // The crowd swells in over the first moments and thins out at the end.
            const double swell = std::min(1.0, (t + 0.05) / 0.22);
            const double thin = t > 1.1 ? std::max(0.0, 1.0 - (t - 1.1) / (stop - 1.1 + 0.2)) : 1.0;
            const double g = loud * swell * thin * rng.uniform(0.7, 1.0);
            const double decay = rng.uniform(5.0, 11.0);
            const double c = centre * rng.uniform(0.93, 1.07);
            brisko::gen::Rng left(rng.next());
            brisko::gen::Rng right = left;  // the same clap reaches both ears
            burst(s.samples, 2, 0, t, g * std::sqrt(1.0 - pan), c, q, decay, left);
            burst(s.samples, 2, 1, t + 0.0004 * (pan - 0.5), g * std::sqrt(pan), c, q, decay, right);
            t += (1.0 / rate) * rng.uniform(0.88, 1.12);
        }
    }

    // A small room: a few feedback delays glue the claps together.
    const int delays[4] = {1117, 1277, 1499, 1693};
    std::vector<double> wet(s.samples.size(), 0.0);
    for (int ch = 0; ch < 2; ++ch) {
        for (int d : delays) {
            const std::size_t shift = static_cast<std::size_t>(d + ch * 23);
            std::vector<double> line(s.samples.size() / 2, 0.0);
            for (std::size_t f = 0; f < line.size(); ++f) {
                const double in = s.samples[f * 2 + ch];
                const double fb = f >= shift ? line[f - shift] : 0.0;
                line[f] = in + 0.55 * fb;
                wet[f * 2 + ch] += 0.08 * fb;
            }
        }
    }
    for (std::size_t i = 0; i < s.samples.size(); ++i)
        s.samples[i] += wet[i];

    normalise(s, -3.0);
    fadeEdges(s, 2.0, 60.0);
    return s;
}

}  // namespace brisko::sound
