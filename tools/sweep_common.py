"""What the one-off sweeps in tools/ share: their command line, the drawing
of random cases, and the 40-digit mpmath they judge in."""
import argparse
import math

import mpmath
import numpy as np

mpmath.mp.dps = 40


def parse_command_line(cases, options=(), jobs=True):
    """--cases N (`cases` by default), --seed S, each (--name, default) of
    `options` as a string, then --jobs J (6) where `jobs`."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--cases", type=int, default=cases)
    parser.add_argument("--seed", type=int, default=1)
    for name, default in options:
        parser.add_argument(name, default=default)
    if jobs:
        parser.add_argument("--jobs", type=int, default=6)
    return parser.parse_args()


def draw(make, rng, count):
    """`count` cases from make(rng), passing over the draws it refuses (None)."""
    cases = []
    while len(cases) < count:
        c = make(rng)
        if c:
            cases.append(c)
    return cases


def angle(w, fs):
    """The frequency w (in the units of fs) as an angle in radians."""
    return math.pi * (2 * w / fs)


def section_poles(sos):
    """Every pole of the second-order sections (b0 b1 b2 a0 a1 a2 rows)."""
    poles = []
    for row in sos:
        poles += list(np.roots(row[3:]))
    return poles
