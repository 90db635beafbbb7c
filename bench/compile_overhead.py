#!/usr/bin/env python3
"""What a command-mode compile through Kirvo costs on top of the script it runs.

For a script that does nothing and for one that runs about 1 s, the same
generated script is run N times directly with /bin/sh (the baseline) and N
times through `kirvo -console -compilenow` in a temporary program folder. The
report gives the median wall time of both, the overhead (Kirvo minus
baseline), and the CPU time Kirvo itself used (its children's CPU excluded).

Usage: bench/compile_overhead.py [path/to/kirvo] [--runs N]
Targets: overhead <= 10 ms median; Kirvo's own CPU while it waits for the 1 s
script (its own CPU with that script minus its own CPU with the no-op one)
<= 10 ms.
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

SCRIPTS = {
    "no-op": ":",
    "1 s": "sleep 1",
}


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def make_home(root, line):
    os.makedirs(os.path.join(root, "cfg"))
    write(os.path.join(root, "Kirvo.ini"), "[Setting]\nDefault=bench\n")
    write(os.path.join(root, "cfg", "bench.ini"),
          "[Configure]\nConsole=/bin/sh\nExtension=out\n"
          "[Option]\nUseCUI=1\nCUIWindowState=2\nDetectError=0\n"
          f"[Script]\nLine=1\nLine1={line}\n")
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kirvo", nargs="?", default="build/src/kirvo")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    kirvo = os.path.abspath(args.kirvo)

    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    failed = False
    own_cpu = {}
    print(f"{'script':8} {'sh median':>10} {'kirvo median':>13} {'overhead':>9} {'kirvo own CPU':>14}")
    for name, line in SCRIPTS.items():
        root = tempfile.mkdtemp(prefix="kirvo-bench-")
        try:
            song = make_home(root, line)
            env["KIRVO_HOME"] = root
            kirvo_argv = [kirvo, "-console", "-compilenow", song]
            subprocess.run(kirvo_argv, env=env, stdin=subprocess.DEVNULL, check=True,
                           stdout=subprocess.DEVNULL)  # writes Kirvo.sh, warms caches
            script = os.path.join(root, "Kirvo.sh")
            sh_wall, sh_cpu, kirvo_wall, kirvo_cpu = [], [], [], []
            for _ in range(args.runs):  # interleaved so drift hits both alike
                wall, cpu = timed(["/bin/sh", script], env)
                sh_wall.append(wall)
                sh_cpu.append(cpu)
                wall, cpu = timed(kirvo_argv, env)
                kirvo_wall.append(wall)
                kirvo_cpu.append(cpu)
            overhead_ms = (statistics.median(kirvo_wall) - statistics.median(sh_wall)) * 1000
            own_cpu_ms = (statistics.median(kirvo_cpu) - statistics.median(sh_cpu)) * 1000
            print(f"{name:8} {statistics.median(sh_wall)*1000:9.1f}ms {statistics.median(kirvo_wall)*1000:12.1f}ms"
                  f" {overhead_ms:8.1f}ms {own_cpu_ms:13.1f}ms")
            own_cpu[name] = own_cpu_ms
            if overhead_ms > 10:
                failed = True
        finally:
            shutil.rmtree(root, ignore_errors=True)
    waiting_cpu_ms = own_cpu["1 s"] - own_cpu["no-op"]
    print(f"Kirvo's own CPU while the 1 s script runs (1 s minus no-op): {waiting_cpu_ms:.1f}ms")
    if waiting_cpu_ms > 10:
        failed = True
    print("targets met" if not failed else "TARGETS MISSED")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
