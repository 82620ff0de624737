// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Deterministic noise for textures and sounds: the same numbers on every run
// and every machine, so the generated files are reproducible byte for byte.

#include <cstdint>

namespace brisko::gen {

// A tiny fixed-seed generator (SplitMix64); std::mt19937 would do too, but the
// distributions of <random> are not defined bit-exactly across libraries.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                        // [0, 1)
    double uniform(double lo, double hi);    // [lo, hi)
    double gaussian();                       // mean 0, deviation 1

private:
    std::uint64_t state_;
};

// Smooth value noise in [0, 1] on a lattice of unit cells.
double valueNoise(double x, double y, std::uint32_t seed);

// Sum of octaves of valueNoise, normalised to about [0, 1].
double fractalNoise(double x, double y, int octaves, std::uint32_t seed);

// White noise in [0, 1] for an integer position.
double hashNoise(int x, int y, std::uint32_t seed);

}  // namespace brisko::gen
