"""Independent reference of the Skating System as this program applies it.

Written from the rules alone, without looking at the C++ engine, so that the
two can be compared on many finals.  It reproduces the engine's order of
evaluation exactly, because the explanation values (counts and sums kept per
column, rule counters) depend on it, not only the places.

Values are kept as Fractions: excluded couples' average marks and absent
places in a ten-dance competition are halves, and sums of them must compare
exactly.  `fmt` gives the text form the records use.

The working state shared by placing a dance and rule 11 (majority M, place
under review P, column K, number of couples N) lives in one `Engine` object,
as the program keeps it in one set for all computations.
"""

from fractions import Fraction

NO_VALUE = -1


def fmt(x):
    """Text of a number as the records hold it: whole values without decimals."""
    x = Fraction(x)
    if x.denominator == 1:
        return str(x.numerator)
    return repr(float(x))


class Engine:
    """One computation over a record given as a dict of Python values.

    Keys of the record used (values already parsed):
      couples:finale -> [couple], judges:finale -> [judge], dances -> [dance],
      notes:finale:<couple>:<dance> -> [Fraction], exclusion:finale:<dance> -> [couple]
    Output keys are written into `self.out` with Python values.
    """

    def __init__(self, record):
        self.rec = record
        self.out = {}
        self.couples = list(record["couples:finale"])
        self.N = len(self.couples)
        self.M = 0
        self.P = 1
        self.K = 1
        self.place = {}

    # ---- placing one dance -------------------------------------------------

    def marks(self, couple, dance):
        return self.rec["notes:finale:%s:%s" % (couple, dance)]

    def count_sum(self, couple, dance, k):
        ms = [m for m in self.marks(couple, dance) if m <= k]
        return len(ms), sum(ms, Fraction(0))

    def tabulate(self, group, dance, k):
        entries = []
        for c in group:
            if self.place.get(c, 0) != 0:
                entries.append((c, NO_VALUE, NO_VALUE))
            else:
                n, s = self.count_sum(c, dance, k)
                self.out["prt:%s:mark+:%s" % (dance, c)][k - 1] = n
                entries.append((c, n, s))
        # Higher count first, then lower sum; Python's sort is stable.  Placed
        # couples have (-1, -1): lowest count, so they come last in group order.
        entries.sort(key=lambda e: (-e[1], e[2] if e[1] != NO_VALUE else 0))
        self.out["t:%d+" % k] = entries
        return entries

    def award(self, couple, place):
        self.place[couple] = place

    def set_total(self, dance, couple, k, s):
        self.out["prt:%s:marktotal:%s" % (dance, couple)][k - 1] = s

    def place_group(self, group, dance, rule=0):
        """The recursive placing procedure; rule != 0 is single-step mode."""
        single = rule != 0
        end = self.P + len(group)
        while self.P < end:
            tab = self.tabulate(group, dance, self.K)
            i = 0
            while True:
                first = tab[i]
                nxt = tab[i + 1] if i + 1 < len(tab) else None
                if first[1] < self.M:
                    self.K += 1
                    break
                if nxt is None or nxt[1] < self.M:
                    self.award(first[0], self.P)
                    self.P += 1
                    self.K += 1
                    if single:
                        return
                    break
                if nxt[1] < first[1]:
                    self.award(first[0], self.P)
                    self.P += 1
                    if single:
                        return
                    i += 1
                    continue
                if nxt[2] != first[2]:
                    self.award(first[0], self.P)
                    self.set_total(dance, first[0], self.K, first[2])
                    self.set_total(dance, nxt[0], self.K, nxt[2])
                    self.P += 1
                    if single:
                        return
                    i += 1
                    continue
                # Full tie in count and sum.
                j = i
                tie = []
                while j < len(tab) and tab[j][1] == first[1] and tab[j][2] == first[2]:
                    tie.append(tab[j][0])
                    self.set_total(dance, tab[j][0], self.K, tab[j][2])
                    j += 1
                if single:
                    while j < len(tab) and tab[j][1] == first[1]:
                        self.set_total(dance, tab[j][0], self.K, tab[j][2])
                        j += 1
                remembered = self.K
                self.K += 1
                if self.K > self.N:
                    shared = self.P + Fraction(len(tie) - 1, 2)
                    for c in tie:
                        self.award(c, shared)
                    self.P += len(tie)
                else:
                    self.place_group(tie, dance, rule)
                self.K = remembered
                if single:
                    return
                break

    def class_dance(self, dance):
        """Places every couple of the final in one dance (rules 5 to 8)."""
        self.place = {c: 0 for c in self.couples}
        for c in self.couples:
            self.out["prt:%s:mark+:%s" % (dance, c)] = [0] * self.N
            self.out["prt:%s:marktotal:%s" % (dance, c)] = [0] * self.N
        self.P = 1
        self.K = 1
        self.M = len(self.rec["judges:finale"]) // 2 + 1
        self.place_group(list(self.couples), dance, 0)
        for c in self.couples:
            self.out["t:place:%s" % c] = self.place[c]
        return {c: self.place[c] for c in self.couples}

    # ---- final result over all dances --------------------------------------

    def class_dances(self):
        places = {c: [] for c in self.couples}
        for d in self.rec["dances"]:
            p = self.class_dance(d)
            for c in self.couples:
                places[c].append(p[c])
        return places

    def new_explain(self, r, couple):
        for rr in (r, r + 1):
            for kind in ("mark+", "marktotal"):
                self.out["prt:__%d__:%s:%s" % (rr, kind, couple)] = [NO_VALUE] * self.N

    def rule10_tabulate(self, S, r):
        P = self.P
        entries = []
        for c in S:
            if self.place.get(c, 0) != 0:
                entries.append((c, NO_VALUE, NO_VALUE))
            else:
                ps = [p for p in self.places[c] if p <= P]
                n, s = len(ps), sum(ps, Fraction(0))
                self.out["prt:__%d__:mark+:%s" % (r, c)][P - 1] = n
                entries.append((c, n, s))
        entries.sort(key=lambda e: (-e[1], e[2] if e[1] != NO_VALUE else 0))
        return entries

    def combined_dance(self, couple):
        """A couple's marks over all dances, as one dance for rule 11."""
        if self.ten is None:
            out = []
            for d in self.rec["dances"]:
                out.extend(self.marks(couple, d))
            return out
        out = []
        for i, d in enumerate(self.ten["counted"]):
            sub = self.ten["subs"][d]
            p = self.places[couple][i]
            if p > len(sub["couples:finale"]):
                out.extend([p] * len(sub["judges:finale"]))
            else:
                out.extend(sub["notes:finale:%s:%s" % (couple, d)])
        return out

    def rule10(self, group):
        """Places a group tied by rule 9 with rules 10 and 11."""
        r = 10
        stack = []  # [(tie group, counter it was created under)]
        end = self.P + len(group)
        while self.P < end:
            if stack:
                S = [c for c in stack[-1][0] if self.place[c] == 0]
                if not S:
                    stack.pop()
                    r = stack[-1][1] if stack else 10
                    continue
                if len(S) == 1:
                    self.award(S[0], self.P)
                    self.P += 1
                    stack.pop()
                    r = stack[-1][1] if stack else 10
                    continue
            else:
                S = [c for c in group if self.place[c] == 0]
            for c in S:
                if "prt:__%d__:mark+:%s" % (r, c) not in self.out:
                    self.new_explain(r, c)
            if len(S) == 1:
                self.award(S[0], self.P)
                self.P += 1
                break
            for c in S:
                if self.rules[c] < r:
                    self.rules[c] = r
            tab = self.rule10_tabulate(S, r)
            first, second = tab[0], tab[1]
            if first[1] != second[1]:
                self.award(first[0], self.P)
                self.P += 1
                continue
            if first[2] != second[2]:
                self.award(first[0], self.P)
                self.out["prt:__%d__:marktotal:%s" % (r, first[0])][self.P - 1] = first[2]
                self.out["prt:__%d__:marktotal:%s" % (r, second[0])][self.P - 1] = second[2]
                self.P += 1
                continue
            # Rule 11 for the couples equal in count and sum.
            j = 0
            tie = []
            while j < len(tab) and tab[j][1] == first[1] and tab[j][2] == first[2]:
                tie.append(tab[j][0])
                j += 1
            stack.append((tie, r))
            while j < len(tab) and tab[j][1] == first[1]:
                self.out["prt:__%d__:marktotal:%s" % (r, tab[j][0])][self.P - 1] = tab[j][2]
                j += 1
            for c in tie:
                self.rules[c] = r + 1
                self.out["prt:__%d__:marktotal:%s" % (r, c)][self.P - 1] = first[2]
            dance = "__%d__" % (r + 1)
            L = None
            for c in tie:
                comb = self.combined_dance(c)
                self.rec["notes:finale:%s:%s" % (c, dance)] = comb
                self.out["notes:finale:%s:%s" % (c, dance)] = comb
                L = len(comb)
            self.M = L // 2 + 1
            self.out["t:majority"] = self.M
            self.K = self.P
            self.place_group(tie, dance, r + 2)
            r += 2

    def class_result(self, places=None, ten=None):
        """Rules 9 to 11.  `places` is given for a ten-dance parent record."""
        self.ten = ten
        if places is None:
            places = self.class_dances()
        self.places = places
        self.rules = {c: 0 for c in self.couples}
        self.place = {c: 0 for c in self.couples}
        totals = [sum(places[c], Fraction(0)) for c in self.couples]
        order = sorted(zip(self.couples, totals), key=lambda e: e[1])
        self.P = 1
        while self.P <= self.N:
            c, s = order[self.P - 1]
            group = [c]
            i = self.P
            while i < self.N and order[i][1] == s:
                group.append(order[i][0])
                i += 1
            if len(group) == 1:
                self.award(c, self.P)
                self.P += 1
            else:
                self.rule10(group)
        for c in self.couples:
            self.out["t:place:%s" % c] = self.place[c]
            self.out["places:%s" % c] = places[c]
        self.out["totals"] = totals
        self.out["result"] = [self.place[c] for c in self.couples]
        self.out["rules"] = [self.rules[c] for c in self.couples]
        return self.out


def place_dance(couples, judges, dance, notes, exclusion=()):
    """Places of one dance.  notes: {couple: [marks]}."""
    rec = {"couples:finale": couples, "judges:finale": judges, "dances": [dance],
           "exclusion:finale:%s" % dance: list(exclusion)}
    for c, m in notes.items():
        rec["notes:finale:%s:%s" % (c, dance)] = [Fraction(x) for x in m]
    e = Engine(rec)
    e.class_dance(dance)
    return e.out


def final_result(couples, judges, dances, notes):
    """Final result of a normal competition.  notes: {(couple, dance): [marks]}."""
    rec = {"couples:finale": couples, "judges:finale": judges, "dances": dances}
    for (c, d), m in notes.items():
        rec["notes:finale:%s:%s" % (c, d)] = [Fraction(x) for x in m]
    return Engine(rec).class_result()


def check_dance(couples, judges, dance, notes, exclusion=()):
    """1 when every adjudicator gave every place 1..N-E exactly once."""
    if not couples or not judges:
        return 0
    N = len(couples)
    E = len(exclusion)
    for i in range(len(judges)):
        required = set(range(1, N + 1))
        for c in couples:
            if c not in notes:
                return 0
            m = Fraction(notes[c][i])
            if m != 0:
                required.discard(int(m))
        for p in range(N - E + 1, N + 1):
            required.discard(p)
        if required:
            return 0
    return 1


def ten_overall(counted, subs):
    """Overall result of a ten-dance competition whose dances have a final only.

    subs: {dance: {"couples": [...], "judges": [...], "notes": {couple: marks}}}.
    Returns the parent record's output keys.
    """
    per_dance = {}
    sub_recs = {}
    A = set()
    for d in counted:
        s = subs[d]
        rec = {"couples:finale": s["couples"], "judges:finale": s["judges"], "dances": [d]}
        for c, m in s["notes"].items():
            rec["notes:finale:%s:%s" % (c, d)] = [Fraction(x) for x in m]
        sub_recs[d] = rec
        res = Engine(rec).class_result()
        per_dance[d] = {c: p for c, p in zip(s["couples"], res["result"])}
        if s.get("semi"):
            for item in eliminated_places(s["semi"], set(s["couples"]), len(s["couples"]) + 1):
                per_dance[d][item[0]] = item[1]
        A.update(int(c) for c in per_dance[d])
    A = [str(c) for c in sorted(A)]
    places = {c: [] for c in A}
    for d in counted:
        n = len(per_dance[d])
        absent = Fraction(len(A) + n + 1, 2)
        for c in A:
            places[c].append(per_dance[d].get(c, absent))
    parent = {"couples:finale": A, "judges:finale": [], "dances": list(counted)}
    e = Engine(parent)
    return e.class_result(places=places, ten={"counted": list(counted), "subs": sub_recs})


def eliminated_places(semi, ranked, p):
    """Ranking items {couple, first, round, last, average} of the couples left
    out of the next round, from a preliminary round's crosses.

    semi: {"couples": [...] ascending, "crosses": {couple: [0/1 per adjudicator]},
    "round": round id}.  Couples in `ranked` reached a later round: their totals
    still separate the groups, but they take no place.
    """
    totals = [(c, sum(semi["crosses"][c])) for c in semi["couples"]]
    totals.sort(key=lambda e: -e[1])
    items = []
    group, first, prev = [], p, None

    def write():
        if group:
            a, b = first, first + len(group) - 1
            for c in group:
                items.append((c, a, semi["round"], b, Fraction(a + b, 2)))

    for c, t in totals:
        if prev is not None and t != prev:
            write()
            group, first = [], p
        if prev is None:
            first = p
        prev = t
        if c not in ranked:
            group.append(c)
            ranked = ranked | {c}
            p += 1
    write()
    return items


def exclusion_toggle(couples, njudges, notes, exclusion, couple):
    """Excludes a couple from a dance or takes it back; changes notes and exclusion.

    notes: {couple: [marks]} of the dance; exclusion: list in exclusion order.
    Excluding frees place N-E+1: in each couple's list the first mark equal to
    it is reset; every excluded couple then gets the average mark.  Taking back
    resets the couple's marks, to be entered again.
    """
    N = len(couples)
    if couple not in exclusion:
        exclusion.append(couple)
        freed = N - len(exclusion) + 1
        for c in couples:
            marks = notes[c]
            for i, m in enumerate(marks):
                if m == freed:
                    marks[i] = Fraction(0)
                    break
    else:
        exclusion.remove(couple)
        notes[couple] = [Fraction(0)] * njudges
    E = len(exclusion)
    for c in exclusion:
        notes[c] = [Fraction(N) - Fraction(E - 1, 2)] * njudges
