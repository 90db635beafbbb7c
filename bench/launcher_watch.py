#!/usr/bin/env python3
"""The launcher window's watch mode, idle cost and start, on a virtual X server.

Runs the real kirvo of a build on its own Xvfb, in a temporary program folder
whose configuration's first script line appends a time stamp (date +%s%N) to
a file: that line running is the compile's start. AutoWatch puts watch mode on
at start.

(a) save -> compile start, for three ways of saving (in place; written beside
    and renamed over; deleted and created again), once with the event watch and
    once by the timer alone (KIRVO_NO_FILE_WATCH=1 turns the event watch off).
    entr watches the same file in the same run and appends its own stamp with
    the same command. Goals: event watch median <= 10 ms; timer alone median
    <= interval + 5 ms.
(b) idle CPU of the launcher with watch mode on over --idle-seconds (default
    60), entr beside it: the run time of all its threads (/proc/PID/task/*/
    schedstat, in ns), and utime + stime of /proc/PID/stat (clock ticks) as a
    cross-check. Measured with the input focus elsewhere, as while the user
    works in the editor (the goal's case: <= 0.1 % of a core), and once more
    with the launcher focused, where the text cursor of its combo box blinks.
    Baseline: a loop that stats the song at the timer's interval and sleeps,
    the least any watcher that looks at that rate can cost on this machine.
(c) start -> launcher window mapped (seen as MapNotify on the root window),
    against xmessage (x11-utils) started the same way; resident memory (VmRSS)
    of the idle launcher. Goals: <= 150 ms, <= 50 MB.

Usage: bench/launcher_watch.py [--build BUILD_DIR] [--runs N] [--idle-seconds S]
BUILD_DIR (default: build) holds src/kirvo. Needs xvfb, entr, x11-utils
(scripts/setup installs them).
"""
import argparse
import ctypes
import ctypes.util
import os
import random
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
FAKE_COMPILER = os.path.join(SOURCE, "tests", "fixtures", "bin", "fake-compiler-writes")
INTERVAL_MS = 250
EVENT_GOAL_MS = 10.0
TIMER_GOAL_MS = INTERVAL_MS + 5.0
IDLE_GOAL_PERCENT = 0.1
START_GOAL_MS = 150.0
MEMORY_GOAL_MB = 50.0
# entr gathers events for a while after one and is blind for a moment after a
# rename: saves closer than this apart are partly missed by it.
GAP_S = 0.3
WAIT_S = 2.0  # no stamp this long after a save: missed
SONG = b"t120 o4 l8 cdefgab>c<\n" * 200


class Stamps:
    """A file that a watcher appends one time stamp (ns) per line to."""

    def __init__(self, path):
        self.path = path
        open(path, "wb").close()

    def lines(self):
        with open(self.path, "rb") as f:
            return [int(line) for line in f.read().split() if line.strip()]


class XDisplay:
    """Sees top-level windows being mapped, through Xlib."""

    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self, name):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x = x
        self.display = x.XOpenDisplay(name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {name}")
        x.XSelectInput(self.display, x.XDefaultRootWindow(self.display), self.SUBSTRUCTURE_NOTIFY_MASK)
        x.XFlush(self.display)
        self.fd = x.XConnectionNumber(self.display)
        self.mapped = 0  # the window await_map saw last

    def name_of(self, window):
        name = ctypes.c_char_p()
        if not self.x.XFetchName(self.display, window, ctypes.byref(name)) or not name.value:
            return ""
        return name.value.decode(errors="replace")  # a few bytes left to the server's end

    def focus(self, window):
        """Gives the input focus to window (POINTER_ROOT: to no window of ours)."""
        self.x.XSetInputFocus(self.display, window, 1, 0)  # RevertToPointerRoot, CurrentTime
        self.x.XSync(self.display, 0)

    POINTER_ROOT = 1

    def drain(self):
        self.await_map("\0", time.monotonic())

    def await_map(self, title_part, deadline):
        """The time.perf_counter_ns() at which a window whose title holds title_part was mapped."""
        event = ctypes.create_string_buffer(192)
        while True:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, event)
                at = time.perf_counter_ns()
                if int.from_bytes(event.raw[0:4], sys.byteorder) != self.MAP_NOTIFY:
                    continue
                # XMapEvent: type, serial, send_event, display, event, window
                window = int.from_bytes(event.raw[40:48], sys.byteorder)
                if title_part in self.name_of(window):
                    self.mapped = window
                    return at
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)


def start_xvfb(folder):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 20)
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            server.kill()
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def program_folder(folder, stamps):
    home = os.path.join(folder, "home")
    os.makedirs(os.path.join(home, "cfg"))
    with open(os.path.join(home, "cfg", "bench.ini"), "w") as f:
        f.write("[Configure]\nConsole=/bin/sh\nExtension=out\n"
                "[Option]\nUseCUI=1\nCUIWindowState=2\nDetectError=0\n"
                "[Script]\nLine=2\n"
                f"Line1=date +%s%N >> \"{stamps}\"\n"
                f"Line2=\"{FAKE_COMPILER}\" \"$filepath$$filename$\" out\n")
    with open(os.path.join(home, "Kirvo.ini"), "w") as f:
        f.write(f"[Setting]\nDefault=bench\n[Option]\nAutoWatch=1\nTimerInterval={INTERVAL_MS}\n")
    song = os.path.join(home, "song.mml")
    with open(song, "wb") as f:
        f.write(SONG)
    return home, song


def environment(display, home, event_watch):
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                                           "KIRVO_NO_FILE_WATCH")}
    env.update(DISPLAY=display, KIRVO_HOME=home)
    if not event_watch:
        env["KIRVO_NO_FILE_WATCH"] = "1"
    return env


def start_kirvo(kirvo, song, env, x):
    x.drain()
    started = time.perf_counter_ns()
    process = subprocess.Popen([kirvo, song], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    shown = x.await_map("Kirvo", time.monotonic() + 20)
    if shown is None:
        process.kill()
        raise RuntimeError("the launcher window did not appear")
    return process, (shown - started) / 1e6


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def write(path, flags):
    fd = os.open(path, flags, 0o644)
    os.write(fd, SONG)
    return fd


# Each returns the wall-clock time (ns) just before the step that completes the save.
def save_in_place(song):
    fd = write(song, os.O_WRONLY | os.O_TRUNC)
    at = time.time_ns()
    os.close(fd)
    return at


def save_renamed_over(song):
    os.close(write(song + ".new", os.O_WRONLY | os.O_CREAT | os.O_TRUNC))
    at = time.time_ns()
    os.rename(song + ".new", song)
    return at


def save_deleted_and_created(song):
    os.unlink(song)
    fd = write(song, os.O_WRONLY | os.O_CREAT | os.O_EXCL)
    at = time.time_ns()
    os.close(fd)
    return at


STYLES = (("in place", save_in_place), ("renamed over", save_renamed_over),
          ("deleted+created", save_deleted_and_created))


def await_stamps(watchers, counts, since_ns):
    """Waits until each watcher stamped after since_ns, or WAIT_S passed; the first stamps after it."""
    deadline = time.monotonic() + WAIT_S
    while True:
        firsts = {}
        for name, stamps in watchers.items():
            later = [s for s in stamps.lines()[counts[name]:] if s >= since_ns]
            firsts[name] = later[0] if later else None
        if all(v is not None for v in firsts.values()) or time.monotonic() > deadline:
            return firsts
        time.sleep(0.001)


def settle(watchers, quiet_s):
    """Waits until no watcher stamped for quiet_s; the stamp counts then."""
    counts = {name: len(s.lines()) for name, s in watchers.items()}
    while True:
        time.sleep(quiet_s)
        now = {name: len(s.lines()) for name, s in watchers.items()}
        if now == counts:
            return counts
        counts = now


def measure_saves(song, watchers, runs):
    results = {(style, name): {"ms": [], "missed": 0} for style, _ in STYLES for name in watchers}
    # entr says nothing once it watches: save until both have answered.
    for _ in range(50):
        counts = settle(watchers, GAP_S)
        if all(await_stamps(watchers, counts, save_in_place(song)).values()):
            break
    else:
        raise RuntimeError("the watchers did not answer a save")
    for run in range(runs):
        order = STYLES[run % len(STYLES):] + STYLES[:run % len(STYLES)]
        for style, save in order:
            counts = settle(watchers, GAP_S)
            # A save comes at any moment of the timer's period, not in step with it.
            time.sleep(random.uniform(0, INTERVAL_MS / 1000))
            at = save(song)
            for name, first in await_stamps(watchers, counts, at).items():
                entry = results[(style, name)]
                if first is None:
                    entry["missed"] += 1
                else:
                    entry["ms"].append((first - at) / 1e6)
    return results


def cpu_seconds(pid):
    """(run time of all threads from schedstat, utime + stime from stat), in seconds."""
    run_ns = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                run_ns += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line, 12 and 13 after the name
    return run_ns / 1e9, (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_percent(processes, seconds):
    """Per process: (% of a core from schedstat, % from stat) over seconds."""
    before = {p.pid: cpu_seconds(p.pid) for p in processes}
    time.sleep(seconds)
    result = {}
    for p in processes:
        after = cpu_seconds(p.pid)
        result[p.pid] = tuple((a - b) / seconds * 100 for a, b in zip(after, before[p.pid]))
    return result


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def median_text(times):
    if not times:
        return "no stamp at all", None
    times = sorted(times)
    p90 = times[min(len(times) - 1, int(len(times) * 0.9))]
    return f"median {statistics.median(times):7.2f} ms, p90 {p90:7.2f} ms", statistics.median(times)


def report_saves(label, results, goal_ms):
    met = True
    for style, _ in STYLES:
        text_k, kirvo = median_text(results[(style, "kirvo")]["ms"])
        text_e, entr = median_text(results[(style, "entr")]["ms"])
        missed = results[(style, "kirvo")]["missed"]
        ok = kirvo is not None and kirvo <= goal_ms and missed == 0
        met = met and ok
        ratio = f"entr / kirvo {entr / kirvo:5.2f}" if kirvo and entr else "no ratio"
        print(f"  {label:12} {style:16} kirvo {text_k}, missed {missed}; "
              f"entr {text_e}, missed {results[(style, 'entr')]['missed']}; {ratio}; "
              f"goal <= {goal_ms:.0f} ms: {'met' if ok else 'MISSED'}")
    return met


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--idle-seconds", type=float, default=60.0)
    parser.add_argument("--starts", type=int, default=11)
    args = parser.parse_args()
    kirvo = os.path.join(os.path.abspath(args.build), "src", "kirvo")
    for tool in ("Xvfb", "entr", "xmessage"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing (scripts/setup installs it)")
            return 1
    if not os.access(kirvo, os.X_OK):
        print(f"no {kirvo}: build first")
        return 1

    folder = tempfile.mkdtemp(prefix="kirvo-launcher-bench-")
    server = None
    processes = []
    met = True
    try:
        server, display = start_xvfb(folder)
        x = XDisplay(display)
        kirvo_stamps = os.path.join(folder, "kirvo.stamps")
        home, song = program_folder(folder, kirvo_stamps)
        entr_stamps = os.path.join(folder, "entr.stamps")

        print(f"(a) save -> compile start, {args.runs} saves of each kind; entr on the same saves")
        for label, event_watch, goal in (("event watch", True, EVENT_GOAL_MS), ("timer alone", False, TIMER_GOAL_MS)):
            watchers = {"kirvo": Stamps(kirvo_stamps), "entr": Stamps(entr_stamps)}
            process, _ = start_kirvo(kirvo, song, environment(display, home, event_watch), x)
            entr = subprocess.Popen(["entr", "-np", "sh", "-c", f"date +%s%N >> '{entr_stamps}'"],
                                    stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            entr.stdin.write((song + "\n").encode())
            entr.stdin.close()
            processes += [process, entr]
            results = measure_saves(song, watchers, args.runs)
            met = report_saves(label, results, goal) and met
            if event_watch:
                print(f"(b) idle CPU with watch mode on, over {args.idle_seconds:.0f} s each")
                launcher = x.mapped
                loop = (f"import os, time\nwhile True:\n    os.stat({song!r})\n"
                        f"    time.sleep({INTERVAL_MS / 1000})\n")
                baseline = subprocess.Popen([sys.executable, "-c", loop])
                processes.append(baseline)
                for case, focus in (("focus elsewhere", XDisplay.POINTER_ROOT), ("launcher focused", launcher)):
                    x.focus(focus)
                    settle(watchers, GAP_S)
                    used = idle_percent((process, entr, baseline), args.idle_seconds)
                    run, ticks = used[process.pid]
                    floor = used[baseline.pid][0]
                    ok = run <= IDLE_GOAL_PERCENT
                    if focus == XDisplay.POINTER_ROOT:
                        met = met and ok
                        verdict = f"goal <= {IDLE_GOAL_PERCENT} %: {'met' if ok else 'MISSED'}"
                    else:
                        verdict = "no goal"
                    ratio = f"{run / floor:.2f}" if floor > 0 else "-"
                    print(f"  {case:16} kirvo {run:.3f} % of a core ({ticks:.3f} % in clock ticks of "
                          f"{1000 / os.sysconf('SC_CLK_TCK'):.0f} ms); {INTERVAL_MS} ms stat loop {floor:.3f} %, "
                          f"kirvo / loop {ratio}; entr {used[entr.pid][0]:.3f} %; {verdict}")
                stop(baseline)
                processes.remove(baseline)
            for p in (process, entr):
                stop(p)
                processes.remove(p)

        print(f"(c) start -> window mapped, {args.starts} starts each (the first one not counted)")
        env = environment(display, home, True)
        kirvo_ms, xmessage_ms, memory = [], [], []
        for run in range(args.starts + 1):
            process, ms = start_kirvo(kirvo, song, env, x)
            time.sleep(1.0)  # idle
            memory.append(resident_mb(process.pid))
            stop(process)
            x.drain()
            started = time.perf_counter_ns()
            baseline = subprocess.Popen(["xmessage", "Kirvo bench"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
            shown = x.await_map("xmessage", time.monotonic() + 20)
            stop(baseline)
            if run == 0 or shown is None:
                continue
            kirvo_ms.append(ms)
            xmessage_ms.append((shown - started) / 1e6)
        start_median = statistics.median(kirvo_ms)
        baseline_median = statistics.median(xmessage_ms)
        ok = start_median <= START_GOAL_MS
        met = met and ok
        print(f"  kirvo median {start_median:6.1f} ms (min {min(kirvo_ms):.1f}, max {max(kirvo_ms):.1f}); "
              f"xmessage median {baseline_median:6.1f} ms; kirvo / xmessage {start_median / baseline_median:.1f}; "
              f"goal <= {START_GOAL_MS:.0f} ms: {'met' if ok else 'MISSED'}")
        rss = statistics.median(memory)
        ok = rss <= MEMORY_GOAL_MB
        met = met and ok
        print(f"  kirvo idle VmRSS median {rss:.1f} MB; goal <= {MEMORY_GOAL_MB:.0f} MB: {'met' if ok else 'MISSED'}")
    finally:
        for p in processes:
            stop(p)
        if server is not None:
            server.send_signal(signal.SIGTERM)
            server.wait()
        shutil.rmtree(folder, ignore_errors=True)
    print("goals met" if met else "GOALS MISSED")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
