#!/usr/bin/env python3
"""Generates examples/demo.ska, the demonstration event, deterministically.

A realistic club event: competitions of 6 to 60 couples with preliminary rounds, a second-chance
round, a pre-final, finals whose ties need rules 10 and 11, a couple excluded from one dance,
a couple starting in the semi-final, a ten-dance competition, and one competition left half
entered, as at a live event. The marks follow each couple's strength with per-adjudicator noise;
every adjudicator gives exactly the required number of crosses, and cuts never fall inside a tie
(the generator draws again until they do not), so the validated rounds agree with the engine.

Usage: generate_demo.py [OUTPUT]   (default: demo.ska beside this script)
The result is then normalised by `qzcli resave` (see examples/README.md).
"""
import os
import random
import sys

STD = ["Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep"]
LAT = ["Samba", "Cha Cha Cha", "Rumba", "Paso Doble", "Jive"]
ORDER = ["128", "64", "32", "16", "eight", "quarter", "semi", "prefinale", "finale"]
NAMES = {"128": "1/128 Finale", "64": "1/64 Finale", "32": "1/32 Finale", "16": "1/16 Finale",
         "eight": "1/8 Finale", "quarter": "1/4 Finale", "semi": "1/2 Finale",
         "prefinale": "Pre-Finale", "finale": "Finale"}
AUTO = [("128", 384, 384), ("64", 192, 192), ("32", 96, 96), ("16", 48, 48),
        ("eight", 24, 24), ("quarter", 12, 12), ("semi", 7, 6), ("finale", 0, 0)]

FIRST = ["Anna", "Ben", "Clara", "David", "Elena", "Felix", "Greta", "Hugo", "Ines", "Jonas",
         "Katja", "Lukas", "Mara", "Nico", "Olga", "Paul", "Rosa", "Simon", "Tanja", "Ulrich",
         "Vera", "Willem", "Yara", "Zoltan", "Amelie", "Bastien", "Chiara", "Dmitri", "Eva",
         "Florian", "Giulia", "Henrik", "Isabel", "Jakob", "Lena", "Matteo", "Nora", "Oskar",
         "Pia", "Rafael", "Sofia", "Theo", "Ulla", "Viktor", "Wiebke", "Xenia"]
LAST = ["Albrecht", "Bauer", "Castelli", "Dubois", "Eriksen", "Fischer", "García", "Hoffmann",
        "Ivanova", "Jansen", "Kowalski", "Lindqvist", "Müller", "Novak", "Olsen", "Petrov",
        "Quint", "Rossi", "Schneider", "Tanaka", "Urban", "Vogel", "Weber", "Yilmaz", "Zimmermann",
        "Brandt", "Costa", "Dahl", "Engel", "Fontaine", "Graf", "Horvath", "Keller", "Lang"]
CLUBS = ["TSC Blau-Gold", "Dance Academy Riverside", "Club Sportivo Danza", "TC Rot-Weiss",
         "Studio Elegance", "Latin Fever DC", "Ballroom Union", "TSG Schwarz-Silber",
         "Ritmo Dance School", "Crystal Dance Club", "DSC Harmonie", "Étoile Danse"]
JUDGES = ["Maria Schmidt", "John Harrington", "Isabella Conti", "Pierre Lefèvre",
          "Anke de Vries", "Tomasz Wójcik", "Helena Berg", "Marco Ferreira", "Sarah O'Neill",
          "Kenji Mori", "Lucía Navarro", "Gunnar Holm"]


def q(word):
    """Quotes one list element the way the interpreter's list command does for our texts."""
    word = str(word)
    if word == "":
        return "{}"
    special = set(' \t\n{}[]$;\\"')
    if word.startswith("#") or any(c in special for c in word):
        depth = 0
        for ch in word:
            depth += (ch == "{") - (ch == "}")
            if depth < 0:
                break
        if depth != 0 or word.endswith("\\"):
            raise ValueError("demo texts avoid unbalanced braces and trailing backslashes: " + word)
        return "{" + word + "}"
    return word


def ql(words):
    return " ".join(q(w) for w in words)


class Event:
    def __init__(self, rng):
        self.rng = rng
        self.couples = {}          # number -> (name, school)
        self.strength = {}         # number -> hidden skill used to draw marks
        self.judges = [chr(ord("A") + i) for i in range(len(JUDGES))]
        self.folders = []          # list of (id, body lines) in display order
        self.extra_records = []

    def add_couples(self, first, count):
        numbers = []
        for n in range(first, first + count):
            r = self.rng
            name = f"{r.choice(FIRST)} {r.choice(LAST)} / {r.choice(FIRST)} {r.choice(LAST)}"
            self.couples[n] = (name, r.choice(CLUBS))
            self.strength[n] = r.gauss(0, 1)
            numbers.append(n)
        return numbers


def automatic_plan(n):
    levels, nbs = [], {}
    for rid, above, nb in AUTO:
        if n > above:
            levels.append(rid)
            nbs[rid] = nb
    return levels, nbs


class Competition:
    def __init__(self, ev, fid, label, dances, attrs, couples, judges, prequalified=None):
        self.ev, self.id, self.label, self.dances = ev, fid, label, dances
        self.attrs, self.couples, self.judges = attrs, sorted(couples), judges
        self.prequalified = prequalified or {}   # couple -> round it starts in
        self.keys = {}
        self.generation = "auto"

    # -- marks -------------------------------------------------------------------------------
    def crosses(self, rnd, couples, nb, judges, rng):
        """One adjudicator's crosses per dance: the nb couples he rates best (prequalified first)."""
        pre = [c for c in couples if self.is_prequalified(c, rnd)]
        for _ in range(200):
            notes = {}
            totals = {c: 0 for c in couples}
            for d in self.dances:
                per_judge = []
                for j in judges:
                    free = [c for c in couples if c not in pre]
                    free.sort(key=lambda c: -(self.ev.strength[c] + rng.gauss(0, 0.9)))
                    chosen = set(pre) | set(free[: nb - len(pre)])
                    per_judge.append(chosen)
                for c in couples:
                    marks = [1 if c in chosen else 0 for chosen in per_judge]
                    notes[(c, d)] = marks
                    totals[c] += sum(marks)
            ranked = sorted(couples, key=lambda c: -(totals[c] + (10**6 if c in pre else 0)))
            order_totals = [totals[c] + (10**6 if c in pre else 0) for c in ranked]
            if nb >= len(couples) or order_totals[nb - 1] != order_totals[nb]:
                return notes, ranked
        raise RuntimeError("no clean cut found")

    def places(self, couples, judges, rng, excluded=()):
        """One adjudicator's places in a final: a ranking by strength with noise."""
        notes = {}
        n, k = len(couples), len(excluded)
        for d in self.dances:
            # Excluded couples are named by their position among the finalists.
            ex = [(couples[i], dd) for i, dd in excluded if dd == d]
            exc = {c for c, _ in ex}
            per_judge = []
            for j in judges:
                rest = [c for c in couples if c not in exc]
                rest.sort(key=lambda c: -(self.ev.strength[c] + rng.gauss(0, 0.7)))
                per_judge.append({c: i + 1 for i, c in enumerate(rest)})
            for c in couples:
                if c in exc:
                    mark = n - (len(exc) - 1) / 2
                    notes[(c, d)] = [fmt(mark)] * len(judges)
                else:
                    notes[(c, d)] = [pj[c] for pj in per_judge]
            if ex:
                self.keys[f"exclusion:finale:{d}"] = ql(sorted(exc))
        return notes

    def is_prequalified(self, couple, rnd):
        start = self.prequalified.get(couple)
        if start is None:
            return False
        levels = self.levels
        main = rnd.split(".")[0]
        return levels.index(start) > levels.index(main)


def fmt(x):
    return str(int(x)) if float(x).is_integer() else str(x)


def build(ev, comp, rng, plan=None, split=None, prefinale=0, stop_after=None,
          partial_round=None, final_notes=None, excluded=(), final_judges=None):
    """Plays the competition through its rounds and records every key of its record."""
    levels, nbs = plan if plan else automatic_plan(len(comp.couples))
    levels = list(levels)
    if split:
        comp.generation = "user"
        r = split[0]
        levels.insert(levels.index(r) + 1, r + ".2")
    if prefinale:
        comp.generation = "user"
        levels.insert(levels.index("finale"), "prefinale")
    comp.levels = levels
    k = comp.keys
    k["levels"] = ql(levels)
    k["round:generation"] = comp.generation
    k["round:explicitNames"] = "1"
    k["round:use50%rule"] = "1"
    mains = [r for r in levels if "." not in r]
    for r in mains:
        k[f"round:{r}:use"] = "1"
        k[f"round:{r}:split"] = "1" if split and split[0] == r else "0"
        k[f"round:{r}:nb"] = str(nbs.get(r, 0) if r != "prefinale" else prefinale)
        k[f"round:{r}.2:nb"] = str(split[2] if split and split[0] == r else 0)
        if split and split[0] == r:
            k[f"round:{r}:nb"] = str(split[1])
            k[f"round:{r}:name"] = "First chance " + NAMES[r]
            k[f"round:{r}.2:name"] = "Second chance " + NAMES[r]
        else:
            k[f"round:{r}:name"] = NAMES[r]
    names = [str(c) for c in comp.couples]
    k["couples:names"] = ql(names)
    k["couples:all"] = ql(names)
    k["judges:requested"] = ql(comp.judges)
    k["panels"] = ""
    for r in levels:
        k[f"judges:{r}"] = ql(final_judges if (r == "finale" and final_judges) else comp.judges)
    first = levels[0]
    starts = {r: [] for r in mains}
    for c in comp.couples:
        starts[comp.prequalified.get(c, first)].append(c)
    for r in mains:
        k[f"startIn:{r}"] = ql(starts[r])

    entering = list(comp.couples)
    main_result = {}
    for r in levels:
        k[f"couples:{r}"] = ql(entering)
        k[f"dances:{r}"] = ql(comp.dances)
        if r == "finale":
            judges = final_judges or comp.judges
            notes = final_notes(comp, entering, judges) if final_notes else \
                comp.places(entering, judges, rng, excluded)
            for (c, d), marks in notes.items():
                k[f"notes:finale:{c}:{d}"] = ql([fmt(m) for m in marks])
            break
        nb_key = f"round:{r}:nb" if "." not in r else f"round:{r.split('.')[0]}.2:nb"
        nb = int(k[nb_key])
        notes, ranked = comp.crosses(r, entering, nb, comp.judges, rng)
        if partial_round == r:
            # A live event: the first dances are in, the last adjudicators are still marking.
            for (c, d), marks in notes.items():
                if d == comp.dances[-1]:
                    marks = marks[: len(comp.judges) // 2] + [0] * (len(comp.judges) - len(comp.judges) // 2)
                k[f"notes:{r}:{c}:{d}"] = ql(marks)
            return
        for (c, d), marks in notes.items():
            k[f"notes:{r}:{c}:{d}"] = ql(marks)
        sel_key = f"round:{r}:nbSelected" if "." not in r else f"round:{r.split('.')[0]}.2:nbSelected"
        k[sel_key] = str(nb)
        if stop_after == r:
            return
        nxt = levels[levels.index(r) + 1]
        if nxt.endswith(".2"):
            main_result[r] = ranked[:nb]
            entering = sorted(ranked[nb:])
        elif r.endswith(".2"):
            entering = sorted(main_result[r.split(".")[0]] + ranked[:nb])
        else:
            entering = sorted(ranked[:nb])


def nested_ties(comp, couples, judges):
    """Five adjudicators, three dances: couples tied on their sums that rules 10 and 11 separate."""
    table = {
        "Waltz": [[3, 2, 3, 3, 2], [5, 5, 2, 1, 5], [1, 3, 5, 2, 3], [4, 4, 1, 4, 4], [2, 1, 4, 5, 1]],
        "Tango": [[2, 2, 2, 2, 3], [1, 3, 3, 3, 5], [3, 5, 5, 4, 1], [5, 4, 4, 5, 4], [4, 1, 1, 1, 2]],
        "Slow Foxtrot": [[3, 2, 5, 2, 2], [1, 5, 2, 5, 3], [4, 4, 4, 1, 4], [2, 3, 3, 3, 5], [5, 1, 1, 4, 1]],
    }
    return {(c, d): table[d][i] for d in comp.dances for i, c in enumerate(couples)}


def rule10(comp, couples, judges):
    """Two couples tied on their sums, separated by the number of places (rule 10)."""
    base = {1: [1, 1, 1], 2: [2, 2, 3], 3: [3, 3, 4], 4: [4, 4, 2]}
    notes = {}
    for di, d in enumerate(comp.dances):
        for i, c in enumerate(couples):
            p = base[i + 1][di] if i < 4 else i + 1
            marks = [p] * len(judges)
            notes[(c, d)] = marks
    # One adjudicator disagrees on the last two couples without changing any dance's places.
    d = comp.dances[0]
    notes[(couples[4], d)][0], notes[(couples[5], d)][0] = 6, 5
    return notes


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "demo.ska")
    rng = random.Random(20261215)
    ev = Event(rng)
    comps = []

    def comp(label, dances, attrs, count, judges, **kw):
        fid = f"folder{len(comps) + 1}"
        c = Competition(ev, fid, label, dances, attrs, ev.add_couples(kw.pop("first"), count),
                        judges, kw.pop("prequalified", None))
        comps.append((c, kw))
        return c

    std = ["Waltz", "Tango", "Slow Foxtrot"]
    comp("Juvenile I Standard", std, ("STD", "Juvenile", "I", "D"), 6, ev.judges[:5], first=1)
    comp("Junior II Latin", ["Samba", "Cha Cha Cha", "Rumba", "Jive"], ("LAT", "Junior", "II", "C"),
         14, ev.judges[:7], first=11)
    comp("Youth Standard", STD, ("STD", "Youth", "", "B"), 28, ev.judges[:9], first=31,
         split=("quarter", 8, 4), plan=(["eight", "quarter", "semi", "finale"],
                                        {"eight": 24, "quarter": 12, "semi": 6}))
    comp("Adult Latin", LAT, ("LAT", "Adult", "", "A"), 60, ev.judges[:9], first=101,
         plan=(["16", "eight", "quarter", "semi", "finale"],
               {"16": 48, "eight": 24, "quarter": 12, "semi": 8}), prefinale=6)
    c5 = comp("Senior I Standard", std, ("STD", "Senior", "I", "S"), 10, ev.judges[:5], first=171,
              plan=(["semi", "finale"], {"semi": 5}), final_notes=nested_ties)
    c5.generation = "user"
    c6 = comp("Senior II Latin", ["Cha Cha Cha", "Rumba", "Jive"], ("LAT", "Senior", "II", "S"), 6,
              ev.judges[:5], first=191, final_notes=rule10)
    comp("Rising Star Standard", std, ("STD", "Adult", "", "D"), 18, ev.judges[:7], first=201,
         excluded=[(2, "Tango")])
    comp("Amateur Latin Open", LAT, ("LAT", "Adult", "", "Open"), 22, ev.judges[:7], first=221,
         prequalified={222: "semi", 230: "semi"}, partial_round="semi")
    # The couple starting in the semi-final must be among the entered numbers.
    # Ten dance: seven couples, a final in each dance.
    ten_couples = ev.add_couples(251, 7)

    lines = []
    for c, kw in comps:
        build(ev, c, rng, **kw)

    # Ten-dance competition: one sub-competition per dance.
    ten_id = f"folder{len(comps) + 1}"
    ten_dances = STD + LAT
    ten_subs = []
    for d in ten_dances:
        sub = Competition(ev, f"{ten_id}.{d}", "Adult Ten Dance", [d], None, ten_couples,
                          ev.judges[:7])
        build(ev, sub, rng)
        ten_subs.append(sub)

    # -- the file ------------------------------------------------------------------------------
    w = lines.append
    w("event {")
    w("    version 15")
    w("")
    w("    couples {" + ql(str(n) for n in sorted(ev.couples)) + "}")
    w("    judges {" + ql(ev.judges) + "}")
    w("    panels {1 2}")
    w("    panel:name:1 " + q("Standard panel"))
    w("    panel:judges:1 {" + ql(ev.judges[:5]) + "}")
    w("    panel:name:2 " + q("Latin panel"))
    w("    panel:judges:2 {" + ql(ev.judges[:7]) + "}")
    w("    useCountry 0")
    w("    folders {" + " ".join([c.id for c, _ in comps] + [ten_id]) + "}")
    w("")
    for n in sorted(ev.couples):
        name, school = ev.couples[n]
        w(f"    name:{n} {q(name)}")
        w(f"    school:{n} {q(school)}")
    for j, name in zip(ev.judges, JUDGES):
        w(f"    name:{j} {q(name)}")
    w("")
    w("    general:comment " + q("Demonstration event generated by examples/generate_demo.py"))
    w("    general:date " + q("12 December 2026"))
    w("    general:title " + q("City Dance Festival 2026"))
    w("    attributes:_chairman " + q("Helena Berg"))
    w("    attributes:_organizer " + q("TSC Blau-Gold"))
    w("    attributes:_place " + q("Grand Hall, Riverside"))
    w("    attributes:_scrutineer " + q("QZ demo"))
    w("}")
    w("")
    w("")

    def block(rid, label, dances, attrs, keys, mode="normal"):
        w(q(rid) + " {")
        w("    label " + q(label))
        w("    mode " + mode)
        w("    dances {" + ql(dances) + "}")
        if attrs:
            typ, age, ext, level = attrs
            w("    attributes:age:min " + q(age))
            if ext:
                w("    attributes:age:ext " + q(ext))
            w("    attributes:level " + q(level))
            w("    attributes:type " + q(typ))
        for key, value in keys.items():
            w(f"    {q(key)} {q(value)}")
        w("}")
        w("")

    for c, _ in comps:
        block(c.id, c.label, c.dances, c.attrs, c.keys)
    block(ten_id, "Adult Ten Dance", ten_dances, ("10D", "Adult", "", "Open"), {}, mode="ten")
    for sub in ten_subs:
        block(sub.id, sub.label, sub.dances, None, sub.keys)

    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print(out)


if __name__ == "__main__":
    main()
