// The final result over all dances: rules 9, 10 and 11 with their counters and tables.
#include "scoring/final_result.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace qz::scoring {
namespace {

// Every adjudicator of a dance gave the same places: the marks are the dance places repeated.
FinalInput agreeingJudges(const std::vector<std::vector<Place>>& places, int judges) {
    // The outer index of places is the couple and the inner one the dance. With three judges,
    // places {1, 3, 2} become the marks 1 1 1 3 3 3 2 2 2.
    FinalInput in;
    in.places = places;
    for (const auto& p : places) {
        MarkList combined;
        for (Place d : p) combined.insert(combined.end(), judges, d);
        in.combined.push_back(combined);
    }
    return in;
}

// Places each dance from real marks (per dance, per couple) and combines them as the records do.
FinalInput fromMarks(const std::vector<MarksTable>& dances) {
    // Needs at least one dance, the same couples in the same order in each, and equally many marks
    // per couple, because the sizes are taken from the first entries.
    FinalInput in;
    const std::size_t n = dances.front().size();
    in.places.assign(n, {});
    in.combined.assign(n, {});
    for (const auto& marks : dances) {
        const auto placed = placeDance(marks, static_cast<int>(marks.front().size()));
        for (std::size_t c = 0; c < n; ++c) {
            in.places[c].push_back(placed.places[c]);
            // The marks of all dances go into one flat list per couple, since rule 11 counts them
            // together without regard to the dance.
            in.combined[c].insert(in.combined[c].end(), marks[c].begin(), marks[c].end());
        }
    }
    return in;
}

// Four place columns in which nothing was stored; -1 stands for "not examined", as 0 is a real
// count.
const std::vector<double> kNone4(4, -1.0);

// The three expected lists are indexed by couple. In rules, 0 means the total alone decided;
// otherwise it is the counter of the step that gave the place, 10 or 11 in these cases.
struct ResultCase {
    const char* name;
    FinalInput input;
    std::vector<Place> result;
    std::vector<int> rules;
    std::vector<Place> totals;
};

class FinalResultOf : public ::testing::TestWithParam<ResultCase> {};

TEST_P(FinalResultOf, GivesPlacesRulesAndTotals) {
    const auto& c = GetParam();
    const FinalResult got = computeFinalResult(c.input);
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.rules, c.rules);
    EXPECT_EQ(got.totals, c.totals);
}

// In Rule10BySum, couples 2 and 3 tie on 8 for place 2. Each has one dance at place 2 or better,
// so the sums of those places decide: 1 beats 2 and couple 3 is second. In Rule11Deciding, couples
// 2 and 3 tie on 5 and rule 10 finds them equal. Of their ten marks, 5 and 6 are 2 or better; the
// majority is 6, so couple 3 wins the place.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, FinalResultOf,
    ::testing::Values(
        ResultCase{"NoTie", agreeingJudges({{2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, 3), {1, 2, 3},
                   {0, 0, 0}, {6, 9, 12}},
        ResultCase{"Rule10ByCount",
                   agreeingJudges({{1, 1, 1}, {2, 2, 3}, {3, 3, 4}, {4, 4, 2}}, 1),
                   {1, 2, 3, 4}, {0, 0, 10, 10}, {3, 7, 10, 10}},
        ResultCase{"Rule10BySum",
                   agreeingJudges({{1, 1, 2}, {2, 3, 3}, {3, 4, 1}, {4, 2, 4}}, 1),
                   {1, 3, 2, 4}, {0, 10, 10, 0}, {4, 8, 8, 10}},
        ResultCase{"FullTieThroughRule11",
                   agreeingJudges({{1, 3, 2}, {2, 1, 3}, {3, 2, 1}, {4, 4, 4}}, 3),
                   {2, 2, 2, 4}, {11, 11, 11, 0}, {6, 6, 6, 12}},
        ResultCase{"Rule11SharedPlaceForTwo",
                   agreeingJudges({{1, 4, 2}, {2, 1, 4}, {3, 2, 1}, {4, 3, 3}}, 3),
                   {2.5, 2.5, 1, 4}, {11, 11, 0, 0}, {7, 7, 6, 10}},
        ResultCase{"Rule11Deciding",
                   fromMarks({{{3, 1, 2, 1, 1}, {1, 3, 3, 2, 3}, {2, 2, 1, 3, 2}},
                              {{1, 1, 2, 1, 2}, {2, 2, 3, 3, 1}, {3, 3, 1, 2, 3}}}),
                   {1, 3, 2}, {0, 11, 11}, {2, 5, 5}},
        ResultCase{"OneDanceKeepsTheDancesSharedPlaces",
                   fromMarks({{{1, 2, 1, 2}, {2, 1, 2, 1}, {3, 4, 3, 4}, {4, 3, 4, 3}}}),
                   {1.5, 1.5, 3.5, 3.5}, {11, 11, 11, 11}, {1.5, 1.5, 3.5, 3.5}},
        ResultCase{"HalfPlacesSumToRealTotals",
                   agreeingJudges({{1.5, 1}, {1.5, 2}, {3, 3}}, 1), {1, 2, 3}, {0, 0, 0},
                   {2.5, 3.5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FinalResultExplanation, Rule10ByCountStoresCountsButNoSums) {
    const auto got =
        computeFinalResult(agreeingJudges({{1, 1, 1}, {2, 2, 3}, {3, 3, 4}, {4, 4, 2}}, 1));
    const auto& ten = got.explanations.at(10);
    // Column index is place minus one. Couples 3 and 4 tie on 10 for place 3: the first has two
    // dances at 3 or better, the other one, and that settles it without looking at column 4.
    EXPECT_EQ(ten[2].markPlus, (std::vector<double>{-1, -1, 2, -1}));
    EXPECT_EQ(ten[3].markPlus, (std::vector<double>{-1, -1, 1, -1}));
    // Sums are stored only when equal counts make them necessary, so here both lists stay unset.
    EXPECT_EQ(ten[2].markTotal, kNone4);
    EXPECT_EQ(ten[3].markTotal, kNone4);
    // Lists exist only for couples that were candidates; rule 11 lists exist but stay empty.
    EXPECT_TRUE(ten[0].markPlus.empty());
    EXPECT_EQ(got.explanations.at(11)[2].markPlus, kNone4);
    EXPECT_EQ(got.majority, 0) << "no rule 11 step ran";
    EXPECT_TRUE(got.combinedBuilt.empty());
}

TEST(FinalResultExplanation, Rule10BySumStoresBothSums) {
    const auto got =
        computeFinalResult(agreeingJudges({{1, 1, 2}, {2, 3, 3}, {3, 4, 1}, {4, 2, 4}}, 1));
    // At place 2 both couples count one dance, so the sums 2 and 1 are compared and the lower one
    // wins.
    const auto& ten = got.explanations.at(10);
    EXPECT_EQ(ten[1].markTotal, (std::vector<double>{-1, 2, -1, -1}));
    EXPECT_EQ(ten[2].markTotal, (std::vector<double>{-1, 1, -1, -1}));
    EXPECT_EQ(ten[1].markPlus, (std::vector<double>{-1, 1, -1, -1}));
}

TEST(FinalResultExplanation, ExaminedColumnsShowZeroCountsAndOthersMinusOne) {
    // Three couples tie on 4; at place 1 couple 3 has no first place (count 0 is shown), and
    // couples 1 and 2 go to rule 11 with one first place each. Couple 3, left alone, simply
    // takes place 3 without another tabulation.
    const auto got = computeFinalResult(agreeingJudges({{1, 3}, {3, 1}, {2, 2}}, 1));
    const auto& ten = got.explanations.at(10);
    EXPECT_EQ(ten[2].markPlus, (std::vector<double>{0, -1, -1}));
    EXPECT_EQ(ten[0].markPlus, (std::vector<double>{1, -1, -1}));
    // The tie's common sum is stored at the column where rule 11 took over.
    EXPECT_EQ(ten[0].markTotal, (std::vector<double>{1, -1, -1}));
    // Couples 1 and 2 hold the same marks, 1 and 3, so rule 11 cannot part them and they share
    // places 1 and 2 as 1.5.
    EXPECT_EQ(got.result, (std::vector<Place>{1.5, 1.5, 3}));
    EXPECT_EQ(got.rules, (std::vector<int>{11, 11, 10}));
}

TEST(FinalResultExplanation, FullTieRecordsMajorityAndRule11Tables) {
    const auto got =
        computeFinalResult(agreeingJudges({{1, 3, 2}, {2, 1, 3}, {3, 2, 1}, {4, 4, 4}}, 3));
    // Three dances with three judges give nine marks per couple, so five are a majority.
    EXPECT_EQ(got.majority, 5);
    const auto& eleven = got.explanations.at(11);
    for (int c = 0; c < 3; ++c) {
        // The counts are cumulative: three marks at 1, six at 2 or better, nine at 3 or better. No
        // couple has a 4, so the last column repeats the nine.
        EXPECT_EQ(eleven[c].markPlus, (std::vector<double>{3, 6, 9, 9})) << c;
        // The first column has no sum because three marks fall short of the majority of five. At
        // place 2 the sum is 3 × 1 + 3 × 2 = 9.
        EXPECT_EQ(eleven[c].markTotal, (std::vector<double>{-1, 9, 18, 18})) << c;
        EXPECT_EQ(got.explanations.at(10)[c].markTotal, (std::vector<double>{1, -1, -1, -1}));
    }
    // Each pair is the counter and the zero-based couple for which a combined table was built.
    EXPECT_EQ(got.combinedBuilt, (std::vector<std::pair<int, int>>{{11, 0}, {11, 1}, {11, 2}}));
}

// Five couples, three dances: a tie of three broken in two rule 11 steps.
FinalInput nestedTies() {
    // Each row is a couple and each column one of five adjudicators; a column must hold every
    // place once.
    const MarksTable waltz{{3, 2, 3, 3, 2}, {5, 5, 2, 1, 5}, {1, 3, 5, 2, 3}, {4, 4, 1, 4, 4},
                           {2, 1, 4, 5, 1}};
    const MarksTable tango{{2, 2, 2, 2, 3}, {1, 3, 3, 3, 5}, {3, 5, 5, 4, 1}, {5, 4, 4, 5, 4},
                           {4, 1, 1, 1, 2}};
    const MarksTable foxtrot{{3, 2, 5, 2, 2}, {1, 5, 2, 5, 3}, {4, 4, 4, 1, 4}, {2, 3, 3, 3, 5},
                             {5, 1, 1, 4, 1}};
    return fromMarks({waltz, tango, foxtrot});
}

TEST(FinalResultNestedTies, BreaksAThreeWayTieInTwoRule11Steps) {
    const FinalInput in = nestedTies();
    // Checks the setup first: couples 2, 3 and 4 each total 12, so they contest place 3 together.
    // If these places were wrong, the results below would test some other tie.
    EXPECT_EQ(in.places, (std::vector<std::vector<Place>>{
                             {2, 2, 2}, {5, 3, 4}, {3, 4, 5}, {4, 5, 3}, {1, 1, 1}}));
    const auto got = computeFinalResult(in);
    EXPECT_EQ(got.result, (std::vector<Place>{2, 3, 4, 5, 1}));
    // Each further round of tie-breaking raises the counter by two: 10 and 11 serve the first
    // round, 12 and 13 the second. Couples 3 and 4 were parted by the second use of rule 11, hence
    // 13.
    EXPECT_EQ(got.rules, (std::vector<int>{0, 11, 13, 13, 0}));
    // Eight of fifteen marks. At place 3 only couple 2 reaches it, with 9, and leaves the tie.
    EXPECT_EQ(got.majority, 8);
    // For place 4 rule 10 starts afresh with the two remaining couples. Both have two dances at 4
    // or better, with equal sums of 7, so rule 11 has to follow.
    EXPECT_EQ(got.explanations.at(12)[2].markPlus[3], 2);
    EXPECT_EQ(got.explanations.at(12)[3].markPlus[3], 2);
    // Both couples have twelve marks at 4 or better, so the sums decide: 34 beats 40 and couple 3
    // takes place 4.
    EXPECT_EQ(got.explanations.at(13)[2].markTotal[3], 34);
    EXPECT_EQ(got.explanations.at(13)[3].markTotal[3], 40);
    // The first rule 11 step at column 3: counts 9, 7 and 5 marks.
    EXPECT_EQ(got.explanations.at(11)[1].markPlus[2], 9);
    EXPECT_EQ(got.explanations.at(11)[2].markPlus[2], 7);
    EXPECT_EQ(got.explanations.at(11)[3].markPlus[2], 5);
    // Couple 2 was never a candidate under counter 12.
    EXPECT_TRUE(got.explanations.at(12)[1].markPlus.empty());
    // Couple 2 has no entry under 13, having been placed before the second round.
    EXPECT_EQ(got.combinedBuilt,
              (std::vector<std::pair<int, int>>{{11, 1}, {11, 2}, {11, 3}, {13, 2}, {13, 3}}));
}

TEST(FinalResultProgress, IsCalledAfterEachRule9Group) {
    std::vector<std::pair<int, int>> calls;
    computeFinalResult(agreeingJudges({{1, 1, 1}, {2, 2, 3}, {3, 3, 4}, {4, 4, 2}}, 1),
                       [&](int next, int n) { calls.emplace_back(next, n); });
    // The first argument is the next place to be given. The tied couples 3 and 4 are one group, so
    // it jumps from 3 to 5, one beyond the number of couples when all are placed.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, 4}, {3, 4}, {5, 4}}));
}

TEST(FinalResultEdges, CouplesWithoutCombinedDanceShareWhatRule11CannotBreak) {
    FinalInput in;
    // Both total 3 with one first place each, so rule 10 leaves them equal, and without combined
    // marks rule 11 has nothing to count.
    in.places = {{1, 2}, {2, 1}};
    const auto got = computeFinalResult(in);
    EXPECT_EQ(got.result, (std::vector<Place>{1.5, 1.5}));
    EXPECT_EQ(got.rules, (std::vector<int>{11, 11}));
}

// With no couples there is no first dance or couple to read sizes from, so the computation must
// cope with empty input.
TEST(FinalResultEdges, EmptyFinalGivesEmptyLists) {
    const auto got = computeFinalResult(FinalInput{});
    EXPECT_TRUE(got.result.empty());
    EXPECT_TRUE(got.rules.empty());
}

// Random finals: places are 1..N with shared places averaged, and storing the couples in
// another order gives each couple the same place (ties keep their shared place).
TEST(FinalResultInvariants, PlacesAreAPermutationAndIndependentOfStoredOrder) {
    // The fixed seed makes a failing round repeatable, and the round number is printed with each
    // failure.
    std::mt19937 rng(777);
    for (int round = 0; round < 200; ++round) {
        // The ranges are 2 to 8 couples, 1 to 5 adjudicators and 1 to 4 dances, so a single dance
        // and a single adjudicator occur too.
        const int n = 2 + static_cast<int>(rng() % 7);
        const int judges = 1 + static_cast<int>(rng() % 5);
        const int dances = 1 + static_cast<int>(rng() % 4);
        std::vector<MarksTable> all(dances, MarksTable(n, MarkList(judges)));
        for (auto& marks : all) {
            for (int j = 0; j < judges; ++j) {
                std::vector<int> perm(n);
                std::iota(perm.begin(), perm.end(), 1);
                // About half of the adjudicators keep the order 1 to n, so the marks partly agree
                // instead of being pure noise. Either way each gives every place once.
                if (rng() % 2) std::shuffle(perm.begin(), perm.end(), rng);
                for (int c = 0; c < n; ++c) marks[c][j] = perm[c];
            }
        }
        const auto got = computeFinalResult(fromMarks(all));
        std::vector<Place> sorted = got.result;
        std::sort(sorted.begin(), sorted.end());
        int p = 1;
        for (std::size_t i = 0; i < sorted.size();) {
            std::size_t j = i;
            while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
            // A group of equal results starting at place p must hold the mean of the places it
            // fills. Two couples from place 2 give 2 + (2 - 1) / 2 = 2.5, and the next group
            // starts at 4. Halves are exact in a double, so plain equality is enough.
            ASSERT_EQ(sorted[i], p + (static_cast<double>(j - i) - 1) / 2) << round;
            p += static_cast<int>(j - i);
            i = j;
        }
        // A couple has rule 0 exactly when no other couple shares its total, provided the total is
        // not 0.
        for (int c = 0; c < n; ++c) ASSERT_EQ(got.rules[c] == 0, got.totals[c] != 0 &&
                                              std::count(got.totals.begin(), got.totals.end(),
                                                         got.totals[c]) == 1) << round;

        std::vector<int> perm(n);
        std::iota(perm.begin(), perm.end(), 0);
        std::shuffle(perm.begin(), perm.end(), rng);
        std::vector<MarksTable> shuffled(dances, MarksTable(n));
        for (int d = 0; d < dances; ++d) {
            // The couple at new position c is the old couple perm[c], with its whole row of marks
            // moved. The same perm is used for every dance; otherwise marks of different couples
            // would be mixed.
            for (int c = 0; c < n; ++c) shuffled[d][c] = all[d][perm[c]];
        }
        const auto again = computeFinalResult(fromMarks(shuffled));
        // Results are compared through perm, in the same direction as the rows were moved.
        for (int c = 0; c < n; ++c) ASSERT_EQ(again.result[c], got.result[perm[c]]) << round;
    }
}

}  // namespace
}  // namespace qz::scoring
