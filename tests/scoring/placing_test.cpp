// Placing one dance by rules 5 to 8, with the explanation lists the result sheets print.
#include "scoring/placing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace qz::scoring {
namespace {

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores. Row i of the marks belongs to the same couple as entry i of the
// expected places.
struct DanceCase {
    const char* name;
    MarksTable marks;               // per couple, marks of adjudicators in order
    std::vector<Place> places;      // expected place per couple
};

class PlacesADance : public ::testing::TestWithParam<DanceCase> {};

// The number of adjudicators is read from the first couple's list, so a case needs at least one
// couple: front() on an empty table is undefined.
TEST_P(PlacesADance, GivesTheExpectedPlaces) {
    const DanceCase& c = GetParam();
    const DancePlacing got = placeDance(c.marks, static_cast<int>(c.marks.front().size()));
    EXPECT_EQ(got.places, c.places);
}

// Trace of ColumnAdvancesOneAtATime, five adjudicators, majority 3: couple 1 has three marks of 1
// and wins at column 1. None of the others has three marks of 2 or better. At column 3 couples 3,
// 4 and 5 have three each with sums 6, 7 and 8, so they take places 2, 3 and 4. At column 4 couple
// 6 has four marks against three for couple 2 and takes place 5.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, PlacesADance,
    ::testing::Values(
        DanceCase{"SingleMajorities",
                  {{1, 1, 2, 1, 3}, {2, 3, 1, 2, 1}, {3, 2, 3, 4, 2}, {4, 4, 4, 3, 5},
                   {5, 6, 5, 5, 4}, {6, 5, 6, 6, 6}},
                  {1, 2, 3, 4, 5, 6}},
        DanceCase{"TieInCountAndSumResolvedByNextColumn",
                  {{1, 1, 2, 2, 3}, {2, 2, 1, 1, 4}, {3, 3, 3, 3, 1}, {4, 4, 4, 4, 2}},
                  {1, 2, 3, 4}},
        DanceCase{"TieThroughTheLastColumnSharesHalfPlaces",
                  {{1, 2, 1, 2}, {2, 1, 2, 1}, {3, 4, 3, 4}, {4, 3, 4, 3}},
                  {1.5, 1.5, 3.5, 3.5}},
        DanceCase{"ThreeWayTieSharesWholePlace", {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}}, {2, 2, 2}},
        DanceCase{"ColumnAdvancesOneAtATime",
                  {{5, 5, 1, 1, 1}, {4, 1, 5, 5, 3}, {1, 2, 3, 6, 5}, {3, 6, 4, 2, 2},
                   {2, 3, 6, 3, 6}, {6, 4, 2, 4, 4}},
                  {1, 6, 2, 3, 4, 5}},
        DanceCase{"TwoExcludedCouplesShareTheLastPlaces",
                  {{1, 2, 1}, {2, 1, 2}, {3.5, 3.5, 3.5}, {3.5, 3.5, 3.5}},
                  {1, 2, 3.5, 3.5}},
        DanceCase{"OneExcludedCoupleTakesTheLastPlace",
                  {{1, 1, 2}, {2, 2, 1}, {3, 3, 3}}, {1, 2, 3}},
        DanceCase{"SingleCouple", {{1, 1, 1}}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Couple 2 has two marks of 1 and four of 2 or better. It is placed at column 2, so its later
// columns keep 0. A 0 can therefore mean either a count of none or a column not examined for that
// couple.
TEST(PlacingExplanation, KeepsCountsOnlyForColumnsExaminedWhileUnplaced) {
    const MarksTable marks{{1, 1, 2, 1, 3}, {2, 3, 1, 2, 1}, {3, 2, 3, 4, 2},
                           {4, 4, 4, 3, 5}, {5, 6, 5, 5, 4}, {6, 5, 6, 6, 6}};
    const DancePlacing got = placeDance(marks, 5);
    EXPECT_EQ(got.explanations[1].markPlus, (std::vector<double>{2, 4, 0, 0, 0, 0}));
    EXPECT_EQ(got.explanations[5].markPlus, (std::vector<double>{0, 0, 0, 0, 1, 5}));
    // Every decision here was a single majority: no sum was ever stored.
    for (const auto& e : got.explanations) {
        EXPECT_EQ(e.markTotal, std::vector<double>(6, 0.0));
    }
    // Three is the smallest count above half of five adjudicators.
    EXPECT_EQ(got.majority, 3);
}

// Couples 1 and 2 each have four marks of 2 or better with sum 1+1+2+2 = 6, so both sums are
// stored. At column 3 the counts 5 and 4 already separate them, which is why no sum appears there.
TEST(PlacingExplanation, StoresBothSumsOfAFullTieAndTheSumsOfRule7) {
    const MarksTable marks{{1, 1, 2, 2, 3}, {2, 2, 1, 1, 4}, {3, 3, 3, 3, 1}, {4, 4, 4, 4, 2}};
    const DancePlacing got = placeDance(marks, 5);
    EXPECT_EQ(got.explanations[0].markTotal, (std::vector<double>{0, 6, 0, 0}));
    EXPECT_EQ(got.explanations[1].markTotal, (std::vector<double>{0, 6, 0, 0}));
    // Couples 1 and 2 were tabulated alone at column 3 (5 against 4 marks).
    EXPECT_EQ(got.explanations[0].markPlus, (std::vector<double>{2, 4, 5, 0}));
    EXPECT_EQ(got.explanations[1].markPlus, (std::vector<double>{2, 4, 4, 0}));
    // Couple 4 is placed at column 4 after couple 3 at column 3.
    EXPECT_EQ(got.explanations[3].markPlus, (std::vector<double>{0, 1, 1, 5}));

    const MarksTable bySum{{5, 5, 1, 1, 1}, {4, 1, 5, 5, 3}, {1, 2, 3, 6, 5}, {3, 6, 4, 2, 2},
                           {2, 3, 6, 3, 6}, {6, 4, 2, 4, 4}};
    const DancePlacing col = placeDance(bySum, 5);
    // Three couples have equal counts at column 3, so the lower sum decides: 1+2+3 = 6, 3+2+2 = 7,
    // 2+3+3 = 8.
    EXPECT_EQ(col.explanations[2].markTotal[2], 6);
    EXPECT_EQ(col.explanations[3].markTotal[2], 7);
    EXPECT_EQ(col.explanations[4].markTotal[2], 8);
    // Column 5 is never examined: couple 2 keeps 0 there.
    EXPECT_EQ(col.explanations[1].markPlus, (std::vector<double>{1, 1, 2, 3, 0, 0}));
}

// A row holds couple index, count and sum. At column 3 index 2 has five marks summing 3+3+3+3+1 =
// 13 and index 3 has a single 2. Couples already placed get -1 for both numbers.
TEST(PlacingExplanation, TabulationOfAColumnIsOrderedByCountThenSumWithPlacedLast) {
    const MarksTable marks{{1, 1, 2, 2, 3}, {2, 2, 1, 1, 4}, {3, 3, 3, 3, 1}, {4, 4, 4, 4, 2}};
    const DancePlacing got = placeDance(marks, 5);
    // ASSERT ends the test here if the list is too short, before index 2 is read.
    ASSERT_GE(got.tabulations.size(), 4u);
    // The last tabulation at column 3 is the whole group's, after couples 1 and 2 were placed.
    EXPECT_EQ(got.tabulations[2],
              (Tabulation{{2, 5, 13}, {3, 1, 2}, {0, -1, -1}, {1, -1, -1}}));
}

// A negative result puts the first entry ahead. Count 3 with sum 9 beats count 2 with sum 1, so
// the sum matters only between equal counts. The -1 of a placed couple sorts behind even a count
// of 0.
TEST(CompareEntries, OrdersByHigherCountThenLowerSum) {
    EXPECT_LT(compareEntries({0, 3, 9}, {1, 2, 1}), 0);
    EXPECT_GT(compareEntries({0, 2, 5}, {1, 2, 4}), 0);
    EXPECT_EQ(compareEntries({0, 2, 5}, {1, 2, 5}), 0);
    EXPECT_GT(compareEntries({0, -1, -1}, {1, 0, 0}), 0);
}

TEST(PlaceGroup, SingleStepAwardsExactlyOnePlaceOrOneSharedPlace) {
    // Two ties: couples 0/1 share through the last column, couples 2/3 likewise.
    const MarksTable marks{{1, 2, 1, 2}, {2, 1, 2, 1}, {3, 4, 3, 4}, {4, 3, 4, 3}};
    ColumnCounts counts(marks, 4);
    // Filling with -1 tells columns never looked at from columns examined with a count of 0; the
    // checks on the lists below rely on that.
    std::vector<Explanation> lists(4, Explanation{std::vector<double>(4, -1), std::vector<double>(4, -1)});
    PlacingState state;
    state.couples = 4;
    // Two of four adjudicators are only half, so a majority needs three.
    state.majority = 3;
    state.places.assign(4, 0);
    state.explanations = &lists;
    const std::vector<int> all{0, 1, 2, 3};
    placeGroup(state, counts, all, true);
    // One call stops after the first shared place: couples 2 and 3 keep the initial 0 although
    // they tie as well.
    EXPECT_EQ(state.places, (std::vector<Place>{1.5, 1.5, 0, 0}));
    // The shared 1.5 uses up places 1 and 2, so the next award starts at 3.
    EXPECT_EQ(state.place, 3);
    // No majority at column 1 moved the column on; the full tie found at column 2 restores it.
    EXPECT_EQ(state.column, 2);

    // A single majority: one couple placed, the next couple untouched.
    const MarksTable clear{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    ColumnCounts c2(clear, 3);
    // This state is given no explanation lists, so the checks on lists below still describe the
    // first call.
    PlacingState s2;
    s2.couples = 3;
    s2.majority = 2;
    s2.places.assign(3, 0);
    placeGroup(s2, c2, {0, 1, 2}, true);
    EXPECT_EQ(s2.places, (std::vector<Place>{1, 0, 0}));
    // Unexamined columns of a counter's lists stay -1.
    EXPECT_EQ(lists[2].markPlus, (std::vector<double>{0, 0, -1, -1}));
    // Couple 0 was counted through column 4 while its tie with couple 1 was being worked out.
    EXPECT_EQ(lists[0].markPlus, (std::vector<double>{2, 4, 4, 4}));
}

// The vector of missing flags may be shorter than the marks; couples beyond its end count as
// having a list. The excluded couples carry an averaged last mark, such as 3.5 for two of four.
struct CompletenessCase {
    const char* name;
    std::vector<MarkList> marks;
    std::vector<bool> missing;  // couples without a marks list
    int judges;
    int excluded;
    bool complete;
};

class DanceCompleteness : public ::testing::TestWithParam<CompletenessCase> {};

// A null pointer stands for a couple without any list. The other pointers lead into the
// parameter's own marks, which are const and so are not moved by a resize.
TEST_P(DanceCompleteness, Decides) {
    const auto& c = GetParam();
    std::vector<const MarkList*> ptrs;
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
        ptrs.push_back(i < c.missing.size() && c.missing[i] ? nullptr : &c.marks[i]);
    }
    EXPECT_EQ(danceComplete(ptrs, c.judges, c.excluded), c.complete);
}

// Completeness is judged per adjudicator, down one column of the table. In DuplicatedPlace the
// second adjudicator gives 2, 2, 3, so place 1 is absent. In MarkAboveNRemovesNothing the second
// gives 9 and 1 to two couples, so place 2 stays open. With two of four excluded, only places 1
// and 2 remain to be given.
INSTANTIATE_TEST_SUITE_P(
    Cases, DanceCompleteness,
    ::testing::Values(
        CompletenessCase{"EveryJudgeAPermutation", {{1, 2}, {2, 1}, {3, 3}}, {}, 2, 0, true},
        CompletenessCase{"MarkNotYetGiven", {{1, 2}, {2, 0}, {3, 3}}, {}, 2, 0, false},
        CompletenessCase{"DuplicatedPlace", {{1, 2}, {2, 2}, {3, 3}}, {}, 2, 0, false},
        CompletenessCase{"MissingMarksList", {{1, 2}, {2, 1}, {3, 3}}, {false, true}, 2, 0, false},
        CompletenessCase{"NoJudges", {{}, {}}, {}, 0, 0, false},
        CompletenessCase{"NoCouples", {}, {}, 3, 0, false},
        CompletenessCase{"TwoExcludedOfFour",
                         {{1, 2, 1}, {2, 1, 2}, {3.5, 3.5, 3.5}, {3.5, 3.5, 3.5}}, {}, 3, 2, true},
        CompletenessCase{"TwoExcludedOneMarkMissing",
                         {{1, 2, 1}, {2, 0, 2}, {3.5, 3.5, 3.5}, {3.5, 3.5, 3.5}}, {}, 3, 2, false},
        CompletenessCase{"MarkAboveNRemovesNothing", {{1, 9}, {2, 1}}, {}, 2, 0, false},
        CompletenessCase{"ShortListLacksAJudgesMark", {{1, 2}, {2}}, {}, 2, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The single adjudicator gives the marks 1 to n, a full permutation both times, so the number of
// couples alone makes 31 fail.
TEST(DanceCompleteness, RefusesFinalsAboveThirtyCouples) {
    for (int n : {30, 31}) {
        MarksTable marks(n);
        for (int c = 0; c < n; ++c) marks[c] = {double(c + 1)};
        std::vector<const MarkList*> ptrs;
        for (auto& m : marks) ptrs.push_back(&m);
        EXPECT_EQ(danceComplete(ptrs, 1, 0), n == 30) << n;
    }
}

TEST(PlaceText, WholePlacesHaveNoDecimalsAndHalfPlacesKeepThem) {
    const std::vector<std::pair<Place, const char*>> cases{
        {2, "2"}, {2.5, "2.5"}, {9.5, "9.5"}, {12, "12"}, {-1, "-1"}, {0, "0"}, {155, "155"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatPlace(value), text);
        Place back = 0;
        ASSERT_TRUE(parsePlace(text, back)) << text;
        EXPECT_EQ(back, value);
    }
    // Starting from 7 shows that a successful parse overwrites the target.
    Place p = 7;
    EXPECT_TRUE(parsePlace("2.0", p));
    EXPECT_EQ(p, 2);
    for (const char* bad : {"", "x", "1x", "nan", "inf", "{}"}) {
        EXPECT_FALSE(parsePlace(bad, p)) << bad;
    }
}

// Excluded couples share the last places: two of six average 5 and 6 to 5.5, three average 4, 5
// and 6 to 5.
TEST(AverageMark, IsNMinusHalfOfTheOthersExcluded) {
    EXPECT_EQ(averageMark(6, 1), 6);
    EXPECT_EQ(averageMark(6, 2), 5.5);
    EXPECT_EQ(averageMark(6, 3), 5);
}

// Random complete dances: the places are a permutation of 1..N with shared places averaged,
// and renumbering couples does not change who gets which place unless they tie.
TEST(PlacingInvariants, PlacesFormAPermutationWithAveragedTiesAndIgnoreStoredOrder) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        const int n = 2 + static_cast<int>(rng() % 8);
        const int judges = 1 + static_cast<int>(rng() % 7);
        // Few distinct judges' opinions make ties likely.
        MarksTable marks(n, MarkList(judges));
        for (int j = 0; j < judges; ++j) {
            std::vector<int> perm(n);
            std::iota(perm.begin(), perm.end(), 1);
            // On average one adjudicator in three keeps the plain order 1..n, so several often
            // agree exactly.
            if (rng() % 3) std::shuffle(perm.begin(), perm.end(), rng);
            for (int c = 0; c < n; ++c) marks[c][j] = perm[c];
        }
        const auto got = placeDance(marks, judges);

        // Shared places: k couples with place q cover the places q-(k-1)/2 .. q+(k-1)/2.
        std::vector<Place> sorted = got.places;
        std::sort(sorted.begin(), sorted.end());
        // Here p is the first place not yet covered. For 1.5, 1.5, 3 the pair gives 1 + 0.5, p
        // moves to 3, and the single couple gives 3. Comparing doubles exactly works because
        // halves have an exact binary form.
        int p = 1;
        for (std::size_t i = 0; i < sorted.size();) {
            std::size_t j = i;
            while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
            const double k = static_cast<double>(j - i);
            ASSERT_EQ(sorted[i], p + (k - 1) / 2) << "round " << round;
            p += static_cast<int>(k);
            i = j;
        }

        std::vector<int> perm(n);
        std::iota(perm.begin(), perm.end(), 0);
        std::shuffle(perm.begin(), perm.end(), rng);
        MarksTable shuffled(n);
        // Row c of the shuffled table is old couple perm[c], so the results must be compared
        // through the same index.
        for (int c = 0; c < n; ++c) shuffled[c] = marks[perm[c]];
        const auto again = placeDance(shuffled, judges);
        for (int c = 0; c < n; ++c) {
            ASSERT_EQ(again.places[c], got.places[perm[c]]) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace qz::scoring
