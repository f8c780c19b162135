// The complete ranking: places of eliminated couples, round by round back from the final.
#include "scoring/ranking.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace qz::scoring {
namespace {

// Rows keep the order given and are not sorted here, so callers list them by falling total. The
// crosses per dance stay empty, as the ranking is checked from totals alone.
RoundResult totals(const std::vector<std::pair<const char*, long>>& items) {
    RoundResult r;
    for (const auto& [c, t] : items) r.push_back({c, t, {}});
    return r;
}

TEST(Ranking, eliminatedCouplesShareThePlacesOfTheirGroup) {
    // Final of 6; the semi-final's six other couples have 20, 18, 18, 15, 15, 15.
    Couples finalists = {"1", "2", "3", "4", "5", "6"};
    // Entry i is the place of finalist i: couple 1 is third, couple 2 first, and couples 5 and 6
    // tie.
    std::vector<Place> places = {3, 1, 2, 6, 4.5, 4.5};
    RoundResult semi = totals({{"2", 30}, {"1", 29}, {"3", 28}, {"5", 27}, {"4", 26}, {"6", 25},
                               {"7", 20}, {"8", 18}, {"9", 18}, {"10", 15}, {"11", 15}, {"12", 15}});
    Ranking r = completeRanking(finalists, places, {{"semi", semi}});
    // An item holds couple, first place, round, last place and averaged place. Couples 10 to 12
    // cover places 10 to 12 and average 11. Tied finalists differ: their 4.5 fills all three
    // numbers.
    Ranking expected = {
        {"2", 1, "finale", 1, 1},   {"3", 2, "finale", 2, 2},         {"1", 3, "finale", 3, 3},
        {"5", 4.5, "finale", 4.5, 4.5}, {"6", 4.5, "finale", 4.5, 4.5}, {"4", 6, "finale", 6, 6},
        {"7", 7, "semi", 7, 7},     {"8", 8, "semi", 9, 8.5},         {"9", 8, "semi", 9, 8.5},
        {"10", 10, "semi", 12, 11}, {"11", 10, "semi", 12, 11},       {"12", 10, "semi", 12, 11},
    };
    EXPECT_EQ(r, expected);
}

TEST(Ranking, coupleRankedInALaterRoundTakesNoPlaceInAGroup) {
    // In the quarter-final couple 4 (already in the final) ties with 8 and 9: only 8 and 9
    // share places 4-5.
    RankingState s = startRanking({"1", "2", "4"}, {1, 2, 3});
    // Three couples are already ranked, so the next free place is 4. Counting couple 4 in the tie
    // would stretch the group to places 4-6 with average 5.
    computePlaces(totals({{"1", 9}, {"2", 9}, {"4", 5}, {"8", 5}, {"9", 5}, {"10", 1}}), "quarter", s);
    Ranking r = finishRanking(s);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[3], (RankingItem{"8", 4, "quarter", 5, 4.5}));
    EXPECT_EQ(r[4], (RankingItem{"9", 4, "quarter", 5, 4.5}));
    EXPECT_EQ(r[5], (RankingItem{"10", 6, "quarter", 6, 6}));
}

TEST(Ranking, prequalifiedBonusIsTakenOffBeforeComparing) {
    // A prequalified couple eliminated in the semi-final: its total 1000006 compares as 6.
    RankingState s = startRanking({"1"}, {1});
    // With the bonus left on, couple 5 would stand alone at place 2. Taken off, it ties with
    // couple 6 over places 2 and 3, average 2.5.
    computePlaces(totals({{"1", 1000010}, {"5", 1000006}, {"6", 6}, {"7", 2}}), "semi", s);
    Ranking r = finishRanking(s);
    EXPECT_EQ(r[1], (RankingItem{"5", 2, "semi", 3, 2.5}));
    EXPECT_EQ(r[2], (RankingItem{"6", 2, "semi", 3, 2.5}));
    EXPECT_EQ(r[3], (RankingItem{"7", 4, "semi", 4, 4}));
}

TEST(Ranking, secondChanceEliminationsComeBeforeEarlierRounds) {
    // quarter (8 couples: 2 on directly, 6 to quarter.2), quarter.2 passes 2, semi of 4,
    // final of 2.
    RoundResult quarter = totals({{"1", 9}, {"2", 8}, {"3", 5}, {"4", 4}, {"5", 3}, {"6", 3},
                                  {"7", 2}, {"8", 1}});
    RoundResult chance = totals({{"3", 6}, {"5", 5}, {"4", 2}, {"6", 2}, {"7", 1}, {"8", 0}});
    RoundResult semi = totals({{"1", 6}, {"3", 5}, {"2", 3}, {"5", 2}});
    // Rounds go in latest first, because a couple keeps the place from the first round that ranks
    // it. With the quarter-final ahead of quarter.2, couples 4 and 6 would be ranked on totals 4
    // and 3 and lose their shared places 5-6.
    Ranking r = completeRanking({"1", "3"}, {1, 2},
                                {{"semi", semi}, {"quarter.2", chance}, {"quarter", quarter}});
    std::vector<std::pair<Couple, std::string>> got;
    for (const auto& i : r) got.emplace_back(i.couple, i.round);
    std::vector<std::pair<Couple, std::string>> expected = {
        {"1", "finale"},    {"3", "finale"},    {"2", "semi"},      {"5", "semi"},
        {"4", "quarter.2"}, {"6", "quarter.2"}, {"7", "quarter.2"}, {"8", "quarter.2"}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(r[4].first, 5);
    EXPECT_EQ(r[4].last, 6);
    EXPECT_EQ(r[7].place, 8);
}

// Random competitions: every couple of the first round is ranked exactly once, places run
// from 1 without gaps, and a couple reaching a later round is always ranked above one that
// did not.
TEST(Ranking, randomCompetitionsRankEveryCoupleExactlyOnce) {
    std::mt19937 rng(20261215);
    for (int trial = 0; trial < 200; ++trial) {
        int n = 7 + static_cast<int>(rng() % 60);
        Couples entering;
        // Multiples of three keep a couple's number different from its position in the list.
        for (int i = 1; i <= n; ++i) entering.push_back(std::to_string(i * 3));
        std::vector<RankedRound> rounds;
        std::map<Couple, int> reached;  // index of the last round danced
        int depth = 0;
        while (entering.size() > 6) {
            RoundResult result;
            for (const auto& c : entering) result.push_back({c, static_cast<long>(rng() % 8), {}});
            std::stable_sort(result.begin(), result.end(),
                             [](const auto& a, const auto& b) { return a.total > b.total; });
            // Overwritten in each round, so the value left is the last round danced; finalists get
            // one more than the last preliminary round.
            for (const auto& c : entering) reached[c] = depth;
            int passOn = numberToPassOn(result, static_cast<int>(entering.size()) / 2);
            // A tie reaching the last couple, such as seven equal totals above 0, extends the
            // number to the whole field. Dropping one couple makes the field shrink, so the loop
            // ends.
            if (passOn >= static_cast<int>(entering.size())) passOn = static_cast<int>(entering.size()) - 1;
            rounds.push_back({"r" + std::to_string(depth), result});
            Couples next;
            for (int i = 0; i < passOn; ++i) next.push_back(result[static_cast<std::size_t>(i)].couple);
            entering = next;
            ++depth;
        }
        std::vector<Place> places;
        // Whole, distinct places are needed by the gap check below: a shared 4.5 has 4.5 as its
        // last place too, and the next group would be expected at 5.5.
        for (std::size_t i = 0; i < entering.size(); ++i) {
            places.push_back(static_cast<Place>(i + 1));
            reached[entering[i]] = depth;
        }
        // The rounds were collected first to last, while completeRanking takes the latest first.
        std::reverse(rounds.begin(), rounds.end());
        Ranking r = completeRanking(entering, places, rounds);

        ASSERT_EQ(r.size(), static_cast<std::size_t>(n));
        std::set<Couple> seen;
        for (const auto& item : r) EXPECT_TRUE(seen.insert(item.couple).second) << item.couple;
        Place expectedFirst = 1;
        for (std::size_t i = 0; i < r.size(); ++i) {
            // Items with the same first place belong to one group, which is checked once. After a
            // group over places 8-9 the next must start at 10.
            if (i > 0 && r[i].first == r[i - 1].first) continue;
            EXPECT_EQ(r[i].first, expectedFirst);
            expectedFirst = r[i].last + 1;
        }
        for (std::size_t i = 1; i < r.size(); ++i)
            EXPECT_GE(reached[r[i - 1].couple], reached[r[i].couple]);
    }
}

}  // namespace
}  // namespace qz::scoring
