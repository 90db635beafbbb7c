#!/usr/bin/env python3
"""The launcher window's watch mode, idle cost and start, on a virtual X server.

Runs the real kirvo of a build on its own Xvfb, in a temporary program folder
whose configuration's first script line appends a time stamp (date +%s%N) to
a file: that line running is the compile's start. AutoWatch puts watch mode on
at start.

(a) save -> compile start, for three ways of saving (in place; written beside
    and renamed over; deleted and created again), once with the event watch and
    once by the timer alone (KIRVO_NO_FILE_WATCH=1 turns the event watch off).
    Beside it, in the same run and on the same saves: the floor, an
    `inotifywait -m` loop (inotify-tools) on the folder that starts the same
    command for each write-close or rename naming the song, and entr, which
    waits about 50 ms on purpose (100 ms after a rename) and so is no floor.
    Goals: event watch median <= 10 ms; timer alone median <= interval + 5 ms;
    the event watch is reported against the floor.
(b) idle CPU of the launcher with watch mode on over --idle-seconds (default
    60): the run time of all its threads (/proc/PID/task/*/schedstat, in ns),
    and utime + stime of /proc/PID/stat (clock ticks) as a cross-check.
    Measured with the input focus elsewhere, as while the user works in the
    editor (the goal's case: <= 0.1 % of a core), and once more with the
    launcher focused, where the text cursor of its combo box blinks. Floor: an
    idle `inotifywait -m` on the song's folder, what an event-driven watcher
    costs at rest; entr beside it.
(c) start -> window mapped (seen as MapNotify on the root window), against a
    bare Qt main window with the same widgets (toolbar, editable combo box,
    status bar; bench/bare_window.cpp, built here against the same Qt),
    started the same way under the same Xvfb, in rounds of alternating order
    (A B ... B A); goal: kirvo / bare <= 1.15 (median of the pairs' ratios)
    and <= 150 ms. The same rounds start kirvo with a user's large files,
    each against the plain start: a 10 MB Kirvo.ini whose real sections come
    at its end (goal <= +30 ms), 1,000 and 10,000 launcher items (goal
    <= +40 ms, and 10 x the items cost <= 12 x), 10,000 configuration files
    (goal <= +100 ms). Resident memory (VmRSS) of the idle launcher: <= 50 MB.
(d) a burst of 20 saves in place within 50 ms, with the event watch: how many
    compiles it starts, and whether the last one started after the last save
    (it then compiles the last save); the floor and entr count on the same
    bursts. Goals: <= 2 compiles, the last save always compiled.
(e) the configuration window: F8 in the launcher -> the window mapped and,
    given the focus (its activation loads the values again), done: the last
    moment the program ran before 50 ms without running (its threads' run
    time in /proc/PID/task/*/schedstat, polled each millisecond); Enter in it
    (OK: the settings and the configuration saved, the window hidden) -> the
    window unmapped and done likewise; keys sent through XTest, for the plain
    program folder and, in the same rounds of alternating order, with 1,000
    and 10,000 launcher items and with a 10 MB Kirvo.ini whose real sections
    come at its end, each against the plain one. Goals: 10,000 items <= +40 ms
    for each, and 10 x the items cost <= 12 x; the 10 MB Kirvo.ini F8
    <= +20 ms, Enter (its save) <= +40 ms.

Usage: bench/launcher_watch.py [--build BUILD_DIR] [--runs N] [--idle-seconds S]
BUILD_DIR (default: build) holds src/kirvo. Needs xvfb, entr, inotify-tools,
x11-utils, libxtst6, qt6-base-dev (scripts/setup installs them).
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
START_RATIO_GOAL = 1.15
BIG_SETTINGS_GOAL_MS = 30.0
ITEMS_GOAL_MS = 40.0
ITEMS_GROWTH_GOAL = 12.0
CONFIGURATIONS_GOAL_MS = 100.0
BURST_SAVES = 20
BURST_SPAN_S = 0.05
BURST_GOAL = 2
MEMORY_GOAL_MB = 50.0
CONFIG_ITEMS_GOAL_MS = 40.0
CONFIG_BIG_SETTINGS_GOALS_MS = {"F8": 20.0, "Enter": 40.0}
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

    UNMAP_NOTIFY = 18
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
        self.xtst = None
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

    def press(self, key):
        """Presses and releases the key of an X keysym name (F8, Return) through XTest."""
        if self.xtst is None:
            xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
            xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
            self.x.XStringToKeysym.restype = ctypes.c_ulong
            self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
            self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
            self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            self.xtst = xtst
        code = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(key.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XFlush(self.display)

    def await_map(self, title_part, deadline, kind=MAP_NOTIFY):
        """The time.perf_counter_ns() at which a window whose title holds title_part was mapped (or,
        with kind UNMAP_NOTIFY, unmapped)."""
        event = ctypes.create_string_buffer(192)
        while True:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, event)
                at = time.perf_counter_ns()
                if int.from_bytes(event.raw[0:4], sys.byteorder) != kind:
                    continue
                # XMapEvent and XUnmapEvent: type, serial, send_event, display, event, window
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


def big_settings_filler():
    """About 10 MB of sections the program does not read."""
    return "".join(f"[Unused{i}]\n" + "".join(f"Key{k}=some value that nobody reads {i} {k}\n" for k in range(40))
                   for i in range(6000))


def launcher_items_text(count):
    """count launcher items with every key written, as a user's long list."""
    return f"[ExternalProgram]\nItemCount={count}\n" + "".join(
        f"Item{i}=Program {i}\nCommand{i}=$hp$tools/program{i}\nOption{i}=\"$filename$\" -v\n"
        f"StartUpFolder{i}=$hp2$\nWindowState{i}=1\nAutoRun{i}=0\nAutoShutDown{i}=0\n" for i in range(1, count + 1))


def add_configurations(home, count):
    """count more configuration files, each naming a player of its own."""
    for i in range(count):
        with open(os.path.join(home, "cfg", f"extra{i}.ini"), "w") as f:
            f.write(f"[Configure]\nConsole=/bin/sh\nExtension=out\nPlayer=/usr/bin/player{i}\n"
                    "[Option]\nUseCUI=1\n[Script]\nLine=1\nLine1=:\n")


def program_folder(folder, stamps, name="home", filler="", watch=True):
    home = os.path.join(folder, name)
    os.makedirs(os.path.join(home, "cfg"))
    with open(os.path.join(home, "cfg", "bench.ini"), "w") as f:
        f.write("[Configure]\nConsole=/bin/sh\nExtension=out\n"
                "[Option]\nUseCUI=1\nCUIWindowState=2\nDetectError=0\n"
                "[Script]\nLine=2\n"
                f"Line1=date +%s%N >> \"{stamps}\"\n"
                f"Line2=\"{FAKE_COMPILER}\" \"$filepath$$filename$\" out\n")
    with open(os.path.join(home, "Kirvo.ini"), "w") as f:
        f.write(filler + f"[Setting]\nDefault=bench\n[Option]\nAutoWatch={int(watch)}\nTimerInterval={INTERVAL_MS}\n")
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


def start_window(argv, title_part, env, x):
    """Starts argv and waits for its window; (process, ms from start to mapped)."""
    x.drain()
    started = time.perf_counter_ns()
    process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    shown = x.await_map(title_part, time.monotonic() + 20)
    if shown is None:
        process.kill()
        raise RuntimeError(f"the window of {argv[0]} did not appear")
    return process, (shown - started) / 1e6


def start_kirvo(kirvo, song, env, x):
    return start_window([kirvo, song], "Kirvo", env, x)


def build_bare_window(folder):
    """Compiles bench/bare_window.cpp against the system's Qt 6 Widgets."""
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"], check=True, capture_output=True,
                           text=True).stdout.split()
    binary = os.path.join(folder, "bare_window")
    subprocess.run([os.environ.get("CXX", "c++"), "-std=c++20", "-O2", "-fPIC",
                    os.path.join(HERE, "bare_window.cpp"), *flags, "-o", binary], check=True)
    return binary


def floor_watcher(song, stamps):
    """The least an event watcher that starts a command does: inotifywait -m on the folder, and the
    command (the same as the compile's first line) for each write-close or rename naming the song."""
    loop = (f"inotifywait -m -q -e close_write,moved_to --format %f '{os.path.dirname(song)}' | "
            f"while read -r name; do if [ \"$name\" = '{os.path.basename(song)}' ]; then "
            f"date +%s%N >> '{stamps}'; fi; done")
    process = subprocess.Popen(["sh", "-c", loop], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    process.own_group = True
    return process


def start_entr(song, stamps):
    entr = subprocess.Popen(["entr", "-np", "sh", "-c", f"date +%s%N >> '{stamps}'"],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    entr.stdin.write((song + "\n").encode())
    entr.stdin.close()
    return entr


def stop(process):
    if getattr(process, "own_group", False):
        try:
            os.killpg(process.pid, signal.SIGTERM)  # the pipeline's processes too
        except ProcessLookupError:
            pass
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
        text_f, floor = median_text(results[(style, "floor")]["ms"])
        text_e, entr = median_text(results[(style, "entr")]["ms"])
        missed = results[(style, "kirvo")]["missed"]
        ok = kirvo is not None and kirvo <= goal_ms and missed == 0
        met = met and ok
        ratio = f"kirvo / floor {kirvo / floor:5.2f}" if kirvo and floor else "no ratio"
        print(f"  {label:12} {style:16} kirvo {text_k}, missed {missed}; "
              f"inotifywait floor {text_f}, missed {results[(style, 'floor')]['missed']}; {ratio}; "
              f"entr (waits on purpose) {text_e}, missed {results[(style, 'entr')]['missed']}; "
              f"goal <= {goal_ms:.0f} ms: {'met' if ok else 'MISSED'}")
    return met


def measure_idle(process, entr, song, seconds, x, watchers):
    """(b): the launcher's idle CPU against an idle inotifywait on the song's folder."""
    met = True
    floor = subprocess.Popen(["inotifywait", "-m", "-q", os.path.dirname(song)], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        for case, focus in (("focus elsewhere", XDisplay.POINTER_ROOT), ("launcher focused", x.mapped)):
            x.focus(focus)
            settle(watchers, GAP_S)
            used = idle_percent((process, entr, floor), seconds)
            run, ticks = used[process.pid]
            floor_run = used[floor.pid][0]
            ok = run <= IDLE_GOAL_PERCENT
            if focus == XDisplay.POINTER_ROOT:
                met = met and ok
                verdict = f"goal <= {IDLE_GOAL_PERCENT} %: {'met' if ok else 'MISSED'}"
            else:
                verdict = "no goal"
            print(f"  {case:16} kirvo {run:.3f} % of a core ({ticks:.3f} % in clock ticks of "
                  f"{1000 / os.sysconf('SC_CLK_TCK'):.0f} ms); idle inotifywait (floor) {floor_run:.3f} %, "
                  f"kirvo - floor {run - floor_run:+.3f} points; entr {used[entr.pid][0]:.3f} %; {verdict}")
    finally:
        stop(floor)
    return met


def measure_starts(kirvo, bare, song, folders, env_of, x, starts):
    """(c): start -> mapped of kirvo in each program folder and of the bare window, in rounds whose order
    alternates (A B C ... C B A)."""
    kinds = {name: (lambda home=home, target=target: start_kirvo(kirvo, target, env_of(home), x))
             for name, (home, target) in folders.items()}
    kinds["bare"] = lambda: start_window([bare, "Bare bench"], "Bare bench", env_of(folders["kirvo"][0]), x)
    times = {name: [] for name in kinds}
    memory = []
    order = list(kinds)
    for run in range(starts + 1):
        sequence = order if run % 2 == 0 else order[::-1]
        for name in sequence:
            process, ms = kinds[name]()
            if name == "kirvo":
                time.sleep(1.0)  # idle
                memory.append(resident_mb(process.pid))
            stop(process)
            if run > 0:
                times[name].append(ms)
    return times, memory


def report_starts(times, memory):
    met = True
    kirvo, bare = times["kirvo"], times["bare"]
    ratio = statistics.median(k / b for k, b in zip(kirvo, bare))
    start_median = statistics.median(kirvo)
    ok = start_median <= START_GOAL_MS and ratio <= START_RATIO_GOAL
    met = met and ok
    print(f"  kirvo median {start_median:6.1f} ms (min {min(kirvo):.1f}, max {max(kirvo):.1f}); bare Qt window "
          f"median {statistics.median(bare):6.1f} ms; kirvo / bare {ratio:.2f} (median of {len(kirvo)} pairs); "
          f"goal <= {START_RATIO_GOAL} and <= {START_GOAL_MS:.0f} ms: {'met' if ok else 'MISSED'}")
    for name, goal in (("kirvo 10 MB ini", BIG_SETTINGS_GOAL_MS), ("kirvo 1,000 items", None),
                       ("kirvo 10,000 items", ITEMS_GOAL_MS), ("kirvo 10,000 cfg", CONFIGURATIONS_GOAL_MS)):
        added = statistics.median(t - k for t, k in zip(times[name], kirvo))
        ok = goal is None or added <= goal
        met = met and ok
        verdict = "no goal of its own" if goal is None else f"goal <= +{goal:.0f} ms: {'met' if ok else 'MISSED'}"
        print(f"  {name:19} median {statistics.median(times[name]):6.1f} ms; added {added:+6.1f} ms (median of the "
              f"pairs with plain kirvo); {verdict}")
    small = statistics.median(t - k for t, k in zip(times["kirvo 1,000 items"], kirvo))
    large = statistics.median(t - k for t, k in zip(times["kirvo 10,000 items"], kirvo))
    growth = large / small if small > 0 else float("inf")
    ok = growth <= ITEMS_GROWTH_GOAL
    met = met and ok
    print(f"  launcher items 1,000 -> 10,000: the added time grows {growth:.1f} x; goal <= {ITEMS_GROWTH_GOAL:.0f} x "
          f"(an added time near zero makes this ratio noisy): {'met' if ok else 'MISSED'}")
    rss = statistics.median(memory)
    ok = rss <= MEMORY_GOAL_MB
    met = met and ok
    print(f"  kirvo idle VmRSS median {rss:.1f} MB; goal <= {MEMORY_GOAL_MB:.0f} MB: {'met' if ok else 'MISSED'}")
    return met


def measure_bursts(song, watchers, bursts):
    """(d): per watcher, the compiles of each burst and whether the last began after the last save."""
    counts = {name: [] for name in watchers}
    last_missed = {name: 0 for name in watchers}
    for _ in range(bursts):
        before = settle(watchers, GAP_S)
        gap = BURST_SPAN_S / (BURST_SAVES - 1)
        last = 0
        for i in range(BURST_SAVES):
            last = save_in_place(song)
            if i + 1 < BURST_SAVES:
                time.sleep(gap)
        after = settle(watchers, GAP_S)
        for name, stamps in watchers.items():
            new = stamps.lines()[before[name]:after[name]]
            counts[name].append(len(new))
            if not new or new[-1] < last:
                last_missed[name] += 1
    return counts, last_missed


def report_bursts(counts, last_missed):
    kirvo = counts["kirvo"]
    ok = max(kirvo) <= BURST_GOAL and last_missed["kirvo"] == 0
    for name in ("kirvo", "floor", "entr"):
        print(f"  {name:6} compiles per burst: median {statistics.median(counts[name]):.0f}, max {max(counts[name])}"
              f"; last save not compiled in {last_missed[name]} of {len(counts[name])} bursts")
    print(f"  goal: kirvo <= {BURST_GOAL} compiles, the last save always compiled: {'met' if ok else 'MISSED'}")
    return ok


def busy_until(pid, quiet_s=0.05):
    """The time.perf_counter_ns() at which the process last ran, seen once its threads have not run for
    quiet_s (their run time from schedstat, polled every millisecond)."""
    last_run, last_at = cpu_seconds(pid)[0], time.perf_counter_ns()
    while time.perf_counter_ns() - last_at < quiet_s * 1e9:
        time.sleep(0.001)
        run = cpu_seconds(pid)[0]
        if run != last_run:
            last_run, last_at = run, time.perf_counter_ns()
    return last_at


def measure_config_window(kirvo, folders, env_of, x, rounds):
    """(e): per program folder, F8 -> the configuration window mapped and Enter -> unmapped, in rounds
    of alternating order; one kirvo per folder runs all the while."""
    names = list(folders)
    launchers = {}
    times = {name: {"F8": [], "Enter": []} for name in names}
    try:
        for name in names:
            home, song = folders[name]
            launchers[name], _ = start_kirvo(kirvo, song, env_of(home), x)
            launchers[name].window = x.mapped
        for run in range(rounds + 1):
            for name in (names if run % 2 == 0 else names[::-1]):
                x.focus(launchers[name].window)
                time.sleep(0.2)  # the focus has arrived; nothing else is pending
                x.drain()
                pressed = time.perf_counter_ns()
                x.press("F8")
                if x.await_map("Configure - Kirvo", time.monotonic() + 10) is None:
                    raise RuntimeError(f"F8 showed no configuration window ({name})")
                # Shown and given the focus, the window loads its values again: done when the program
                # stops running.
                x.focus(x.mapped)
                shown = busy_until(launchers[name].pid)
                time.sleep(0.2)
                x.drain()
                entered = time.perf_counter_ns()
                x.press("Return")
                if x.await_map("Configure - Kirvo", time.monotonic() + 10, XDisplay.UNMAP_NOTIFY) is None:
                    raise RuntimeError(f"Enter did not close the configuration window ({name})")
                hidden = busy_until(launchers[name].pid)
                if run > 0:
                    times[name]["F8"].append((shown - pressed) / 1e6)
                    times[name]["Enter"].append((hidden - entered) / 1e6)
    finally:
        for process in launchers.values():
            stop(process)
    return times


def report_config_window(times):
    met = True
    plain = times["kirvo"]
    for key in ("F8", "Enter"):
        print(f"  plain {key:5} median {statistics.median(plain[key]):6.1f} ms "
              f"(min {min(plain[key]):.1f}, max {max(plain[key]):.1f})")
    added = {}
    for name in ("kirvo 1,000 items", "kirvo 10,000 items", "kirvo 10 MB ini"):
        for key in ("F8", "Enter"):
            added[(name, key)] = statistics.median(t - k for t, k in zip(times[name][key], plain[key]))
            goal = None
            if name == "kirvo 10,000 items":
                goal = CONFIG_ITEMS_GOAL_MS
            elif name == "kirvo 10 MB ini":
                goal = CONFIG_BIG_SETTINGS_GOALS_MS[key]
            ok = goal is None or added[(name, key)] <= goal
            met = met and ok
            verdict = "no goal of its own" if goal is None else f"goal <= +{goal:.0f} ms: {'met' if ok else 'MISSED'}"
            print(f"  {name:19} {key:5} median {statistics.median(times[name][key]):6.1f} ms; added "
                  f"{added[(name, key)]:+6.1f} ms (median of the pairs with plain kirvo); {verdict}")
    for key in ("F8", "Enter"):
        small, large = added[("kirvo 1,000 items", key)], added[("kirvo 10,000 items", key)]
        growth = large / small if small > 0 else float("inf")
        ok = growth <= ITEMS_GROWTH_GOAL or large <= CONFIG_ITEMS_GOAL_MS / ITEMS_GROWTH_GOAL
        met = met and ok
        print(f"  launcher items 1,000 -> 10,000, {key}: the added time grows {growth:.1f} x; goal <= "
              f"{ITEMS_GROWTH_GOAL:.0f} x (met as well when 10,000 add no more than "
              f"{CONFIG_ITEMS_GOAL_MS / ITEMS_GROWTH_GOAL:.1f} ms): {'met' if ok else 'MISSED'}")
    return met


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--idle-seconds", type=float, default=60.0)
    parser.add_argument("--starts", type=int, default=15)
    parser.add_argument("--bursts", type=int, default=15)
    parser.add_argument("--config-rounds", type=int, default=11)
    parser.add_argument("--only", nargs="*", choices=["a", "b", "c", "d", "e"], default=["a", "b", "c", "d", "e"])
    args = parser.parse_args()
    kirvo = os.path.join(os.path.abspath(args.build), "src", "kirvo")
    for tool in ("Xvfb", "entr", "inotifywait", "pkg-config"):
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
        floor_stamps = os.path.join(folder, "floor.stamps")

        def watching(event_watch):
            watchers = {"kirvo": Stamps(kirvo_stamps), "floor": Stamps(floor_stamps), "entr": Stamps(entr_stamps)}
            process, _ = start_kirvo(kirvo, song, environment(display, home, event_watch), x)
            others = [floor_watcher(song, floor_stamps), start_entr(song, entr_stamps)]
            processes.extend([process, *others])
            return watchers, process, others

        def done(started):
            for p in started:
                stop(p)
                processes.remove(p)

        if "a" in args.only or "b" in args.only:
            print(f"(a) save -> compile start, {args.runs} saves of each kind; the floor and entr on the same saves")
            for label, event_watch, goal in (("event watch", True, EVENT_GOAL_MS),
                                             ("timer alone", False, TIMER_GOAL_MS)):
                if not event_watch and "a" not in args.only:
                    continue
                watchers, process, others = watching(event_watch)
                if "a" in args.only:
                    met = report_saves(label, measure_saves(song, watchers, args.runs), goal) and met
                if event_watch and "b" in args.only:
                    print(f"(b) idle CPU with watch mode on, over {args.idle_seconds:.0f} s each")
                    met = measure_idle(process, others[1], song, args.idle_seconds, x, watchers) and met
                done([process, *others])

        if "c" in args.only:
            print(f"(c) start -> window mapped, {args.starts} starts each in alternating order (one more first, "
                  "not counted)")
            bare = build_bare_window(folder)
            folders = {"kirvo": (home, song),
                       "kirvo 10 MB ini": program_folder(folder, kirvo_stamps, "big", big_settings_filler()),
                       "kirvo 1,000 items": program_folder(folder, kirvo_stamps, "items1k", launcher_items_text(1000)),
                       "kirvo 10,000 items": program_folder(folder, kirvo_stamps, "items10k",
                                                            launcher_items_text(10000)),
                       "kirvo 10,000 cfg": program_folder(folder, kirvo_stamps, "cfg10k")}
            add_configurations(folders["kirvo 10,000 cfg"][0], 10000)
            times, memory = measure_starts(kirvo, bare, song, folders,
                                           lambda h: environment(display, h, True), x, args.starts)
            met = report_starts(times, memory) and met

        if "d" in args.only:
            print(f"(d) bursts of {BURST_SAVES} saves within {BURST_SPAN_S * 1000:.0f} ms, {args.bursts} bursts; "
                  "the floor and entr on the same bursts")
            watchers, process, others = watching(True)
            for _ in range(50):  # entr says nothing once it watches: save until all have answered
                counts = settle(watchers, GAP_S)
                if all(await_stamps(watchers, counts, save_in_place(song)).values()):
                    break
            met = report_bursts(*measure_bursts(song, watchers, args.bursts)) and met
            done([process, *others])

        if "e" in args.only:
            print(f"(e) the configuration window: F8 -> shown, Enter -> saved and hidden, {args.config_rounds} "
                  "rounds in alternating order (one more first, not counted)")
            # Watch mode off: no timer tick runs in the program while it is timed.
            folders = {"kirvo": program_folder(folder, kirvo_stamps, "cfg-plain", watch=False),
                       "kirvo 1,000 items": program_folder(folder, kirvo_stamps, "cfg-items1k",
                                                           launcher_items_text(1000), watch=False),
                       "kirvo 10,000 items": program_folder(folder, kirvo_stamps, "cfg-items10k",
                                                            launcher_items_text(10000), watch=False),
                       "kirvo 10 MB ini": program_folder(folder, kirvo_stamps, "cfg-big", big_settings_filler(),
                                                         watch=False)}
            times = measure_config_window(kirvo, folders, lambda h: environment(display, h, True), x,
                                          args.config_rounds)
            met = report_config_window(times) and met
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
