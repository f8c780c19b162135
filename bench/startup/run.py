#!/usr/bin/env python3
"""Start-up to the main window with a large event, against bare wish showing a window.

The program is copied with its data and html folders into a temporary folder (so no qz.pref or
qz.db of a developer is read) with one more plug-in, ready.tcl, which prints the time and the
processor time (from /proc/self/schedstat) once the event named on the command line is open and
the window is up to date, then ends the program. The floor, floor.tcl, does the same in bare
wish after showing a window of the main window's size. Both are started RUNS times,
alternating; the medians are printed with the ratio. Events: the resave benchmark's generated
event with 60 competitions and 1,000 couples, and with 150 competitions.

Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24" bench/startup/run.py BUILD [RUNS]
"""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
EVENTS = [("60 competitions, 1,000 couples", []), ("150 competitions, 1,000 couples", ["--competitions", "150"])]


def pack_plugin(text, path):
    data = text.encode("utf-8")
    z = zlib.compress(data)
    with open(path, "wb") as f:
        f.write(struct.pack("<II", len(z), len(data)) + z)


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
        print("%-34s %11s %11s %11s %11s %7s %7s" % ("event", "wish wall", "wish cpu", "qz wall", "qz cpu",
                                                    "wall x", "cpu x"))
        for label, args in EVENTS:
            event = os.path.join(work, "event.ska")
            subprocess.run([sys.executable, os.path.join(HERE, "../resave/gen_event.py"), event] + args, check=True)
            qz = [os.path.join(app, "qz"), event]
            once(floor), once(qz)
            f, q = [], []
            for _ in range(runs):
                f.append(once(floor))
                q.append(once(qz))
            fw, fc = statistics.median(w for w, _ in f), statistics.median(c for _, c in f)
            qw, qc = statistics.median(w for w, _ in q), statistics.median(c for _, c in q)
            print("%-34s %8.0f ms %8.0f ms %8.0f ms %8.0f ms %7.2f %7.2f" % (
                label, fw * 1e3, fc * 1e3, qw * 1e3, qc * 1e3, qw / fw, qc / fc))


if __name__ == "__main__":
    main()
