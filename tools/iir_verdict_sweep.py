#!/usr/bin/python3
"""One-off sweep of iirdesign's verdicts, outside the test run.

Random specifications (every prototype and band type; AP 0.01 to 10 dB,
AS up to 150 dB; a third of them with every edge within 1e-7 to 1e-4 of
FS of 0 or FS/2) are designed by the iirdesign program (--json), and each
band's verdict is held against the stored sections evaluated in mpmath at
40 digits (tools/iir_band_sweep.py's grid and golden-section search, the
largest passband gain found the same way). A verdict is wrong when a band
said met misses AP or AS by more than the check's 0.01 dB, or a band said
missed lies within 0.01 dB of its limit; a check's worst point that the
reference's search did not reach is confirmed in mpmath at that point.
GRAPH (--graph) draws the level view of every filter.sos with its mask:
its caption must name a miss exactly when the program warned of one.

    tools/iir_verdict_sweep.py [--cases N] [--seed S] [--program build/bin/iirdesign]
                               [--graph build/bin/GRAPH] [--jobs J]
"""
import json
import math
import multiprocessing
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iir_band_sweep import extreme, gain_db  # noqa: E402
from sweep_common import angle, band_edges, draw, edge_count, parse_command_line, section_poles  # noqa: E402

TOLERANCE = 0.01  # dB, the check's
SLACK = 1e-4  # dB, the reference's own search error
PROTOTYPES = ["butterworth", "chebyshev1", "chebyshev2", "elliptic", "bessel"]
TYPES = ["lowpass", "highpass", "bandpass", "bandstop"]


def random_case(rng):
    kind = rng.choice(TYPES)
    proto = rng.choice(PROTOTYPES)
    fs = 10 ** rng.uniform(0, 5)
    ap = 10 ** rng.uniform(-2, 1)
    as_ = min(150.0, ap + 10 ** rng.uniform(0.5, 2.1))
    near = rng.random() < 0.35
    side = rng.choice([0, 1])

    def edge():
        if near:
            x = 10 ** rng.uniform(-7, -4)
            return x if side == 0 else 0.5 - x
        return 0.0005 + 0.499 * rng.random()

    e = sorted(edge() * fs for _ in range(edge_count(kind)))
    spec = band_edges(kind, e, fs)
    if spec is None:
        return None
    return dict(kind=kind, proto=proto, fs=fs, ap=ap, as_=as_, near=near, **spec)


def arguments(case):
    join = lambda v: ",".join(repr(x) for x in v)
    return ["--prototype", case["proto"], "--type", case["kind"], "--ws", join(case["ws"]),
            "--wp", join(case["wp"]), "--fs", repr(case["fs"]), "--as", repr(case["as_"]),
            "--ap", repr(case["ap"]), "--unit", "hz", "--json"]


def design(program, graph, case):
    """The program's JSON, and whether GRAPH's level view of its filter.sos
    shows a miss (None without GRAPH)."""
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([program] + arguments(case), cwd=folder, capture_output=True, text=True)
        if run.returncode != 0:
            return None, None
        shown = None
        if graph:
            subprocess.run([graph, "filter.sos", "--view", "level", "--floor", "-200"], cwd=folder,
                           stdin=subprocess.DEVNULL, capture_output=True, check=True)
            with open(os.path.join(folder, "filter.sos.svg")) as svg:
                shown = "misses the specification" in svg.read()
    return json.loads(run.stdout), shown


def judge(job):
    program, graph, case = job
    document, shown = design(program, graph, case)
    if document is None:
        return None
    sos = [tuple(row) for row in document["result"]["sections"]]
    bands = document["checks"]["sections"]["bands"]
    fs = case["fs"]
    to = lambda w: angle(w, fs)
    poles = section_poles(sos)
    passbands = [b for b in bands if b["band"] == "passband"]
    peak = max(extreme(sos, to(b["from"]), to(b["to"]), 1, poles)[0] for b in passbands)
    # A narrow peak the grid passes by: the check's own, confirmed here.
    checked = document["checks"]["sections"]
    if "passband_peak_at" in checked:
        peak = max(peak, gain_db(sos, to(checked["passband_peak_at"])))
    out = dict(case=case, order=document["result"]["order"], wrong=[], figure=0.0, beyond=0, confirmed=0)
    warned = not all(b["met"] for b in bands)
    out["warned"] = warned
    out["graph"] = None if shown is None else shown == warned
    if out["graph"] is False:
        out["wrong"].append(("graph", "shows a miss" if shown else "shows none", 0.0))
    for b in bands:
        passband = b["band"] == "passband"
        limit = case["ap"] if passband else case["as_"]
        v, _ = extreme(sos, to(b["from"]), to(b["to"]), -1 if passband else 1, poles)
        attenuation = peak - (-v if passband else v)
        excess = attenuation - limit if passband else limit - attenuation
        ours = b.get("attenuation_db")
        if ours is not None and math.isfinite(attenuation):
            ours_excess = ours - limit if passband else limit - ours
            if ours_excess > excess + 1e-6:
                # The check found a worse point than the grid: confirm it.
                out["beyond"] += 1
                g = gain_db(sos, to(b["worst_at"]))
                point = peak - g
                point_excess = point - limit if passband else limit - point
                if point_excess > ours_excess - 1e-6:
                    out["confirmed"] += 1
                excess = max(excess, point_excess)
            out["figure"] = max(out["figure"], abs(ours - attenuation) if not out["beyond"] else 0.0)
        if b["met"] and excess > TOLERANCE + SLACK:
            out["wrong"].append(("met", b["band"], excess))
        if not b["met"] and excess < TOLERANCE - SLACK:
            out["wrong"].append(("missed", b["band"], excess))
    return out


def main():
    args = parse_command_line(2000, [("--program", "build/bin/iirdesign"), ("--graph", "")])
    cases = draw(random_case, random.Random(args.seed), args.cases)
    program = os.path.abspath(args.program)
    graph = os.path.abspath(args.graph) if args.graph else ""
    with multiprocessing.Pool(args.jobs) as pool:
        results = pool.map(judge, [(program, graph, c) for c in cases], chunksize=4)
    designed = [r for r in results if r]
    wrong = [r for r in designed if r["wrong"]]
    for r in wrong:
        print("WRONG", r["wrong"], " ".join(arguments(r["case"])))
    near = sum(1 for r in designed if r["case"]["near"])
    print(f"{len(cases)} specifications, {len(designed)} designed ({near} with edges near 0 or FS/2), "
          f"orders up to {max(r['order'] for r in designed)}; {len(wrong)} with a wrong verdict beyond "
          f"{TOLERANCE} dB; largest difference of a printed worst figure from the 40-digit one "
          f"{max(r['figure'] for r in designed):.3g} dB; {sum(r['beyond'] for r in designed)} worst points "
          f"beyond the reference's search, {sum(r['confirmed'] for r in designed)} of them confirmed")
    if graph:
        agree = sum(1 for r in designed if r["graph"])
        warned = sum(1 for r in designed if r["warned"])
        print(f"GRAPH's mask agrees with the program's verdict on {agree} of {len(designed)} designs "
              f"({warned} of them warned of a miss)")


if __name__ == "__main__":
    main()
