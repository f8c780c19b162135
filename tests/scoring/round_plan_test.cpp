// Round plan arithmetic: automatic plans, ranges, the 50% rule, added rounds, navigation.
#include "scoring/round_plan.hpp"

#include <gtest/gtest.h>

namespace qz::scoring {
namespace {

using Words = std::vector<std::string>;

TEST(RoundPlan, automaticLevelsAtEachThreshold) {
    // The rows sit on both sides of a limit: 7 and 8, 12 and 13, 24 and 25, 96 and 97, 384 and 385
    // each differ by one round added in front. No couples give an empty plan, not a lone final.
    const std::vector<std::pair<int, Words>> cases = {
        {0, {}},
        {7, {"finale"}},
        {8, {"semi", "finale"}},
        {12, {"semi", "finale"}},
        {13, {"quarter", "semi", "finale"}},
        {24, {"quarter", "semi", "finale"}},
        {25, {"eight", "quarter", "semi", "finale"}},
        {96, {"16", "eight", "quarter", "semi", "finale"}},
        {97, {"32", "16", "eight", "quarter", "semi", "finale"}},
        {384, {"64", "32", "16", "eight", "quarter", "semi", "finale"}},
        {385, {"128", "64", "32", "16", "eight", "quarter", "semi", "finale"}},
    };
    for (const auto& [n, levels] : cases) EXPECT_EQ(automaticLevels(n), levels) << n;
}

TEST(RoundPlan, ranksAndSecondChanceIds) {
    EXPECT_EQ(roundRank("128"), 30);
    EXPECT_EQ(roundRank("quarter.2"), 81);
    EXPECT_EQ(roundRank("prefinale"), 98);
    EXPECT_EQ(roundRank("finale"), 100);
    EXPECT_EQ(roundRank("all"), 1);
    // -1 marks an id that is no round. "all" is one, but it has no second chance.
    EXPECT_EQ(roundRank("all.2"), -1);
    EXPECT_EQ(roundRank("third"), -1);
    EXPECT_TRUE(isSecondChance("16.2"));
    EXPECT_FALSE(isSecondChance("semi"));
    EXPECT_EQ(mainRound("eight.2"), "eight");
    EXPECT_EQ(mainRound("eight"), "eight");
    // An id that already ends in ".2" does not get the suffix twice.
    EXPECT_EQ(secondChance("eight.2"), "eight.2");
}

TEST(RoundPlan, countedBackNames) {
    Words levels = {"quarter", "quarter.2", "semi", "finale"};
    // The name follows from the distance to the final, and a second chance takes a step of its
    // own. Here quarter.2 is 2 steps away and is called quarter, which pushes quarter, 3 steps
    // away, up to eight. With true as last argument the id keeps its own name.
    EXPECT_EQ(namingId(levels, "quarter", false), "eight");
    EXPECT_EQ(namingId(levels, "quarter.2", false), "quarter");
    EXPECT_EQ(namingId(levels, "finale", false), "finale");
    EXPECT_EQ(namingId(levels, "quarter", true), "quarter");
    EXPECT_EQ(namingId(levels, "128", false), "128");  // not in the plan: its own name
    // Position 10 is already the longest name; position 25 stays there.
    EXPECT_EQ(countedBackId(10), "1024");
    EXPECT_EQ(countedBackId(25), "1024");
}

TEST(RoundPlan, navigation) {
    struct Case {
        const char* round;
        bool prefinale;
        const char* next;
        const char* previous;
    };
    // Both ends stay put: 128 has nothing before it, finale nothing after it. The flag puts
    // prefinale between semi and finale.
    const std::vector<Case> cases = {
        {"128", false, "64", "128"},        {"quarter.2", false, "semi", "eight"},
        {"semi", false, "finale", "quarter"}, {"semi", true, "prefinale", "quarter"},
        {"finale", true, "finale", "prefinale"}, {"finale", false, "finale", "semi"},
        {"prefinale", true, "finale", "semi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.round);
        EXPECT_EQ(roundsNext(c.round, c.prefinale), c.next);
        EXPECT_EQ(roundsPrevious(c.round, c.prefinale), c.previous);
    }
}

TEST(RoundPlan, roundAddedInFront) {
    EXPECT_EQ(addedRoundPassOn(12, 40), 26);  // 12 + floor(28 / 2)
    EXPECT_EQ(addedRoundPassOn(6, 13), 9);    // 6 + floor(7 / 2)
    // Raised to half of the couples entering when the middle is lower.
    EXPECT_EQ(addedRoundPassOn(1, 20), 10);
    EXPECT_EQ(addedRoundPassOn(2, 3), 2);
}

TEST(RoundPlan, allowedRanges) {
    // Both ends are lowered by the last argument: 30 - 4 = 26 and 6 - 4 = 2. Without a lower limit
    // from the third argument the range starts at 1, or at 2 for a semi-final, whose upper end
    // also stops at 9.
    EXPECT_EQ(passOnRange("quarter", 30, 6, 0), (Range{6, 30}));
    EXPECT_EQ(passOnRange("quarter", 30, 6, 4), (Range{2, 26}));
    EXPECT_EQ(passOnRange("eight", 30, 0, 0), (Range{1, 30}));
    EXPECT_EQ(passOnRange("semi", 14, 0, 0), (Range{2, 9}));
    EXPECT_EQ(passOnRange("semi", 7, 0, 1), (Range{2, 6}));
    // 20 - 8 = 12 at the top and 12 - 8 = 4 at the bottom; 6 - 8 is negative, so the second range
    // starts at 0.
    EXPECT_EQ(secondChanceRange(20, 12, 8), (Range{4, 12}));
    EXPECT_EQ(secondChanceRange(20, 6, 8), (Range{0, 12}));
}

TEST(RoundPlan, clampLowersSecondChanceFirst) {
    std::vector<RoundNumbers> rounds = {{"quarter", true, true, 8, 6}, {"semi", true, false, 6, 0}};
    // 8 + 6 is 4 too many for 10 couples, and nb2 alone gives them up.
    clampToCouples(rounds, 10);
    EXPECT_EQ(rounds[0].nb, 8);
    EXPECT_EQ(rounds[0].nb2, 2);
    // Works on the numbers left by the first call: nb2 falls from 2 to 0 before nb is touched.
    clampToCouples(rounds, 5);
    EXPECT_EQ(rounds[0].nb, 5);
    EXPECT_EQ(rounds[0].nb2, 0);
    EXPECT_EQ(rounds[1].nb, 5);
}

TEST(RoundPlan, halfRuleRaisesAndCapsBeforeTheFinal) {
    // 15 couples entering: at least 8 go on.
    std::vector<RoundNumbers> plan = {{"quarter", true, false, 4, 0}, {"semi", true, false, 3, 0},
                                      {"finale", true, false, 0, 0}};
    applyHalfRule(plan, 15);
    EXPECT_EQ(plan[0].nb, 8);
    // Half of the 8 now passed on, not of the 15 that started: a raised round feeds the next one.
    EXPECT_EQ(plan[1].nb, 4);
    // A semi-final entered by 20 couples is raised to 10 and capped at 9.
    std::vector<RoundNumbers> semi = {{"semi", true, false, 6, 0}, {"finale", true, false, 0, 0}};
    applyHalfRule(semi, 20);
    EXPECT_EQ(semi[0].nb, 9);
    // Numbers above the half are kept.
    std::vector<RoundNumbers> high = {{"eight", true, false, 20, 0}, {"quarter", true, false, 12, 0},
                                      {"semi", true, false, 6, 0}, {"finale", true, false, 0, 0}};
    // The halves are 15, 10 and 6, so the semi-final meets its own exactly and is left alone.
    applyHalfRule(high, 30);
    EXPECT_EQ(high[0].nb, 20);
    EXPECT_EQ(high[1].nb, 12);
    EXPECT_EQ(high[2].nb, 6);
}

TEST(RoundPlan, halfRuleOnSplitRounds) {
    // 30 couples, split quarter passing 4 + 4: raised on the main number to reach 15.
    std::vector<RoundNumbers> plan = {{"quarter", true, true, 4, 4}, {"semi", true, false, 6, 0},
                                      {"finale", true, false, 0, 0}};
    applyHalfRule(plan, 30);
    EXPECT_EQ(plan[0].nb, 11);
    EXPECT_EQ(plan[0].nb2, 4);
    // 11 + 4 = 15 couples enter the semi-final, and half of that rounds up to 8.
    EXPECT_EQ(plan[1].nb, 8);
    // A split semi-final passing on more than 9: the second chance is lowered first.
    std::vector<RoundNumbers> semi = {{"semi", true, true, 6, 6}, {"finale", true, false, 0, 0}};
    applyHalfRule(semi, 14);
    EXPECT_EQ(semi[0].nb, 6);
    EXPECT_EQ(semi[0].nb2, 3);
    std::vector<RoundNumbers> semi2 = {{"semi", true, true, 11, 2}, {"finale", true, false, 0, 0}};
    // 11 + 2 is 4 over the limit of 9: nb2 covers 2 of them, nb the other 2.
    applyHalfRule(semi2, 14);
    EXPECT_EQ(semi2[0].nb, 9);
    EXPECT_EQ(semi2[0].nb2, 0);
    std::vector<RoundNumbers> semi3 = {{"semi", true, true, 12, 0}, {"finale", true, false, 0, 0}};
    applyHalfRule(semi3, 14);
    EXPECT_EQ(semi3[0].nb, 9);
}

}  // namespace
}  // namespace qz::scoring
