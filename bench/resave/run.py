#!/usr/bin/env python3
"""Times `qzcli resave` against the plain interpreter script on generated events of growing size.

plain.tcl is the floor: what a bare interpreter does to read a competition file into arrays and
write every key back sorted. Sizes: 1,000, 2,000, 5,000 and 10,000 couples in 60 competitions,
and 240 competitions with 4,000 couples (the 60-competition event four times over). For each
the median wall time and the median processor time (user + system, from the child's resource
usage) of RUNS runs, both commands alternating, and the ratio of the processor times; on a
shared machine the processor time is the steadier figure.

Usage: run.py [QZCLI] [RUNS]
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [
    ("60 competitions, 1,000 couples", []),
    ("60 competitions, 2,000 couples", ["--couples", "2000"]),
    ("60 competitions, 5,000 couples", ["--couples", "5000"]),
    ("60 competitions, 10,000 couples", ["--couples", "10000"]),
    ("240 competitions, 4,000 couples", ["--competitions", "240", "--couples", "4000"]),
]


def once(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    qzcli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../../build/host/qzcli")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    print("%-33s %9s %11s %11s %11s %11s %6s" % ("event", "MB", "plain wall", "plain cpu",
                                                 "resave wall", "resave cpu", "ratio"))
    with tempfile.TemporaryDirectory() as work:
        event = os.path.join(work, "event.ska")
        plain = ["tclsh", os.path.join(HERE, "plain.tcl"), event, os.path.join(work, "plain.ska")]
        resave = [qzcli, "resave", event, os.path.join(work, "out.ska")]
        for label, args in SIZES:
            subprocess.run([sys.executable, os.path.join(HERE, "gen_event.py"), event] + args, check=True)
            once(plain), once(resave)  # warm-up
            p, r = [], []
            for _ in range(runs):
                p.append(once(plain))
                r.append(once(resave))
            pw, pc = statistics.median(w for w, _ in p), statistics.median(c for _, c in p)
            rw, rc = statistics.median(w for w, _ in r), statistics.median(c for _, c in r)
            print("%-33s %9.1f %9.0f ms %8.0f ms %9.0f ms %8.0f ms %6.2f" % (
                label, os.path.getsize(event) / 1e6, pw * 1e3, pc * 1e3, rw * 1e3, rc * 1e3, rc / pc))


if __name__ == "__main__":
    main()
