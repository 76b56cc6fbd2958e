#!/usr/bin/env python3
"""The jobs of bench/whole_process done in-process by numpy/scipy, as a yardstick.

Each job designs the same filter, computes the 1024-point response where the
program does, and writes comparable files (the coefficients, a log and the
three plot files of 513 values) into a temporary folder. Python's start-up
and the imports are not counted: each job is timed from inside, and the
fastest of many runs is printed in milliseconds.

    bench/scipy_jobs.py            a table
    bench/scipy_jobs.py --json     {"narvok": ms, ...} for bench/whole_process

Needs numpy and scipy (Debian: python3-scipy). Not part of the test run.
"""

import argparse
import json
import math
import os
import sys
import tempfile
import time
import warnings

import numpy as np
from scipy import signal


def write_values(path, values):
    with open(path, "w", newline="\r\n") as f:
        f.write("".join(f"  {v:15.6E}\n" for v in values))


def fir_files(h, log_name):
    """filter.dat, the log and the three plot files of an FIR design."""
    write_values("filter.dat", h)
    with open(log_name, "w", newline="\r\n") as log:
        log.write(" Filter Coefficients:\n")
        log.write("".join(f"        {v:20.10E}\n" for v in h))
    spectrum = np.fft.fft(h, 1024)[:513]
    magnitude = np.abs(spectrum)
    linear = magnitude / magnitude.max()
    with np.errstate(divide="ignore"):
        decibels = np.maximum(20.0 * np.log10(linear), -200.0)
    write_values("LINPLOT.DAT", linear)
    write_values("LOGPLOT.DAT", decibels)
    write_values("PHAPLOT.DAT", np.angle(spectrum))


def iir_log(sos, log_name):
    with open(log_name, "w", newline="\r\n") as log:
        for i, (b0, b1, b2, a0, a1, a2) in enumerate(sos, 1):
            log.write(f" Filter Section Number: {i:2d}\n\n")
            for name, v in (("A0", b0), ("A1", b1), ("A2", b2), ("B0", a2), ("B1", a1), ("B2", a0)):
                log.write(f" {name}({i:2d}) = {v:14.7E}\n")
            log.write(" \n")


def narvok_job():
    # Highpass, N = 1023, cutoff 0.25, Dolph-Chebyshev window whose main
    # lobe width is DF = 0.02: its sidelobe level follows from N and DF.
    n, df = 1023, 0.02
    x0 = 1.0 / math.cos(math.pi * df)
    attenuation = 20.0 * (n - 1) * math.acosh(x0) / math.log(10.0)
    h = signal.firwin(n, 0.5, window=("chebwin", attenuation), pass_zero=False)
    fir_files(h, "narvok.LOG")


def dravon_job():
    h = signal.remez(128, [0, .05, .07, .15, .17, .25, .27, .35, .37, .5], [0, 1, 0, 1, 0],
                     weight=[1, 1, 1, 1, 1], fs=1.0, grid_density=16)
    fir_files(h, "dravon.LOG")


def tormesk_job():
    # Frequencies in rad/s with the sampling frequency in rad/s: the ratio
    # is the frequency in cycles per sample.
    # The order is chosen as the program does its own choice, but the design
    # keeps the program's order 10 (ten sections) so that both do the same
    # amount of work.
    fs = 10000.0
    signal.cheb1ord([1600 / fs, 2000 / fs], [1690 / fs, 1910 / fs], 0.1, 70, fs=1.0)
    sos = signal.cheby1(10, 0.1, [1600 / fs, 2000 / fs], btype="bandstop", output="sos", fs=1.0)
    iir_log(sos, "tormesk.log")


def selvani_job():
    fs = 10000.0
    _, edges = signal.buttord([1600 / fs, 2000 / fs], [1690 / fs, 1910 / fs], 1, 40, fs=1.0)
    sos = signal.butter(10, edges, btype="bandstop", output="sos", fs=1.0)
    iir_log(sos, "selvani.log")


def iirdesign_job():
    # The order-20 elliptic bandstop: ellipord, ellip and the response of
    # the sections over the three bands (iirdesign checks its design), the
    # sections written with 17 digits.
    # At 150 dB scipy's bandstop edge search meets a NaN (see the README):
    # its warnings are silenced, its order not used.
    fs = 10000.0
    with warnings.catch_warnings(), np.errstate(all="ignore"):
        warnings.simplefilter("ignore")
        _, edges = signal.ellipord([1680 / fs, 1920 / fs], [1690 / fs, 1910 / fs], 0.01, 150, fs=1.0)
    sos = signal.ellip(20, 0.01, 150, edges, btype="bandstop", output="sos", fs=1.0)
    signal.sosfreqz(sos, worN=4 * 80 + 64, fs=1.0)
    with open("filter.sos", "w", newline="\r\n") as f:
        for row in sos:
            f.write(" ".join(f"{v:.16e}" for v in row) + "\n")


JOBS = {"narvok": narvok_job, "dravon": dravon_job, "tormesk": tormesk_job, "selvani": selvani_job,
        "iirdesign": iirdesign_job}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=50, help="runs per job (default 50)")
    parser.add_argument("--json", action="store_true", help="print the figures as JSON")
    args = parser.parse_args()

    best = {}
    with tempfile.TemporaryDirectory(prefix="fds-scipy-") as folder:
        os.chdir(folder)
        for name, job in JOBS.items():
            job()  # warm-up
            times = []
            for _ in range(args.runs):
                start = time.perf_counter_ns()
                job()
                times.append(time.perf_counter_ns() - start)
            best[name] = min(times) / 1e6
        os.chdir("/")
    if args.json:
        json.dump(best, sys.stdout)
        print()
    else:
        for name, ms in best.items():
            print(f"{name:<8} {ms:8.3f} ms")


if __name__ == "__main__":
    main()
