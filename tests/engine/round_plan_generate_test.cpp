// Generating the round plan on the records: automatic plans, manual plans, reading a file,
// ten-dance competitions and round names.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "engine/round_commands.hpp"
#include "engine/round_plan.hpp"

#include <gtest/gtest.h>

namespace qz::engine {
namespace {

using Words = std::vector<std::string>;

// Each test starts from an interpreter of its own. The records are views on data in that
// interpreter, so a Record made before a command call shows what the command wrote, and the tests
// read the outcome through the same f they filled.
class RoundPlanGenerate : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        // Tcl's info commands gives an empty string when no command has that name, so the
        // registration runs only when createInterpreter has not already provided the command.
        tcl::Obj exists = tcl::eval(interp, {"info", "commands", "skating::manage:rounds:generate"});
        if (exists.str().empty()) registerPrelimCommands(interp);
        Record m = msgRecord(interp);
        // The texts the name checks compare against are set here, so those checks do not depend on
        // the messages an interpreter starts with. The chance texts are stored in lower case,
        // while the composed names expected below start with a capital: "first chance" gives
        // "First chance 1/4 Finale".
        for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"round:finale", "Finale"}, {"round:prefinale", "Pre-Finale"},
                 {"round:semi", "1/2 Finale"}, {"round:quarter", "1/4 Finale"},
                 {"round:eight", "1/8 Finale"}, {"round:16", "1/16 Finale"},
                 {"round:32", "1/32 Finale"}, {"round:64", "1/64 Finale"},
                 {"round:128", "1/128 Finale"}, {"round:quarter.2", "1/4 Finale (+)"},
                 {"round:short:finale", "F"}, {"round:short:semi", "1/2"},
                 {"round:short:quarter", "1/4"}, {"round:short:eight", "1/8"},
                 {"firstChance", "first chance"}, {"secondChance", "second chance"}})
            m.set(k, v);
    }
    // Records of a test refer to this interpreter, so none may be used once it is deleted.
    void TearDown() override { Tcl_DeleteInterp(interp); }

    // A fresh competition with couples 1..n, automatic plan, explicit names.
    Record competition(int n, const std::string& id = "folder1") {
        Record f = folderRecord(interp, id);
        Words all;
        for (int i = 1; i <= n; ++i) all.push_back(std::to_string(i));
        f.set("mode", "normal");
        f.setList("couples:names", all);
        f.setList("couples:all", all);
        f.set("round:generation", "auto");
        f.set("round:explicitNames", 1);
        f.setList("judges:requested", {"A", "B", "C"});
        // The key exists but holds an empty list. That differs from a folder without the key, the
        // case the "io" test further down sets up with unset.
        f.setList("levels", {});
        return f;
    }
    // The mode is passed through unchecked, so a mode the command refuses reaches the caller as a
    // tcl::Error.
    void generate(const std::string& folder, const std::string& mode) {
        tcl::eval(interp, {"skating::manage:rounds:generate", folder, mode});
    }
    Tcl_Interp* interp = nullptr;
};

TEST_F(RoundPlanGenerate, automaticPlanFollowsTheNumberOfCouples) {
    // levels and passOn run in parallel: passOn[i] is the number of couples levels[i] sends on,
    // and the final sends on 0.
    struct Case {
        int couples;
        Words levels;
        Words passOn;  // round:<r>:nb of each round of levels
    };
    // The cases sit on the edges where a round is added. Up to 7 couples dance a final at once,
    // and 8 need a semi-final passing on 6. From there a round is added when the couples exceed
    // twice what the first round passes on: 12 still fit a semi-final, 13 need a quarter-final
    // passing on 12, 25 an eighth-final passing on 24. At 385 the first round is "128", passing on
    // 384.
    const std::vector<Case> cases = {
        {0, {}, {}},
        {1, {"finale"}, {"0"}},
        {7, {"finale"}, {"0"}},
        {8, {"semi", "finale"}, {"6", "0"}},
        {12, {"semi", "finale"}, {"6", "0"}},
        {13, {"quarter", "semi", "finale"}, {"12", "6", "0"}},
        {24, {"quarter", "semi", "finale"}, {"12", "6", "0"}},
        {25, {"eight", "quarter", "semi", "finale"}, {"24", "12", "6", "0"}},
        {49, {"16", "eight", "quarter", "semi", "finale"}, {"48", "24", "12", "6", "0"}},
        {385, {"128", "64", "32", "16", "eight", "quarter", "semi", "finale"},
         {"384", "192", "96", "48", "24", "12", "6", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.couples);
        Record f = competition(c.couples);
        generate("folder1", "create");
        EXPECT_EQ(f.getList("levels"), c.levels);
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            // Numbers are compared as strings because a record hands its values back as text.
            EXPECT_EQ(f.get("round:" + c.levels[i] + ":nb"), c.passOn[i]);
            EXPECT_EQ(f.get("round:" + c.levels[i] + ":use"), "1");
            // The second-chance number is written as 0 even though none of these plans has a split
            // round, so a reader finds the key in place.
            EXPECT_EQ(f.get("round:" + c.levels[i] + ".2:nb"), "0");
            EXPECT_EQ(f.get("round:" + c.levels[i] + ":split"), "0");
        }
        // The next case uses the same id, folder1. Without this, names, adjudicators and numbers
        // of the previous plan would still be there and could hide a key that generate failed to
        // write.
        f.clear();
    }
}

TEST_F(RoundPlanGenerate, unusedRoundsAreZeroedAndEveryRoundIsNamed) {
    Record f = competition(13);
    // Thirteen couples start at the quarter-final, so these three values belong to a round outside
    // the new plan and have to be reset.
    f.set("round:eight:use", 1);
    f.set("round:eight:nb", 20);
    f.set("round:eight:split", 1);
    f.set("round:semi:name", "Typed by hand");
    generate("folder1", "auto");
    EXPECT_EQ(f.get("round:eight:use"), "0");
    EXPECT_EQ(f.get("round:eight:nb"), "0");
    EXPECT_EQ(f.get("round:eight:split"), "0");
    // Nothing in the test sets a key of round 128, so this zero and the name after it must come
    // from generate itself.
    EXPECT_EQ(f.get("round:128:nb"), "0");
    EXPECT_EQ(f.get("round:128:name"), "1/128 Finale");
    EXPECT_EQ(f.get("round:quarter:name"), "1/4 Finale");
    // A name that exists is left alone.
    EXPECT_EQ(f.get("round:semi:name"), "Typed by hand");
}

// Thirty couples give the plan eight, quarter, semi, finale with 24, 12, 6 and 0 passed on. The
// test then changes the stored values and generates again, to see which of them outlive a second
// run.
TEST_F(RoundPlanGenerate, validatedRoundKeepsItsNumberAndPrefinaleSurvives) {
    Record f = competition(30);
    generate("folder1", "create");
    // 26 stands in both keys: nbSelected marks the number as validated, and nb must then stay 26
    // instead of going back to the automatic 24.
    f.set("round:eight:nbSelected", 26);
    f.set("round:eight:nb", 26);
    f.set("round:quarter:nbSelected", 0);
    f.set("round:quarter:nb", 10);
    // The number of couples alone does not bring a pre-final into the plan. It has to be in the
    // old levels for the new plan to carry it over between the semi-final and the final.
    f.setList("levels", {"eight", "quarter", "semi", "prefinale", "finale"});
    generate("folder1", "auto");
    EXPECT_EQ(f.getList("levels"), (Words{"eight", "quarter", "semi", "prefinale", "finale"}));
    EXPECT_EQ(f.get("round:eight:nb"), "26");
    // nbSelected 0 is not a validated number.
    EXPECT_EQ(f.get("round:quarter:nb"), "12");
}

TEST_F(RoundPlanGenerate, newRoundsGetTheAdjudicators) {
    Record f = competition(13);
    // D is not among the requested adjudicators and stands before A, so the result shows two
    // things: an adjudicator already listed is not dropped, and the missing B and C are appended
    // without sorting.
    f.setList("judges:finale", {"D", "A"});
    generate("folder1", "create");
    // The final keeps its list and gets the requested adjudicators it lacks; the rounds
    // before it copy the list of the round after them.
    EXPECT_EQ(f.getList("judges:finale"), (Words{"D", "A", "B", "C"}));
    EXPECT_EQ(f.getList("judges:semi"), (Words{"D", "A", "B", "C"}));
    EXPECT_EQ(f.getList("judges:quarter"), (Words{"D", "A", "B", "C"}));
}

TEST_F(RoundPlanGenerate, adjudicatorsOfARoundWithMarksAreNotCompleted) {
    Record f = competition(8);
    f.setList("judges:semi", {"A"});
    // One mark is enough to freeze the list. Marks are stored by position in the adjudicator list,
    // so a list completed to A, B, C would no longer fit the single mark given here.
    f.set("notes:semi:1:Waltz", "1");
    generate("folder1", "auto");
    EXPECT_EQ(f.getList("judges:semi"), (Words{"A"}));
}

TEST_F(RoundPlanGenerate, manualPlanIsKept) {
    Record f = competition(30);
    // With 30 couples an automatic plan would start at the eighth-final, so levels staying at two
    // rounds proves that "user" generation wins over both "force" and "auto".
    f.set("round:generation", "user");
    f.setList("levels", {"semi", "finale"});
    f.set("round:semi:nb", 7);
    generate("folder1", "force");
    EXPECT_EQ(f.getList("levels"), (Words{"semi", "finale"}));
    EXPECT_EQ(f.get("round:semi:nb"), "7");
    // The key is created but the requested A, B and C are not filled in. Checking has as well
    // separates an empty list from an absent key.
    EXPECT_TRUE(f.has("judges:finale"));
    EXPECT_TRUE(f.getList("judges:finale").empty());
    generate("folder1", "auto");
    EXPECT_EQ(f.getList("levels"), (Words{"semi", "finale"}));
}

// In "io" mode the plan is not calculated again: a stored value stays and an absent key gets its
// default, whatever the number of couples says.
TEST_F(RoundPlanGenerate, readingAFileOnlyCompletesMissingKeys) {
    Record f = competition(30);
    f.setList("levels", {"semi", "finale"});
    f.set("round:semi:use", 1);
    f.set("round:semi:nb", 7);
    f.set("round:semi:split", 1);
    f.set("round:semi:name", "Semi");
    generate("folder1", "io");
    // The stored plan is kept even though the competition is in automatic mode.
    EXPECT_EQ(f.getList("levels"), (Words{"semi", "finale"}));
    EXPECT_EQ(f.get("round:semi:nb"), "7");
    EXPECT_EQ(f.get("round:semi:name"), "Semi");
    // The final is in this list although it belongs to the plan. Its use key was absent and
    // becomes 0, because the completion fills in defaults key by key without looking at levels.
    // The semi-final is left out, having stored values.
    for (std::string r : {"128", "64", "32", "16", "eight", "quarter", "prefinale", "finale"}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(f.get("round:" + r + ":use"), "0");
        EXPECT_EQ(f.get("round:" + r + ":nb"), "0");
        EXPECT_EQ(f.get("round:" + r + ".2:nb"), "0");
        EXPECT_EQ(f.get("round:" + r + ":split"), "0");
        EXPECT_TRUE(f.has("round:" + r + ":name"));
    }
    EXPECT_EQ(f.get("round:prefinale:name"), "Pre-Finale");
    // The split semi-final needs its second-chance name for the writer.
    EXPECT_EQ(f.get("round:semi.2:name"), "Second chance 1/2 Finale");
}

TEST_F(RoundPlanGenerate, readingAFileWithoutPlanBuildsTheAutomaticOne) {
    Record f = competition(13);
    // An absent levels key is what makes "io" build a plan.
    f.unset("levels");
    generate("folder1", "io");
    EXPECT_EQ(f.getList("levels"), (Words{"quarter", "semi", "finale"}));
}

TEST_F(RoundPlanGenerate, tenDanceCompetitionGeneratesEveryDance) {
    Record parent = folderRecord(interp, "folder2");
    parent.set("mode", "ten");
    parent.setList("dances", {"Waltz", "Viennese Waltz"});
    // A dance of a ten-dance competition is a folder of its own, with the parent's id, a dot and
    // the dance name as id. Each is planned from its own couples, 13 and 8 here, while the parent
    // gets no levels.
    Record waltz = competition(13, "folder2.Waltz");
    Record viennese = competition(8, "folder2.Viennese Waltz");
    generate("folder2", "create");
    EXPECT_EQ(waltz.getList("levels"), (Words{"quarter", "semi", "finale"}));
    EXPECT_EQ(viennese.getList("levels"), (Words{"semi", "finale"}));
    EXPECT_FALSE(parent.has("levels"));
}

TEST_F(RoundPlanGenerate, refusesAnUnknownMode) {
    competition(8);
    EXPECT_THROW(generate("folder1", "sometimes"), tcl::Error);
    // The mode has no default, so leaving it out is an error too.
    EXPECT_THROW(tcl::eval(interp, {"skating::manage:rounds:generate", "folder1"}), tcl::Error);
}

TEST_F(RoundPlanGenerate, namesWithExplicitNamesOnAndOff) {
    Record f = competition(40);
    f.setList("levels", {"quarter", "quarter.2", "semi", "finale"});
    f.set("round:quarter:split", 1);
    // With explicit names off, a name follows from the distance to the end of levels, and the
    // second chance counts as a place. The quarter-final stands three places before the final and
    // becomes 1/8, its second chance two places and becomes 1/4, the semi-final one place and
    // becomes 1/2.
    f.set("round:explicitNames", 0);
    manageRoundsExplicitNames(f);
    EXPECT_EQ(f.get("round:quarter:name"), "1/8 Finale");
    EXPECT_EQ(f.get("round:quarter.2:name"), "1/4 Finale");
    EXPECT_EQ(f.get("round:semi:name"), "1/2 Finale");
    EXPECT_EQ(f.get("round:finale:name"), "Finale");
    EXPECT_EQ(tcl::eval(interp, {"skating::rounds:getShortName", "folder1", "quarter"}).str(), "1/8");

    // With explicit names on, the name follows the round itself. The split adds the first or
    // second chance in front, and rounds without a split keep the plain text.
    f.set("round:explicitNames", 1);
    manageRoundsExplicitNames(f);
    EXPECT_EQ(f.get("round:quarter:name"), "First chance 1/4 Finale");
    EXPECT_EQ(f.get("round:quarter.2:name"), "Second chance 1/4 Finale");
    EXPECT_EQ(f.get("round:semi:name"), "1/2 Finale");
    EXPECT_EQ(f.get("round:finale:name"), "Finale");
    // getName answers with the message text for quarter.2, not with the longer name just stored in
    // the folder.
    EXPECT_EQ(tcl::eval(interp, {"skating::rounds:getName", "folder1", "quarter.2"}).str(),
              "1/4 Finale (+)");
    EXPECT_EQ(tcl::eval(interp, {"skating::rounds:getShortName", "folder1", "quarter"}).str(), "1/4");
}

TEST_F(RoundPlanGenerate, countedBackNamesInAnAutomaticPlan) {
    Record f = competition(13);
    f.set("round:explicitNames", 0);
    // The 13 couples add the quarter-final in front of this list, and the pre-final is carried
    // over in "create" mode as well. The semi-final, now two places before the end, is therefore
    // named 1/4.
    f.setList("levels", {"semi", "prefinale", "finale"});
    generate("folder1", "create");
    // The pre-final counts as a round: the quarter-final stands three places before the end.
    EXPECT_EQ(f.getList("levels"), (Words{"quarter", "semi", "prefinale", "finale"}));
    EXPECT_EQ(f.get("round:quarter:name"), "1/8 Finale");
    EXPECT_EQ(f.get("round:semi:name"), "1/4 Finale");
    EXPECT_EQ(f.get("round:finale:name"), "Finale");
}

}  // namespace
}  // namespace qz::engine
