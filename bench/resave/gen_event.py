#!/usr/bin/env python3
"""Writes a large, deterministic competition file for the resave benchmark.

60 competitions, 1,000 couples, 12 adjudicators, complete marks in every round: preliminary
rounds with crosses, finals with places. Round plans follow the number of couples (about half
go through each round, six couples in a final). Usage:

    gen_event.py OUT.ska [SEED] [--couples N] [--competitions M]

--couples and --competitions scale the event (defaults 1,000 and 60); the defaults write the
same file as before they existed. --placed-finals gives each adjudicator's places of a final as
a true placing (each place once), so that every final can be placed and every competition is
complete, as at the end of the event's day; without it the places are drawn couple by couple
and no final can be placed.
"""
import argparse
import random

STANDARD = ["Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep"]
LATIN = ["Samba", "Cha Cha", "Rumba", "Paso Doble", "Jive"]
ROUNDS = ["128", "64", "32", "16", "eight", "quarter", "semi", "finale"]
NAMES = {"128": "1/128 Finale", "64": "1/64 Finale", "32": "1/32 Finale", "16": "1/16 Finale",
         "eight": "1/8 Finale", "quarter": "1/4 Finale", "semi": "1/2 Finale", "finale": "Finale"}


def braced(text):
    """List element quoting for the simple texts this generator writes."""
    if text == "":
        return "{}"
    if any(c in text for c in " \t\n{}[]$;\\\""):
        return "{" + text + "}"
    return text


def lst(words):
    return braced(" ".join(braced(w) for w in words)) if len(words) != 1 else braced(words[0])


def plan(n):
    """Round ids for n couples: a final of at most 6, each earlier round about twice as big."""
    levels = ["finale"]
    size = 6
    i = len(ROUNDS) - 2
    while n > size and i >= 0:
        levels.insert(0, ROUNDS[i])
        size *= 2
        i -= 1
    return levels


def main():
    args = argparse.ArgumentParser()
    args.add_argument("out")
    args.add_argument("seed", nargs="?", type=int, default=2026)
    args.add_argument("--couples", type=int, default=1000)
    args.add_argument("--competitions", type=int, default=60)
    args.add_argument("--placed-finals", action="store_true")
    a = args.parse_args()
    out = a.out
    rnd = random.Random(a.seed)
    couples = list(range(1, a.couples + 1))
    judges = [chr(ord("A") + i) for i in range(12)]
    lines = ["event {", "    version 15", ""]
    lines.append("    couples " + lst([str(c) for c in couples]))
    lines.append("    judges " + lst(judges))
    lines.append("    panels {}")
    lines.append("    useCountry 0")
    folders = ["folder%d" % i for i in range(1, a.competitions + 1)]
    lines.append("    folders {" + " ".join(folders) + "}")
    lines.append("")
    for c in couples:
        lines.append("    name:%d %s" % (c, braced("Partner %d & Partner %d" % (c, c + a.couples))))
        lines.append("    school:%d %s" % (c, braced("Club {%d}" % (c % 37))))
    for j in judges:
        lines.append("    name:%s %s" % (j, braced("Adjudicator " + j)))
    lines += ["", "    general:title {Benchmark Open}", "    general:date {1 May 2026}", "}", "", ""]

    for index, folder in enumerate(folders):
        dances = STANDARD if index % 2 == 0 else LATIN
        n = rnd.randint(12, 180)
        entered = sorted(rnd.sample(couples, n))
        levels = plan(n)
        lines.append(folder + " {")
        lines.append("    label " + braced("Competition %d %s" % (index + 1, "STD" if index % 2 == 0 else "LAT")))
        lines.append("    mode normal")
        lines.append("    dances " + lst(dances))
        lines.append("    levels " + lst(levels))
        lines += ["    round:generation user", "    round:explicitNames 1", "    round:use50%rule 1"]
        dancing = {}
        current = entered
        for k, r in enumerate(levels):
            dancing[r] = current
            if r == "finale":
                nb = 0
            elif levels[k + 1] == "finale":
                nb = 6
            else:
                nb = max(7, len(current) // 2)
            lines.append("    round:%s:use 1" % r)
            lines.append("    round:%s:split 0" % r)
            lines.append("    round:%s:nb %d" % (r, nb))
            lines.append("    round:%s.2:nb 0" % r)
            lines.append("    round:%s:name %s" % (r, braced(NAMES[r])))
            if r != "finale":
                current = sorted(rnd.sample(current, nb))
        for r in levels:
            lines.append("    dances:%s %s" % (r, lst(dances)))
        lines.append("    panels {}")
        lines.append("    judges:requested " + lst(judges))
        for r in levels:
            lines.append("    judges:%s %s" % (r, lst(judges)))
        lines.append("    couples:names " + lst([str(c) for c in entered]))
        lines.append("    couples:all " + lst([str(c) for c in entered]))
        for r in levels:
            lines.append("    couples:%s %s" % (r, lst([str(c) for c in dancing[r]])))
        lines.append("    startIn:%s %s" % (levels[0], lst([str(c) for c in entered])))
        for r in levels:
            for d in dances:
                n = len(dancing[r])
                placings = [rnd.sample(range(1, n + 1), n) for _ in judges] if r == "finale" and a.placed_finals else None
                for k, c in enumerate(dancing[r]):
                    if placings:
                        marks = [str(p[k]) for p in placings]
                    elif r == "finale":
                        marks = [str(rnd.randint(1, len(dancing[r]))) for _ in judges]
                    else:
                        marks = [str(rnd.randint(0, 1)) for _ in judges]
                    key = "notes:%s:%d:%s" % (r, c, d)
                    lines.append("    %s %s" % (braced(key), lst(marks)))
        lines += ["}", ""]
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
