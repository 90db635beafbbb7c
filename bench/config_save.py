#!/usr/bin/env python3
"""What the configuration window's save (OK, Apply) costs with a long list
of launcher items.

A small C++ driver (bench/config_save_driver.cpp, compiled here with $CXX or
c++ and linked to the core library of the build) loads the window's values
from a settings file with 1,000 and 10,000 launcher items (every key
written), then times planSave and applySave on them: the files already hold
those values, so the save reads them, finds every write leaves its line as
it is and replaces nothing. Against the floor of reading and parsing the
launcher section once. A row with about 10 MB of sections nobody reads
before the written ones shows what the file's size alone costs. Both steps
must grow no faster than the items: goal <= 12 x from 1,000 to 10,000.

Usage: bench/config_save.py [--build BUILD_DIR] [--repeats N]
BUILD_DIR (default: build) holds src/libkirvo_core.a.
"""
import argparse
import os
import sys

from core_driver import run_driver, with_driver

GROWTH_GOAL = 12.0
ROWS = (("1,000 items", 1000, ()), ("10,000 items", 10000, ()), ("10 MB, no items", 0, ("filler",)))


def measure(driver, folder, repeats):
    print(f"{'settings file':>16} {'writes':>7} {'plan':>9} {'apply':>9} {'parse':>9}")
    figures = {}
    for label, count, extra in ROWS:
        fields = run_driver(driver, os.path.join(folder, str(len(figures))), count, repeats, extra)
        figures[count] = fields
        print(f"{label:>16} {int(fields['writes']):>7} {fields['plan_ms']:7.2f}ms {fields['apply_ms']:7.2f}ms "
              f"{fields['parse_ms']:7.2f}ms")
    growth = {name: figures[10000][key] / figures[1000][key] if figures[1000][key] > 0 else float("inf")
              for name, key in (("plan", "plan_ms"), ("apply", "apply_ms"))}
    met = max(growth.values()) <= GROWTH_GOAL
    print("growth 1,000 -> 10,000 items: " + ", ".join(f"{name} {g:.1f} x" for name, g in growth.items()))
    print(f"goal: plan and apply grow <= {GROWTH_GOAL:.0f} x: " + ("met" if met else "MISSED"))
    return met


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--repeats", type=int, default=9)
    args = parser.parse_args()
    met = with_driver("config_save_driver", args.build, lambda driver, folder: measure(driver, folder, args.repeats),
                      prefix="kirvo-save-")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
