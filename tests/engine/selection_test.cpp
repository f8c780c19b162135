// Qualification on the records: the number passed on with its tie extension, validation,
// second-chance rounds, the reset check, skipped dances and the pre-final.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "engine/round_prefinale.hpp"
#include "engine/round_ui.hpp"
#include "engine/selection_round.hpp"

#include <gtest/gtest.h>

namespace qz::engine {
namespace {

using Words = std::vector<std::string>;

// The tests drive the selection commands through two records: folder1 holds the competition, and
// gui holds the variables the screens would show. Questions to the user go to a hook, so a test
// chooses the reply with answer and reads from questions what was asked.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        f = folderRecord(interp, "folder1");
        gui = guiRecord(interp);
        // The hook stores the question as "type: text" and replies at once, with no dialog. It
        // captures the fixture, so a test can change answer between two calls.
        setQuestionHook(interp, [this](const std::string& type, const std::string&, const std::string& text) {
            questions.push_back(type + ": " + text);
            return answer;
        });
        f.set("mode", "normal");
        f.setList("dances", {"Waltz"});
        f.setList("levels", {"quarter", "semi", "finale"});
        f.setList("couples:all", {"1", "2", "3", "4", "5"});
        f.setList("couples:quarter", {"1", "2", "3", "4", "5"});
        f.setList("judges:quarter", {"A", "B", "C"});
        f.setList("dances:quarter", {"Waltz"});
        // Two couples are asked for, yet couples 2, 3 and 4 tie for the second place. This is the
        // tie the tests about the number passed on rely on.
        f.set("round:quarter:nb", 2);
        f.set("round:semi:nb", 6);
        // Each adjudicator gives two crosses: totals 3, 1, 1, 1, 0.
        f.set("notes:quarter:1:Waltz", "1 1 1");
        f.set("notes:quarter:2:Waltz", "1 0 0");
        f.set("notes:quarter:3:Waltz", "0 1 0");
        f.set("notes:quarter:4:Waltz", "0 0 1");
        f.set("notes:quarter:5:Waltz", "0 0 0");
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    std::string eval(std::initializer_list<tcl::Obj> words) { return tcl::eval(interp, words).str(); }

    Tcl_Interp* interp = nullptr;
    Record f{nullptr, "folder1"};
    Record gui{nullptr, "gui"};
    bool answer = true;
    Words questions;
};

TEST_F(SelectionTest, tieExtensionUntilValidationThenTheValidatedNumber) {
    // okForResult checks the marks, stores the result and puts the number of couples going on into
    // the gui record.
    EXPECT_EQ(eval({"skating::selection:okForResult", "folder1", "quarter"}), "1");
    // The three couples with one cross tie at the cut: all go on.
    EXPECT_EQ(gui.get("v:nbToNextRound:quarter"), "4");
    EXPECT_EQ(eval({"skating::selection:validate", "folder1", "quarter"}), "1");
    EXPECT_EQ(f.get("round:quarter:nbSelected"), "4");
    EXPECT_EQ(f.getList("couples:semi"), (Words{"1", "2", "3", "4"}));
    EXPECT_EQ(gui.get("v:modified"), "1");
    EXPECT_TRUE(questions.empty());

    // The number stays the validated one.
    EXPECT_EQ(eval({"skating::selection:display", "folder1", "quarter"}), "4");
    // Two would cut through the tie of couples 2, 3 and 4. It is shown all the same, since a
    // validated number is not extended again.
    f.set("round:quarter:nbSelected", 2);
    EXPECT_EQ(eval({"skating::selection:display", "folder1", "quarter"}), "2");
}

TEST_F(SelectionTest, incompleteRoundForgetsTheValidatedNumber) {
    f.set("round:quarter:nbSelected", 2);
    // C now gives one cross instead of two, which makes the round incomplete. The validated number
    // rested on the old marks and is dropped together with the result.
    f.set("notes:quarter:4:Waltz", "0 0 0");
    EXPECT_EQ(eval({"skating::selection:okForResult", "folder1", "quarter"}), "0");
    EXPECT_FALSE(f.has("round:quarter:nbSelected"));
    EXPECT_FALSE(f.has("result:quarter"));
    // Forced, the result is there but the number is computed again with the extension.
    f.set("notes:quarter:4:Waltz", "0 0 1");
    // With C's second cross back the round is complete. The answer is 4, not the 2 validated
    // earlier, because that number is gone and the tie extension applies again.
    EXPECT_EQ(eval({"skating::selection:okForResult", "folder1", "quarter"}), "1");
    EXPECT_EQ(gui.get("v:nbToNextRound:quarter"), "4");
}

TEST_F(SelectionTest, nextRoundWithCouplesForcesTheResult) {
    // Couples already in the semi-final show that the quarter-final was passed. The result is then
    // calculated although C lacks a cross, where the same marks gave 0 in the test before.
    f.setList("couples:semi", {"1", "2"});
    f.set("notes:quarter:4:Waltz", "0 0 0");
    EXPECT_EQ(eval({"skating::selection:okForResult", "folder1", "quarter"}), "1");
    EXPECT_TRUE(f.has("result:quarter"));
}

TEST_F(SelectionTest, roundWithoutDancesGivesNoResult) {
    f.unset("dances:quarter");
    f.set("round:quarter:nbSelected", 2);
    EXPECT_EQ(eval({"skating::selection:okForResult", "folder1", "quarter"}), "0");
    // No dance to count is not the same as incomplete marks: the answer is 0 in both cases, but
    // here the validated number stays.
    EXPECT_EQ(f.get("round:quarter:nbSelected"), "2");
}

TEST_F(SelectionTest, resetCheckAsksAndADeclineChangesNothing) {
    // Validating the quarter-final would overwrite a semi-final that has couples and marks, and
    // the final behind it, so the user has to agree first.
    f.setList("couples:semi", {"1", "2", "3"});
    f.set("notes:semi:1:Waltz", "1 0");
    f.setList("couples:finale", {"1"});
    f.set("notes:finale:1:Waltz", "1 1");
    answer = false;
    EXPECT_EQ(eval({"skating::selection:validate", "folder1", "quarter"}), "0");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "okcancel: " + msg(interp, "dlg:resetRounds"));
    // A decline must come before any change: the old couples, the absent nbSelected and the marks
    // of the final show that nothing was half done.
    EXPECT_EQ(f.getList("couples:semi"), (Words{"1", "2", "3"}));
    EXPECT_FALSE(f.has("round:quarter:nbSelected"));
    EXPECT_TRUE(f.has("notes:finale:1:Waltz"));

    answer = true;
    // On consent the check itself clears the rounds after the quarter-final, the final included,
    // while the quarter-final keeps its own marks.
    EXPECT_EQ(eval({"skating::selection:check", "folder1", "quarter"}), "1");
    EXPECT_FALSE(f.has("couples:semi"));
    EXPECT_FALSE(f.has("notes:semi:1:Waltz"));
    EXPECT_FALSE(f.has("couples:finale"));
    EXPECT_FALSE(f.has("notes:finale:1:Waltz"));
    EXPECT_TRUE(f.has("notes:quarter:1:Waltz"));
}

TEST_F(SelectionTest, validationClearsTheNextRoundAndTakesTheProposal) {
    f.set("exclusion:semi:Waltz", "3");
    f.set("notes:semi:3:Waltz", "1 1 1");
    f.setList("dances:semi", {"Waltz"});
    // This gui variable names the round whose number is proposed on the quarter-final's screen.
    gui.set("t:select:quarter", "semi");
    // Four couples go on: f = 2; the semi-final's stored 6 is above it, so no proposal yet.
    EXPECT_EQ(eval({"skating::selection:okForResult", "folder1", "quarter"}), "1");
    EXPECT_FALSE(gui.has("v:nbSelectNextRound:semi"));
    gui.set("v:nbSelectNextRound:semi", 1);
    // The arguments are the round, its 5 couples, the 4 going on and the folder. Half of 4 is 2,
    // which is returned and written over the 1 in the variable.
    EXPECT_EQ(eval({"skating::selection:show", "quarter", "5", "4", "folder1"}), "2");
    EXPECT_EQ(gui.get("v:nbSelectNextRound:semi"), "2");
    // The user's own 3 is above the proposed 2, and validation takes it as it is into
    // round:semi:nb.
    gui.set("v:nbSelectNextRound:semi", 3);
    EXPECT_EQ(eval({"skating::selection:validate", "folder1", "quarter"}), "1");
    EXPECT_EQ(f.get("round:semi:nb"), "3");
    // Marks, exclusions and the choice of dances belonged to the earlier semi-final. They would
    // not fit the couples now entering, so validation removes them.
    EXPECT_FALSE(f.has("exclusion:semi:Waltz"));
    EXPECT_FALSE(f.has("notes:semi:3:Waltz"));
    EXPECT_FALSE(f.has("dances:semi"));
}

TEST_F(SelectionTest, splitQuarterFinalPassesOnThroughTheSecondChance) {
    Words all;
    std::string result;
    for (int c = 1; c <= 20; ++c) {
        all.push_back(std::to_string(c));
        // Totals fall from 39 for couple 1 to 20 for couple 20, without a tie, so the cut after 8
        // couples needs no extension.
        result += "{" + std::to_string(c) + " " + std::to_string(40 - c) + "} ";
    }
    f.setList("couples:all", all);
    f.setList("couples:quarter", all);
    f.setList("levels", {"quarter", "quarter.2", "semi", "finale"});
    f.set("round:quarter:split", 1);
    f.set("round:quarter:nb", 8);
    f.set("round:quarter.2:nb", 4);
    // The result is stored directly, since most of these couples have no marks. Only validate is
    // called on it, as okForResult would judge the round by its marks.
    f.set("result:quarter", result);
    EXPECT_EQ(eval({"skating::selection:validate", "folder1", "quarter"}), "1");
    // In a split round the couples below the cut are not out: the 20 less the 8 passed on make the
    // 12 of the second chance.
    EXPECT_EQ(f.getList("couples:quarter.2"),
              (Words{"9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}));
    // The second chance ranks 20, 19, 18, 17 first.
    f.set("result:quarter.2", "{20 9} {19 8} {18 7} {17 6} {9 1} {10 1} {11 0} {12 0} {13 0} {14 0} {15 0} {16 0}");
    EXPECT_EQ(eval({"skating::selection:validate", "folder1", "quarter.2"}), "1");
    EXPECT_EQ(f.get("round:quarter.2:nbSelected"), "4");
    // The semi-final joins the 8 couples passed on directly with the 4 from the second chance. The
    // list is in number order, so 17 comes before 20 although 20 ranked first.
    EXPECT_EQ(f.getList("couples:semi"),
              (Words{"1", "2", "3", "4", "5", "6", "7", "8", "17", "18", "19", "20"}));
}

TEST_F(SelectionTest, secondChanceProposalCountsTheMainRoundsCouples) {
    f.setList("levels", {"quarter", "quarter.2", "semi", "finale"});
    // These 8 couples are already through. Without them only the 4 of the second chance would
    // count, half of that is 2, and the stored 6 would be above it.
    f.set("round:quarter:nbSelected", 8);
    f.set("round:semi:nb", 6);
    gui.set("t:select:quarter.2", "semi");
    Record folder = f;
    // 8 + 4 = 12 couples enter the semi-final: f = 6, stored 6 is at most 6.
    EXPECT_EQ(selectionShow(folder, "quarter.2", 4), 6);
}

TEST_F(SelectionTest, skippingADance) {
    f.setList("dances", {"Waltz", "Tango"});
    f.unset("dances:quarter");
    // init answers whether the dance counts. As dances:quarter is absent, it is first filled with
    // the dances of the competition, so Tango starts as included.
    EXPECT_EQ(eval({"skating::selection:skip:init", ".b", "folder1", "quarter", "Tango"}), "1");
    EXPECT_EQ(f.getList("dances:quarter"), (Words{"Waltz", "Tango"}));
    // Tango has no crosses: the round is incomplete until it is left out.
    EXPECT_EQ(eval({"skating::selection:okForResult", "folder1", "quarter"}), "0");
    // The last argument is the wanted state and the answer is the state reached. Leaving Tango out
    // also works out the result again, which is why result:quarter exists without another
    // okForResult.
    EXPECT_EQ(eval({"skating::selection:skip", ".b", "folder1", "quarter", "Tango", "0"}), "0");
    EXPECT_EQ(f.getList("dances:quarter"), (Words{"Waltz"}));
    EXPECT_TRUE(f.has("result:quarter"));
    // Taking it back after validation asks; a decline leaves it out.
    f.setList("couples:semi", {"1"});
    answer = false;
    // The couples in the semi-final came from a result without Tango, so putting the dance back
    // needs consent. The answer 0 says that it is still left out.
    EXPECT_EQ(eval({"skating::selection:skip", ".b", "folder1", "quarter", "Tango", "1"}), "0");
    EXPECT_EQ(f.getList("dances:quarter"), (Words{"Waltz"}));
    EXPECT_EQ(questions.size(), 1u);
    answer = true;
    EXPECT_EQ(eval({"skating::selection:skip", ".b", "folder1", "quarter", "Tango", "1"}), "1");
    EXPECT_EQ(f.getList("dances:quarter"), (Words{"Waltz", "Tango"}));
    // Consent has the same effect as in the reset check: the next round loses its couples.
    EXPECT_FALSE(f.has("couples:semi"));
}

TEST_F(SelectionTest, skipFollowsTheCheckBoxVariable) {
    f.setList("dances", {"Waltz", "Tango"});
    f.unset("dances:quarter");
    // The key is made of folder, round and dance. Without a state argument, skip reads the wanted
    // state from this variable.
    const std::string var = "t:useInResult:folder1:quarter:Tango";
    EXPECT_EQ(eval({"skating::selection:skip:init", "folder1", "quarter", "Tango"}), "1");
    EXPECT_EQ(gui.get(var), "1");
    gui.set(var, 0);  // the user unticks the box
    EXPECT_EQ(eval({"skating::selection:skip", "folder1", "quarter", "Tango"}), "0");
    EXPECT_EQ(f.getList("dances:quarter"), (Words{"Waltz"}));
    f.setList("couples:semi", {"1"});
    answer = false;
    gui.set(var, 1);  // ticks it again, then declines the reset: the box goes back
    EXPECT_EQ(eval({"skating::selection:skip", "folder1", "quarter", "Tango"}), "0");
    // The box was ticked before the question came up. It has to be set back, or the screen would
    // show Tango as counted while dances:quarter leaves it out.
    EXPECT_EQ(gui.get(var), "0");
    EXPECT_EQ(f.getList("dances:quarter"), (Words{"Waltz"}));
}

TEST_F(SelectionTest, preFinalCreationAndRemoval) {
    f.setList("levels", {"semi", "finale"});
    // The semi-final passes on 8 here instead of the fixture's 6, and the pre-final is expected to
    // carry the same 8.
    f.set("round:semi:nb", 8);
    f.setList("judges:semi", {"A", "C"});
    EXPECT_EQ(eval({"skating::result:prefinale:create", "folder1"}), "1");
    EXPECT_EQ(f.getList("levels"), (Words{"semi", "prefinale", "finale"}));
    EXPECT_EQ(f.get("round:prefinale:use"), "1");
    EXPECT_EQ(f.get("round:prefinale:split"), "0");
    EXPECT_EQ(f.get("round:prefinale:nb"), "8");
    EXPECT_EQ(f.get("round:prefinale.2:nb"), "0");
    EXPECT_EQ(f.get("round:prefinale:name"), msg(interp, "round:prefinale"));
    // The adjudicators are those of the semi-final, the round before, so B is not among them.
    EXPECT_EQ(f.getList("judges:prefinale"), (Words{"A", "C"}));
    // Not for the pre-final itself or the final.
    EXPECT_EQ(eval({"skating::result:prefinale:remove", "folder1", "prefinale"}), "0");
    EXPECT_EQ(eval({"skating::result:prefinale:remove", "folder1", "finale"}), "0");
    // Named from the semi-final, the removal takes the pre-final out of levels, sets its use to 0
    // and deletes its adjudicators. A second call finds none and answers 0.
    EXPECT_EQ(eval({"skating::result:prefinale:remove", "folder1", "semi"}), "1");
    EXPECT_EQ(f.getList("levels"), (Words{"semi", "finale"}));
    EXPECT_EQ(f.get("round:prefinale:use"), "0");
    EXPECT_FALSE(f.has("judges:prefinale"));
    EXPECT_EQ(eval({"skating::result:prefinale:remove", "folder1"}), "0");
}

TEST_F(SelectionTest, preFinalCreationDeclinedAtTheResetCheck) {
    f.setList("levels", {"semi", "finale"});
    // Couples in the final mean that a round inserted before it would upset what was already
    // selected, so the reset question comes first. The decline leaves levels and couples as they
    // were.
    f.setList("couples:finale", {"1", "2"});
    answer = false;
    EXPECT_EQ(eval({"skating::result:prefinale:create", "folder1"}), "0");
    EXPECT_EQ(f.getList("levels"), (Words{"semi", "finale"}));
    EXPECT_EQ(f.getList("couples:finale"), (Words{"1", "2"}));
}

TEST_F(SelectionTest, incompleteSemiFinalRemovesThePreFinal) {
    f.setList("levels", {"semi", "prefinale", "finale"});
    f.setList("couples:semi", {"1", "2"});
    f.setList("judges:semi", {"A"});
    f.setList("dances:semi", {"Waltz"});
    f.set("round:semi:nb", 1);
    // The one adjudicator owes one cross and gives none, so the semi-final is incomplete. The
    // pre-final depends on the semi-final's result, and okForResult takes it out of levels as it
    // answers 0.
    f.set("notes:semi:1:Waltz", "0");
    f.set("notes:semi:2:Waltz", "0");
    EXPECT_EQ(eval({"skating::selection:okForResult", "folder1", "semi"}), "0");
    EXPECT_EQ(f.getList("levels"), (Words{"semi", "finale"}));
}

}  // namespace
}  // namespace qz::engine
