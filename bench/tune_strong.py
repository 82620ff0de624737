#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tunes the strong player's weights by coordinate search with the simulator.

Every candidate plays the same rotated games (same seed, so the same dice)
of one strong seat against three seats of the scoring rule; a step is kept
when it wins more of them. Deterministic: the same arguments give the same
weights.

    bench/tune_strong.py build-engine/bench/brisko-sim --games 4000 --rounds 2 --seed 11
"""
import argparse
import re
import subprocess

NAMES = ["out", "home", "risk", "riskExtra", "opponents", "leader", "laterRisk", "doubleReach"]
START = [10.0, 4.0, 1.0, 6.0, 1.0, 0.0, 1.0, 0.0]
STEPS = [4.0, 3.0, 0.25, 4.0, 0.25, 0.25, 0.5, 1.0]


def share(sim, weights, depth, model, games, seed, seats):
    # The simulator takes the six valuation weights, the depth and the model
    # switch, then the risk weights.
    values = [f"{w:g}" for w in weights]
    text = ",".join(values[:6] + [str(depth), str(model)] + values[6:])
    out = subprocess.run([sim, "--games", str(games), "--seed", str(seed), "--seats", seats,
                          "--rotate", "--weights", text], check=True, capture_output=True, text=True).stdout
    return float(re.search(r"^strong wins=([0-9.]+)%", out, re.M).group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("sim")
    parser.add_argument("--games", type=int, default=8000)
    parser.add_argument("--seed", type=int, default=11)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--depth", type=int, default=3)
    parser.add_argument("--model", type=int, default=1, help="1: expect seats of the scoring rule to play by it")
    parser.add_argument("--margin", type=float, default=0.3, help="percentage points a step must gain")
    parser.add_argument("--seats", default="strong,cpu,cpu,cpu")
    parser.add_argument("--start", help="comma-separated starting weights, in the order " + ", ".join(NAMES))
    parser.add_argument("--only", help="comma-separated names of the weights to move (default: all)")
    args = parser.parse_args()

    weights = [float(v) for v in args.start.split(",")] if args.start else list(START)
    moving = args.only.split(",") if args.only else NAMES
    best = share(args.sim, weights, args.depth, args.model, args.games, args.seed, args.seats)
    print(f"start {weights} {best:.2f}%", flush=True)
    steps = list(STEPS)
    for rnd in range(args.rounds):
        for i, name in enumerate(NAMES):
            if name not in moving:
                continue
            for sign in (1, -1):
                trial = list(weights)
                trial[i] += sign * steps[i]
                got = share(args.sim, trial, args.depth, args.model, args.games, args.seed, args.seats)
                print(f"round {rnd + 1} {name} {trial[i]:g}: {got:.2f}%", flush=True)
                if got > best + args.margin:
                    weights, best = trial, got
                    break
        steps = [s / 2 for s in steps]
    print(f"best {','.join(f'{w:g}' for w in weights)} {best:.2f}%")


if __name__ == "__main__":
    main()
