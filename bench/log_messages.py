#!/usr/bin/env python3
"""What recognising the compiler's messages in a large log costs.

The log window, the compile run (DetectErrorInLog) and console mode read the
target's log and look at every line for a message that names a file and a
line. A small C++ driver (bench/log_messages_driver.cpp), compiled by this
script with $CXX (or c++) and linked to the core library of the build, times
in one run, interleaved, on a log of --size MB (default 10) from the page
cache:

(a) the baseline: reading the log and splitting it into lines;
(b) the same read, split and recognition with the built-in forms
    (TargetLogMessages, as the program calls it);
(c) the same with a configuration's RE2 pattern (reported, no goal).

Two logs, both of real compiler lines (abc2midi, lilypond, assembler-style
MML compilers): a verbose run, one message in twelve lines, the rest
progress lines and source excerpts; and a flood of messages, half of the
lines. Goal: (b) at most twice (a), for each.

Each log is timed in two runs of the driver that differ in where a read's
10 MB go: "fresh", memory mapped for that read, as the program's one read of
a log has it (its page faults are in (a) and (b) alike); and "reused", memory
the heap kept from the runs before, so that a read is only a copy and (a) is
as small as it gets. Left to itself the C library switches between the two
from run to run, and (a) moved between 2.1 and 3.6 ms with it. In fresh
memory the page faults of the read (about 8 ms of (a)'s 10 to 12 here) are
most of both sides; reused memory shows the recognition's own cost.

Last measured (shared machine, load 2 to 4, 41 runs, two calls), (b)/(a):
  verbose run        fresh 1.27 to 1.34, reused 1.82 to 2.28;
  flood of messages  fresh 1.92 to 1.98, reused 3.17 to 3.73.
The goal is met in fresh memory, and missed in reused memory (the verbose
run at the edge of it).

Usage: bench/log_messages.py [--build BUILD_DIR] [--runs N] [--size MB]
BUILD_DIR (default: build) holds src/libkirvo_core.a.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from core_driver import build_driver

GOAL = 2.0

VERBOSE = [
    "4.84 January 20 2023 abc2midi",
    "Processing `song.ly'",
    "Interpreting music... [8][16][24]",
    "Track 2: tempo 120, 96 ticks per quarter note",
    "song.ly:4:6: error: unknown escaped string: `\\foo'",
    "     \\foo a b | c4 d e f | g2 g2 |",
    "Compiled at 12:30:45, 3 tracks, 1024 events (see http://example.org:8080/help)",
    "Preprocessing graphical objects...",
    "Finding the ideal number of pages...",
    "Fitting music on 1 page...",
    "Drawing systems... (all lines of the score)",
    "writing MIDI file song.mid",
]

FLOOD = [
    "4.84 January 20 2023 abc2midi",
    "Error in line-char 6-2 : Attempt to nest chords",
    "writing MIDI file song.mid",
    "Warning in line-char 6-20 : Track 0 Bar 1 has 2 time units while the time signature has 4",
    "Processing `song.ly'",
    "song.ly:4:6: error: unknown escaped string: `\\foo'",
    "     \\foo a b | c4 d e f | g2 g2 |",
    "song.mml(12,5): warning W12: octave out of range",
    "Interpreting music... [8][16][24]",
    "sub/part.mml:120: note: the loop opened here",
    "Compiled at 12:30:45, 3 tracks, 1024 events (see http://example.org:8080/help)",
    "Track 2: tempo 120, 96 ticks per quarter note",
]


def write_log(path, size, lines):
    block = ("\r\n".join(lines) + "\r\n").encode()
    with open(path, "wb") as out:
        written = 0
        while written < size:
            out.write(block)
            written += len(block)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--size", type=float, default=10)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    folder = tempfile.mkdtemp(prefix="kirvo-log-messages-", dir=build)
    met = True
    try:
        driver = build_driver("log_messages_driver", build, folder)
        for name, lines in (("verbose run", VERBOSE), ("flood of messages", FLOOD)):
            log = os.path.join(folder, "song.log")
            write_log(log, int(args.size * 1024 * 1024), lines)
            size = os.path.getsize(log)
            for memory in ("fresh", "reused"):
                out = subprocess.run([driver, log, str(args.runs), memory], check=True, capture_output=True,
                                     text=True).stdout
                fields = {k: float(v) for k, v in re.findall(r"(\w+)=([\d.]+)", out)}
                base, builtin, pattern = fields["read_split_ms"], fields["builtin_ms"], fields["pattern_ms"]
                print(f"{name}, {memory} memory: {size / 1024 / 1024:.1f} MB, {int(fields['lines'])} lines, "
                      f"{int(fields['messages'])} messages (built-in forms)")
                print(f"  (a) read and split:             {base:8.2f} ms (median of {args.runs})")
                ratio = builtin / base
                met = met and ratio <= GOAL
                print(f"  (b) ... and the built-in forms: {builtin:8.2f} ms, ratio (b)/(a) {ratio:.2f} "
                      f"(goal <= {GOAL:.0f}): {'met' if ratio <= GOAL else 'MISSED'}")
                print(f"  (c) ... and an RE2 pattern:     {pattern:8.2f} ms, ratio (c)/(a) {pattern / base:.2f} "
                      "(no goal)")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("goals met" if met else "GOALS MISSED")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
