#!/usr/bin/env python3
"""What a large settings file and a large batch of writes cost the INI store.

(a) Compile: `kirvo -console -compilenow` of the same song with the same
    configuration, once with a small Kirvo.ini and once with a 10 MB one whose
    real sections come after 10 MB of other sections (a user's grown
    settings). Runs are interleaved; the report gives both medians and the
    difference. Goal: the large file adds at most 40 ms.
(b) Batch writes: WriteIniStrings with 1,000 and with 10,000 writes, each
    against writing its resulting bytes to a file once. A small C++ driver
    (bench/ini_write_driver.cpp) is compiled by this script with the C++
    compiler ($CXX or c++) and linked to the core library of the build.
    Goal: linear, so the time per write at 10,000 writes is at most twice the
    time per write at 1,000.

Usage: bench/ini_store.py [--build BUILD_DIR] [--runs N]
BUILD_DIR (default: build) holds src/kirvo and src/libkirvo_core.a.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from core_driver import build_driver

LARGE_SIZE = 10 * 1024 * 1024
COMPILE_GOAL_MS = 40.0
LINEARITY_GOAL = 2.0

REAL_SECTIONS = ("[Setting]\nDefault=bench\nLanguage=English\n"
                 "[ResultWindow]\nAutoClose=1\n"
                 "[Option]\nAlwaysTop=0\n")


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def grown_settings(size):
    """size bytes of sections other programs and older versions left behind."""
    parts, total, n = [], 0, 0
    while total < size:
        block = [f"[Plugin{n:06d}]\n"]
        for k in range(20):
            block.append(f"Key{k:02d}=C:\\Tools\\plugin{n:06d}\\\u66f2\u540d {k} ; kept\n")
        block.append("\n")
        text = "".join(block)
        parts.append(text)
        total += len(text.encode("utf-8"))
        n += 1
    return "".join(parts)


def make_home(root, settings_text):
    os.makedirs(os.path.join(root, "cfg"))
    write(os.path.join(root, "Kirvo.ini"), settings_text)
    write(os.path.join(root, "cfg", "bench.ini"),
          "[Configure]\nConsole=/bin/sh\nExtension=out\n"
          "[Option]\nUseCUI=1\nCUIWindowState=2\nDetectError=0\n"
          "[Script]\nLine=1\nLine1=:\n")
    song = os.path.join(root, "song.mml")
    write(song, "CDE\n")
    return song


def timed(argv, env):
    start = time.perf_counter()
    subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def bench_compile(kirvo, runs):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    roots = []
    try:
        homes = {}
        for name, text in (("small", REAL_SECTIONS), ("10 MB", grown_settings(LARGE_SIZE) + REAL_SECTIONS)):
            root = tempfile.mkdtemp(prefix="kirvo-ini-bench-")
            roots.append(root)
            song = make_home(root, text)
            home_env = dict(env, KIRVO_HOME=root + os.sep)
            argv = [kirvo, "-console", "-compilenow", song]
            subprocess.run(argv, env=home_env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           check=True)  # writes Kirvo.sh, warms caches
            homes[name] = (argv, home_env, [])
        for _ in range(runs):  # interleaved so that drift hits both alike
            for argv, home_env, times in homes.values():
                times.append(timed(argv, home_env))
        small = statistics.median(homes["small"][2]) * 1000
        large = statistics.median(homes["10 MB"][2]) * 1000
    finally:
        for root in roots:
            shutil.rmtree(root, ignore_errors=True)
    difference = large - small
    met = difference <= COMPILE_GOAL_MS
    print(f"(a) compile, median of {runs}: small settings {small:.1f} ms, 10 MB settings {large:.1f} ms, "
          f"difference {difference:.1f} ms (goal <= {COMPILE_GOAL_MS:.0f} ms): {'met' if met else 'MISSED'}")
    return met


def bench_writes(build, repeats):
    folder = tempfile.mkdtemp(prefix="kirvo-ini-writes-")
    try:
        driver = build_driver("ini_write_driver", build, folder)
        figures = {}
        for count in (1000, 10000):
            out = subprocess.run([driver, folder, str(count), str(repeats)], check=True,
                                 capture_output=True, text=True).stdout
            fields = dict(re.findall(r"(\w+)=([\d.]+)", out))
            figures[count] = (float(fields["batch_ms"]), float(fields["once_ms"]), int(fields["bytes"]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for count, (batch, once, size) in figures.items():
        print(f"(b) {count:>6} writes: batch {batch:9.2f} ms ({batch / count * 1000:7.2f} us per write), "
              f"same {size} bytes written once {once:.2f} ms, ratio {batch / once:.1f}")
    per_write = {count: figures[count][0] / count for count in figures}
    growth = per_write[10000] / per_write[1000]
    met = growth <= LINEARITY_GOAL
    print(f"(b) time per write at 10,000 / at 1,000 writes: {growth:.2f} "
          f"(goal <= {LINEARITY_GOAL:.0f}, linear): {'met' if met else 'MISSED'}")
    return met


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=21)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    compile_met = bench_compile(os.path.join(build, "src", "kirvo"), args.runs)
    writes_met = bench_writes(build, max(3, args.runs // 4))
    print("goals met" if compile_met and writes_met else "GOALS MISSED")
    return 0 if compile_met and writes_met else 1


if __name__ == "__main__":
    sys.exit(main())
