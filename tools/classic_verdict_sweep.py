#!/usr/bin/python3
"""One-off sweep of the classic programs' verdicts, outside the test run.

Random specifications are designed by narvok, dravon, tormesk and selvani
on their command lines (--json, in a folder of their own), and every figure
and verdict each prints is held against its stored coefficients evaluated
in mpmath at 40 digits:

- narvok (every window and band type, lengths 3 to 1024, cutoffs near 0 and
  0.5 too, the Kaiser specification mode with --band/--transition/
  --attenuation and --length auto): each achieved-response band's figure
  over its measured edges and over its printed edges, the bands DF/2 from
  the cutoffs where a transition was asked, the asked attenuation where the
  length was chosen, each -6 dB point (|H| = 1/2 there; "no -6 dB point"
  only where |H| does not cross 1/2 between the bands beside the cutoff or
  the design does not separate) and the warning of bands not separated;
- dravon (2 to 5 bands, lengths 3 to 128, --length auto with targets): each
  band's deviation and ripple or attenuation (JSON and console), the
  targets of an automatic length, the convergence verdict (a design written
  from an exchange that stopped short lies within 0.1 dB of its level) and
  the equiripple warning (a band 10 % above it), both with the program's
  floor of a millionth of the largest amplitude; a converged exchange
  measured more than 0.1 dB above its level is listed as a NOTE;
- tormesk and selvani (the four band types, edges near 0 and FS/2 too, AS
  10 to 70, AP up to 8): the warnings on the log's 7-digit sections (read
  back from the log) and on filter.sos (read back from the file), each
  edge's attenuation in the JSON, and filter.sos's largest passband gain
  (0 dB). The log's sections are judged on the single-precision values the
  classic computation takes, filter.sos on the values as typed; an edge's
  figure at the edge the JSON gives (single precision, FS so) or at the
  typed one, whichever it is nearer.

FIR taps are read from filter.dat. Each band's worst point is found on a
grid of 32 points per 1/N (FFT), every local extremum refined by golden
section in double, and the leading ones and the band edges evaluated in
mpmath at 40 digits; IIR bands use tools/iir_band_sweep.py's evaluation
(grid, pole angles, golden-section refinement, all in mpmath), the
passband peak also sought on points clustered towards each edge. A verdict is
wrong when a met band misses by more than 0.01 dB, a warned one meets
within 0.01 dB, or a printed figure lies more than 0.01 dB from the exact
one (the console's two decimals within 0.01 dB + their rounding).
Attenuations beyond 200 dB are the floor of an evaluation in double: two
such figures that differ are counted apart, not as wrong.

    tools/classic_verdict_sweep.py [--cases N] [--seed S] [--bin build/bin]
                                   [--programs narvok,dravon,tormesk,selvani]
                                   [--jobs J]

N designs per program (500 by default); at most 6 processes. Each wrong
verdict is printed with the command that reproduces it.
"""
import json
import math
import multiprocessing
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile

import mpmath
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iir_band_sweep import extreme, gain_db  # noqa: E402
from sweep_common import angle, band_edges, draw, edge_count, parse_command_line, section_poles  # noqa: E402

TOLERANCE = 0.01  # dB, the suite's
SLACK = 1e-4  # dB, the reference's own search error
PRINTED = 0.005  # dB, the rounding of a figure printed with two decimals
WINDOWS = ["rectangular", "triangular", "hamming", "general-hamming", "hann", "kaiser", "chebyshev"]
TYPES = ["lowpass", "highpass", "bandpass", "bandstop"]


def f32(x):
    return float(np.float32(x))


# --- FIR: |H| of stored taps ------------------------------------------------


def magnitude_exact(taps, f):
    """|H(f)| at f cycles per sample, in mpmath."""
    w = 2 * mpmath.pi * mpmath.mpf(f)
    re_, im = mpmath.mpf(0), mpmath.mpf(0)
    for n, h in enumerate(taps):
        c, s = mpmath.cos_sin(w * n)
        re_ += h * c
        im += h * s
    return mpmath.sqrt(re_ * re_ + im * im)


def magnitude(taps, f):
    f = np.atleast_1d(np.asarray(f, dtype=float))
    n = np.arange(len(taps))
    return np.abs(np.exp(-2j * np.pi * np.outer(f, n)) @ np.asarray(taps))


def worst_deviation(taps, lo, hi, amplitude):
    """max over [lo, hi] of | |H| - amplitude |, exact at the candidates; and where."""
    taps_d = np.asarray(taps, dtype=float)
    n = len(taps)
    size = 1 << max(12, int(math.ceil(math.log2(32 * n))))
    spectrum = np.abs(np.fft.rfft(taps_d, size))
    freqs = np.arange(len(spectrum)) / size
    inside = np.nonzero((freqs > lo) & (freqs < hi))[0]
    points = [lo, hi]
    if len(inside):
        err = np.abs(spectrum - amplitude)
        k = inside
        left = np.concatenate(([-np.inf], err[k[:-1]]))
        right = np.concatenate((err[k[1:]], [-np.inf]))
        peaks = k[(err[k] >= left) & (err[k] >= right)]
        if len(peaks):
            step = 1.0 / size
            a = np.maximum(freqs[peaks] - step, lo)
            b = np.minimum(freqs[peaks] + step, hi)
            g = (math.sqrt(5) - 1) / 2
            c, d = b - g * (b - a), a + g * (b - a)
            fc = np.abs(magnitude(taps_d, c) - amplitude)
            fd = np.abs(magnitude(taps_d, d) - amplitude)
            for _ in range(40):
                left_wins = fc > fd
                b = np.where(left_wins, d, b)
                a = np.where(left_wins, a, c)
                c, d = b - g * (b - a), a + g * (b - a)
                fc = np.abs(magnitude(taps_d, c) - amplitude)
                fd = np.abs(magnitude(taps_d, d) - amplitude)
            best = np.where(fc > fd, c, d)
            value = np.maximum(fc, fd)
            order = np.argsort(-value)[:6]
            points += [float(best[j]) for j in order]
    exact = [(abs(magnitude_exact(taps, p) - amplitude), p) for p in points]
    v, at = max(exact, key=lambda e: e[0])
    return float(v), at


def db_of(deviation, amplitude):
    """ripple 20 log10((A + D) / A) of a passband, attenuation -20 log10 D of a stopband."""
    if amplitude > 0:
        return 20 * math.log10((amplitude + deviation) / amplitude)
    return -20 * math.log10(deviation) if deviation > 0 else math.inf


def read_taps(folder, name="filter.dat"):
    with open(os.path.join(folder, name)) as f:
        return [mpmath.mpf(re.sub(r"^(-?)\.", r"\g<1>0.", line.strip().replace("E", "e"))) for line in f
                if line.strip() and not line.startswith("#")]


def run(program, arguments, folder):
    return subprocess.run([program] + arguments, cwd=folder, capture_output=True, text=True, timeout=120)


def command(name, arguments):
    return " ".join([name] + [shlex.quote(a) for a in arguments])


def band_text(v, fs):
    return repr(v * fs if fs else v)


# --- narvok -----------------------------------------------------------------


def narvok_case(rng):
    kind = rng.choice(TYPES)
    window = rng.choice(WINDOWS)
    where = rng.random()

    def cutoff():
        if where < 0.15:
            return 10 ** rng.uniform(-3.5, -1.5)
        if where < 0.3:
            return 0.5 - 10 ** rng.uniform(-3.5, -1.5)
        return rng.uniform(0.01, 0.49)

    count = 1 if kind in ("lowpass", "highpass") else 2
    cut = sorted(cutoff() for _ in range(count))
    if count == 2 and cut[1] - cut[0] < 1e-3:
        return None
    case = dict(program="narvok", kind=kind, window=window, cutoffs=cut, fs=None, length=None,
                transition=None, attenuation=None, ripple=None, alpha=None)
    if window == "general-hamming":
        case["alpha"] = round(rng.uniform(0.0, 1.0), 4)
    if window == "kaiser":
        case["attenuation"] = round(rng.uniform(5, 75), 3)
        if rng.random() < 0.5:  # the specification mode
            case["transition"] = round(10 ** rng.uniform(-2.3, -1), 5)
            case["fs"] = rng.choice([None, 8000.0, 48000.0])
            if rng.random() < 0.5:
                case["length"] = "auto"
    if window == "chebyshev":
        case["ripple"] = round(rng.uniform(5, 75), 3)
        case["transition"] = round(10 ** rng.uniform(-2.3, -1), 5)
        if rng.random() < 0.5:
            case["length"] = "auto"
    if case["length"] is None and not (window in ("kaiser", "chebyshev") and case["transition"] and rng.random() < 0.5):
        case["length"] = str(int(round(10 ** rng.uniform(math.log10(3), math.log10(1024)))))
    return case


def narvok_arguments(c):
    fs = c["fs"]
    a = ["--type", c["kind"], "--window", c["window"]]
    if len(c["cutoffs"]) == 1:
        a += ["--cutoff", band_text(c["cutoffs"][0], fs)]
    else:
        a += ["--band", ",".join(band_text(x, fs) for x in c["cutoffs"])]
    if fs:
        a += ["--fs", repr(fs)]
    for key in ("alpha", "attenuation", "ripple"):
        if c[key] is not None:
            a += ["--" + key, repr(c[key])]
    if c["transition"] is not None:
        a += ["--transition", band_text(c["transition"], fs)]
    if c["length"] is not None:
        a += ["--length", c["length"]]
    return a + ["--json"]


def figure_holds(out, taps, lo, hi, amplitude, figure, passband, where):
    """One verdict: narvok's figure for a band must hold over lo-hi, as
    measured from the stored taps; returns the dB measured there."""
    dev, at = worst_deviation(taps, lo, hi, amplitude)
    held = db_of(dev, amplitude)
    out["verdicts"] += 1
    excess = (held - figure) if passband else (figure - held)
    if excess > TOLERANCE + SLACK:
        wrong(out, "narvok figure does not hold %s %g-%g: %.4f dB at %.6f" % (where, lo, hi, held, at), excess)
    return held


def narvok_judge(program, c, folder, out):
    arguments = narvok_arguments(c)
    r = run(program, arguments, folder)
    out["command"] = command("narvok", arguments)
    if r.returncode != 0:
        out["refused"] = True
        return
    d = json.loads(r.stdout)
    taps = read_taps(folder)
    checks = d["checks"]
    notices = checks["notices"]
    printed = [n for n in notices if n.startswith(("Stopband", "Passband"))]
    bands = checks["bands"]
    exact_db = []
    for k, b in enumerate(bands):
        passband = b["band"] == "passband"
        amplitude = 1.0 if passband else 0.0
        key = "ripple_db" if passband else "attenuation_db"
        lo, hi = b["edges"]
        dev, at = worst_deviation(taps, lo, hi, amplitude)
        exact = db_of(dev, amplitude)
        exact_db.append((passband, exact))
        out["verdicts"] += 1
        figure_error(out, "narvok %s %g-%g figure" % (b["band"], lo, hi), b[key], exact, deep=not passband)
        # The console's line: its two decimals, and its printed edges.
        if k < len(printed):
            m = re.search(r"(\d+\.\d+)-(\d+\.\d+): \w+ (-?[\d.]+) dB", printed[k])
            if m:
                shown = float(m.group(3))
                out["verdicts"] += 1
                figure_error(out, "narvok console %s" % printed[k], shown, exact, PRINTED, deep=not passband)
                figure_holds(out, taps, float(m.group(1)), float(m.group(2)), amplitude, b[key], passband,
                             "at printed edges")
        # A transition asked: the bands it asks, DF/2 from each cutoff.
        if c["transition"] is not None and c["window"] == "kaiser":
            t = d["request"]["normalised"]["transition"]
            cuts = d["request"]["normalised"].get("band") or [d["request"]["normalised"].get("cutoff")]
            asked = asked_bands(c["kind"], cuts, t)
            if k < len(asked):
                alo, ahi = asked[k]
                held = figure_holds(out, taps, alo, ahi, amplitude, b[key], passband, "over the asked band")
                if not passband and c["length"] in ("auto", None) and c["attenuation"] is not None:
                    out["verdicts"] += 1
                    short = c["attenuation"] - held
                    if short > TOLERANCE + SLACK and not checks["warnings"]:
                        wrong(out, "narvok chosen length misses the asked %g dB over %g-%g: %.4f dB" % (c["attenuation"], alo, ahi, held), short)
    for cut in checks["cutoffs"]:
        point = cut.get("minus_6_db")
        if point is None:
            # "No -6 dB point": true when |H| does not cross 1/2 between the
            # bands beside the cutoff, or when the design does not separate.
            below = [b["edges"][1] for b in bands if b["edges"][1] <= cut["cutoff"]]
            above = [b["edges"][0] for b in bands if b["edges"][0] >= cut["cutoff"]]
            lo, hi = max(below, default=0.0), min(above, default=0.5)
            grid = np.linspace(lo, hi, 2001)
            m = magnitude([float(t) for t in taps], grid)
            crosses = m.min() < 0.5 / 1.0012 and m.max() > 0.5 * 1.0012
            out["verdicts"] += 1
            if crosses and not any("does not separate" in w for w in checks["warnings"] + notices):
                wrong(out, "narvok says no -6 dB point near %.6f; |H| crosses 1/2 in %.6f-%.6f" % (cut["cutoff"], lo, hi), 0.0)
            continue
        out["verdicts"] += 1
        level = float(20 * mpmath.log10(2 * magnitude_exact(taps, point)))
        figure_error(out, "narvok -6 dB point at %.8f (level vs 1/2)" % point, 0.0, level)
    # The warning of bands not separated, against the exact figures.
    separated_exact = all((e <= 3.0) if p else (e >= 10.0) for p, e in exact_db)
    margin = min([abs(e - 3.0) if p else abs(e - 10.0) for p, e in exact_db] or [math.inf])
    warned = any("does not separate" in w for w in checks["warnings"] + notices)
    out["verdicts"] += 1
    if margin > TOLERANCE and warned == separated_exact:
        wrong(out, "narvok separation warning %s, exact figures %s" % (warned, exact_db), margin)


def asked_bands(kind, cuts, t):
    """The bands DF/2 from each cutoff, those DF leaves empty left out."""
    h = t / 2
    edges = [0.0] + list(cuts) + [0.5]
    bands = [(edges[k] + h if k else 0.0, edges[k + 1] - h if k + 2 < len(edges) else 0.5)
             for k in range(len(edges) - 1)]
    return [(lo, hi) for lo, hi in bands if lo <= hi]


# --- dravon -----------------------------------------------------------------


def dravon_case(rng):
    count = rng.randint(2, 5)
    auto = rng.random() < 0.35
    edges = sorted(rng.uniform(0, 0.5) for _ in range(2 * count - 2))
    gaps = [edges[k + 1] - edges[k] for k in range(1, len(edges) - 1, 2)]
    if any(g < 0.01 for g in gaps):
        return None
    edges = [0.0] + edges + [0.5]
    bands = []
    first = rng.choice([0, 1])
    for k in range(count):
        lo, hi = round(edges[2 * k], 5), round(edges[2 * k + 1], 5)
        if hi - lo < 0.003:
            return None
        if auto:
            amp = float((first + k) % 2)
            target = ("ripple=%g" % round(10 ** rng.uniform(-1.3, 0.5), 3)) if amp else \
                     ("attenuation=%g" % round(rng.uniform(20, 70), 2))
            bands.append((lo, hi, amp, target))
        else:
            amp = rng.choice([0.0, 1.0, 1.0, round(rng.uniform(0.1, 2), 3)]) if rng.random() < 0.3 else float((first + k) % 2)
            bands.append((lo, hi, amp, str(round(10 ** rng.uniform(0, 1), 3))))
    length = "auto" if auto else str(int(round(10 ** rng.uniform(math.log10(3), math.log10(128)))))
    return dict(program="dravon", bands=bands, length=length)


def dravon_arguments(c):
    a = ["--length", c["length"]]
    for lo, hi, amp, extra in c["bands"]:
        a += ["--band", "%r,%r,%r,%s" % (lo, hi, amp, extra)]
    return a + ["--json"]


def dravon_judge(program, c, folder, out):
    arguments = dravon_arguments(c)
    r = run(program, arguments, folder)
    out["command"] = command("dravon", arguments)
    if r.returncode != 0 or not os.path.exists(os.path.join(folder, "filter.dat")):
        out["refused"] = True
        return
    d = json.loads(r.stdout)
    taps = read_taps(folder)
    asked = d["request"]["normalised"]["bands"]
    checks = d["checks"]
    warnings = checks["warnings"]
    printed = [n for n in checks["notices"] if n.startswith("Band ")]
    over = []  # (measured deviation, the exchange's level) per band
    for k, (b, q) in enumerate(zip(checks["bands"], asked)):
        lo, hi = q["edges"]
        amp = q["amplitude"]
        dev, at = worst_deviation(taps, lo, hi, amp)
        out["verdicts"] += 2
        key = "ripple_db" if "ripple_db" in b else "attenuation_db"
        if key not in b:  # no figure (an all-zero filter): nothing printed to judge
            continue
        # The deviation judged in the band's own dB, as its figure is.
        as_db = (lambda v: db_of(v, amp)) if key == "ripple_db" else (lambda v: db_of(v, 0.0))
        exact = as_db(dev)
        deep = key == "attenuation_db"
        figure_error(out, "dravon band %d deviation %r, exact %r" % (k + 1, b["deviation"], dev), as_db(b["deviation"]),
                     exact, deep=deep)
        figure_error(out, "dravon band %d %s" % (k + 1, key), b[key], exact, deep=deep)
        if k < len(printed):
            m = re.search(r"deviation ([-\d.E+]+), \w+ (-?[\d.]+) dB", printed[k])
            if m:
                out["verdicts"] += 2
                figure_error(out, "dravon console %s" % printed[k], float(m.group(2)), exact, PRINTED, deep=deep)
                shown = float(m.group(1))  # five significant digits: half a unit of the last as rounding
                figure_error(out, "dravon console deviation %s" % printed[k], as_db(shown), exact,
                             abs(as_db(shown * (1 + 5e-5)) - as_db(shown)), deep=deep)
        if b.get("level", 0.0) > 1e-12:  # a level of rounding noise (an exact design) says nothing
            over.append((dev, b["level"]))
        # A target of an automatic length.
        target = c["bands"][k][3]
        if c["length"] == "auto":
            name, value = target.split("=")
            value = float(value)
            out["verdicts"] += 1
            excess = (exact - value) if name == "ripple" else (value - exact)
            if excess > TOLERANCE + SLACK:
                wrong(out, "dravon length %s misses band %d's %s: %.4f dB" % (d["result"]["length"], k + 1, target, exact), excess)
    # Convergence: a design written at a fixed length from an exchange that
    # stopped short lies within 0.1 dB of the exchange's level; the
    # equiripple warning means a band more than 10 % above it. Both allow
    # the program's floor of a millionth of the largest amplitude, below
    # which no single-precision design goes.
    if over:
        floor = 1e-6 * max(abs(q["amplitude"]) for q in asked)
        conv = max(20 * math.log10(dev / (10 ** (0.1 / 20) * level + floor)) for dev, level in over)
        ripple = max(20 * math.log10(dev / (1.1 * level + floor)) for dev, level in over)
        misses = any("misses its equiripple level" in w for w in warnings)
        out["verdicts"] += 2
        if conv > TOLERANCE + SLACK:
            if d["result"].get("converged") is False and c["length"] != "auto":
                wrong(out, "dravon wrote a design whose exchange stopped short, %.4f dB beyond 0.1 dB above "
                      "its level" % conv, conv)
            elif d["result"].get("converged"):
                # A converged exchange whose stored taps lie above its level
                # (between its grid points, or |H| held at 0 by symmetry):
                # the equiripple warning is the verdict then; counted apart.
                out["notes"].append("dravon converged, measured %.4f dB beyond 0.1 dB above its level%s"
                                    % (conv, " (equiripple warning given)" if misses else ""))
        if not misses and ripple > TOLERANCE + SLACK:
            wrong(out, "dravon no equiripple warning, %.4f dB beyond 10 %% above its level" % ripple, ripple)
        if misses and ripple < -TOLERANCE - SLACK:
            wrong(out, "dravon equiripple warning, every band %.4f dB within 10 %% above its level" % -ripple, -ripple)


# --- tormesk and selvani ----------------------------------------------------


def iir_case(rng, program):
    kind = rng.choice(TYPES)
    unit = rng.choice(["rad/s", "hz"])
    fs = round(10 ** rng.uniform(0, 5.5), rng.randint(0, 6))
    if fs <= 0:
        return None
    near = rng.random() < 0.35
    side = rng.choice([0, 1])

    def edge():
        if near:
            x = 10 ** rng.uniform(-6, -2)
            return x if side == 0 else 0.5 - x
        return rng.uniform(0.002, 0.498)

    e = sorted(float("%.9g" % (edge() * fs)) for _ in range(edge_count(kind)))
    spec = band_edges(kind, e, fs)
    if spec is None:
        return None
    as_ = round(rng.uniform(10, 70), 4)
    ap = float("%.6g" % min(8.0, 10 ** rng.uniform(-2.5, math.log10(8))))
    return dict(program=program, kind=kind, unit=unit, fs=fs, as_=as_, ap=ap, near=near, **spec)


def iir_arguments(c):
    join = lambda v: ",".join(repr(x) for x in v)
    a = ["--type", c["kind"], "--ws", join(c["ws"]), "--wp", join(c["wp"]), "--fs", repr(c["fs"]),
         "--as", repr(c["as_"]), "--ap", repr(c["ap"])]
    if c["unit"] == "hz":
        a += ["--unit", "hz"]
    return a + ["--log", "--json"]


def iir_bands(c):
    """(passband, lo, hi) in the request's units."""
    half = c["fs"] / 2
    ws, wp = c["ws"], c["wp"]
    if c["kind"] == "lowpass":
        return [(True, 0.0, wp[0]), (False, ws[0], half)]
    if c["kind"] == "highpass":
        return [(False, 0.0, ws[0]), (True, wp[0], half)]
    if c["kind"] == "bandpass":
        return [(False, 0.0, ws[0]), (True, wp[0], wp[1]), (False, ws[1], half)]
    return [(True, 0.0, wp[0]), (False, ws[0], ws[1]), (True, wp[1], half)]


def read_log_sections(folder, program, number=float):
    """The last design's 7-digit sections as (z^0, z^-1, z^-2) rows, numerator then denominator."""
    with open(os.path.join(folder, program + ".log")) as f:
        text = f.read()
    text = text[text.rfind("FILTER DESIGN NUMBER"):]
    fields = {}
    for name, k, value in re.findall(r"([AB][012])\(\s*(\d+)\)\s*=\s*(\S+)", text):
        fields.setdefault(int(k), {})[name] = number(re.sub(r"^(-?)\.", r"\g<1>0.", value.replace("E", "e")))
    rows = []
    for k in sorted(fields):
        s = fields[k]
        # The log lists each polynomial from z^-2 to z^0 (B2 is the 1).
        rows.append((s["A2"], s["A1"], s["A0"], s["B2"], s["B1"], s["B0"]))
    return rows


def read_sos(folder):
    return [tuple(float(v) for v in line.split()) for line in open(os.path.join(folder, "filter.sos"))
            if line.strip() and not line.startswith("#")]


def band_excesses(sos, c, bands):
    """Each band's excess over its limit (dB, > 0 a miss), the peak (dB) and the exact attenuation at a frequency."""
    to = lambda w: angle(w, c["fs"])
    poles = section_poles(sos)
    peak = max(max(extreme(sos, to(lo), to(hi), 1, poles)[0], near_ends(sos, to(lo), to(hi)))
               for p, lo, hi in bands if p)
    excess = []
    for p, lo, hi in bands:
        v, _ = extreme(sos, to(lo), to(hi), -1 if p else 1, poles)
        attenuation = peak - (-v if p else v)
        excess.append(attenuation - c["ap"] if p else c["as_"] - attenuation)
    return excess, peak, poles


def near_ends(sos, lo, hi):
    """The largest gain (dB) on points clustered towards each end of [lo, hi],
    the best refined by golden section: a ripple peak squeezed against an
    edge near 0 or FS/2 lies between the uniform grid's points."""
    if hi <= lo:
        return gain_db(sos, lo)
    points = [lo + (hi - lo) * 10 ** -k for k in np.linspace(0.3, 9, 80)]
    points += [hi - (hi - lo) * 10 ** -k for k in np.linspace(0.3, 9, 80)]
    points = sorted(points)
    values = [gain_db(sos, t) for t in points]
    k = max(range(len(points)), key=lambda j: values[j])
    a, b = points[max(k - 1, 0)], points[min(k + 1, len(points) - 1)]
    g = (math.sqrt(5) - 1) / 2
    c, d = b - g * (b - a), a + g * (b - a)
    fc, fd = gain_db(sos, c), gain_db(sos, d)
    for _ in range(60):
        if fc > fd:
            b, d, fd = d, c, fc
            c = b - g * (b - a)
            fc = gain_db(sos, c)
        else:
            a, c, fc = c, d, fd
            d = a + g * (b - a)
            fd = gain_db(sos, d)
    return max(values[k], fc, fd)


def attenuation_at(sos, peak, w, fs):
    """The exact attenuation (dB below the peak) at w, in the units of fs."""
    return peak - gain_db(sos, angle(w, fs))


def printed_unstable(folder, program):
    """Whether a printed section has a pole on or outside the unit circle, on its decimals as printed."""
    for row in read_log_sections(folder, program, mpmath.mpf):
        a = list(row[3:])
        while a and a[0] == 0:  # a first-order section: B2 = 0
            a.pop(0)
        if len(a) > 1 and max(abs(z) for z in mpmath.polyroots(a, maxsteps=200, extraprec=200)) >= 1 - mpmath.mpf(10) ** -30:
            return True
    return False


def unstable(sos):
    return any(np.max(np.abs(np.roots(row[3:])), initial=0.0) >= 1 - 1e-12 for row in sos if any(row[4:]))


def normalised_request(c, n, q):
    """The request in the JSON's normalised units (rad/s), every value through q."""
    pick = lambda k: [q(n[k])] if k in n else [q(n[k + "1"]), q(n[k + "2"])]
    return dict(kind=c["kind"], fs=q(n["fs"]), ws=pick("ws"), wp=pick("wp"), as_=q(n["as"]), ap=q(n["ap"]))


def edge_figures(out, what, sos, peak, edges, typed, single):
    """Each edge's attenuation in the JSON against the exact one, at the
    edge as the JSON gives it (single precision, with FS so) or at the
    typed edge, whichever it is nearer: the figure names no more."""
    values = typed["ws"] + typed["wp"]
    for e in edges:
        out["verdicts"] += 1
        nearest = min(values, key=lambda v: abs(v - e["edge"]))
        exact = [attenuation_at(sos, peak, e["edge"], single["fs"]), attenuation_at(sos, peak, nearest, typed["fs"])]
        figure = e["attenuation_db"]
        best = min(exact, key=lambda x: abs(x - figure) if math.isfinite(x) and figure is not None else math.inf)
        figure_error(out, "%s attenuation at %s edge %r" % (what, e["band"], e["edge"]), figure, best, deep=True)


def iir_judge(program, c, folder, out):
    name = c["program"]
    arguments = iir_arguments(c)
    r = run(program, arguments, folder)
    out["command"] = command(name, arguments)
    if r.returncode != 0 or not os.path.exists(os.path.join(folder, "filter.sos")):
        out["refused"] = True
        return
    d = json.loads(r.stdout)
    warnings = d["checks"]["warnings"]
    out["order"] = d["result"]["order"]
    typed = normalised_request(c, d["request"]["normalised"], float)
    single = normalised_request(c, d["request"]["normalised"], f32)
    # The log's 7-digit sections, on the classic single-precision request.
    printed = read_log_sections(folder, name)
    said_unstable = any("Filter Section Number" in w for w in warnings)
    out["verdicts"] += 1
    exact_unstable = printed_unstable(folder, name)
    if said_unstable != exact_unstable:
        wrong(out, "%s: printed sections unstable %s, warned %s" % (name, exact_unstable, said_unstable), 0.0)
    if not said_unstable and not exact_unstable:
        excess, peak, _ = band_excesses(printed, single, iir_bands(single))
        warned = any("the reported sections give" in w for w in warnings)
        verdict(out, "%s log sections" % name, warned, max(excess))
        edge_figures(out, name + " log sections'", printed, peak, d["checks"]["log_sections"]["edges"], typed, single)
    # filter.sos, on the request as typed.
    sos = read_sos(folder)
    if unstable(sos):
        out["verdicts"] += 1
        if not any("filter.sos" in w and "misses" in w for w in warnings):
            wrong(out, "%s: filter.sos unstable, no warning" % name, 0.0)
        return
    excess, peak, _ = band_excesses(sos, typed, iir_bands(typed))
    warned = any("filter.sos" in w and "misses" in w for w in warnings)
    verdict(out, "%s filter.sos" % name, warned, max(excess))
    out["verdicts"] += 1
    figure_error(out, "%s filter.sos largest passband gain (dB)" % name, 0.0, peak)
    edge_figures(out, name + " filter.sos", sos, peak, d["checks"]["sections"]["edges"], typed, single)


# --- verdicts ---------------------------------------------------------------


def wrong(out, what, by):
    out["wrong"].append((what, by))


def verdict(out, what, warned, excess):
    out["verdicts"] += 1
    if not warned and excess > TOLERANCE + SLACK:
        wrong(out, "%s: no warning, misses by %.4f dB" % (what, excess), excess)
    if warned and excess < TOLERANCE - SLACK:
        wrong(out, "%s: warned, meets within %.4f dB" % (what, excess), -excess)


DEEP = 200.0  # dB: attenuations beyond this are the evaluation's rounding floor in double


def figure_error(out, what, figure, exact, rounding=0.0, deep=False):
    if figure is None:
        figure = math.inf
    if deep and min(figure, exact) > DEEP:
        if abs(figure - exact) > TOLERANCE + rounding + SLACK:
            out["deep"] += 1
        return
    if not (math.isfinite(figure) and math.isfinite(exact)):
        if figure != exact:
            wrong(out, "%s: %r, exact %r" % (what, figure, exact), math.inf)
        return
    error = abs(figure - exact)
    out["figure"] = max(out["figure"], max(error - rounding, 0.0))
    if error > TOLERANCE + rounding + SLACK:
        wrong(out, "%s: %.5f, exact %.5f" % (what, figure, exact), error)


JUDGES = dict(narvok=narvok_judge, dravon=dravon_judge, tormesk=iir_judge, selvani=iir_judge)
CASES = dict(narvok=narvok_case, dravon=dravon_case, tormesk=lambda rng: iir_case(rng, "tormesk"),
             selvani=lambda rng: iir_case(rng, "selvani"))


def judge(job):
    program, case = job
    out = dict(program=case["program"], wrong=[], notes=[], deep=0, figure=0.0, verdicts=0, refused=False,
               command="")
    with tempfile.TemporaryDirectory() as folder:
        try:
            JUDGES[case["program"]](program, case, folder, out)
        except Exception as e:  # a file or a document the sweep cannot read is itself a finding
            wrong(out, "sweep could not judge: %r" % e, math.inf)
    return out


def main():
    args = parse_command_line(500, [("--bin", "build/bin"), ("--programs", "narvok,dravon,tormesk,selvani")])
    jobs = []
    for name in args.programs.split(","):
        program = os.path.abspath(os.path.join(args.bin, name))
        cases = draw(CASES[name], random.Random("%s %d" % (name, args.seed)), args.cases)
        jobs += [(program, c) for c in cases]
    with multiprocessing.Pool(min(args.jobs, 6)) as pool:
        results = pool.map(judge, jobs, chunksize=2)
    for r in results:
        for what, by in r["wrong"]:
            print("WRONG %s [%.4g dB]: %s" % (r["program"], by, what))
            print("    " + r["command"])
    notes = {}
    for r in results:
        for n in r["notes"]:
            key = (r["program"], re.sub(r"[\d.]+ dB", "X dB", n))
            notes.setdefault(key, []).append((n, r["command"]))
    for (program, kind), seen in sorted(notes.items()):
        print("NOTE %s: %d x %s; e.g. %s\n    %s" % (program, len(seen), kind, seen[0][0], seen[0][1]))
    for name in args.programs.split(","):
        mine = [r for r in results if r["program"] == name]
        designed = [r for r in mine if not r["refused"]]
        bad = [r for r in designed if r["wrong"]]
        print("%s: %d specifications, %d designed, %d verdicts and figures checked, %d designs with a wrong "
              "verdict beyond %g dB (%d wrong), largest figure error %.3g dB (%d figures beyond %g dB differ more)"
              % (name, len(mine), len(designed), sum(r["verdicts"] for r in designed), len(bad), TOLERANCE,
                 sum(len(r["wrong"]) for r in designed),
                 max([r["figure"] for r in designed] or [0.0]), sum(r["deep"] for r in designed), DEEP))


if __name__ == "__main__":
    main()
