// The final result commands on the records: rules 9 to 11 with the keys the displays read.
#include "tests/engine/final_engine_fixture.hpp"

namespace qz::engine::testing {
namespace {

using S = std::vector<std::string>;

// Runs the commands that combine the dances of a final into its result, and checks the keys left
// in the record. class:result places the dances, adds the places into totals, orders the couples
// by them and breaks equal totals first by rule 10 (places) and then by rule 11 (all marks
// together). The outcome goes to result and rules, and the tables of the tie-breaks to prt keys
// with names such as __10__ and __13__. nestedTies supplies a final that needs these steps twice;
// other tests build smaller ones or call a single step by hand.
class FinalResultCommands : public FinalRecords {
protected:
    // Five couples, three dances, five adjudicators: a three-way tie broken in two rule 11 steps.
    Record nestedTies() {
        return final("folder1", {"1", "2", "3", "4", "5"}, {"A", "B", "C", "D", "E"},
                     {{"Waltz", {{"1", {"3", "2", "3", "3", "2"}}, {"2", {"5", "5", "2", "1", "5"}},
                                 {"3", {"1", "3", "5", "2", "3"}}, {"4", {"4", "4", "1", "4", "4"}},
                                 {"5", {"2", "1", "4", "5", "1"}}}},
                      {"Tango", {{"1", {"2", "2", "2", "2", "3"}}, {"2", {"1", "3", "3", "3", "5"}},
                                 {"3", {"3", "5", "5", "4", "1"}}, {"4", {"5", "4", "4", "5", "4"}},
                                 {"5", {"4", "1", "1", "1", "2"}}}},
                      {"Foxtrot", {{"1", {"3", "2", "5", "2", "2"}}, {"2", {"1", "5", "2", "5", "3"}},
                                   {"3", {"4", "4", "4", "1", "4"}}, {"4", {"2", "3", "3", "3", "5"}},
                                   {"5", {"5", "1", "1", "4", "1"}}}}});
    }
};

TEST_F(FinalResultCommands, NestedTiesWriteResultRulesAndTables) {
    Record rec = nestedTies();
    eval({"skating::class:result", "folder1"});
    EXPECT_EQ(list(rec, "places:2"), (S{"5", "3", "4"}));
    // Couples 2, 3 and 4 have places 5+3+4, 3+4+5 and 4+5+3, all 12, and so compete for place 3.
    EXPECT_EQ(list(rec, "totals"), (S{"6", "12", "12", "12", "3"}));
    EXPECT_EQ(list(rec, "result"), (S{"2", "3", "4", "5", "1"}));
    // Couple 2 is separated by the first pass over all marks (11), couples 3 and 4 by the second
    // one (13). The couples with a total of their own have 0.
    EXPECT_EQ(list(rec, "rules"), (S{"0", "11", "13", "13", "0"}));
    // Three dances with five judges give 15 marks per couple, so a majority is 8. At place 3
    // couple 2 has nine marks of 3 or better, couple 3 seven and couple 4 five, so couple 2 takes
    // it.
    EXPECT_EQ(rec.get("t:majority"), "8");
    EXPECT_EQ(rec.get("t:place:4"), "5");
    // With couple 2 gone, couples 3 and 4 are compared again for place 4. Both have two dance
    // places of 4 or better, so this table does not separate them.
    EXPECT_EQ(list(rec, "prt:__12__:mark+:3"), (S{"-1", "-1", "-1", "2", "-1"}));
    EXPECT_EQ(list(rec, "prt:__12__:mark+:4"), (S{"-1", "-1", "-1", "2", "-1"}));
    // Both have twelve marks of 4 or better. The sums 34 and 40 decide, and the lower one puts
    // couple 3 fourth.
    EXPECT_EQ(list(rec, "prt:__13__:marktotal:3")[3], "34");
    EXPECT_EQ(list(rec, "prt:__13__:marktotal:4")[3], "40");
    // In the first pass each tied couple has a single place of 3 or better, with sum 3; columns
    // not looked at hold -1.
    EXPECT_EQ(list(rec, "prt:__10__:marktotal:2"), (S{"-1", "-1", "3", "-1", "-1"}));
    EXPECT_FALSE(rec.has("prt:__10__:mark+:1")) << "couple 1 was never tied";
    // The combined dance of a tied couple: its marks of every dance in order.
    EXPECT_EQ(list(rec, "notes:finale:2:__11__"),
              (S{"5", "5", "2", "1", "5", "1", "3", "3", "3", "5", "1", "5", "2", "5", "3"}));
    EXPECT_TRUE(rec.has("notes:finale:3:__13__"));
    // Couple 2 was already placed when the second pass began, so no combined marks were written
    // for it there.
    EXPECT_FALSE(rec.has("notes:finale:2:__13__"));

    const std::string sorted = eval({"skating::class:finale", "folder1"});
    EXPECT_EQ(sorted, "{5 1 finale} {1 2 finale} {2 3 finale} {3 4 finale} {4 5 finale}");
}

TEST_F(FinalResultCommands, SharedFinalPlacesAndRealSums) {
    // Two dances; in the Tango couples 1 and 2 share 1.5.
    Record rec = final("folder1", {"1", "2", "3"}, {"A", "B", "C", "D"},
                       {{"Waltz", {{"1", {"1", "1", "1", "1"}}, {"2", {"2", "2", "2", "2"}},
                                   {"3", {"3", "3", "3", "3"}}}},
                        {"Tango", {{"1", {"1", "2", "1", "2"}}, {"2", {"2", "1", "2", "1"}},
                                   {"3", {"3", "3", "3", "3"}}}}});
    eval({"skating::class:result", "folder1"});
    EXPECT_EQ(list(rec, "places:1"), (S{"1", "1.5"}));
    // The half place enters the sum unrounded: 1+1.5 = 2.5 and 2+1.5 = 3.5. The totals differ, so
    // no tie-break runs and t:majority is not written.
    EXPECT_EQ(list(rec, "totals"), (S{"2.5", "3.5", "6"}));
    EXPECT_EQ(list(rec, "result"), (S{"1", "2", "3"}));
    EXPECT_EQ(list(rec, "rules"), (S{"0", "0", "0"}));
    EXPECT_FALSE(rec.has("t:majority"));
}

TEST_F(FinalResultCommands, ProgressCallbackGetsNextPlaceAndCouples) {
    nestedTies();
    // The procedure appends the arguments of each call as one element, which keeps the calls apart
    // and in order.
    tcl::evalScript(interp, "proc ::progressSeen {args} { lappend ::seen $args }");
    eval({"skating::class:result", "folder1", "::progressSeen"});
    // Couple 5 is placed and the next place is 2, then couple 1 and it is 3. The three tied
    // couples are settled as one step, which moves it to 6. The second number is the count of
    // couples.
    EXPECT_EQ(tcl::getVar(interp, "::seen"), "{2 5} {3 5} {6 5}");
}

TEST_F(FinalResultCommands, RecomputingDropsStaleExplanationLists) {
    Record rec = nestedTies();
    eval({"skating::class:result", "folder1"});
    // The second pass must have left its table, or the check after the recomputation would prove
    // nothing.
    ASSERT_TRUE(rec.has("prt:__13__:mark+:3"));
    // A Foxtrot where every adjudicator agrees: only couples 2 and 3 tie now.
    const std::vector<std::pair<const char*, const char*>> foxtrot{
        {"4", "1"}, {"5", "2"}, {"1", "3"}, {"2", "4"}, {"3", "5"}};
    for (const auto& [couple, place] : foxtrot) {
        // The new marks make couple 4 first in the Foxtrot and its total 4+5+1 = 10. Couples 2 and
        // 3 still have 12 each.
        rec.setList(std::string("notes:finale:") + couple + ":Foxtrot", S(5, place));
    }
    ASSERT_EQ(eval({"skating::check:dance", "folder1", "Foxtrot"}), "1");
    eval({"skating::class:result", "folder1"});
    EXPECT_FALSE(rec.has("prt:__13__:mark+:3"));
    // Couple 2 now has eleven marks of 4 or better against seven for couple 3, so one pass of rule
    // 11 places both.
    EXPECT_EQ(list(rec, "rules"), (S{"0", "11", "11", "0", "0"}));
}

TEST_F(FinalResultCommands, Rule10CommandPlacesATiedGroupFromTheRecords) {
    Record rec = final("folder1", {"1", "2", "3", "4"}, {"A"},
                       {{"Waltz", {{"1", {"1"}}, {"2", {"2"}}, {"3", {"3"}}, {"4", {"4"}}}},
                        {"Tango", {{"1", {"1"}}, {"2", {"2"}}, {"3", {"3"}}, {"4", {"4"}}}},
                        {"Foxtrot", {{"1", {"1"}}, {"2", {"3"}}, {"3", {"4"}}, {"4", {"2"}}}}});
    // Fills the places lists that the rule 10 commands read. The rules list and the t:place
    // entries are set by hand below, because class:result is not run here.
    ASSERT_EQ(eval({"skating::class:dances", "folder1"}), "1");
    rec.setList("rules", {"0", "0", "0", "0"});
    rec.set("t:place:1", "1");
    rec.set("t:place:2", "2");
    rec.set("t:place:3", "0");
    rec.set("t:place:4", "0");
    // For place 3 couple 3 has the places 3 and 3, two with sum 6, and couple 4 has its 2 from the
    // Foxtrot alone.
    EXPECT_EQ(eval({"skating::class:result:placeOrBetter", "folder1", "4 3", "3", "10"}),
              "{3 2 6} {4 1 2}");
    EXPECT_EQ(list(rec, "prt:__10__:mark+:3"), (S{"-1", "-1", "2", "-1"}));
    eval({"skating::class:result:rule10", "folder1", "3 4"});
    EXPECT_EQ(rec.get("t:place:3"), "3");
    EXPECT_EQ(rec.get("t:place:4"), "4");
    EXPECT_EQ(list(rec, "rules"), (S{"0", "0", "10", "10"}));
    // The counts 2 and 1 differ, so the rule needs no sum and the totals stay at -1.
    EXPECT_EQ(list(rec, "prt:__10__:marktotal:3"), (S{"-1", "-1", "-1", "-1"}));
}

TEST_F(FinalResultCommands, WrongArgumentsAreRefused) {
    // The three calls lack the competition, have one argument too many and lack the dance, in that
    // order.
    EXPECT_THROW(eval({"skating::class:result"}), tcl::Error);
    EXPECT_THROW(eval({"skating::class:finale", "a", "b"}), tcl::Error);
    EXPECT_THROW(eval({"skating::class:dance", "folder1"}), tcl::Error);
}

}  // namespace
}  // namespace qz::engine::testing
