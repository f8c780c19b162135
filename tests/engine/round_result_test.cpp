// Preliminary round results on the records: completeness, class:round, class:computePlaces.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "engine/round_result.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace qz::engine {
namespace {

using Words = std::vector<std::string>;

// The fixture holds one complete semi-final: eight couples, three adjudicators, two dances, six
// crosses asked of each adjudicator per dance. The tests damage one part of it and watch what the
// check and the result make of it.
class RoundResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        f = folderRecord(interp, "folder1");
        f.set("mode", "normal");
        f.setList("dances", {"Waltz", "Tango"});
        f.setList("levels", {"semi", "finale"});
        f.setList("couples:all", {"1", "2", "3", "4", "5", "6", "7", "8"});
        f.setList("couples:semi", {"1", "2", "3", "4", "5", "6", "7", "8"});
        f.setList("judges:semi", {"A", "B", "C"});
        f.set("round:semi:nb", 6);
        f.setList("dances:semi", {"Waltz", "Tango"});
        // Every adjudicator crosses couples 1 to 6 in both dances, except that C crosses 7
        // instead of 6 in the Tango.
        for (int c = 1; c <= 8; ++c) {
            // The marks are in the order of judges:semi, so the third figure is C's.
            std::string w = c <= 6 ? "1 1 1" : "0 0 0";
            f.set("notes:semi:" + std::to_string(c) + ":Waltz", w);
            f.set("notes:semi:" + std::to_string(c) + ":Tango", w);
        }
        // C's cross moves from couple 6 to couple 7, which leaves C with six crosses in the Tango.
        // The round stays complete while the two totals differ from the others.
        f.set("notes:semi:6:Tango", "1 1 0");
        f.set("notes:semi:7:Tango", "0 0 1");
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    std::string eval(std::initializer_list<tcl::Obj> words) { return tcl::eval(interp, words).str(); }

    Tcl_Interp* interp = nullptr;
    // This is a placeholder without an interpreter. SetUp assigns the real record, and f must not
    // be used before that.
    Record f{nullptr, "folder1"};
};

TEST_F(RoundResultTest, completeRoundGivesTheSortedResult) {
    EXPECT_EQ(eval({"skating::check:round", "folder1", "Waltz", "semi"}), "1");
    EXPECT_EQ(eval({"skating::check:round", "folder1", "Tango", "semi"}), "1");
    EXPECT_EQ(eval({"skating::class:round", "folder1", "semi"}), "1");
    // An item holds the couple, its total and then one count per dance in the order of
    // dances:semi. Couple 6 has 3 crosses in the Waltz and 2 in the Tango, so its item is "6 5 3
    // 2". Couples 1 to 5 tie at 6 and keep their stored order.
    EXPECT_EQ(tcl::splitList(f.get("result:semi")),
              (Words{"1 6 3 3", "2 6 3 3", "3 6 3 3", "4 6 3 3", "5 6 3 3", "6 5 3 2", "7 1 0 1",
                     "8 0 0 0"}));
}

TEST_F(RoundResultTest, oneMissingCrossMakesTheRoundIncomplete) {
    // An old result must not outlive a failed run: class:round removes the key when it answers 0,
    // so nobody reads places from marks that have since changed.
    f.set("result:semi", "stale");
    f.set("notes:semi:7:Tango", "0 0 0");  // C now gives 5 crosses instead of 6
    EXPECT_EQ(eval({"skating::check:round", "folder1", "Tango", "semi"}), "0");
    EXPECT_EQ(eval({"skating::check:round", "folder1", "Waltz", "semi"}), "1");
    EXPECT_EQ(eval({"skating::class:round", "folder1", "semi"}), "0");
    EXPECT_FALSE(f.has("result:semi"));
    // Forced, the result is computed anyway.
    EXPECT_EQ(eval({"skating::class:round", "folder1", "semi", "1"}), "1");
    EXPECT_EQ(tcl::splitList(f.get("result:semi")).at(5), "6 5 3 2");
}

TEST_F(RoundResultTest, skippedDanceIsIgnoredByTheCheckAndTheTotals) {
    f.set("notes:semi:7:Tango", "0 0 0");
    f.setList("dances:semi", {"Waltz"});
    // The Tango still lacks a cross, but it is not in dances:semi, so the check answers 1 for it.
    // Couple 1 then has a total of 3 instead of 6 and a single dance count.
    EXPECT_EQ(eval({"skating::check:round", "folder1", "Tango", "semi"}), "1");
    EXPECT_EQ(eval({"skating::class:round", "folder1", "semi"}), "1");
    EXPECT_EQ(tcl::splitList(f.get("result:semi")).at(0), "1 3 3");
}

TEST_F(RoundResultTest, roundWithoutDancesOrMarks) {
    f.unset("dances:semi");
    // -1 means there was no dance to count, as distinct from the 0 of an incomplete round.
    EXPECT_EQ(eval({"skating::class:round", "folder1", "semi"}), "-1");
    f.setList("dances:semi", {"Waltz", "Tango"});
    f.unsetMatching("notes:semi:*:Tango");
    EXPECT_EQ(eval({"skating::check:round", "folder1", "Tango", "semi"}), "0");
    // Forced, the missing lists are written as zeros.
    EXPECT_EQ(eval({"skating::class:round", "folder1", "semi", "1"}), "1");
    // The list written has one zero for each of the three adjudicators.
    EXPECT_EQ(f.get("notes:semi:4:Tango"), "0 0 0");
}

TEST_F(RoundResultTest, prequalifiedCoupleLiesAboveEveryOther) {
    f.setList("levels", {"quarter", "semi", "finale"});
    f.setList("couples:quarter", {"1", "2", "9"});
    f.setList("judges:quarter", {"A", "B"});
    f.setList("dances:quarter", {"Waltz"});
    f.set("round:quarter:nb", 2);
    // Couple 9 starts in the semi-final but is also stored in the quarter-final. Its marks count
    // in the check, where A and B each reach the two crosses asked for. Its total of 1000002 is
    // far beyond what crosses can add up to, so it sorts ahead of couple 1, which has the same two
    // crosses.
    f.setList("startIn:semi", {"9"});
    f.set("notes:quarter:1:Waltz", "1 1");
    f.set("notes:quarter:2:Waltz", "0 0");
    f.set("notes:quarter:9:Waltz", "1 1");
    EXPECT_EQ(eval({"skating::class:round", "folder1", "quarter"}), "1");
    EXPECT_EQ(tcl::splitList(f.get("result:quarter")), (Words{"9 1000002 3", "1 2 2", "2 0 0"}));
}

TEST_F(RoundResultTest, tenDanceParentIsRefused) {
    f.set("mode", "ten");
    // The exception is caught by hand because its text is checked too. Without the FAIL, a call
    // that did not throw would pass unnoticed.
    try {
        eval({"skating::class:round", "folder1", "semi"});
        FAIL() << "class:round ran on a ten-dance parent";
    } catch (const tcl::Error& e) {
        EXPECT_STREQ(e.what(), "call of 'class:round' in ten mode dance");
    }
}

TEST_F(RoundResultTest, computePlacesCommand) {
    std::string result = "{1 30} {7 20} {8 18} {9 18} {10 15} {11 15} {12 15}";
    // The last two arguments are the first place to give and the index to start at, so couple 1 at
    // index 0 is skipped and couple 7 gets place 7. An item holds couple, shared place, round,
    // last place of the tie and average place: couples 8 and 9 share 18, occupy places 8 and 9 and
    // average 8.5.
    EXPECT_EQ(tcl::splitList(eval({"skating::class:computePlaces", result, "semi", "7", "1"})),
              (Words{"7 7 semi 7 7", "8 8 semi 9 8.5", "9 8 semi 9 8.5", "10 10 semi 12 11",
                     "11 10 semi 12 11", "12 10 semi 12 11"}));
    // Left out, the arguments give an empty round name, first place 1 and a start at the first
    // item.
    EXPECT_EQ(tcl::splitList(eval({"skating::class:computePlaces", "{3 5} {4 5}"})),
              (Words{"3 1 {} 2 1.5", "4 1 {} 2 1.5"}));
}

// Random rounds: the totals do not depend on the order in which the couples are stored; only
// the order among equal totals follows the stored order.
TEST_F(RoundResultTest, resultIsIndependentOfStoredOrderExceptAmongTies) {
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 rng(42);
    for (int trial = 0; trial < 30; ++trial) {
        Words couples;
        for (int c = 1; c <= 20; ++c) couples.push_back(std::to_string(c * 7));
        std::map<std::string, long> expected;
        for (const auto& c : couples) {
            long total = 0;
            for (const char* d : {"Waltz", "Tango"}) {
                Words marks;
                for (int j = 0; j < 3; ++j) {
                    int m = static_cast<int>(rng() % 2);
                    total += m;
                    marks.push_back(std::to_string(m));
                }
                f.setList("notes:semi:" + c + ":" + d, marks);
            }
            expected[c] = total;
        }
        // Shuffling after the marks are stored is harmless, as they are keyed by couple and not by
        // position.
        std::shuffle(couples.begin(), couples.end(), rng);
        f.setList("couples:semi", couples);
        // Forcing is needed because random marks seldom give each adjudicator exactly six crosses.
        ASSERT_EQ(eval({"skating::class:round", "folder1", "semi", "1"}), "1");
        auto items = tcl::splitList(f.get("result:semi"));
        ASSERT_EQ(items.size(), couples.size());
        // The highest possible total is 6, from three adjudicators in two dances. Starting above
        // it keeps the first item out of the tie branch, where previousCouple would still be empty
        // and the lookup would throw.
        long previous = 1000;
        std::map<std::string, std::size_t> stored;
        for (std::size_t i = 0; i < couples.size(); ++i) stored[couples[i]] = i;
        std::string previousCouple;
        for (const auto& item : items) {
            auto w = tcl::splitList(item);
            long total = std::stol(w[1]);
            EXPECT_EQ(total, expected.at(w[0]));
            EXPECT_LE(total, previous);
            if (total == previous) {
                EXPECT_LT(stored.at(previousCouple), stored.at(w[0]));
            }
            previous = total;
            previousCouple = w[0];
            // A couple listed twice would make expected.at throw the second time, and a couple
            // left out would remain in the map for the final check.
            expected.erase(w[0]);
        }
        EXPECT_TRUE(expected.empty());
    }
}

}  // namespace
}  // namespace qz::engine
