#!/usr/bin/env python3
"""Time from the program's start until its main window is visible (mapped on the X display),
for a folder with thousands of tags against an empty folder, run in turn (A B A B ...) so that
the ratio of each pair holds while the machine's speed drifts. Two tag folders:
  - "Tags": 5,000 tags in the folder's database, a tenth of them on each of 40 files;
  - "Carried": 4 files whose attributes carry 1,000 tags each (fewer where the file system
    takes less in one attribute) and no database yet, so every start takes them in again (at
    most 100 new tags from one file).

usage: tag_scale_bench.py KESTRELMOOR [RUNS]   (under xvfb-run -a)
Prints each case's median and the median of the pairwise ratios against the empty folder."""
import os
import shutil
import signal
import subprocess
import sqlite3
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import prepare, visible_window  # noqa: E402


def time_to_window(cmd, env, timeout=60.0):
    start = time.monotonic()
    with tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=err, start_new_session=True)
        try:
            while time.monotonic() - start < timeout:
                if visible_window(proc.pid):
                    return time.monotonic() - start
                if proc.poll() is not None:
                    err.seek(0)
                    raise RuntimeError(f"{cmd} ended with {proc.returncode} before showing a window: "
                                       + err.read().decode(errors="replace")[-2000:])
                time.sleep(0.005)
            raise RuntimeError(f"{cmd} showed no window within {timeout} s")
        finally:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()


def folder_ids(env):
    with sqlite3.connect(os.path.join(env["KESTRELMOOR_DATA_DIR"], "app.dat")) as db:
        return {name: fid for fid, name in db.execute("SELECT id, name FROM account")}


def base_directory(env):
    with sqlite3.connect(os.path.join(env["KESTRELMOOR_DATA_DIR"], "app.dat")) as db:
        return db.execute("SELECT value FROM pref WHERE key = 'baseDirectory'").fetchone()[0]


def fill_tags(db_path, files):
    with sqlite3.connect(db_path) as db:
        db.execute("BEGIN")
        db.executemany("INSERT INTO tag(id, name) VALUES(?, ?)",
                       [(i + 1, f"tag {i:05d}") for i in range(5000)])
        docs = [row[0] for row in db.execute("SELECT id FROM document ORDER BY id")]
        for n, doc in enumerate(docs[:files]):
            tags = range(n * 125 % 5000, n * 125 % 5000 + 500)
            db.executemany("INSERT OR IGNORE INTO tag_doc(tag_id, doc_id) VALUES(?, ?)",
                           [(t % 5000 + 1, doc) for t in tags])
        db.execute("COMMIT")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    root = tempfile.mkdtemp(prefix="km-tagscale-")
    try:
        env = prepare(program, root)  # makes the folder "Empty"
        base = base_directory(env)
        tags_dir = os.path.join(base, "Tags")
        carried_dir = os.path.join(base, "Carried")
        os.makedirs(tags_dir)
        os.makedirs(carried_dir)
        for i in range(40):
            with open(os.path.join(tags_dir, f"file{i:02d}.txt"), "w") as f:
                f.write("x")
        for i in range(4):
            path = os.path.join(carried_dir, f"archive{i}.txt")
            with open(path, "w") as f:
                f.write("x")
            # As many as the file system takes in one attribute (ext4: one block).
            for count in (1000, 800, 600, 400, 300):
                try:
                    os.setxattr(path, "user.xdg.tags", ",".join(f"{i}-{t}" for t in range(count)).encode())
                    carried_count = count
                    break
                except OSError:
                    continue
        # Registers the folders and makes their databases.
        time_to_window([program], env)
        ids = folder_ids(env)
        time_to_window([program, str(ids["Tags"])], env)
        fill_tags(os.path.join(env["KESTRELMOOR_DATA_DIR"], "Tags.db"), 40)
        carried_db = os.path.join(env["KESTRELMOOR_DATA_DIR"], "Carried.db")

        def carried():
            if os.path.exists(carried_db):
                os.remove(carried_db)
            return time_to_window([program, str(ids["Carried"])], env)

        cases = {"5,000 tags": lambda: time_to_window([program, str(ids["Tags"])], env),
                 f"4 files x {carried_count} carried tags": carried}
        empty = lambda: time_to_window([program, str(ids["Empty"])], env)  # noqa: E731
        empty()
        for name, case in cases.items():
            case()  # warm-up
            a, b = [], []
            for _ in range(runs):
                a.append(case())
                b.append(empty())
            ratios = [x / y for x, y in zip(a, b)]
            print(f"{name}: median {statistics.median(a) * 1000:.0f} ms "
                  f"(min {min(a) * 1000:.0f}); empty folder median {statistics.median(b) * 1000:.0f} ms; "
                  f"ratio {statistics.median(ratios):.2f}x (min {min(ratios):.2f}, max {max(ratios):.2f}), "
                  f"{runs} pairs")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
