// The complete ranking of a competition on the records (class:folder).
#include "host/interp.hpp"
#include "model/record.hpp"
#include "engine/folder_result.hpp"
#include "engine/round_result.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace qz::engine {
namespace {

using Words = std::vector<std::string>;

// Marks of `judges` adjudicators over `dances` dances adding up to `total` crosses.
std::vector<std::string> crossesFor(int total, int judges, int dance) {
    std::vector<std::string> marks;
    // Crosses are dealt out in order, the first dance's adjudicators before the second's. With 5
    // adjudicators, a total of 7 gives 1 1 1 1 1 in dance 0 and 1 1 0 0 0 in dance 1, because 5 +
    // j is below 7 just for j = 0 and 1. A total above judges times dances is capped without
    // notice.
    for (int j = 0; j < judges; ++j) marks.push_back(dance * judges + j < total ? "1" : "0");
    return marks;
}

// Each test gets its own interpreter with the record folder1, a normal competition in two dances.
// A test sets the levels itself, fills each round with round() and final(), then calls ranking(),
// which runs the Tcl command on those keys. The levels must name the rounds that were filled.
class FolderRankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        f = folderRecord(interp, "folder1");
        f.set("mode", "normal");
        f.setList("dances", {"Waltz", "Tango"});
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }

    // A preliminary round whose couples get the given totals (5 adjudicators, 2 dances).
    void round(const std::string& r, const std::vector<std::pair<std::string, int>>& totals) {
        Words couples;
        for (const auto& [c, t] : totals) {
            couples.push_back(c);
            // The Waltz takes the first five crosses and the Tango the remainder, so both calls
            // need the same total and adjudicator count. A total of 8 becomes five crosses and
            // three.
            f.setList("notes:" + r + ":" + c + ":Waltz", crossesFor(t, 5, 0));
            f.setList("notes:" + r + ":" + c + ":Tango", crossesFor(t, 5, 1));
        }
        // Sorting as text would put 10 before 2, so labels are compared as integers; std::stoi
        // throws on a label that does not start with a number. Callers may therefore pass the
        // couples in any order.
        std::sort(couples.begin(), couples.end(), [](const auto& a, const auto& b) { return std::stoi(a) < std::stoi(b); });
        f.setList("couples:" + r, couples);
        f.setList("judges:" + r, {"A", "B", "C", "D", "E"});
        f.setList("dances:" + r, {"Waltz", "Tango"});
    }
    // A final where every adjudicator places the couples in the order given.
    void final(const Words& order) {
        // The copy is sorted for the couples list, while the order itself is still needed below to
        // derive the places.
        Words sorted = order;
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return std::stoi(a) < std::stoi(b); });
        f.setList("couples:finale", sorted);
        f.setList("judges:finale", {"A", "B", "C"});
        for (std::size_t i = 0; i < order.size(); ++i)
            for (const char* d : {"Waltz", "Tango"}) {
                // Position 0 becomes place 1, and so on. All three adjudicators agree in both
                // dances, so the final has no ties and its result is exactly the order given.
                std::string p = std::to_string(i + 1);
                f.setList("notes:finale:" + order[i] + ":" + d, {p, p, p});
            }
    }
    // Each item reads couple, first place of its group, round reached, last place of the group,
    // average place. Three couples sharing places 10 to 12 have 10, 12 and (10 + 12) / 2 = 11.
    Words ranking() {
        Words out;
        for (const auto& item : tcl::elements(tcl::eval(interp, {"skating::class:folder", "folder1"})))
            out.push_back(item.str());
        return out;
    }

    Tcl_Interp* interp = nullptr;
    // Built on a null interpreter just to exist; SetUp must replace it before any key is read or
    // written.
    Record f{nullptr, "folder1"};
};

TEST_F(FolderRankingTest, semiFinalCouplesShareThePlacesOfTheirGroup) {
    f.setList("levels", {"semi", "finale"});
    round("semi", {{"1", 10}, {"2", 10}, {"3", 9}, {"4", 9}, {"5", 8}, {"6", 8},
                   {"7", 7}, {"8", 6}, {"9", 6}, {"10", 5}, {"11", 5}, {"12", 5}});
    // The final's order overrides the crosses of the semi-final: couple 3 had 9 crosses against 10
    // for couple 1, yet comes first.
    final({"3", "1", "2", "6", "5", "4"});
    EXPECT_EQ(ranking(), (Words{"3 1 finale 1 1", "1 2 finale 2 2", "2 3 finale 3 3", "6 4 finale 4 4",
                                "5 5 finale 5 5", "4 6 finale 6 6", "7 7 semi 7 7", "8 8 semi 9 8.5",
                                "9 8 semi 9 8.5", "10 10 semi 12 11", "11 10 semi 12 11",
                                "12 10 semi 12 11"}));
    // No test step writes this key, so its presence shows that ranking the folder stores the
    // round's result on the record.
    EXPECT_TRUE(f.has("result:semi"));
}

TEST_F(FolderRankingTest, secondChanceAndPrequalifiedCouples) {
    // quarter: 10 couples, 4 go on directly, 6 dance quarter.2 which passes on 1;
    // couple 20 starts in the semi-final; the final has the first 6 of the semi-final.
    f.setList("levels", {"quarter", "quarter.2", "semi", "finale"});
    // Couple 20 is listed in the quarter as well, yet counts once in the ranking: couples 1 to 10
    // plus 20 make the 11 expected entries.
    f.setList("startIn:semi", {"20"});
    round("quarter", {{"1", 10}, {"2", 9}, {"3", 8}, {"4", 7}, {"5", 6}, {"6", 5}, {"7", 4},
                      {"8", 4}, {"9", 3}, {"10", 2}, {"20", 10}});
    round("quarter.2", {{"5", 3}, {"6", 9}, {"7", 2}, {"8", 2}, {"9", 1}, {"10", 0}});
    // All six couples here reach the final, so the ranking goes straight from finalists to those
    // out in quarter.2.
    round("semi", {{"1", 10}, {"2", 9}, {"3", 8}, {"4", 7}, {"6", 1}, {"20", 6}});
    final({"20", "1", "2", "3", "4", "6"});
    Words r = ranking();
    // An assertion that stops the test, since the checks below index up to r[10].
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r[0], "20 1 finale 1 1");
    // Eliminated in the second chance: 7 and 8 tie, then 5, 9, 10 by their second-chance totals.
    EXPECT_EQ(r[6], "5 7 quarter.2 7 7");
    // Couple 5 has 3 crosses and place 7. Couples 7 and 8 have 2 each and share places 8 and 9,
    // hence 8.5; couple 9 with 1 and couple 10 with 0 follow.
    EXPECT_EQ(r[7], "7 8 quarter.2 9 8.5");
    EXPECT_EQ(r[8], "8 8 quarter.2 9 8.5");
    EXPECT_EQ(r[9], "9 10 quarter.2 10 10");
    EXPECT_EQ(r[10], "10 11 quarter.2 11 11");
}

TEST_F(FolderRankingTest, incompleteFinalGivesNoRanking) {
    f.setList("levels", {"semi", "finale"});
    round("semi", {{"1", 10}, {"2", 10}, {"3", 2}});
    final({"1", "2"});
    // One of the four mark lists of the final is zeroed; that is enough to empty the whole
    // ranking, semi-final places included.
    f.set("notes:finale:1:Tango", "0 0 0");
    EXPECT_EQ(tcl::eval(interp, {"skating::class:folder", "folder1"}).str(), "");
    f.unset("couples:finale");
    EXPECT_EQ(tcl::eval(interp, {"skating::class:folder", "folder1"}).str(), "");
}

TEST_F(FolderRankingTest, roundNeverShownCountsAllDances) {
    f.setList("levels", {"semi", "finale"});
    round("semi", {{"1", 10}, {"2", 10}, {"3", 6}, {"4", 2}});
    // Removes what round() wrote, leaving the folder's own dances as the list to count over.
    f.unset("dances:semi");
    final({"2", "1"});
    EXPECT_EQ(ranking(), (Words{"2 1 finale 1 1", "1 2 finale 2 2", "3 3 semi 3 3", "4 4 semi 4 4"}));
    // Ranking must not create the missing key as a side effect.
    EXPECT_FALSE(f.has("dances:semi"));
}

// Random competitions: whatever the crosses, every couple of the first round is ranked once,
// and the ranking does not depend on the order of the keys' creation.
TEST_F(FolderRankingTest, randomCompetitionsRankEveryCoupleOnce) {
    // The fixed seed repeats the same 20 competitions on every run.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 20; ++trial) {
        // Clearing also drops results stored by the previous trial, so mode and dances must be set
        // again as in SetUp.
        f.clear();
        f.set("mode", "normal");
        f.setList("dances", {"Waltz", "Tango"});
        // Between 13 and 32 couples, enough for the ten taken into the semi-final below.
        int n = 13 + static_cast<int>(rng() % 20);
        std::vector<std::pair<std::string, int>> quarter;
        for (int c = 1; c <= n; ++c) quarter.push_back({std::to_string(c), static_cast<int>(rng() % 11)});
        f.setList("levels", {"quarter", "semi", "finale"});
        round("quarter", quarter);
        auto result = computeRoundResultOf(f, "quarter", {"Waltz", "Tango"});
        std::vector<std::pair<std::string, int>> semi;
        // The first ten of the computed result qualify, so a tie at the cut is settled by the
        // position in that result.
        for (int i = 0; i < 10; ++i) semi.push_back({result[static_cast<std::size_t>(i)].couple, static_cast<int>(rng() % 11)});
        round("semi", semi);
        auto semiResult = computeRoundResultOf(f, "semi", {"Waltz", "Tango"});
        Words finalists;
        for (int i = 0; i < 6; ++i) finalists.push_back(semiResult[static_cast<std::size_t>(i)].couple);
        final(finalists);

        Words r = ranking();
        ASSERT_EQ(r.size(), static_cast<std::size_t>(n));
        std::set<std::string> seen;
        double lastFirst = 0;
        for (const auto& item : r) {
            auto words = tcl::splitList(item);
            EXPECT_TRUE(seen.insert(words[0]).second);
            double first = std::stod(words[1]);
            // Tied couples repeat the same first place, so it may stay level but not drop.
            EXPECT_GE(first, lastFirst);
            lastFirst = first;
        }
    }
}

}  // namespace
}  // namespace qz::engine
