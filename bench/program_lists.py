#!/usr/bin/env python3
"""What the player and editor list rebuild of a window-mode start costs.

With 1, 1,000 and 10,000 configuration files (each naming a player of its
own, so that the stored list grows with them), a small C++ driver (bench/program_lists_driver.cpp, compiled here
with $CXX or c++ and linked to the core library of the build) times the
rebuild in one process against the floor of reading every configuration file
once, interleaved, median of the repeats. The report gives both and their
ratio. The first rebuild of a repeat series writes the new lists; the later
ones find them unchanged. The rebuild should stay a small multiple of the
floor: one read of each configuration, one read of the settings file, one
linear write when the lists changed, nothing per file that does not depend on
the file.

Usage: bench/program_lists.py [--build BUILD_DIR] [--repeats N]
BUILD_DIR (default: build) holds src/libkirvo_core.a.
"""
import argparse
import os
import shutil
import sys
import tempfile

from core_driver import build_driver, run_driver

RATIO_GOAL = 4.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--repeats", type=int, default=7)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="kirvo-lists-")
    failed = False
    try:
        driver = build_driver("program_lists_driver", os.path.abspath(args.build), folder)
        print(f"{'configurations':>14} {'rebuild':>10} {'read floor':>11} {'ratio':>6}")
        for count in (1, 1000, 10000):
            home = os.path.join(folder, f"home{count}")
            fields = run_driver(driver, home, count, args.repeats)
            rebuild, read = float(fields["rebuild_ms"]), float(fields["read_ms"])
            ratio = rebuild / read if read > 0 else float("inf")
            print(f"{count:>14} {rebuild:9.2f}ms {read:10.2f}ms {ratio:6.1f}")
            if count >= 1000 and ratio > RATIO_GOAL:
                failed = True
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"goal: rebuild <= {RATIO_GOAL:.0f} x the read floor at 1,000 and more: " + ("met" if not failed else "MISSED"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
