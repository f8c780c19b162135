// Preliminary rounds: completeness of crosses, the round result, the number passed on.
#include "scoring/qualification.hpp"

#include <gtest/gtest.h>

namespace qz::scoring {
namespace {

// Builds a result with the given totals for couples 1, 2, 3, ...
RoundResult resultWithTotals(const std::vector<long>& totals) {
    RoundResult r;
    for (std::size_t i = 0; i < totals.size(); ++i) r.push_back({std::to_string(i + 1), totals[i], {}});
    return r;
}

TEST(Qualification, danceIsCompleteWhenEveryAdjudicatorGaveTheRequiredCrosses) {
    // Three adjudicators, two crosses each required.
    CrossesTable ok = {{1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {0, 0, 0}};
    EXPECT_TRUE(crossesComplete(ok, 3, 2));
    CrossesTable oneShort = {{1, 0, 1}, {1, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    EXPECT_FALSE(crossesComplete(oneShort, 3, 2));
    CrossesTable oneTooMany = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 0, 0}};
    EXPECT_FALSE(crossesComplete(oneTooMany, 3, 2));
    // A list shorter than the panel gives no cross for the adjudicators it lacks.
    CrossesTable shortList = {{1, 1, 1}, {1, 1}, {0, 0, 0}};
    EXPECT_TRUE(crossesComplete({{1, 1, 1}, {1, 1}, {0, 0, 1}}, 3, 2));
    EXPECT_FALSE(crossesComplete(shortList, 3, 2));
    // Six required, one adjudicator gave five.
    CrossesTable six(8, std::vector<int>{1, 1, 1});
    six[6] = {0, 0, 0};
    six[7] = {0, 0, 0};
    EXPECT_TRUE(crossesComplete(six, 3, 6));
    six[5] = {1, 0, 1};
    EXPECT_FALSE(crossesComplete(six, 3, 6));
}

TEST(Qualification, roundResultSumsCrossesAndAddsTheBonusOfPrequalifiedCouples) {
    std::vector<CoupleCrosses> couples = {
        {"3", false, {{1, 0, 1}, {0, 0, 1}}},
        {"7", false, {{1, 1, 1}, {1, 1, 1}}},
        {"9", true, {{1, 1, 1}, {1, 1, 1}}},
        {"12", false, {{0, 1, 0}, {1, 0, 1}}},
        {"15", false, {{0, 0, 0}, {0, 0, 0}}},
    };
    RoundResult r = computeRoundResult(couples);
    RoundResult expected = {
        {"9", 1000006, {4, 4}},
        {"7", 6, {3, 3}},
        {"3", 3, {2, 1}},
        {"12", 3, {1, 2}},  // equal totals keep the given order
        {"15", 0, {0, 0}},
    };
    EXPECT_EQ(r, expected);
}

TEST(Qualification, numberToPassOnExtendsOverTiesAtTheCut) {
    struct Case {
        std::vector<long> totals;
        int nb;
        std::optional<int> validated;
        int expected;
    };
    const std::vector<Case> cases = {
        {{18, 15, 15, 15, 12}, 2, {}, 4},   // the three couples with 15 all go on
        {{18, 0, 0}, 2, {}, 2},             // no extension among couples without crosses
        {{18, 15, 15, 15, 12}, 3, {}, 4},
        {{18, 15, 14, 13}, 2, {}, 2},       // no tie
        {{9, 9, 9}, 2, {}, 3},              // never beyond the couples of the round
        {{9, 9, 9}, 5, {}, 5},              // a number above the couples stays as it is
        {{18, 15, 15, 15, 12}, 2, 2, 2},    // a validated number is taken as it is
        {{18, 15, 15, 15, 12}, 2, 4, 4},
        {{1000006, 1000006, 5}, 1, {}, 2},  // prequalified couples tie like any other
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "nb " << c.nb << " first " << c.totals.front());
        EXPECT_EQ(numberToPassOn(resultWithTotals(c.totals), c.nb, c.validated), c.expected);
    }
}

TEST(Qualification, proposalForTheNextRound) {
    // 15 couples enter the next round: f = 8.
    EXPECT_EQ(proposeNextRoundNumber(15, 5, 12), 8);           // below f: raised
    EXPECT_EQ(proposeNextRoundNumber(15, 10, 12), 10);         // above f and next nb above f: kept
    EXPECT_EQ(proposeNextRoundNumber(15, 10, 6), 8);           // next round's number at most f
    EXPECT_EQ(proposeNextRoundNumber(15, std::nullopt, 8), 8);
    EXPECT_EQ(proposeNextRoundNumber(15, std::nullopt, 12), std::nullopt);
}

}  // namespace
}  // namespace qz::scoring
