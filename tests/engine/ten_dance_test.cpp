// The overall result of a ten-dance competition on the records.
#include "tests/engine/final_engine_fixture.hpp"

namespace qz::engine::testing {
namespace {

using S = std::vector<std::string>;

class TenDanceCommands : public FinalRecords {
protected:
    // A sub-competition danced as a final only, every adjudicator giving the same places.
    void danceFinal(const std::string& dance, const std::vector<std::pair<std::string, std::string>>& places) {
        Record sub = folderRecord(interp, "folder1." + dance);
        S couples;
        for (const auto& [c, p] : places) couples.push_back(c);
        sub.set("mode", "normal");
        sub.set("label", "Ten");
        sub.setList("dances", {dance});
        sub.setList("levels", {"finale"});
        sub.setList("couples:names", couples);
        sub.setList("couples:all", couples);
        sub.setList("couples:finale", couples);
        sub.setList("judges:finale", {"A", "B", "C"});
        for (const auto& [c, p] : places) sub.setList("notes:finale:" + c + ":" + dance, S(3, p));
    }

    Record parent(const S& dances) {
        Record rec = folderRecord(interp, "folder1");
        rec.set("mode", "ten");
        rec.set("label", "Ten");
        rec.setList("dances", dances);
        return rec;
    }
};

TEST_F(TenDanceCommands, AbsentCouplesGetTheMeanOfTheRemainingPlacesAndTiesUseTheirDancePlaces) {
    Record rec = parent({"Waltz", "Samba"});
    danceFinal("Waltz", {{"1", "1"}, {"2", "2"}, {"3", "3"}});
    danceFinal("Samba", {{"2", "3"}, {"3", "2"}, {"4", "1"}});

    const std::string items = eval({"skating::class:folder:ten", "folder1"});
    EXPECT_EQ(list(rec, "v:overall:dances"), (S{"Waltz", "Samba"}));
    EXPECT_EQ(list(rec, "couples:finale"), (S{"1", "2", "3", "4"}));
    EXPECT_EQ(list(rec, "couples:all"), (S{"1", "2", "3", "4"}));
    EXPECT_EQ(list(rec, "places:1"), (S{"1", "4"}));
    EXPECT_EQ(list(rec, "places:4"), (S{"4", "1"}));
    EXPECT_EQ(list(rec, "v:results:Waltz"),
              (S{"1 1 finale 1 1", "2 2 finale 2 2", "3 3 finale 3 3", "4 4 -"}));
    EXPECT_EQ(list(rec, "totals"), (S{"5", "5", "5", "5"}));
    // Couples 1 and 4 tie at place 1: their combined dances are three marks 1 and three
    // repeats of the absent place 4 (the final they did not dance has three adjudicators).
    EXPECT_EQ(list(rec, "notes:finale:1:__11__"), (S{"1", "1", "1", "4", "4", "4"}));
    EXPECT_EQ(list(rec, "notes:finale:4:__11__"), (S{"4", "4", "4", "1", "1", "1"}));
    EXPECT_EQ(rec.get("t:majority"), "4");
    EXPECT_EQ(list(rec, "result"), (S{"1.5", "3.5", "3.5", "1.5"}));
    // After the first tie group the counter returns to 10, so the second tie is again 11.
    EXPECT_EQ(list(rec, "rules"), (S{"11", "11", "11", "11"}));
    EXPECT_EQ(items, "{1 1.5 5 {1 4}} {4 1.5 5 {4 1}} {2 3.5 5 {2 3}} {3 3.5 5 {3 2}}");
    EXPECT_EQ(rec.get("v:results"), items);
}

TEST_F(TenDanceCommands, CountsOnlyTheChosenDancesAndDropsStaleWorkingKeys) {
    Record rec = parent({"Waltz", "Samba"});
    danceFinal("Waltz", {{"1", "1"}, {"2", "2"}, {"3", "3"}});
    danceFinal("Samba", {{"2", "3"}, {"3", "2"}, {"4", "1"}});
    rec.setList("v:overall:dances", {"Samba", "Quickstep"});
    rec.set("t:stale", "x");
    rec.set("prt:__10__:mark+:9", "1");

    eval({"skating::class:folder:ten", "folder1"});
    EXPECT_EQ(list(rec, "v:overall:dances"), (S{"Samba"})) << "a dance not in dances does not count";
    EXPECT_EQ(rec.get("v:overall:Waltz"), "0");
    EXPECT_EQ(rec.get("v:overall:Samba"), "1");
    EXPECT_EQ(list(rec, "couples:finale"), (S{"2", "3", "4"}));
    EXPECT_EQ(list(rec, "result"), (S{"3", "2", "1"}));
    EXPECT_EQ(list(rec, "places:2"), (S{"3"}));
    EXPECT_FALSE(rec.has("v:results:Waltz"));
    EXPECT_FALSE(rec.has("t:stale"));
    EXPECT_FALSE(rec.has("prt:__10__:mark+:9"));
}

TEST_F(TenDanceCommands, RefusesANormalCompetition) {
    Record rec = final("folder2", {"1"}, {"A"}, {{"Waltz", {{"1", {"1"}}}}});
    EXPECT_THROW(eval({"skating::class:folder:ten", "folder2"}), tcl::Error);
}

}  // namespace
}  // namespace qz::engine::testing

namespace qz::engine::testing {
namespace {

class TenDanceSelection : public FinalRecords {};

TEST_F(TenDanceSelection, CheckBoxesAddAndRemoveDancesButNeverTheLast) {
    Record rec = folderRecord(interp, "folder1");
    rec.set("mode", "ten");
    rec.setList("dances", {"Waltz", "Tango", "Samba"});

    // The box was unset by the user: the dance is left out.
    rec.set("v:overall:Tango", "0");
    EXPECT_EQ(eval({"skating::ten:overall:toggleDance", "folder1", "Tango"}), "0");
    EXPECT_EQ(list(rec, "v:overall:dances"), (S{"Waltz", "Samba"}));
    rec.set("v:overall:Waltz", "0");
    eval({"skating::ten:overall:toggleDance", "folder1", "Waltz"});
    EXPECT_EQ(list(rec, "v:overall:dances"), (S{"Samba"}));

    // The last counted dance stays, and its box is set again.
    rec.set("v:overall:Samba", "0");
    EXPECT_EQ(eval({"skating::ten:overall:toggleDance", "folder1", "Samba"}), "1");
    EXPECT_EQ(list(rec, "v:overall:dances"), (S{"Samba"}));
    EXPECT_EQ(rec.get("v:overall:Samba"), "1");

    // Setting a box counts the dance again, in the order of the dances.
    rec.set("v:overall:Waltz", "1");
    eval({"skating::ten:overall:toggleDance", "folder1", "Waltz"});
    EXPECT_EQ(list(rec, "v:overall:dances"), (S{"Waltz", "Samba"}));

    EXPECT_THROW(eval({"skating::ten:overall:toggleDance", "folder1", "Jive"}), tcl::Error);
}

}  // namespace
}  // namespace qz::engine::testing

namespace qz::engine::testing {
namespace {

class TenDanceWithRounds : public FinalRecords {};

TEST_F(TenDanceWithRounds, CouplesEliminatedInASemiFinalCountTheFirstPlaceOfTheirGroup) {
    Record rec = folderRecord(interp, "folder1");
    rec.set("mode", "ten");
    rec.setList("dances", {"Samba", "Jive"});

    // Samba: nine couples in the semi-final, 7, 8 and 9 with the same crosses (places 7-9).
    Record samba = folderRecord(interp, "folder1.Samba");
    samba.set("mode", "normal");
    samba.setList("dances", {"Samba"});
    samba.setList("levels", {"semi", "finale"});
    const S all{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    samba.setList("couples:names", all);
    samba.setList("couples:all", all);
    samba.setList("couples:semi", all);
    samba.setList("judges:semi", {"A", "B", "C"});
    samba.setList("dances:semi", {"Samba"});
    for (const auto& c : all) {
        samba.setList("notes:semi:" + c + ":Samba", std::stoi(c) <= 6 ? S{"1", "1", "1"} : S{"1", "0", "0"});
    }
    samba.setList("couples:finale", {"1", "2", "3", "4", "5", "6"});
    samba.setList("judges:finale", {"A", "B", "C"});
    for (int c = 1; c <= 6; ++c) {
        samba.setList("notes:finale:" + std::to_string(c) + ":Samba", S(3, std::to_string(c)));
    }

    // Jive: a final of the three couples 7, 8 and 9 only.
    Record jive = folderRecord(interp, "folder1.Jive");
    jive.set("mode", "normal");
    jive.setList("dances", {"Jive"});
    jive.setList("levels", {"finale"});
    jive.setList("couples:names", {"7", "8", "9"});
    jive.setList("couples:all", {"7", "8", "9"});
    jive.setList("couples:finale", {"7", "8", "9"});
    jive.setList("judges:finale", {"A", "B", "C"});
    jive.setList("notes:finale:7:Jive", S(3, "3"));
    jive.setList("notes:finale:8:Jive", S(3, "1"));
    jive.setList("notes:finale:9:Jive", S(3, "2"));

    eval({"skating::class:folder:ten", "folder1"});
    EXPECT_EQ(list(rec, "couples:finale"), all);
    EXPECT_EQ(list(rec, "places:8"), (S{"7", "1"}));
    // Couples 1 to 6 did not dance the Jive: (9 + 3 + 1) / 2.
    EXPECT_EQ(list(rec, "places:1"), (S{"1", "6.5"}));
    EXPECT_EQ(list(rec, "v:results:Jive")[0], "1 6.5 -");
    EXPECT_EQ(list(rec, "totals"), (S{"7.5", "8.5", "9.5", "10.5", "11.5", "12.5", "10", "8", "9"}));
    EXPECT_EQ(list(rec, "result"), (S{"1", "3", "5", "7", "8", "9", "6", "2", "4"}));
    // Through the generic command of the complete ranking as well.
    EXPECT_EQ(tcl::splitList(eval({"skating::class:folder", "folder1"})).front(), "1 1 7.5 {1 6.5}");
}

}  // namespace
}  // namespace qz::engine::testing
