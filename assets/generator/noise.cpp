// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "noise.h"

#include <cmath>

namespace brisko::gen {

std::uint64_t Rng::next()
{
    // Each call adds a fixed odd step to the state and mixes a copy of it, so the sequence depends
    // only on the seed and on how many calls came before.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform()
{
    // The top 53 bits scaled by 2 to the minus 53 give evenly spaced values in [0, 1) that never
    // reach 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::uniform(double lo, double hi)
{
    return lo + (hi - lo) * uniform();
}

double Rng::gaussian()
{
    // Box-Muller; the guard keeps log away from zero.
    const double u1 = uniform() * (1.0 - 1e-12) + 1e-12;
    const double u2 = uniform();
    // u1 lies in [1e-12, 1), so log(u1) is finite and not positive and the square root is always
    // real.
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

namespace {

std::uint32_t hash3(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x27d4eb2dU;
    h ^= static_cast<std::uint32_t>(x) * 0x85ebca6bU;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xc2b2ae35U;
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

double smooth(double t)
{
    // Quintic fade 6t^5 - 15t^4 + 10t^3: it keeps 0 and 1 fixed with flat slope at both ends, so
    // neighbouring cells join smoothly; t = 0.5 maps to 0.5.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

}  // namespace

double hashNoise(int x, int y, std::uint32_t seed)
{
    return static_cast<double>(hash3(x, y, seed)) / 4294967295.0;
}

double valueNoise(double x, double y, std::uint32_t seed)
{
    // floor rather than truncation, so x = -0.25 lands in cell -1 with fraction 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double a = hashNoise(ix, iy, seed);
    const double b = hashNoise(ix + 1, iy, seed);
    const double c = hashNoise(ix, iy + 1, seed);
    const double d = hashNoise(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double fractalNoise(double x, double y, int octaves, std::uint32_t seed)
{
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed offset and half the weight of the one before; dividing by
        // total (1.75 for three octaves) keeps the sum in [0, 1].
        sum += amplitude * valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 1013U);
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / total;
}

}  // namespace brisko::gen
