#!/usr/bin/env python3
"""Cross-check of the scoring engine against the independent reference.

Usage: crosscheck.py QZCLI [--cases N] [--seed S] [--verbose]

Generates finals (3 to 12 couples, 1 to 10 dances, 3 to 15 adjudicators),
biased towards ties: few distinct orders among the adjudicators, copied and
rotated dances, mirrored adjudicators, excluded couples, and ten-dance
competitions with couples absent from dances.  One Tcl script creates every
record with the keys the engine reads, runs `skating::class:finale` (or
`skating::class:folder:ten` and `skating::class:dance`), and prints the keys
the engine wrote; every value is compared with the reference.

Exit status 0 when the engine agrees on every case, 1 otherwise (each
disagreement is printed with the marks of its case).
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import skating_ref as ref  # noqa: E402

JUDGE_IDS = [chr(ord("A") + i) for i in range(26)]
DANCE_NAMES = ["Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep",
               "Samba", "Cha Cha Cha", "Rumba", "Paso Doble", "Jive"]


# ---- generating finals -------------------------------------------------------

def dance_marks(rng, couples, njudges, style, excluded=()):
    """Marks of one dance: {couple: [mark per adjudicator]}, a valid complete dance."""
    n = len(couples)
    active = [c for c in couples if c not in excluded]
    m = len(active)
    perms = []
    if style == "random":
        perms = [rng.sample(range(1, m + 1), m) for _ in range(njudges)]
    elif style == "few":
        pool = [rng.sample(range(1, m + 1), m) for _ in range(rng.randint(1, 3))]
        perms = [list(rng.choice(pool)) for _ in range(njudges)]
    elif style == "cyclic":
        base = rng.sample(range(1, m + 1), m)
        perms = [[(p - 1 + j) % m + 1 for p in base] for j in range(njudges)]
    elif style == "mirror":
        base = rng.sample(range(1, m + 1), m)
        perms = [list(base) if j % 2 == 0 else [m + 1 - p for p in base] for j in range(njudges)]
        if njudges % 2 == 1 and rng.random() < 0.5:
            perms[-1] = rng.sample(range(1, m + 1), m)
    elif style == "swap":
        base = rng.sample(range(1, m + 1), m)
        perms = []
        for _ in range(njudges):
            p = list(base)
            i = rng.randrange(m)
            k = min(m - 1, i + 1)
            p[i], p[k] = p[k], p[i]
            perms.append(p)
    marks = {c: [] for c in couples}
    for perm in perms:
        for c, p in zip(active, perm):
            marks[c].append(Fraction(p))
    avg = Fraction(n) - Fraction(len(excluded) - 1, 2)
    for c in excluded:
        marks[c] = [avg] * njudges
    return marks


STYLES = ["random", "few", "few", "cyclic", "mirror", "swap"]


def gen_normal(rng, adversarial=False):
    n = rng.randint(3, 12) if rng.random() < 0.95 else rng.randint(1, 2)
    j = rng.randint(3, 15) if rng.random() < 0.9 else rng.randint(1, 2)
    nd = rng.randint(1, 10)
    couples = sorted(rng.sample(range(1, 300), n))
    couples = [str(c) for c in couples]
    if rng.random() < 0.15:
        # Equal couples keep the stored order, whatever it is.
        rng.shuffle(couples)
    judges = JUDGE_IDS[:j]
    dances = DANCE_NAMES[:nd]
    notes, exclusion = {}, {}
    prev = None
    for i, d in enumerate(dances):
        if adversarial and prev is not None and rng.random() < 0.7:
            # Same marks as the previous dance, rotated among the couples:
            # equal sums of places by construction, decided by rule 10 or 11.
            shift = rng.randint(0, n - 1)
            marks = {couples[k]: list(prev[couples[(k + shift) % n]]) for k in range(n)}
            excl = []
        else:
            excl = []
            if rng.random() < 0.15 and n > 1:
                excl = rng.sample(couples, rng.randint(1, min(3, n - 1)))
            marks = dance_marks(rng, couples, j, rng.choice(STYLES), excl)
        if not excl:
            prev = marks
        exclusion[d] = excl
        for c in couples:
            notes[(c, d)] = marks[c]
    return {"kind": "normal", "couples": couples, "judges": judges, "dances": dances,
            "notes": notes, "exclusion": exclusion}


def perturbed(rng, order, njudges):
    """Marks of one dance close to a given order (order[i] = couple at place i+1):
    most adjudicators follow it, some swap two neighbours."""
    m = len(order)
    marks = {c: [] for c in order}
    swaps = rng.choice([0, 1, 1, 2, 3])
    for _ in range(njudges):
        o = list(order)
        if rng.random() < 0.5:
            for _ in range(swaps):
                i = rng.randrange(m - 1)
                o[i], o[i + 1] = o[i + 1], o[i]
        for p, c in enumerate(o):
            marks[c].append(Fraction(p + 1))
    return marks


def gen_latin(rng):
    """Dances whose orders are rotations of one order: every couple gets every
    place equally often, so rule 9 and rule 10 tie the whole final again and
    again and rule 11 decides place after place, with nested tie groups."""
    n = rng.randint(3, 8)
    j = rng.randint(3, 15)
    couples = [str(c) for c in sorted(rng.sample(range(1, 300), n))]
    base = rng.sample(couples, n)
    reps = rng.randint(1, max(1, 10 // n))
    shifts = list(range(n)) * reps
    rng.shuffle(shifts)
    if rng.random() < 0.3 and len(shifts) > 2:
        shifts = shifts[:-1]  # one rotation short: most, not all, couples tied
    dances = DANCE_NAMES[:len(shifts)]
    notes = {}
    for d, k in zip(dances, shifts):
        marks = perturbed(rng, base[k:] + base[:k], j)
        for c in couples:
            notes[(c, d)] = marks[c]
    return {"kind": "normal", "couples": couples, "judges": JUDGE_IDS[:j], "dances": dances,
            "notes": notes, "exclusion": {}}


def gen_swapped(rng):
    """Rotated orders, then exchanges of two couples in two dances that keep
    every sum: rule 10 now ties part of a group only, so tie groups nest and
    the counter returns to lower values."""
    n = rng.randint(4, 8)
    nd = rng.randint(3, 10)
    j = rng.choice([3, 3, 5, 7, 9, 11, 15])
    pos = [[(c + d) % n + 1 for d in range(nd)] for c in range(n)]
    for _ in range(rng.randint(1, 6)):
        quads = [(x, y, d1, d2) for x in range(n) for y in range(x + 1, n)
                 for d1 in range(nd) for d2 in range(d1 + 1, nd)
                 if pos[y][d1] - pos[x][d1] == pos[x][d2] - pos[y][d2]]
        if not quads:
            break
        x, y, d1, d2 = rng.choice(quads)
        for d in (d1, d2):
            pos[x][d], pos[y][d] = pos[y][d], pos[x][d]
    couples = [str(c) for c in sorted(rng.sample(range(1, 300), n))]
    dances = DANCE_NAMES[:nd]
    notes = {}
    agree = rng.random() < 0.5
    for d, dance in enumerate(dances):
        order = [couples[c] for c in sorted(range(n), key=lambda c: pos[c][d])]
        if agree:
            marks = {c: [Fraction(p + 1)] * j for p, c in enumerate(order)}
        else:
            marks = perturbed(rng, order, j)
        for c in couples:
            notes[(c, dance)] = marks[c]
    return {"kind": "normal", "couples": couples, "judges": JUDGE_IDS[:j], "dances": dances,
            "notes": notes, "exclusion": {}}


def gen_check(rng):
    """A dance for the completeness check: complete, or spoiled in one way."""
    n = rng.randint(2, 12)
    j = rng.randint(1, 9)
    couples = [str(c) for c in sorted(rng.sample(range(1, 300), n))]
    excl = rng.sample(couples, rng.randint(1, min(3, n - 1))) if rng.random() < 0.3 else []
    marks = dance_marks(rng, couples, j, rng.choice(STYLES), excl)
    active = [c for c in couples if c not in excl]
    judges = JUDGE_IDS[:j]
    how = rng.choice(["complete", "zero", "duplicate", "missing list", "above", "no judges",
                      "swap", "excluded place"])
    c = rng.choice(active)
    i = rng.randrange(j)
    if how == "zero":
        marks[c][i] = Fraction(0)
    elif how == "duplicate" and len(active) > 1:
        other = rng.choice([x for x in active if x != c])
        marks[c][i] = marks[other][i]
    elif how == "missing list":
        del marks[c]
    elif how == "above":
        marks[c][i] = Fraction(n + rng.randint(1, 3))
    elif how == "no judges":
        judges = []
    elif how == "swap" and len(active) > 1:
        other = rng.choice([x for x in active if x != c])
        marks[c][i], marks[other][i] = marks[other][i], marks[c][i]
    elif how == "excluded place" and excl:
        # A place that only excluded couples may hold, given to another couple.
        marks[c][i] = Fraction(n)
    notes = {(x, "Waltz"): m for x, m in marks.items()}
    return {"kind": "check", "couples": couples, "judges": judges, "dances": ["Waltz"],
            "notes": notes, "exclusion": {"Waltz": excl}, "how": how}


def gen_toggle(rng):
    """A complete dance, then a few presses of the exclusion buttons."""
    n = rng.randint(3, 8)
    j = rng.randint(3, 7)
    couples = [str(c) for c in sorted(rng.sample(range(1, 300), n))]
    marks = dance_marks(rng, couples, j, rng.choice(STYLES))
    presses = [rng.choice(couples) for _ in range(rng.randint(1, 4))]
    return {"kind": "toggle", "couples": couples, "judges": JUDGE_IDS[:j], "dances": ["Waltz"],
            "notes": {(c, "Waltz"): m for c, m in marks.items()}, "exclusion": {},
            "presses": presses}


def gen_ten(rng):
    pool = [str(c) for c in sorted(rng.sample(range(1, 100), rng.randint(3, 12)))]
    nd = rng.randint(1, 5)
    dances = DANCE_NAMES[:nd]
    subs = {}
    for d in dances:
        k = rng.randint(max(2, len(pool) - 4), len(pool))
        couples = sorted(rng.sample(pool, k), key=int)
        j = rng.randint(3, 9)
        excl = []
        if rng.random() < 0.1 and k > 2:
            excl = rng.sample(couples, 1)
        marks = dance_marks(rng, couples, j, rng.choice(STYLES), excl)
        subs[d] = {"couples": couples, "judges": JUDGE_IDS[:j], "notes": marks,
                   "exclusion": excl, "semi": None}
        if rng.random() < 0.4:
            # A semi-final before the final: the couples left out of the final
            # are ranked by their crosses, groups of equal totals sharing places.
            others = [c for c in pool if c not in couples]
            extra = [str(c) for c in rng.sample(range(100, 130), rng.randint(1, 4))]
            out = sorted(rng.sample(others, min(len(others), rng.randint(0, 2))) + extra, key=int)
            sj = rng.randint(3, 7)
            everyone = sorted(couples + out, key=int)
            crosses = {}
            for c in everyone:
                top = sj * 2 if c in couples else sj
                t = rng.randint(top // 2, top)
                crosses[c] = [1] * min(t, sj) + [0] * (sj - min(t, sj))
            subs[d]["semi"] = {"couples": everyone, "judges": JUDGE_IDS[:sj],
                               "crosses": crosses, "round": "semi"}
    counted = [d for d in dances if rng.random() < 0.8] or [dances[0]]
    return {"kind": "ten", "dances": dances, "counted": counted, "subs": subs}


# ---- reference values --------------------------------------------------------

def reference(case):
    """{record name: {key: value}} of the values the engine must write."""
    if case["kind"] == "toggle":
        notes = {c: list(m) for (c, d), m in case["notes"].items()}
        excl = []
        for c in case["presses"]:
            ref.exclusion_toggle(case["couples"], len(case["judges"]), notes, excl, c)
        out = {"notes:finale:%s:Waltz" % c: notes[c] for c in case["couples"]}
        out["exclusion:finale:Waltz"] = [int(c) for c in excl]
        return {"": out}
    if case["kind"] == "check":
        notes = {c: m for (c, d), m in case["notes"].items()}
        return {"": {"CHECK": ref.check_dance(case["couples"], case["judges"], "Waltz", notes,
                                              case["exclusion"]["Waltz"])}}
    if case["kind"] == "normal":
        out = ref.final_result(case["couples"], case["judges"], case["dances"], case["notes"])
        return {"": out}
    res = {}
    for d in case["dances"]:
        s = case["subs"][d]
        notes = {(c, d): m for c, m in s["notes"].items()}
        out = ref.final_result(s["couples"], s["judges"], [d], notes)
        if d not in case["counted"]:
            # A dance left out of the overall result is only placed (its
            # completeness is checked with every dance), never ranked.
            out = {k: v for k, v in out.items()
                   if k.startswith("t:place:") or k.startswith("prt:%s:" % d)}
        res["." + d] = out
    subs = {d: {"couples": case["subs"][d]["couples"], "judges": case["subs"][d]["judges"],
                "notes": case["subs"][d]["notes"], "semi": case["subs"][d]["semi"]}
            for d in case["dances"]}
    res[""] = ref.ten_overall(case["counted"], subs)
    res[""]["couples:finale"] = sorted((k[len("places:"):] for k in res[""]
                                        if k.startswith("places:")), key=int)
    return res


# ---- driving the engine --------------------------------------------------------

def tcl_word(s):
    """A Tcl word for a plain value: braces, since none of ours holds a brace."""
    s = str(s)
    assert "{" not in s and "}" not in s and "\\" not in s
    return "{" + s + "}"


def tcl_list(values):
    return "{" + " ".join(tcl_word(ref.fmt(v) if isinstance(v, (Fraction, int)) else v)
                          for v in values) + "}"


def record_lines(name, couples, judges, dances, notes, exclusion):
    lines = ["array unset skating::%s" % tcl_word(name)]
    def setk(key, value):
        lines.append("set %s %s" % (tcl_word("skating::%s(%s)" % (name, key)), value))
    setk("label", tcl_word("Cross-check"))
    setk("mode", "normal")
    setk("dances", tcl_list(dances))
    setk("levels", "finale")
    setk("round:finale:use", "1")
    setk("round:finale:split", "0")
    setk("round:finale:nb", "0")
    setk("round:finale:name", tcl_word("Final"))
    setk("dances:finale", tcl_list(dances))
    setk("couples:names", tcl_list(couples))
    setk("couples:all", tcl_list(couples))
    setk("couples:finale", tcl_list(couples))
    setk("judges:finale", tcl_list(judges))
    for d in dances:
        if exclusion.get(d):
            setk("exclusion:finale:%s" % d, tcl_list(exclusion[d]))
        for c in couples:
            if (c, d) in notes:
                setk("notes:finale:%s:%s" % (c, d), tcl_list(notes[(c, d)]))
    return lines


PRELUDE = r"""
namespace eval skating {}
proc ::xcheck:progress args {}
proc ::xcheck:emit {case name} {
    foreach key [lsort [array names skating::$name]] {
        if {[string match t:place:* $key] || [string match prt:* $key]
            || [string match places:* $key] || [string match notes:finale:*:__*__ $key]
            || $key in {totals result rules t:majority couples:finale}} {
            puts "$case\t$name\t$key\t[join [set skating::${name}($key)] { }]"
        }
    }
}
proc ::xcheck:run {case script} {
    if {[catch {uplevel #0 $script} msg]} {
        puts "$case\t\tERROR\t[string map {\n { }} $msg]"
    }
}
"""


def case_script(idx, case):
    folder = "folder%d" % (idx + 1)
    body = []
    if case["kind"] == "toggle":
        body += record_lines(folder, case["couples"], case["judges"], case["dances"],
                             case["notes"], case["exclusion"])
        for c in case["presses"]:
            body.append("skating::finale:exclusion:toggle %s Waltz %s" % (folder, c))
        body.append("foreach key [array names skating::%s] {if {[string match notes:* $key] || "
                    "[string match exclusion:* $key]} {puts \"%d\t%s\t$key\t[join "
                    "[set skating::%s($key)] { }]\"}}" % (folder, idx, folder, folder))
    elif case["kind"] == "check":
        body += record_lines(folder, case["couples"], case["judges"], case["dances"],
                             case["notes"], case["exclusion"])
        body.append('puts "%d\t%s\tCHECK\t[skating::check:dance %s Waltz]"' % (idx, folder, folder))
    elif case["kind"] == "normal":
        body += record_lines(folder, case["couples"], case["judges"], case["dances"],
                             case["notes"], case["exclusion"])
        body.append("foreach item [skating::class:finale %s] {puts \"%d\t%s\tFIN\t[join $item { }]\"}"
                    % (folder, idx, folder))
        body.append("::xcheck:emit %d %s" % (idx, folder))
    else:
        body.append("array unset skating::%s" % folder)
        body.append("set skating::%s(label) Cross-check" % folder)
        body.append("set skating::%s(mode) ten" % folder)
        body.append("set skating::%s(dances) %s" % (folder, tcl_list(case["dances"])))
        if case["counted"] != case["dances"] or idx % 2:
            # Absent, the counted dances are all the dances.
            body.append("set skating::%s(v:overall:dances) %s"
                        % (folder, tcl_list(case["counted"])))
        for d in case["dances"]:
            s = case["subs"][d]
            notes = {(c, d): m for c, m in s["notes"].items()}
            sub = "%s.%s" % (folder, d)
            body += record_lines(sub, s["couples"], s["judges"], [d], notes, {d: s["exclusion"]})
            if s["semi"]:
                semi = s["semi"]
                def setk(key, value):
                    body.append("set %s %s" % (tcl_word("skating::%s(%s)" % (sub, key)), value))
                setk("levels", "{semi finale}")
                setk("couples:names", tcl_list(semi["couples"]))
                setk("couples:all", tcl_list(semi["couples"]))
                setk("couples:semi", tcl_list(semi["couples"]))
                setk("judges:semi", tcl_list(semi["judges"]))
                setk("dances:semi", tcl_list([d]))
                setk("round:semi:use", "1")
                setk("round:semi:split", "0")
                setk("round:semi:nb", str(len(s["couples"])))
                setk("round:semi:name", tcl_word("Semi-final"))
                for c in semi["couples"]:
                    setk("notes:semi:%s:%s" % (c, d), tcl_list(semi["crosses"][c]))
        body.append("set items [skating::class:folder:ten %s ::xcheck:progress]" % folder)
        body.append("foreach item $items {puts \"%d\t%s\tITEM\t[lindex $item 0] "
                    "[lindex $item 1] [lindex $item 2] | [join [lindex $item 3] { }]\"}"
                    % (idx, folder))
        body.append("::xcheck:emit %d %s" % (idx, folder))
        for d in case["counted"]:
            body.append("foreach item [set %s] {puts \"%d\t%s\tVR:%s\t[join $item { }]\"}"
                        % (tcl_word("skating::%s(v:results:%s)" % (folder, d)), idx, folder, d))
        for d in case["dances"]:
            body.append("::xcheck:emit %d %s" % (idx, tcl_word("%s.%s" % (folder, d))))
    return "::xcheck:run %d {\n%s\n}\n" % (idx, "\n".join(body))


def run_engine(qzcli, cases):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "crosscheck.tcl")
        with open(path, "w") as f:
            f.write(PRELUDE)
            for i, c in enumerate(cases):
                f.write(case_script(i, c))
        proc = subprocess.run([qzcli, "script", path], capture_output=True, text=True)
    if proc.returncode != 0:
        raise RuntimeError("qzcli failed (%d): %s" % (proc.returncode, proc.stderr[-2000:]))
    got = {}
    for line in proc.stdout.splitlines():
        parts = line.split("\t")
        if len(parts) != 4 or not parts[0].isdigit():
            continue
        idx, name, key, value = int(parts[0]), parts[1], parts[2], parts[3]
        got.setdefault(idx, {}).setdefault(name, {})
        if key in ("ITEM", "FIN") or key.startswith("VR:"):
            got[idx][name].setdefault(key, []).append(value)
        else:
            got[idx][name][key] = value
    return got


# ---- comparing -------------------------------------------------------------------

def num(text):
    return Fraction(text)


def whole_form_ok(text):
    """A whole place is written as an integer (2, not 2.0)."""
    try:
        v = Fraction(text)
    except ValueError:
        return False
    return v.denominator != 1 or text.lstrip("-").isdigit()


def compare_value(key, expected, text):
    """None when equal, else a description of the difference."""
    if isinstance(expected, list):
        words = text.split() if text else []
        if len(words) != len(expected):
            return "expected %s, got {%s}" % (" ".join(ref.fmt(x) for x in expected), text)
        try:
            vals = [num(w) for w in words]
        except ValueError:
            return "not numbers: {%s}" % text
        if vals != [Fraction(x) for x in expected]:
            return "expected {%s}, got {%s}" % (" ".join(ref.fmt(x) for x in expected), text)
        if key == "result" or key.startswith("places:"):
            bad = [w for w in words if not whole_form_ok(w)]
            if bad:
                return "whole places written with decimals: {%s}" % text
        return None
    try:
        ok = num(text) == Fraction(expected)
    except ValueError:
        ok = False
    if not ok:
        return "expected %s, got %s" % (ref.fmt(expected), text)
    if key.startswith("t:place:") and not whole_form_ok(text):
        return "whole place written with decimals: %s" % text
    return None


def compare_case(idx, case, expected, got):
    problems = []
    folder = "folder%d" % (idx + 1)
    mine = got.get(idx, {})
    if "" in mine and "ERROR" in mine[""]:
        return ["engine error: %s" % mine[""]["ERROR"]]
    for suffix, out in expected.items():
        name = folder + suffix
        have = mine.get(name, {})
        keys = [k for k in out if not k.startswith("t:") or k.startswith("t:place:")
                or k == "t:majority"]
        keys = [k for k in keys if not (k.startswith("t:") and k.endswith("+"))]
        for k in sorted(keys):
            if k not in have:
                problems.append("%s(%s): missing, expected %s" % (name, k, fmt_val(out[k])))
                continue
            d = compare_value(k, out[k], have[k])
            if d:
                problems.append("%s(%s): %s" % (name, k, d))
        extra = sorted(k for k in have if k.startswith("prt:__") and k not in out)
        for k in extra:
            problems.append("%s(%s): written, but no couple was a candidate under that counter"
                            % (name, k))
        if suffix == "" and case["kind"] == "normal":
            problems += compare_finale(name, case, out, have.get("FIN", []))
        if suffix == "" and case["kind"] == "ten":
            problems += compare_items(name, out, have.get("ITEM", []))
            problems += compare_dance_results(name, case, expected, have)
    return problems


def compare_finale(name, case, out, items):
    """class:finale: {couple, place, finale} sorted by place, equal places in stored order."""
    order = sorted(range(len(case["couples"])), key=lambda i: Fraction(out["result"][i]))
    want = [[case["couples"][i], out["result"][i], "finale"] for i in order]
    got = [v.split() for v in items]
    try:
        if len(got) == len(want) and all(
                g[0] == w[0] and Fraction(g[1]) == w[1] and g[2:] == ["finale"]
                for g, w in zip(got, want)):
            return []
    except (ValueError, IndexError):
        pass
    return ["%s: class:finale items\n      expected %s\n      got      %s"
            % (name, [[w[0], ref.fmt(w[1]), w[2]] for w in want], got)]


def compare_items(name, out, items):
    couples = [k[len("places:"):] for k in out if k.startswith("places:")]
    order = sorted(range(len(out["result"])), key=lambda i: Fraction(out["result"][i]))
    A = sorted(couples, key=int)
    expected = []
    for i in order:
        c = A[i]
        expected.append("%s %s %s | %s" % (c, ref.fmt(out["result"][i]), ref.fmt(out["totals"][i]),
                                          " ".join(ref.fmt(p) for p in out["places:%s" % c])))
    def norm(item):
        head, _, tail = item.partition("|")
        return [num(w) for w in head.split()], [num(w) for w in tail.split()]
    try:
        if [norm(x) for x in items] == [norm(x) for x in expected]:
            return []
    except ValueError:
        pass
    return ["%s: class:folder:ten items\n      expected %s\n      got      %s"
            % (name, expected, items)]


def compare_dance_results(name, case, expected, have):
    """v:results:<dance>: each couple's ranking item in the dance, or its absent place."""
    problems = []
    A = expected[""]["couples:finale"]
    for d in case["counted"]:
        sub = expected["." + d]
        couples = case["subs"][d]["couples"]
        semi = case["subs"][d]["semi"]
        out = {}
        if semi:
            for item in ref.eliminated_places(semi, set(couples), len(couples) + 1):
                out[item[0]] = [item[0], ref.fmt(item[1]), item[2], ref.fmt(item[3]),
                                ref.fmt(item[4])]
        absent = Fraction(len(A) + len(couples) + len(out) + 1, 2)
        want = []
        for c in A:
            if c in couples:
                p = ref.fmt(sub["result"][couples.index(c)])
                want.append([c, p, "finale", p, p])
            elif c in out:
                want.append(out[c])
            else:
                want.append([c, ref.fmt(absent), "-"])
        got = [v.split() for v in have.get("VR:" + d, [])]
        def same(a, b):
            if len(a) != len(b) or a[0] != b[0] or a[2:3] != b[2:3]:
                return False
            try:
                return all(Fraction(x) == Fraction(y) for i, (x, y) in enumerate(zip(a, b))
                           if i in (1, 3, 4))
            except ValueError:
                return False
        if len(got) != len(want) or not all(same(a, b) for a, b in zip(want, got)):
            problems.append("%s(v:results:%s):\n      expected %s\n      got      %s"
                            % (name, d, want, got))
    return problems


def fmt_val(v):
    if isinstance(v, list):
        return "{%s}" % " ".join(ref.fmt(x) if isinstance(x, (int, Fraction)) else str(x) for x in v)
    return ref.fmt(v)


def describe(case):
    lines = []
    if case["kind"] == "toggle":
        lines.append("    exclusion buttons pressed for %s, adjudicators %s"
                     % (" ".join(case["presses"]), "".join(case["judges"])))
        for c in case["couples"]:
            lines.append("      %s: %s" % (c, ",".join(ref.fmt(m) for m in case["notes"][(c, "Waltz")])))
    elif case["kind"] == "check":
        lines.append("    completeness (%s), couples %s, adjudicators %s, excluded %s"
                     % (case["how"], " ".join(case["couples"]), "".join(case["judges"]),
                        " ".join(case["exclusion"]["Waltz"])))
        for c in case["couples"]:
            m = case["notes"].get((c, "Waltz"))
            lines.append("      %s: %s" % (c, ",".join(ref.fmt(x) for x in m) if m else "(no list)"))
    elif case["kind"] == "normal":
        lines.append("    normal final, couples %s, adjudicators %s"
                     % (" ".join(case["couples"]), "".join(case["judges"])))
        for d in case["dances"]:
            ex = case["exclusion"].get(d)
            lines.append("    %s%s:" % (d, " (excluded %s)" % " ".join(ex) if ex else ""))
            for c in case["couples"]:
                lines.append("      %s: %s" % (c, ",".join(ref.fmt(m) for m in case["notes"][(c, d)])))
    else:
        lines.append("    ten-dance, counted %s" % case["counted"])
        for d in case["dances"]:
            s = case["subs"][d]
            lines.append("    %s (adjudicators %s%s):" % (d, "".join(s["judges"]),
                         ", excluded %s" % s["exclusion"] if s["exclusion"] else ""))
            for c in s["couples"]:
                lines.append("      %s: %s" % (c, ",".join(ref.fmt(m) for m in s["notes"][c])))
            if s["semi"]:
                lines.append("      semi-final crosses: %s" % ", ".join(
                    "%s: %s" % (c, "".join(map(str, x))) for c, x in s["semi"]["crosses"].items()))
    return "\n".join(lines)


# ---- fixed cases -----------------------------------------------------------------

def fixed_cases():
    """Worked examples with ties at every level, run through the engine as well."""
    def normal(judges, dances, rows):
        couples = [str(c) for c in rows[dances[0]]]
        notes = {(str(c), d): [Fraction(x) for x in m]
                 for d in dances for c, m in rows[d].items()}
        return {"kind": "normal", "couples": couples, "judges": JUDGE_IDS[:judges],
                "dances": dances, "notes": notes, "exclusion": {}}

    def agreeing(judges, rows):
        nd = len(next(iter(rows.values())))
        dances = DANCE_NAMES[:nd]
        return normal(judges, dances, {d: {c: [ps[i]] * judges for c, ps in rows.items()}
                                       for i, d in enumerate(dances)})
    cases = [
        normal(5, ["Waltz"], {"Waltz": {1: [5, 5, 1, 1, 1], 2: [4, 1, 5, 5, 3], 3: [1, 2, 3, 6, 5],
                                        4: [3, 6, 4, 2, 2], 5: [2, 3, 6, 3, 6], 6: [6, 4, 2, 4, 4]}}),
        normal(5, ["Waltz"], {"Waltz": {1: [1, 1, 2, 2, 3], 2: [2, 2, 1, 1, 4],
                                        3: [3, 3, 3, 3, 1], 4: [4, 4, 4, 4, 2]}}),
        normal(4, ["Waltz"], {"Waltz": {1: [1, 2, 1, 2], 2: [2, 1, 2, 1],
                                        3: [3, 4, 3, 4], 4: [4, 3, 4, 3]}}),
        agreeing(3, {1: [1, 1, 1], 2: [2, 2, 3], 3: [3, 3, 4], 4: [4, 4, 2]}),
        agreeing(3, {1: [1, 1, 2], 2: [2, 3, 3], 3: [3, 4, 1], 4: [4, 2, 4]}),
        agreeing(3, {1: [1, 3, 2], 2: [2, 1, 3], 3: [3, 2, 1], 4: [4, 4, 4]}),
        agreeing(3, {1: [1, 4, 2], 2: [2, 1, 4], 3: [3, 2, 1], 4: [4, 3, 3]}),
        normal(5, ["Waltz", "Tango"], {
            "Waltz": {1: [3, 1, 2, 1, 1], 2: [1, 3, 3, 2, 3], 3: [2, 2, 1, 3, 2]},
            "Tango": {1: [1, 1, 2, 1, 2], 2: [2, 2, 3, 3, 1], 3: [3, 3, 1, 2, 3]}}),
        normal(5, ["Waltz", "Tango", "Slow Foxtrot"], {
            "Waltz": {1: [3, 2, 3, 3, 2], 2: [5, 5, 2, 1, 5], 3: [1, 3, 5, 2, 3],
                      4: [4, 4, 1, 4, 4], 5: [2, 1, 4, 5, 1]},
            "Tango": {1: [2, 2, 2, 2, 3], 2: [1, 3, 3, 3, 5], 3: [3, 5, 5, 4, 1],
                      4: [5, 4, 4, 5, 4], 5: [4, 1, 1, 1, 2]},
            "Slow Foxtrot": {1: [3, 2, 5, 2, 2], 2: [1, 5, 2, 5, 3], 3: [4, 4, 4, 1, 4],
                             4: [2, 3, 3, 3, 5], 5: [5, 1, 1, 4, 1]}}),
    ]
    # Equal sums for all six; rule 11 shares 1.5 under counter 11, then 3.5
    # under 13; the group on top is then empty, the counter returns to 10 and
    # couples 5 and 6, raised to 12 before, end with 11.
    cases.append(agreeing(3, {1: [1, 2, 3, 4, 5, 6], 2: [2, 6, 4, 2, 6, 1],
                              3: [6, 1, 2, 6, 4, 2], 4: [4, 5, 6, 1, 2, 3],
                              5: [5, 3, 1, 5, 3, 4], 6: [3, 4, 5, 3, 1, 5]}))
    excl = normal(3, ["Waltz"], {"Waltz": {1: [1, 2, 1], 2: [2, 1, 2],
                                           3: ["3.5"] * 3, 4: ["3.5"] * 3}})
    excl["exclusion"] = {"Waltz": ["3", "4"]}
    cases.append(excl)
    return cases


def self_check():
    suite = unittest.defaultTestLoader.discover(HERE, pattern="test_examples.py")
    result = unittest.TextTestRunner(stream=sys.stderr, verbosity=0).run(suite)
    return result.wasSuccessful()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("qzcli")
    ap.add_argument("--cases", type=int, default=300)
    ap.add_argument("--seed", type=int, default=20261215)
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()

    if not self_check():
        print("the reference itself fails its worked examples")
        return 1

    rng = random.Random(args.seed)
    cases = fixed_cases()
    while len(cases) < args.cases:
        r = rng.random()
        if r < 0.2:
            cases.append(gen_ten(rng))
        elif r < 0.35:
            cases.append(gen_latin(rng))
        elif r < 0.5:
            cases.append(gen_swapped(rng))
        elif r < 0.57:
            cases.append(gen_check(rng))
        elif r < 0.6:
            cases.append(gen_toggle(rng))
        else:
            cases.append(gen_normal(rng, adversarial=r < 0.6))
    got = run_engine(args.qzcli, cases)
    failed = 0
    for i, case in enumerate(cases):
        problems = compare_case(i, case, reference(case), got)
        if problems:
            failed += 1
            print("case %d disagrees:" % i)
            for p in problems[:12]:
                print("  " + p)
            if len(problems) > 12:
                print("  ... and %d more" % (len(problems) - 12))
            print(describe(case))
    print("%d of %d finals disagree" % (failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
