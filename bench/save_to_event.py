#!/usr/bin/env python3
"""How soon a save of the target file is reported by the file watch.

A small C++ driver (bench/save_to_event_driver.cpp), compiled by this script
with $CXX or c++ against the core library of the build, watches the file with
the program's FileWatch and writes a line for each look at its events that
finds one about the file. The same driver started with --raw watches the same
file at the same time by raw inotify on its folder, the floor: the same
process shape and pipe, with nothing of the program's own. Both lines come
back through pipes; the latency of a save is the time from the step that
completes it to the first line after that step, and the report gives the
file watch against the floor.

Three ways of saving, in turn, each run in a different order:
  in place          open with truncation, write, close
  renamed over      write song.mml.new, rename it over song.mml
  deleted+created   delete, create and write, close
Before each save both watchers are left quiet for GAP_MS, and before the
last step of a save in several steps until they fall silent, so each line
belongs to the save measured; lines that came before the last step are
counted as early (the file watch reports the deletion: the caller rechecks).
Goal: the file watch's median is at most 10 ms for every way of saving.
(entr, which runs a program for each change and waits about 50 ms on purpose,
is no yardstick for this: bench/launcher_watch.py shows it beside the whole
launcher.)

Usage: bench/save_to_event.py [--build BUILD_DIR] [--runs N]
BUILD_DIR (default: build) holds src/libkirvo_core.a.
"""
import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from core_driver import build_driver

GOAL_MS = 10.0
QUIET_MS = 30           # no line for this long: a watcher has said all it will
GAP_MS = 60             # quiet before each save
WAIT_MS = 1000          # no line for this long after a save: the watcher missed it
SONG = b"t120 o4 l8 cdefgab>c<\n" * 200


def now_ns():
    return time.perf_counter_ns()


class Watcher:
    """A watcher process whose standard output brings one line per report."""

    def __init__(self, name, argv, stdin_text=None):
        self.name = name
        self.process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        if stdin_text is not None:
            self.process.stdin.write(stdin_text)
            self.process.stdin.close()
        self.fd = self.process.stdout.fileno()
        os.set_blocking(self.fd, False)
        self.pending = b""
        self.lines = []  # (arrival in ns, line)

    def take(self, at):
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return
        if not data:
            raise RuntimeError(f"{self.name} ended")
        self.pending += data
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            words = line.decode().split()
            # The driver's own clock (the same monotonic one) when it found the event.
            seen = int(words[1]) if len(words) == 2 and words[1].isdigit() else at
            self.lines.append((seen, words[0] if words else ""))

    def stop(self):
        if self.process.stdin and not self.process.stdin.closed:
            self.process.stdin.close()  # the driver ends on this
        else:
            self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def pump(watchers, until_ns):
    """Reads whatever the watchers write until the given time."""
    by_fd = {w.fd: w for w in watchers}
    while True:
        left = until_ns - now_ns()
        if left <= 0:
            return
        ready, _, _ = select.select(list(by_fd), [], [], left / 1e9)
        at = now_ns()
        for fd in ready:
            by_fd[fd].take(at)


def quiet(watchers, silence_ms=QUIET_MS, drop=True):
    """Waits until no watcher has written for silence_ms; drops what they wrote."""
    while True:
        counts = [len(w.lines) for w in watchers]
        pump(watchers, now_ns() + silence_ms * 1_000_000)
        if counts == [len(w.lines) for w in watchers]:
            if drop:
                for w in watchers:
                    w.lines.clear()
            return


def await_lines(watchers, since_ns):
    """Waits until every watcher wrote a line after since_ns, or WAIT_MS passed."""
    deadline = max(since_ns, now_ns()) + WAIT_MS * 1_000_000
    while now_ns() < deadline and not all(any(at >= since_ns for at, _ in w.lines) for w in watchers):
        pump(watchers, min(deadline, now_ns() + 1_000_000))


def write_file(path, flags):
    fd = os.open(path, flags, 0o644)
    os.write(fd, SONG)
    return fd


def save_in_place(target, watchers):
    fd = write_file(target, os.O_WRONLY | os.O_TRUNC)
    start = now_ns()
    os.close(fd)
    return start


def save_renamed_over(target, watchers):
    os.close(write_file(target + ".new", os.O_WRONLY | os.O_CREAT | os.O_TRUNC))
    start = now_ns()
    os.rename(target + ".new", target)
    return start


def save_deleted_and_created(target, watchers):
    os.unlink(target)
    fd = write_file(target, os.O_WRONLY | os.O_CREAT | os.O_EXCL)
    quiet(watchers, drop=False)  # reactions to the deletion and creation are not the save: early
    start = now_ns()
    os.close(fd)
    return start


STYLES = (("in place", save_in_place), ("renamed over", save_renamed_over),
          ("deleted+created", save_deleted_and_created))


def start_watchers(driver, target):
    port = Watcher("file watch", [driver, target])
    await_lines([port], 0)
    if [line for _, line in port.lines] != ["ready"]:
        raise RuntimeError("the driver did not start watching")
    port.lines.clear()
    raw = Watcher("raw inotify", [driver, "--raw", target])
    await_lines([raw], 0)
    if [line for _, line in raw.lines] != ["ready"]:
        raise RuntimeError("the raw driver did not start watching")
    raw.lines.clear()
    watchers = [port, raw]
    for _ in range(50):
        quiet(watchers, GAP_MS)
        await_lines(watchers, save_in_place(target, watchers))
        if all(w.lines for w in watchers):
            quiet(watchers)
            return watchers
    raise RuntimeError("the watchers did not answer a save")


def measure(driver, folder, runs):
    target = os.path.join(folder, "song.mml")
    with open(target, "wb") as f:
        f.write(SONG)
    watchers = start_watchers(driver, target)
    results = {(style, w.name): {"ms": [], "missed": 0, "early": 0} for style, _ in STYLES for w in watchers}
    try:
        for run in range(runs):
            order = STYLES[run % len(STYLES):] + STYLES[:run % len(STYLES)]
            for style, save in order:
                quiet(watchers, GAP_MS)
                start = save(target, watchers)
                await_lines(watchers, start)
                for w in watchers:
                    entry = results[(style, w.name)]
                    after = [at for at, _ in w.lines if at >= start]
                    entry["early"] += len(w.lines) - len(after)
                    if after:
                        entry["ms"].append((after[0] - start) / 1e6)
                    else:
                        entry["missed"] += 1
    finally:
        for w in watchers:
            w.stop()
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=101)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="kirvo-save-event-")
    try:
        driver = build_driver("save_to_event_driver", os.path.abspath(args.build), folder)
        watched = os.path.join(folder, "watched")
        os.mkdir(watched)
        results = measure(driver, watched, args.runs)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    met = True
    print(f"save -> first report, {args.runs} saves of each kind, both watchers on the same saves")
    for style, _ in STYLES:
        medians = {}
        for name in ("file watch", "raw inotify"):
            entry = results[(style, name)]
            times = sorted(entry["ms"])
            if times:
                medians[name] = statistics.median(times)
                p90 = times[min(len(times) - 1, int(len(times) * 0.9))]
                figures = f"median {medians[name]:7.3f} ms, p90 {p90:7.3f} ms"
            else:
                medians[name] = None
                figures = "no report at all"
            print(f"  {style:16} {name:11} {figures}, missed {entry['missed']}, early {entry['early']}")
        port, floor = medians["file watch"], medians["raw inotify"]
        style_met = port is not None and port <= GOAL_MS and results[(style, "file watch")]["missed"] == 0
        met = met and style_met
        ratio = f", file watch / raw inotify {port / floor:.2f}" if port and floor else ""
        print(f"  {style:16} goal: file watch median <= {GOAL_MS:.0f} ms, none missed: "
              f"{'met' if style_met else 'MISSED'}{ratio}")
    print("goals met" if met else "GOALS MISSED")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
