#!/usr/bin/env python3
"""What flushing a settings rewrite to the disk costs.

Every rewrite of Kirvo.ini or a configuration file waits until its temporary
file is on the disk before the rename, and until the folder is after it, so
that a power loss leaves the old file or the new one, never an empty one.
A small C++ driver (bench/ini_flush_driver.cpp), compiled by this script with
the C++ compiler ($CXX or c++) and linked to the core library of the build,
times in one run, interleaved:

(a) a one-key WriteIniString of a usual settings file (about 2 KB), flushed;
(b) the baseline: the same bytes through the same atomic rewrite (temporary
    beside it, rename) without the flushes;
(c) WriteIniStrings with --batch writes (default 100) into one file.

It reports the medians, the ratio (a)/(b), and (c)/(a). Goal: a batch stays
one flush per file, so (c) costs at most twice (a). The flush's own cost is
the disk's: reported, no goal.

For a whole-process comparison the driver also takes a fourth argument,
durable or passing, and then only does REPEATS rewrites of that kind:
  hyperfine "DRIVER DIR 100 1 passing" "DRIVER DIR 100 1 durable"

Usage: bench/ini_flush.py [--build BUILD_DIR] [--runs N] [--batch N] [--folder DIR]
BUILD_DIR (default: build) holds src/libkirvo_core.a. The files are written in
a temporary folder under DIR (default: BUILD_DIR, which lies on the disk of the
worktree; a tmpfs would flush for free).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from core_driver import build_driver

BATCH_GOAL = 2.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=51)
    parser.add_argument("--batch", type=int, default=100)
    parser.add_argument("--folder")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    folder = tempfile.mkdtemp(prefix="kirvo-ini-flush-", dir=args.folder or build)
    try:
        driver = build_driver("ini_flush_driver", build, folder)
        out = subprocess.run([driver, folder, str(args.runs), str(args.batch)], check=True,
                             capture_output=True, text=True).stdout
        fields = {k: float(v) for k, v in re.findall(r"(\w+)=([\d.]+)", out)}
        fstype = subprocess.run(["stat", "-f", "-c", "%T", folder], capture_output=True, text=True).stdout.strip()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    durable, passing, batch = fields["durable_ms"], fields["passing_ms"], fields["batch_ms"]
    print(f"file system of the folder: {fstype or 'unknown'}")
    print(f"(a) one write, flushed:       {durable:8.3f} ms (median of {args.runs})")
    print(f"(b) same rewrite, no flush:   {passing:8.3f} ms")
    print(f"    flush cost: {durable - passing:.3f} ms per rewrite, ratio (a)/(b) {durable / passing:.1f}")
    ratio = batch / durable
    met = ratio <= BATCH_GOAL
    print(f"(c) {args.batch} writes in one batch: {batch:8.3f} ms, ratio (c)/(a) {ratio:.2f} "
          f"(goal <= {BATCH_GOAL:.0f}, one flush per file): {'met' if met else 'MISSED'}")
    print("goals met" if met else "GOALS MISSED")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
