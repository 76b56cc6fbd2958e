#!/usr/bin/python3
"""One-off sweep of the whole-band IIR check, outside the test run.

Random scipy designs (Butterworth, Chebyshev, elliptic; the four band types;
edges biased towards 0 and FS/2, so that poles come within 1e-6 of z = +-1)
are handed to the check through tools/iir_band_sweep.cpp (build line in its
header) and compared with an evaluation of the same double coefficients in
mpmath at 40 digits: |H|^2 at random angles, and each band's worst point
found on a dense grid with golden-section refinement of every extremum.

    tools/iir_band_sweep.py [--cases N] [--seed S] [--driver build/tools/iir_band_sweep]
"""
import math
import multiprocessing
import os
import random
import subprocess
import sys

import mpmath
import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sweep_common import angle, draw, parse_command_line, section_poles  # noqa: E402


def gain_db(sos, theta):
    w = mpmath.expj(-mpmath.mpf(theta))
    h2 = mpmath.mpf(1)
    for b0, b1, b2, a0, a1, a2 in sos:
        n = mpmath.mpf(b0) + w * (mpmath.mpf(b1) + w * mpmath.mpf(b2))
        d = mpmath.mpf(a0) + w * (mpmath.mpf(a1) + w * mpmath.mpf(a2))
        if d == 0:
            return math.inf
        h2 *= abs(n) ** 2 / abs(d) ** 2
    return -math.inf if h2 == 0 else float(10 * mpmath.log10(h2))


def extreme(sos, lo, hi, sign, poles):
    """max of sign * gain_db over [lo, hi]: grid, pole angles, refinement."""
    if hi <= lo:
        return sign * gain_db(sos, lo), lo
    grid = [float(x) for x in np.linspace(lo, hi, 600)]
    for p in poles:
        a = abs(np.angle(p))
        if lo < a < hi:
            r = max(1 - abs(p), 1e-12)
            grid += [float(min(max(a + k * r, lo), hi)) for k in np.linspace(-6, 6, 25)]
    grid = sorted(set(grid))
    vals = [sign * gain_db(sos, t) for t in grid]
    best = max(range(len(grid)), key=lambda k: vals[k])
    out = (vals[best], grid[best])
    order = sorted(range(len(grid)), key=lambda k: -vals[k])[:8]
    for k in order:
        a, b = grid[max(k - 1, 0)], grid[min(k + 1, len(grid) - 1)]
        g = (math.sqrt(5) - 1) / 2
        c, d = b - g * (b - a), a + g * (b - a)
        fc, fd = sign * gain_db(sos, c), sign * gain_db(sos, d)
        for _ in range(50):
            if fc > fd:
                b, d, fd = d, c, fc
                c = b - g * (b - a)
                fc = sign * gain_db(sos, c)
            else:
                a, c, fc = c, d, fd
                d = a + g * (b - a)
                fd = sign * gain_db(sos, d)
        for v, t in ((fc, c), (fd, d)):
            if v > out[0]:
                out = (v, t)
    return out


def random_case(rng):
    kind = rng.choice(["lowpass", "highpass", "bandpass", "bandstop"])
    proto = rng.choice(["butter", "cheby1", "ellip"])
    fs = 10 ** rng.uniform(2, 6)
    ap = rng.choice([rng.uniform(0.01, 3), rng.uniform(3, 8)])
    as_ = rng.uniform(10, 70)
    tiny = rng.random() < 0.35  # edges near 0 or FS/2
    def edge():
        if tiny:
            return rng.choice([10 ** rng.uniform(-7.5, -4), 0.5 - 10 ** rng.uniform(-7.5, -4)])
        return rng.uniform(0.01, 0.49)
    if kind in ("lowpass", "highpass"):
        e = sorted([edge(), edge()])
        if e[1] - e[0] < 1e-9:
            e[1] = min(e[0] * 1.5 + 1e-9, 0.4999999)
        wp, ws = (e[0], e[1]) if kind == "lowpass" else (e[1], e[0])
        wp *= fs; ws *= fs
        edges = (wp, ws)
    else:
        e = sorted([edge() for _ in range(4)])
        if kind == "bandpass":
            ws1, wp1, wp2, ws2 = [x * fs for x in e]
        else:
            wp1, ws1, ws2, wp2 = [x * fs for x in e]
        edges = (wp1, wp2, ws1, ws2)
    order = rng.randint(1, 14)
    try:
        if kind in ("lowpass", "highpass"):
            wn = edges[0]
        else:
            wn = [edges[0], edges[1]]
        btype = {"lowpass": "low", "highpass": "high", "bandpass": "bandpass", "bandstop": "bandstop"}[kind]
        if proto == "butter":
            sos = signal.butter(order, wn, btype, fs=fs, output="sos")
        elif proto == "cheby1":
            sos = signal.cheby1(order, ap, wn, btype, fs=fs, output="sos")
        else:
            sos = signal.ellip(order, ap, as_, wn, btype, fs=fs, output="sos")
    except Exception:
        return None
    if not np.all(np.isfinite(sos)):
        return None
    half = fs / 2
    if kind == "lowpass":
        bands = [(1, 0, edges[0], 0, 1), (0, edges[1], half, 1, 0)]
    elif kind == "highpass":
        bands = [(0, 0, edges[1], 0, 1), (1, edges[0], half, 1, 0)]
    elif kind == "bandpass":
        wp1, wp2, ws1, ws2 = edges
        bands = [(0, 0, ws1, 0, 1), (1, wp1, wp2, 1, 1), (0, ws2, half, 1, 0)]
    else:
        wp1, wp2, ws1, ws2 = edges
        bands = [(1, 0, wp1, 0, 1), (0, ws1, ws2, 1, 1), (1, wp2, half, 1, 0)]
    return dict(kind=kind, proto=proto, order=order, fs=fs, as_=as_, ap=ap, bands=bands,
                sos=[tuple(float(v) for v in row) for row in sos])


def reference(case):
    sos, fs = case["sos"], case["fs"]
    poles = section_poles(sos)
    to = lambda w: angle(w, fs)
    peak = max(extreme(sos, to(lo), to(hi), 1, poles)[0] for p, lo, hi, _, _ in case["bands"] if p)
    worsts = []
    for p, lo, hi, _, _ in case["bands"]:
        v, t = extreme(sos, to(lo), to(hi), -1 if p else 1, poles)
        worsts.append(peak - (-v if p else v))
    rng = random.Random(len(sos))
    thetas = [rng.uniform(0, math.pi) for _ in range(3)]
    thetas += [1e-7, 3e-6, math.pi - 1e-7, math.pi - 3e-6]
    for p in poles[:4]:
        thetas.append(float(min(max(abs(np.angle(p)), 0.0), math.pi)))
    return peak, worsts, thetas, [gain_db(sos, t) for t in thetas]


def text(case, thetas):
    lines = [f"case {case['fs']!r} {case['as_']!r} {case['ap']!r} {len(case['bands'])} {len(case['sos'])}"]
    lines += [f"band {p} {lo!r} {hi!r} {le} {he}" for p, lo, hi, le, he in case["bands"]]
    lines += [" ".join(repr(v) for v in row) for row in case["sos"]]
    lines.append("points " + str(len(thetas)) + " " + " ".join(repr(t) for t in thetas))
    return "\n".join(lines) + "\n"


def main():
    args = parse_command_line(300, [("--driver", "build/tools/iir_band_sweep")], jobs=False)
    cases = draw(random_case, random.Random(args.seed), args.cases)
    with multiprocessing.Pool(6) as pool:
        refs = pool.map(reference, cases)
    out = subprocess.run([args.driver], input="".join(text(c, r[2]) for c, r in zip(cases, refs)),
                         capture_output=True, text=True, check=True).stdout.splitlines()
    worst_point, worst_band, fails, beyond, wrong = 0.0, 0.0, 0, 0, 0
    for case, ref, line in zip(cases, refs, out):
        f = line.split()
        to = lambda w: angle(w, case["fs"])
        peak, peak_at = float(f[1]) * 20, float(f[2])
        bands = [(float(f[6 + 4 * k]), float(f[7 + 4 * k])) for k in range(len(case["bands"]))] if math.isfinite(peak) else []
        k = f.index("points")
        got = [float(v) for v in f[k + 1:]]
        for g, r in zip(got, ref[3]):
            if math.isfinite(r) and abs(r) < 1e4:
                worst_point = max(worst_point, abs(g - r))
        # Shortfalls: how far the check's worst point lies on the good side
        # of the reference's (a miss of the check), and where the check
        # went beyond the reference, whether its point holds in mpmath.
        short = [ref[0] - peak]
        found = [(peak, peak_at, 1)]
        for (b, at), r, p in zip(bands, ref[1], case["bands"]):
            # Compared as gains, so that the two peaks do not enter.
            ours, theirs = peak - b, ref[0] - r
            short.append((ours - theirs) if p[0] else (theirs - ours))
            found.append((b, at, p[0]))
        m = max(short)
        worst_band = max(worst_band, m)
        if m > 1e-3:
            fails += 1
            print("MISS", case["kind"], case["proto"], case["order"], case["fs"], case["bands"], ref[0], ref[1], line[:200])
        for s_, (v, at, p) in zip(short, found):
            if s_ < -1e-6 and math.isfinite(v):
                beyond += 1
                g = gain_db(case["sos"], to(at))
                if v is found[0][0]:
                    if abs(g - v) > 1e-6:
                        wrong += 1
                else:
                    if g < peak - v - 1e-6 if p else g > peak - v + 1e-6:
                        wrong += 1
    print(f"{len(cases)} cases: largest |gain_db - mpmath| {worst_point:.3g} dB at the probe angles; "
          f"largest shortfall of a worst point {worst_band:.3g} dB; {fails} over 1e-3 dB; "
          f"{beyond} worst points beyond the reference's grid search, {wrong} of them not confirmed in mpmath")


if __name__ == "__main__":
    main()
