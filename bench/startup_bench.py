#!/usr/bin/env python3
"""Time from a program's start until its main window is visible (mapped on the X display),
for Kestrelmoor on an empty folder and for a minimal wxWidgets frame, run in turn (A B A B ...)
so that the ratio of each pair holds while the machine's speed drifts.

usage: startup_bench.py KESTRELMOOR MINIMAL_FRAME [RUNS]   (under xvfb-run -a)
Prints each program's median and the median of the pairwise ratios."""
import os
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time


def visible_window(pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True).stdout.split()
    return bool(out)


def time_to_window(cmd, env, timeout=30.0):
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        while time.monotonic() - start < timeout:
            if visible_window(proc.pid):
                return time.monotonic() - start
            if proc.poll() is not None:
                raise RuntimeError(f"{cmd[0]} ended with {proc.returncode} before showing a window")
            time.sleep(0.005)
        raise RuntimeError(f"{cmd[0]} showed no window within {timeout} s")
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def prepare(program, root):
    """A data directory whose base directory holds one empty folder."""
    env = dict(os.environ, HOME=root, XDG_CONFIG_HOME=os.path.join(root, "config"),
               KESTRELMOOR_DATA_DIR=os.path.join(root, "data"))
    os.makedirs(env["KESTRELMOOR_DATA_DIR"], exist_ok=True)
    # The first start makes app.dat and the base directory, then asks for a first folder.
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    app = os.path.join(env["KESTRELMOOR_DATA_DIR"], "app.dat")
    base = None
    deadline = time.monotonic() + 60
    while base is None and time.monotonic() < deadline:
        time.sleep(0.1)
        try:
            with sqlite3.connect(app) as db:
                row = db.execute("SELECT value FROM pref WHERE key = 'baseDirectory'").fetchone()
                base = row[0] if row else None
        except sqlite3.Error:
            pass
    os.killpg(proc.pid, signal.SIGKILL)
    proc.wait()
    if base is None:
        raise RuntimeError("the first start made no base directory")
    os.makedirs(os.path.join(base, "Empty"), exist_ok=True)
    return env


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, minimal = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    root = tempfile.mkdtemp(prefix="km-startup-")
    try:
        env = prepare(program, root)
        # Warm-up: registers the folder, fills the caches.
        time_to_window([program], env)
        time_to_window([minimal], env)
        a, b = [], []
        for _ in range(runs):
            a.append(time_to_window([program], env))
            b.append(time_to_window([minimal], env))
        ratios = [x / y for x, y in zip(a, b)]
        print(f"kestrelmoor, empty folder: median {statistics.median(a) * 1000:.0f} ms "
              f"(min {min(a) * 1000:.0f}, max {max(a) * 1000:.0f})")
        print(f"minimal wx frame:          median {statistics.median(b) * 1000:.0f} ms "
              f"(min {min(b) * 1000:.0f}, max {max(b) * 1000:.0f})")
        print(f"ratio (pairwise median):   {statistics.median(ratios):.2f}x "
              f"(min {min(ratios):.2f}, max {max(ratios):.2f}), {runs} pairs")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
