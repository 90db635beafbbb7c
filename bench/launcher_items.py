#!/usr/bin/env python3
"""What loading the launcher items and choosing the start-up ones costs.

With 100, 1,000 and 10,000 launcher items (every key written, each text
holding macros), a small C++ driver (bench/launcher_items_driver.cpp,
compiled here with $CXX or c++ and linked to the core library of the build)
times loadLauncherItems and startUpRequests in one process against the floor
of reading and parsing the settings file's section once into a map of its
keys, interleaved, median
of the repeats. Both should stay a small multiple of that floor: one parse of
the file each, nothing per key that reads the file again (reading key by key
would cost thousands of parses). The load also expands the system macros of
three texts per item, which costs about twice the parse when every text holds
a macro, as here; hence a goal of 8 and not 2. The floor itself must not grow
faster than the items, so the growth from 1,000 to 10,000 items of each
figure is reported too; goal: load and start-up <= 12 x for 10 x the items.

Usage: bench/launcher_items.py [--build BUILD_DIR] [--repeats N]
BUILD_DIR (default: build) holds src/libkirvo_core.a.
"""
import argparse
import os
import shutil
import sys
import tempfile

from core_driver import build_driver, run_driver

RATIO_GOAL = 8.0
GROWTH_GOAL = 12.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--repeats", type=int, default=7)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="kirvo-items-")
    failed = False
    try:
        build = os.path.abspath(args.build)
        driver = build_driver("launcher_items_driver", build, folder)
        print(f"{'items':>6} {'load':>9} {'start-up':>9} {'parse':>9} {'load/parse':>10} {'start-up/parse':>14}")
        figures = {}
        for count in (100, 1000, 10000):
            home = os.path.join(folder, f"home{count}")
            fields = run_driver(driver, home, count, args.repeats)
            load, start, parse = (float(fields[k]) for k in ("load_ms", "startup_ms", "parse_ms"))
            figures[count] = {"load": load, "start-up": start, "parse": parse}
            ratios = [t / parse if parse > 0 else float("inf") for t in (load, start)]
            print(f"{count:>6} {load:7.2f}ms {start:7.2f}ms {parse:7.2f}ms {ratios[0]:10.1f} {ratios[1]:14.1f}")
            if count >= 1000 and max(ratios) > RATIO_GOAL:
                failed = True
        growth = {name: figures[10000][name] / figures[1000][name] if figures[1000][name] > 0 else float("inf")
                  for name in ("load", "start-up", "parse")}
        print("growth 1,000 -> 10,000 items: " + ", ".join(f"{name} {g:.1f} x" for name, g in growth.items()))
        growth_met = max(growth["load"], growth["start-up"]) <= GROWTH_GOAL
        print(f"goal: load and start-up grow <= {GROWTH_GOAL:.0f} x: " + ("met" if growth_met else "MISSED"))
        failed = failed or not growth_met
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"goal: load and start-up <= {RATIO_GOAL:.0f} x the parse floor at 1,000 and more: "
          + ("met" if not failed else "MISSED"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
