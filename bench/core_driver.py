"""Builds one of the small C++ drivers in bench/ against a build's core library."""
import os
import re
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def build_driver(name, build, folder):
    """Compiles bench/NAME.cpp with $CXX (or c++), BUILD/src/libkirvo_core.a and
    the embedded texts (BUILD/resources/libkirvo_resources.a) into FOLDER/NAME
    and returns that path."""
    driver = os.path.join(folder, name)
    compiler = os.environ.get("CXX", "c++")
    # The core matches message patterns with RE2.
    re2 = subprocess.run(["pkg-config", "--libs", "re2"], check=True, capture_output=True, text=True).stdout.split()
    subprocess.run([compiler, "-std=c++20", "-O2", "-I", os.path.join(SOURCE, "src"),
                    os.path.join(HERE, name + ".cpp"),
                    os.path.join(build, "src", "libkirvo_core.a"),
                    os.path.join(build, "resources", "libkirvo_resources.a"), *re2, "-o", driver], check=True)
    return driver


def run_driver(driver, home, count, repeats, extra=()):
    """Runs a driver on a fresh program folder HOME with COUNT items (and the
    arguments EXTRA after them) and returns the name=number figures it prints."""
    out = subprocess.run([driver, home, str(count), str(repeats), *extra], check=True,
                         capture_output=True, text=True).stdout
    return {name: float(value) for name, value in re.findall(r"(\w+)=([\d.]+)", out)}


def with_driver(name, build, run, prefix="kirvo-bench-"):
    """Builds bench/NAME.cpp against BUILD in a fresh temporary folder and
    returns run(driver, folder); the folder goes afterwards."""
    folder = tempfile.mkdtemp(prefix=prefix)
    try:
        return run(build_driver(name, os.path.abspath(build), folder), folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
