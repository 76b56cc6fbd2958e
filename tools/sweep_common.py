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


def edge_count(kind):
    """How many edges an IIR specification of band type `kind` has."""
    return 2 if kind in ("lowpass", "highpass") else 4


def band_edges(kind, e, fs):
    """The passband and stopband edges (wp=[...], ws=[...]) of band type
    `kind` from its edges e in rising order; None where two coincide or one
    lies outside (0, fs/2)."""
    if len(set(e)) < len(e) or e[0] <= 0 or e[-1] >= fs / 2:
        return None
    if kind == "lowpass":
        return dict(wp=[e[0]], ws=[e[1]])
    if kind == "highpass":
        return dict(ws=[e[0]], wp=[e[1]])
    if kind == "bandpass":
        return dict(ws=[e[0], e[3]], wp=[e[1], e[2]])
    return dict(wp=[e[0], e[3]], ws=[e[1], e[2]])


def angle(w, fs):
    """The frequency w (in the units of fs) as an angle in radians."""
    return math.pi * (2 * w / fs)


def section_poles(sos):
    """Every pole of the second-order sections (b0 b1 b2 a0 a1 a2 rows)."""
    poles = []
    for row in sos:
        poles += list(np.roots(row[3:]))
    return poles
