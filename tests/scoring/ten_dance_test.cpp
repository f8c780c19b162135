// Places of a ten-dance competition: absent places and the ten-dance combined dance.
#include "scoring/final_result.hpp"
#include "scoring/ten_dance.hpp"

#include <gtest/gtest.h>

namespace qz::scoring {
namespace {

// Keeps the order of the given pairs, so a test can list a dance in another order than the
// couples' numbers. Each item holds the couple, the place as text and the round.
std::vector<DanceRanking> ranking(const std::vector<std::pair<Couple, Place>>& places) {
    std::vector<DanceRanking> out;
    for (const auto& [c, p] : places) out.push_back({c, p, {c, formatPlace(p), "finale"}});
    return out;
}

TEST(AbsentPlace, IsTheMeanOfThePlacesAfterTheDancesCouples) {
    // 10 couples overall, 6 of them in this dance: the mean of places 7 to 10 is 34 / 4 = 8.5. A
    // whole mean is written without decimals, as for 9 and 6 below.
    EXPECT_EQ(absentPlace(10, 6), 8.5);
    EXPECT_EQ(absentPlace(4, 3), 4);
    EXPECT_EQ(formatPlace(absentPlace(10, 6)), "8.5");
    EXPECT_EQ(formatPlace(absentPlace(9, 6)), "8");
}

TEST(TenDancePlaces, GivesEveryCoupleOfAnyDanceAPlaceInEachDance) {
    std::vector<std::pair<Couple, Place>> samba;
    for (int c = 1; c <= 6; ++c) samba.emplace_back(std::to_string(c), c);
    std::vector<std::pair<Couple, Place>> waltz;
    // The waltz is listed and placed in reverse, couple 10 first, so the overall order cannot
    // simply be copied from it.
    for (int c = 10; c >= 1; --c) waltz.emplace_back(std::to_string(c), 11 - c);
    const TenDancePlaces got = tenDancePlaces({ranking(samba), ranking(waltz)});
    // Couples are ordered as numbers; as text, "10" would come before "2".
    ASSERT_EQ(got.couples, (Couples{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // Indices 6 to 9 are couples 7 to 10, who did not dance the samba. Their added items carry "-"
    // where the others name a round.
    for (std::size_t i = 6; i < 10; ++i) {
        EXPECT_EQ(got.places[i][0], 8.5) << got.couples[i];
        EXPECT_EQ(got.rankings[0][i].item, (std::vector<std::string>{got.couples[i], "8.5", "-"}));
    }
    EXPECT_EQ(got.places[0], (std::vector<Place>{1, 10}));
    EXPECT_EQ(got.rankings[1][0].couple, "1") << "items follow the overall couple order";
}

TEST(TenDancePlaces, EliminatedCouplesCountTheFirstPlaceOfTheirGroup) {
    // Couples 7, 8 and 9 share places 7 to 9 in the semi-final: their items say 7.
    std::vector<DanceRanking> dance = ranking({{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}});
    for (const char* c : {"7", "8", "9"}) dance.push_back({c, 7, {c, "7", "semi", "9", "8"}});
    const TenDancePlaces got = tenDancePlaces({dance});
    // Index 7 is couple 8: it counts 7, not 8, the mean of places 7 to 9.
    EXPECT_EQ(got.places[7], (std::vector<Place>{7}));
}

TEST(TenCombinedDance, RepeatsTheDancePlaceForEachJudgeOfAFinalNotDanced) {
    const std::vector<DanceFinal> finals{
        {{"1", "2"}, 3, {{1, 1, 2}, {2, 2, 1}}},
        {{"2", "3"}, 2, {{2, 1}, {1, 2}}},
    };
    // Each final fills as many marks as it has judges, 3 and then 2, so both couples get 5. Couple
    // 1 has its own marks in the first final and its place 3.5 twice for the second.
    EXPECT_EQ(tenCombinedDance("1", {1, 3.5}, finals), (MarkList{1, 1, 2, 3.5, 3.5}));
    EXPECT_EQ(tenCombinedDance("3", {8, 2}, finals), (MarkList{8, 8, 8, 1, 2}));
}

TEST(TenDanceOverall, OneCountedDanceBreaksTheDancesTiesAgain) {
    // The dance's final gave couples 1 and 2 a shared 1.5 on the same marks: rules 10 and 11
    // find them equal again, so they share 1.5 overall too.
    const std::vector<DanceFinal> finals{{{"1", "2", "3"}, 2, {{1, 2}, {2, 1}, {3, 3}}}};
    const TenDancePlaces places = tenDancePlaces({ranking({{"1", 1.5}, {"2", 1.5}, {"3", 3}})});
    FinalInput in;
    in.places = places.places;
    // The rows of combined must follow the same couple order as places.
    for (std::size_t c = 0; c < places.couples.size(); ++c) {
        in.combined.push_back(tenCombinedDance(places.couples[c], places.places[c], finals));
    }
    const FinalResult got = computeFinalResult(in);
    EXPECT_EQ(got.result, (std::vector<Place>{1.5, 1.5, 3}));
    // 11 is the rule that left the two tied couples equal; couple 3 needed none and has 0.
    EXPECT_EQ(got.rules, (std::vector<int>{11, 11, 0}));
}

}  // namespace
}  // namespace qz::scoring
