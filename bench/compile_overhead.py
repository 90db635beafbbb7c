#!/usr/bin/env python3
"""What a command-mode compile through Kirvo costs on top of the script it runs.

For each shape of configuration below, the same generated script is run N
times directly with /bin/sh (the baseline) and N times through
`kirvo -console -compilenow` in a temporary program folder, in pairs whose
order alternates (sh kirvo, kirvo sh, ...: A B B A) so that neither the
drift of the machine nor the warm cache of the run before favours one. The
report gives the median wall time of both, the overhead (the median of the
pairs' differences, Kirvo minus baseline) and the CPU time Kirvo itself used
(its children's CPU excluded).

Shapes and targets (median overhead):
  no-op       a script that does nothing                          <= 10 ms
  1 s         a script that sleeps 1 s                            <= 10 ms
  realistic   one line with macros, DetectError 1, the compiler
              writes the generated file                           <= 2 ms
  10k lines   10,000 script lines with macros                     <= 8 ms
  10 MB ini   the realistic line, with a 10 MB Kirvo.ini whose
              real sections come at its end                       <= 15 ms
and Kirvo's own CPU while it waits for the 1 s script (its own CPU with that
script minus its own CPU with the no-op one) <= 10 ms.

Last measured (41 pairs, a shared 15-core Linux machine, RelWithDebInfo, two
runs), median overhead: no-op 1.27 / 1.31 ms, 1 s 1.86 / 1.47 ms, realistic
1.17 / 1.28 ms, 10k lines 5.48 / 5.53 ms, 10 MB ini 4.25 / 4.17 ms; own CPU
while waiting 0.79 / 0.64 ms. The program before its command-mode work was
trimmed, in runs taken in turn with those: 5.56 / 4.96, 7.25 / 6.64, 6.28 /
5.80, 15.25 / 14.08 and 23.06 / 19.61 ms. Where the time had gone: a scan of
every process's /proc entry after each run, whole reads of the settings
file, a new script file at every compile, the shared C++ runtime loaded for
RE2, buffers faulted in afresh, and a byte-at-a-time expansion and settings
parse.

Usage: bench/compile_overhead.py [path/to/kirvo] [--runs N] [--only NAME ...]
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MACRO_LINE = 'cp "$filepath$$filename$" "$filepath$$filename2$.out"'
SHAPES = {
    # name: (script lines, DetectError, target overhead in ms, settings file of 10 MB)
    "no-op": ([":"], 0, 10.0, False),
    "1 s": (["sleep 1"], 0, 10.0, False),
    "realistic": ([MACRO_LINE], 1, 2.0, False),
    "10k lines": ([': "$filepath$$filename$" "$fp$$fn2$.out" $ext$'] * 9999 + [MACRO_LINE], 1, 8.0, False),
    "10 MB ini": ([MACRO_LINE], 1, 15.0, True),
}


def big_settings():
    """About 10 MB of sections the program does not read, then the real ones."""
    filler = "".join(f"[Unused{i}]\n" + "".join(f"Key{k}=some value that nobody reads {i} {k}\n"
                                                  for k in range(40)) for i in range(6000))
    return filler + "[Setting]\nDefault=bench\n[Option]\nTimerInterval=250\n"


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def make_home(root, lines, detect_error, big):
    os.makedirs(os.path.join(root, "cfg"))
    write(os.path.join(root, "Kirvo.ini"), big_settings() if big else "[Setting]\nDefault=bench\n")
    script = "".join(f"Line{i}={line}\n" for i, line in enumerate(lines, 1))
    write(os.path.join(root, "cfg", "bench.ini"),
          "[Configure]\nConsole=/bin/sh\nExtension=out\n"
          f"[Option]\nUseCUI=1\nCUIWindowState=2\nDetectError={detect_error}\n"
          f"[Script]\nLine={len(lines)}\n{script}")
    song = os.path.join(root, "song.mml")
    write(song, "CDE\n")
    return song


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(argv, env):
    cpu_before = children_cpu()
    start = time.perf_counter()
    subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start, children_cpu() - cpu_before


def measure(kirvo, lines, detect_error, big, runs, env):
    root = tempfile.mkdtemp(prefix="kirvo-bench-")
    try:
        song = make_home(root, lines, detect_error, big)
        env = dict(env, KIRVO_HOME=root)
        kirvo_argv = [kirvo, "-console", "-compilenow", song]
        subprocess.run(kirvo_argv, env=env, stdin=subprocess.DEVNULL, check=True,
                       stdout=subprocess.DEVNULL)  # writes Kirvo.sh, warms caches
        script = os.path.join(root, "Kirvo.sh")
        sh_wall, sh_cpu, kirvo_wall, kirvo_cpu = [], [], [], []
        for run in range(runs):
            first, second = ("sh", "kirvo") if run % 2 == 0 else ("kirvo", "sh")
            for which in (first, second):
                wall, cpu = timed(["/bin/sh", script] if which == "sh" else kirvo_argv, env)
                (sh_wall if which == "sh" else kirvo_wall).append(wall)
                (sh_cpu if which == "sh" else kirvo_cpu).append(cpu)
        overhead = statistics.median(k - s for k, s in zip(kirvo_wall, sh_wall))
        return (statistics.median(sh_wall), statistics.median(kirvo_wall), overhead,
                statistics.median(sh_cpu), statistics.median(kirvo_cpu))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kirvo", nargs="?", default="build/src/kirvo")
    parser.add_argument("--runs", type=int, default=41)
    parser.add_argument("--only", nargs="*", choices=list(SHAPES), default=list(SHAPES))
    args = parser.parse_args()
    kirvo = os.path.abspath(args.kirvo)

    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    failed = False
    own_cpu = {}
    print(f"{'shape':10} {'sh median':>10} {'kirvo median':>13} {'overhead':>9} {'target':>7} {'kirvo own CPU':>14}")
    for name in args.only:
        lines, detect_error, target, big = SHAPES[name]
        runs = args.runs if name != "1 s" else max(5, args.runs // 4)
        sh_wall, kirvo_wall, overhead, sh_cpu, kirvo_cpu = measure(kirvo, lines, detect_error, big, runs, env)
        overhead_ms = overhead * 1000
        own_cpu[name] = (kirvo_cpu - sh_cpu) * 1000
        print(f"{name:10} {sh_wall*1000:9.2f}ms {kirvo_wall*1000:12.2f}ms {overhead_ms:8.2f}ms"
              f" {target:6.0f}ms {own_cpu[name]:13.2f}ms")
        if overhead_ms > target:
            failed = True
    if "1 s" in own_cpu and "no-op" in own_cpu:
        waiting_cpu_ms = own_cpu["1 s"] - own_cpu["no-op"]
        print(f"Kirvo's own CPU while the 1 s script runs (1 s minus no-op): {waiting_cpu_ms:.2f}ms (target 10 ms)")
        if waiting_cpu_ms > 10:
            failed = True
    print("targets met" if not failed else "TARGETS MISSED")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
