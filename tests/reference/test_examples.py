"""The reference against the worked examples of the placing rules.

Run: python3 -m unittest tests/reference/test_examples.py
"""

import os
import sys
import unittest
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import skating_ref as ref  # noqa: E402


def by_couple(rows):
    """rows: {couple: marks} with couples as ints -> (couples, notes) as strings."""
    couples = [str(c) for c in rows]
    return couples, {str(c): m for c, m in rows.items()}


def places_of(out, couples):
    return [out["t:place:%s" % c] for c in couples]


class PlacingADance(unittest.TestCase):
    """Rules 5 to 8 on one dance."""

    CASES = [
        # (name, judges, marks by couple, expected places)
        ("clear majorities", 5,
         {11: [1, 1, 2, 1, 3], 12: [2, 3, 1, 2, 1], 13: [3, 2, 3, 4, 2],
          14: [4, 4, 4, 3, 5], 15: [5, 6, 5, 5, 4], 16: [6, 5, 6, 6, 6]},
         [1, 2, 3, 4, 5, 6]),
        ("tie in count and sum broken by the next column", 5,
         {1: [1, 1, 2, 2, 3], 2: [2, 2, 1, 1, 4], 3: [3, 3, 3, 3, 1], 4: [4, 4, 4, 4, 2]},
         [1, 2, 3, 4]),
        ("tie through the last column, four adjudicators", 4,
         {1: [1, 2, 1, 2], 2: [2, 1, 2, 1], 3: [3, 4, 3, 4], 4: [4, 3, 4, 3]},
         [Fraction(3, 2), Fraction(3, 2), Fraction(7, 2), Fraction(7, 2)]),
        ("three-way tie through the last column", 3,
         {1: [1, 2, 3], 2: [2, 3, 1], 3: [3, 1, 2]},
         [2, 2, 2]),
        ("column moves on by one after several awards", 5,
         {1: [5, 5, 1, 1, 1], 2: [4, 1, 5, 5, 3], 3: [1, 2, 3, 6, 5],
          4: [3, 6, 4, 2, 2], 5: [2, 3, 6, 3, 6], 6: [6, 4, 2, 4, 4]},
         [1, 6, 2, 3, 4, 5]),
    ]

    def test_places(self):
        for name, j, rows, expected in self.CASES:
            with self.subTest(name):
                couples, notes = by_couple(rows)
                out = ref.place_dance(couples, list("ABCDEFGHIJ"[:j]), "W", notes)
                self.assertEqual(places_of(out, couples), expected)

    def test_counts_kept_only_for_examined_columns(self):
        _, j, rows, _ = self.CASES[0]
        couples, notes = by_couple(rows)
        out = ref.place_dance(couples, list("ABCDE"), "W", notes)
        self.assertEqual(out["prt:W:mark+:12"], [2, 4, 0, 0, 0, 0])
        self.assertEqual(out["prt:W:mark+:16"], [0, 0, 0, 0, 1, 5])

    def test_sums_stored_where_a_tie_in_count_was_examined(self):
        _, j, rows, _ = self.CASES[1]
        couples, notes = by_couple(rows)
        out = ref.place_dance(couples, list("ABCDE"), "W", notes)
        self.assertEqual(out["prt:W:marktotal:1"], [0, 6, 0, 0])
        self.assertEqual(out["prt:W:marktotal:2"], [0, 6, 0, 0])
        self.assertEqual(out["prt:W:marktotal:3"], [0, 0, 0, 0])
        # Column 3 of the tie: couple 1 five marks, couple 2 four.
        self.assertEqual(out["prt:W:mark+:1"][2], 5)
        self.assertEqual(out["prt:W:mark+:2"][2], 4)

    def test_column_five_not_examined_after_column_advance(self):
        _, j, rows, _ = self.CASES[4]
        couples, notes = by_couple(rows)
        out = ref.place_dance(couples, list("ABCDE"), "W", notes)
        self.assertEqual(out["prt:W:mark+:2"][3], 3)
        self.assertEqual(out["prt:W:mark+:2"][4], 0)
        self.assertEqual(out["prt:W:marktotal:3"][2], 6)
        self.assertEqual(out["prt:W:marktotal:4"][2], 7)
        self.assertEqual(out["prt:W:marktotal:5"][2], 8)

    def test_excluded_couples_share_the_last_places(self):
        rows = {1: [1, 2, 1], 2: [2, 1, 2], 3: ["3.5"] * 3, 4: ["3.5"] * 3}
        couples, notes = by_couple(rows)
        notes = {c: [Fraction(x) for x in m] for c, m in notes.items()}
        out = ref.place_dance(couples, list("ABC"), "W", notes, exclusion=["3", "4"])
        self.assertEqual(places_of(out, couples), [1, 2, Fraction(7, 2), Fraction(7, 2)])


class Completeness(unittest.TestCase):
    CASES = [
        ("complete", ["1", "2"], ["A"], {"1": [1], "2": [2]}, (), 1),
        ("a missing mark", ["1", "2"], ["A"], {"1": [1], "2": [0]}, (), 0),
        ("a duplicated place", ["1", "2", "3"], ["A"], {"1": [1], "2": [2], "3": [2]}, (), 0),
        ("no adjudicators", ["1"], [], {"1": []}, (), 0),
        ("no marks list", ["1", "2"], ["A"], {"1": [1]}, (), 0),
        ("two excluded of four", ["1", "2", "3", "4"], ["A", "B", "C"],
         {"1": [1, 2, 1], "2": [2, 1, 2], "3": ["3.5"] * 3, "4": ["3.5"] * 3}, ("3", "4"), 1),
        ("two excluded, one mark missing", ["1", "2", "3", "4"], ["A", "B", "C"],
         {"1": [1, 2, 0], "2": [2, 1, 2], "3": ["3.5"] * 3, "4": ["3.5"] * 3}, ("3", "4"), 0),
    ]

    def test_check_dance(self):
        for name, couples, judges, notes, excl, expected in self.CASES:
            with self.subTest(name):
                self.assertEqual(ref.check_dance(couples, judges, "W", notes, excl), expected)


def same_in_every_dance(rows, judges):
    """Dance places given alike by every adjudicator -> notes by (couple, dance)."""
    notes = {}
    for c, ps in rows.items():
        for d, p in enumerate(ps):
            notes[(str(c), "D%d" % d)] = [p] * judges
    ndances = len(next(iter(rows.values())))
    return [str(c) for c in rows], ["D%d" % d for d in range(ndances)], notes


class FinalResult(unittest.TestCase):
    """Rules 9 to 11 with their rule counters and explanation values."""

    def result(self, rows, judges=3):
        couples, dances, notes = same_in_every_dance(rows, judges)
        return ref.final_result(couples, list("ABCDEFG"[:judges]), dances, notes)

    def test_no_tie(self):
        out = self.result({1: [1, 1, 1, 2], 2: [3, 2, 3, 1], 3: [2, 3, 2, 3]})
        self.assertEqual(out["totals"], [5, 9, 10])
        self.assertEqual(out["result"], [1, 2, 3])
        self.assertEqual(out["rules"], [0, 0, 0])

    def test_rule_10_by_count(self):
        out = self.result({1: [1, 1, 1], 2: [2, 2, 3], 3: [3, 3, 4], 4: [4, 4, 2]})
        self.assertEqual(out["result"], [1, 2, 3, 4])
        self.assertEqual(out["rules"], [0, 0, 10, 10])
        self.assertEqual(out["prt:__10__:mark+:3"][2], 2)
        self.assertEqual(out["prt:__10__:mark+:4"][2], 1)
        self.assertEqual(out["prt:__10__:marktotal:3"], [-1] * 4)
        self.assertEqual(out["prt:__10__:marktotal:4"], [-1] * 4)

    def test_rule_10_by_sum(self):
        out = self.result({1: [1, 1, 2], 2: [2, 3, 3], 3: [3, 4, 1], 4: [4, 2, 4]})
        self.assertEqual(out["result"], [1, 3, 2, 4])
        self.assertEqual(out["prt:__10__:marktotal:2"][1], 2)
        self.assertEqual(out["prt:__10__:marktotal:3"][1], 1)

    def test_rule_11_full_tie_shared(self):
        out = self.result({1: [1, 3, 2], 2: [2, 1, 3], 3: [3, 2, 1], 4: [4, 4, 4]})
        self.assertEqual(out["result"], [2, 2, 2, 4])
        self.assertEqual(out["rules"], [11, 11, 11, 0])
        self.assertEqual(out["t:majority"], 5)
        self.assertEqual(out["prt:__11__:mark+:1"], [3, 6, 9, 9])
        self.assertEqual(out["prt:__11__:marktotal:1"], [-1, 9, 18, 18])

    def test_rule_11_shared_by_two(self):
        out = self.result({1: [1, 4, 2], 2: [2, 1, 4], 3: [3, 2, 1], 4: [4, 3, 3]})
        self.assertEqual(out["result"], [Fraction(5, 2), Fraction(5, 2), 1, 4])
        self.assertEqual(out["prt:__11__:mark+:1"], [-1, 6, 6, 9])

    def test_rule_11_deciding(self):
        notes = {}
        marks = {"W": {1: [3, 1, 2, 1, 1], 2: [1, 3, 3, 2, 3], 3: [2, 2, 1, 3, 2]},
                 "T": {1: [1, 1, 2, 1, 2], 2: [2, 2, 3, 3, 1], 3: [3, 3, 1, 2, 3]}}
        for d, rows in marks.items():
            for c, m in rows.items():
                notes[(str(c), d)] = m
        out = ref.final_result(["1", "2", "3"], list("ABCDE"), ["W", "T"], notes)
        self.assertEqual(out["places:2"], [3, 2])
        self.assertEqual(out["places:3"], [2, 3])
        self.assertEqual(out["result"], [1, 3, 2])
        self.assertEqual(out["rules"], [0, 11, 11])
        self.assertEqual(out["t:majority"], 6)
        self.assertEqual(out["prt:__11__:mark+:3"][1], 6)
        self.assertEqual(out["prt:__11__:mark+:2"][1], 5)

    def test_nested_ties(self):
        marks = {
            "W": {1: [3, 2, 3, 3, 2], 2: [5, 5, 2, 1, 5], 3: [1, 3, 5, 2, 3],
                  4: [4, 4, 1, 4, 4], 5: [2, 1, 4, 5, 1]},
            "T": {1: [2, 2, 2, 2, 3], 2: [1, 3, 3, 3, 5], 3: [3, 5, 5, 4, 1],
                  4: [5, 4, 4, 5, 4], 5: [4, 1, 1, 1, 2]},
            "F": {1: [3, 2, 5, 2, 2], 2: [1, 5, 2, 5, 3], 3: [4, 4, 4, 1, 4],
                  4: [2, 3, 3, 3, 5], 5: [5, 1, 1, 4, 1]},
        }
        notes = {(str(c), d): m for d, rows in marks.items() for c, m in rows.items()}
        out = ref.final_result(["1", "2", "3", "4", "5"], list("ABCDE"), ["W", "T", "F"], notes)
        self.assertEqual([out["places:%d" % c] for c in range(1, 6)],
                         [[2, 2, 2], [5, 3, 4], [3, 4, 5], [4, 5, 3], [1, 1, 1]])
        self.assertEqual(out["result"], [2, 3, 4, 5, 1])
        self.assertEqual(out["rules"], [0, 11, 13, 13, 0])
        self.assertEqual(out["t:majority"], 8)
        self.assertEqual(out["prt:__11__:mark+:2"][2], 9)
        self.assertEqual(out["prt:__11__:mark+:3"][2], 7)
        self.assertEqual(out["prt:__11__:mark+:4"][2], 5)
        self.assertEqual(out["prt:__12__:mark+:3"][3], 2)
        self.assertEqual(out["prt:__12__:mark+:4"][3], 2)
        self.assertEqual(out["prt:__13__:marktotal:3"][3], 34)
        self.assertEqual(out["prt:__13__:marktotal:4"][3], 40)

    def test_counter_returns_to_the_one_remembered_below(self):
        out = self.result({1: [1, 2, 3, 4, 5, 6], 2: [2, 6, 4, 2, 6, 1],
                           3: [6, 1, 2, 6, 4, 2], 4: [4, 5, 6, 1, 2, 3],
                           5: [5, 3, 1, 5, 3, 4], 6: [3, 4, 5, 3, 1, 5]})
        h = Fraction(1, 2)
        self.assertEqual(out["result"], [3 + h, 1 + h, 1 + h, 3 + h, 5 + h, 5 + h])
        # Couples 5 and 6 were raised to 12, then tied again under 10: 11.
        self.assertEqual(out["rules"], [13, 11, 11, 13, 11, 11])
        self.assertEqual(out["prt:__12__:marktotal:5"][2], 7)
        self.assertEqual(out["prt:__10__:mark+:5"], [1, -1, -1, -1, 6, -1])
        # Single step: the sums of the entries equal in count only are kept too.
        self.assertEqual(out["prt:__11__:marktotal:1"][3], 30)
        self.assertEqual(out["prt:__11__:marktotal:5"][3], 33)

    def test_one_dance_keeps_shared_places(self):
        notes = {("1", "W"): [1, 2, 1, 2], ("2", "W"): [2, 1, 2, 1],
                 ("3", "W"): [3, 4, 3, 4], ("4", "W"): [4, 3, 4, 3]}
        out = ref.final_result(["1", "2", "3", "4"], list("ABCD"), ["W"], notes)
        h = Fraction(3, 2)
        self.assertEqual(out["result"], [h, h, Fraction(7, 2), Fraction(7, 2)])
        self.assertEqual(out["rules"], [11, 11, 11, 11])


class TenDance(unittest.TestCase):
    def test_absent_couples_get_the_mean_of_the_remaining_places(self):
        # Ten couples overall; Samba danced by six of them.
        def final(couples):
            n = len(couples)
            return {"couples": couples, "judges": ["A", "B", "C"],
                    "notes": {c: [i + 1] * 3 for i, c in enumerate(couples)}}
        subs = {"W": final([str(c) for c in range(1, 11)]),
                "S": final([str(c) for c in range(1, 7)])}
        out = ref.ten_overall(["W", "S"], subs)
        self.assertEqual(out["places:7"], [7, Fraction(17, 2)])
        self.assertEqual(out["places:10"], [10, Fraction(17, 2)])
        self.assertEqual(out["result"], list(range(1, 11)))

    def test_one_counted_dance_breaks_the_dance_tie_again(self):
        subs = {"W": {"couples": ["1", "2", "3"], "judges": ["A", "B", "C"],
                      "notes": {"1": [1, 2, 3], "2": [2, 3, 1], "3": [3, 1, 2]}}}
        out = ref.ten_overall(["W"], subs)
        self.assertEqual(out["result"], [2, 2, 2])
        self.assertEqual(out["rules"], [11, 11, 11])
        self.assertEqual(out["notes:finale:1:__11__"], [1, 2, 3])


if __name__ == "__main__":
    unittest.main()
