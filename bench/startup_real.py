#!/usr/bin/env python3
"""The real program's start as the user waits for it, measured from outside: exec to the main
window's map and to its last repaint (X MapNotify and DAMAGE events, through
bench_startup_watch), with the program's RSS at that moment, at 0, 10k, 50k and 200k files.
Each round runs a minimal wxWidgets frame, the program on every folder, and a bare
readdir+fstatat scan of each folder in turn, so the ratios of one round hold while the
machine's speed drifts. Folders are warm (loaded once before).

usage: startup_real.py BUILD_DIR [ROUNDS] [SIZES] [--against PROGRAM]   (under xvfb-run -a)
  SIZES: comma-separated file counts, default 0,10000,50000,200000
  --against: another build of the program (an older one, say) run in the same rounds on the
  same folders, each figure and ratio printed for both
       startup_real.py BUILD_DIR --trickle [ROUNDS]
  the empty folder's start with an update server that sends a byte every two seconds,
  against the same start with no server configured
Prints min and median of each figure and of the ratios:
  empty folder's window against the minimal frame (map and last repaint), and
  (start to filled window at N - the same at 0) against the bare scan of N files."""
import http.server
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import prepare  # noqa: E402

QUIET_MS = 1000


def quiet_for(count):
    """The window is shown before its folder is read, so a big folder's window stays still
    while it loads: the quiet that ends a watch has to outlast that load."""
    return QUIET_MS + count // 20


def watch(watcher, cmd, env, timeout=120, quiet=QUIET_MS):
    out = subprocess.run([watcher, str(quiet), str(timeout), "--"] + cmd, env=env,
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"{cmd}: {out.stderr.strip()}")
    m, r, rss = out.stdout.split()
    # The quiet period that ended the watch is not part of the repaint time.
    return float(m), float(r), int(rss)


def scan(watcher, folder):
    out = subprocess.run([watcher, "--scan", folder], capture_output=True, text=True, check=True)
    return float(out.stdout.split()[0])


def fill(folder, count):
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        with open(os.path.join(folder, f"file{i:06d}.txt"), "w") as f:
            f.write("x")


def stats(values, unit=""):
    return f"min {min(values):8.1f}{unit}  median {statistics.median(values):8.1f}{unit}"


class Trickle(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "4")
        self.end_headers()
        try:
            for b in b"102\n":
                self.wfile.write(bytes([b]))
                self.wfile.flush()
                time.sleep(2)
        except OSError:
            pass

    def log_message(self, *args):
        pass


def trickle(build, rounds):
    program = os.path.join(build, "kestrelmoor")
    watcher = os.path.join(build, "bench", "bench_startup_watch")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Trickle)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}"
    root = tempfile.mkdtemp(prefix="km-startup-trickle-")
    try:
        env = prepare(program, root)
        app = os.path.join(env["KESTRELMOOR_DATA_DIR"], "app.dat")
        # Any well-formed key: the version file is all this start gets to read.
        key = "00" * 32

        def use(server_url):
            with sqlite3.connect(app) as db:
                db.execute("DELETE FROM pref WHERE key IN ('webServer', 'updateKey', 'lastChecked')")
                if server_url:
                    db.executemany("INSERT INTO pref(key, value) VALUES (?, ?)",
                                   [("webServer", server_url), ("updateKey", key)])

        watch(watcher, [program], env)
        none, slow = [], []
        for _ in range(rounds):
            use(None)
            none.append(watch(watcher, [program], env))
            use(url)
            slow.append(watch(watcher, [program], env))
        print(f"{rounds} pairs; times in ms from exec")
        print(f"no update server       map {stats([x[0] for x in none])}  repaint {stats([x[1] for x in none])}")
        print(f"trickling update server map {stats([x[0] for x in slow])}  repaint {stats([x[1] for x in slow])}")
        for i, what in ((0, "map"), (1, "repaint")):
            print(f"trickling / none ({what}): {stats([a[i] / b[i] for a, b in zip(slow, none)], 'x')}")
    finally:
        server.shutdown()
        shutil.rmtree(root, ignore_errors=True)


def report(label, real, frame, bare, sizes):
    for n in sizes:
        r = real[n]
        print(f"{label} {n:>7} files map {stats([x[0] for x in r])}  repaint {stats([x[1] for x in r])}"
              f"  RSS {statistics.median([x[2] for x in r]) / 1024:.1f}  bare scan {stats(bare[n])}")
    if 0 not in sizes:
        return
    for i, what in ((0, "map"), (1, "repaint")):
        ratios = [a[i] / b[i] for a, b in zip(real[0], frame)]
        print(f"{label}: empty folder / minimal frame ({what}): {stats(ratios, 'x')}")
    for n in sizes:
        if n == 0:
            continue
        ratios = [(a[1] - z[1]) / s for a, z, s in zip(real[n], real[0], bare[n])]
        rss = [(a[2] - z[2]) * 1024 / n for a, z in zip(real[n], real[0])]
        print(f"{label}: {n} files, filled window over empty / bare scan: {stats(ratios, 'x')}"
              f"  RSS over empty per file: {statistics.median(rss):.0f} B")


def main():
    args = sys.argv[1:]
    against = None
    if "--against" in args:
        at = args.index("--against")
        against = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    if not args:
        sys.exit(__doc__)
    if len(args) > 1 and args[1] == "--trickle":
        trickle(os.path.abspath(args[0]), int(args[2]) if len(args) > 2 else 5)
        return
    build = os.path.abspath(args[0])
    rounds = int(args[1]) if len(args) > 1 else 5
    sizes = [int(s) for s in args[2].split(",")] if len(args) > 2 else [0, 10000, 50000, 200000]
    program = os.path.join(build, "kestrelmoor")
    programs = {"kestrelmoor": program}
    if against:
        programs["against"] = against
    minimal = os.path.join(build, "bench", "bench_minimal_frame")
    watcher = os.path.join(build, "bench", "bench_startup_watch")
    root = tempfile.mkdtemp(prefix="km-startup-real-")
    try:
        env = prepare(program, root)
        app = os.path.join(env["KESTRELMOOR_DATA_DIR"], "app.dat")
        with sqlite3.connect(app) as db:
            base = db.execute("SELECT value FROM pref WHERE key = 'baseDirectory'").fetchone()[0]
        folders = {n: os.path.join(base, f"n{n}") for n in sizes}
        for n, folder in folders.items():
            fill(folder, n)
        # Warm-up: registers the folders, makes their rows, fills the caches.
        watch(watcher, [program], env)
        with sqlite3.connect(app) as db:
            ids = {name: fid for fid, name in db.execute("SELECT id, name FROM account")}
        for p in programs.values():
            for n in sizes:
                watch(watcher, [p, str(ids[f"n{n}"])], env, quiet=quiet_for(n))
        watch(watcher, [minimal], env)

        frame = []
        real = {label: {n: [] for n in sizes} for label in programs}
        bare = {n: [] for n in sizes}
        for _ in range(rounds):
            frame.append(watch(watcher, [minimal], env))
            for n in sizes:
                for label, p in programs.items():
                    real[label][n].append(watch(watcher, [p, str(ids[f"n{n}"])], env, quiet=quiet_for(n)))
                bare[n].append(scan(watcher, folders[n]))

        print(f"{rounds} rounds; times in ms from exec, RSS in MB")
        print(f"minimal wx frame      map {stats([f[0] for f in frame])}  repaint {stats([f[1] for f in frame])}")
        for label in programs:
            report(label if against else "kestrelmoor", real[label], frame, bare, sizes)
        if against:
            for n in sizes:
                ratios = [a[1] / b[1] for a, b in zip(real["kestrelmoor"][n], real["against"][n])]
                print(f"{n} files, start to last repaint, kestrelmoor / against: {stats(ratios, 'x')}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
