#!/usr/bin/env python3
"""Start-up to the main window with a large event, against bare wish showing a window.

The program is copied with its data and html folders into a temporary folder (so no qz.pref or
qz.db of a developer is read) with one more plug-in, ready.tcl, which prints the time and the
processor time (from /proc/self/schedstat) once the event named on the command line is open and
the window is up to date, then ends the program. The floor, floor.tcl, does the same in bare
wish after showing a window of the main window's size. A second floor, tree_floor.tcl, is
bare wish with BWidget showing the event's tree of competitions as the main window's tree shows
it: what the toolkit the program is built on costs for that tree. All three are started RUNS
times, alternating; the medians are printed with the ratios to wish. Events: the resave
benchmark's generated event with 60 competitions and 1,000 couples, with 150 competitions,
and with 60 competitions whose finals can all be placed (every competition complete, as at
the end of the event's day: the tree's colours then rest on every round's marks).

Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24" bench/startup/run.py BUILD [RUNS]
"""
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
EVENTS = [("60 competitions, 1,000 couples", []), ("150 competitions, 1,000 couples", ["--competitions", "150"]),
          ("60 competitions, finals placed", ["--placed-finals"])]


def pack_plugin(text, path):
    data = text.encode("utf-8")
    z = zlib.compress(data)
    with open(path, "wb") as f:
        f.write(struct.pack("<II", len(z), len(data)) + z)


def tree_structure(event, out):
    """The competitions of a generated event as tree_floor.tcl reads them: label, round names."""
    def value(line):
        text = line.strip().split(" ", 1)[1]
        return text[1:-1] if text.startswith("{") else text
    rows, row, levels, names = [], None, [], {}
    with open(event) as f:
        for line in f:
            if re.match(r"folder\d+ \{$", line):
                row, levels, names = [], [], {}
            elif row is not None and line.startswith("    label "):
                row.append(value(line.rstrip("\n")))
            elif row is not None and line.startswith("    levels "):
                levels = value(line.rstrip("\n")).split()
            elif row is not None and re.match(r"    round:[^:]+:name ", line):
                names[line.split(":")[1]] = value(line.rstrip("\n"))
            elif row is not None and line.rstrip("\n") == "}":
                rows.append(row + [names.get(r, r) for r in levels] + ["Result"])
                row = None
    with open(out, "w") as f:
        for r in rows:
            f.write(" ".join("{" + w + "}" for w in r) + "\n")


def once(cmd):
    start = time.time()
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    line = [l for l in out.splitlines() if l.startswith("ready ")][-1].split()
    return int(line[1]) / 1e6 - start, int(line[2]) / 1e9


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../../build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    with tempfile.TemporaryDirectory() as work:
        app = os.path.join(work, "app")
        os.makedirs(app)
        shutil.copy(os.path.join(build, "host/qz"), app)
        for d in ("data", "html"):
            shutil.copytree(os.path.join(build, "host", d), os.path.join(app, d))
        with open(os.path.join(HERE, "ready.tcl")) as f:
            pack_plugin(f.read(), os.path.join(app, "data", "zz_bench_ready.qzp"))
        floor = ["wish", os.path.join(HERE, "floor.tcl")]
        structure = os.path.join(work, "tree.txt")
        tree = ["wish", os.path.join(HERE, "tree_floor.tcl"), os.path.join(app, "data", "images"), structure]
        print("%-32s %9s %9s %9s %9s %9s %9s %6s %6s %6s" % (
            "event", "wish wall", "wish cpu", "tree wall", "tree cpu", "qz wall", "qz cpu",
            "wall x", "cpu x", "tree x"))
        for label, args in EVENTS:
            event = os.path.join(work, "event.ska")
            subprocess.run([sys.executable, os.path.join(HERE, "../resave/gen_event.py"), event] + args, check=True)
            tree_structure(event, structure)
            qz = [os.path.join(app, "qz"), event]
            once(floor), once(tree), once(qz)
            f, t, q = [], [], []
            for _ in range(runs):
                f.append(once(floor))
                t.append(once(tree))
                q.append(once(qz))
            fw, fc = statistics.median(w for w, _ in f), statistics.median(c for _, c in f)
            tw, tc = statistics.median(w for w, _ in t), statistics.median(c for _, c in t)
            qw, qc = statistics.median(w for w, _ in q), statistics.median(c for _, c in q)
            print("%-32s %6.0f ms %6.0f ms %6.0f ms %6.0f ms %6.0f ms %6.0f ms %6.2f %6.2f %6.2f" % (
                label, fw * 1e3, fc * 1e3, tw * 1e3, tc * 1e3, qw * 1e3, qc * 1e3, qw / fw, qc / fc, tc / fc))


if __name__ == "__main__":
    main()
