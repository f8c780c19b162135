// Editing the round plan by hand: adding and removing rounds with their refusals, second-chance
// rounds, the 50% rule, the management mode, erasing marks and starting rounds.
#include "host/interp.hpp"
#include "model/display.hpp"
#include "model/record.hpp"
#include "engine/round_edit.hpp"
#include "engine/round_plan.hpp"
#include "engine/round_ui.hpp"

#include <gtest/gtest.h>

namespace qz::engine {
namespace {

using Words = std::vector<std::string>;

// Runs the editing commands without a window. Questions go to a hook that records them as "type:
// text" and gives the answer set in `answer`, so a test can check both what was asked and what a
// refusal leaves behind.
class RoundEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        // The hook captures the fixture itself, so the interpreter must not outlive it; TearDown
        // deletes the interpreter while the fixture still exists.
        setQuestionHook(interp, [this](const std::string& type, const std::string&, const std::string& text) {
            questions.push_back(type + ": " + text);
            return answer;
        });
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }

    // Builds a competition of n couples, numbered from 1, with a generated plan. 30 couples give
    // eight (24 go on), quarter (12), semi (6) and the final; 9 give just semi and final.
    Record competition(int n, const std::string& generation = "user") {
        Record f = folderRecord(interp, "folder1");
        Words all;
        for (int i = 1; i <= n; ++i) all.push_back(std::to_string(i));
        f.set("mode", "normal");
        f.setList("dances", {"Waltz"});
        f.setList("couples:names", all);
        f.setList("couples:all", all);
        f.set("round:generation", "auto");
        f.set("round:explicitNames", 1);
        f.set("round:use50%rule", 1);
        f.setList("judges:requested", {"A", "B"});
        f.setList("levels", {});
        manageRoundsGenerate(interp, "folder1", "create");
        // The plan is generated in automatic mode, and the wanted mode is written afterwards, so
        // that tests get a full plan and can then edit it by hand.
        f.set("round:generation", generation);
        return f;
    }
    // Clicks the round's check box: the box flips round:<r>:use, then the toggle runs.
    std::string click(const std::string& round) {
        Record f = folderRecord(interp, "folder1");
        // The flag has to be flipped before the command runs, since the toggle finds the new state
        // already in the record and must put it back itself when it refuses.
        f.set("round:" + round + ":use", f.getInt("round:" + round + ":use") ? 0 : 1);
        return tcl::eval(interp, {"skating::manage:rounds:toggle", "folder1", round}).str();
    }

    Tcl_Interp* interp = nullptr;
    bool answer = true;
    Words questions;
};

TEST_F(RoundEditTest, addingARoundInFrontKeepsMarksAndForgetsCouples) {
    Record f = competition(40);
    // A manual plan quarter, semi, pre-final, final.
    f.set("round:eight:use", 0);
    // Taking eight out by hand leaves quarter as the first round, so the click below adds a round
    // directly in front of the plan.
    f.set("round:eight:nb", 0);
    f.setList("couples:quarter", f.getList("couples:all"));
    f.setList("couples:semi", {"1", "2"});
    f.set("notes:quarter:1:Waltz", "1 1");
    f.setList("levels", {"quarter", "semi", "prefinale", "finale"});
    EXPECT_EQ(click("eight"), "1");
    // The pre-final disappears although the click concerned another round.
    EXPECT_EQ(f.getList("levels"), (Words{"eight", "quarter", "semi", "finale"}));
    // 12 is what quarter passes on and 40 couples enter, so the new round gets the middle of the
    // two: 12 + 14 = 26.
    EXPECT_EQ(f.get("round:eight:nb"), "26");  // 12 + floor((40 - 12) / 2)
    EXPECT_EQ(f.get("round:eight:use"), "1");
    EXPECT_EQ(f.get("round:eight:split"), "0");
    // The new first round takes all couples, while the lists of the later rounds go because they
    // no longer follow from it. couples:names starts with the same prefix but must stay.
    EXPECT_EQ(f.getList("couples:eight"), f.getList("couples:all"));
    EXPECT_FALSE(f.has("couples:quarter"));
    EXPECT_FALSE(f.has("couples:semi"));
    EXPECT_TRUE(f.has("couples:names"));
    EXPECT_TRUE(f.has("notes:quarter:1:Waltz"));
    // The added round has no judges of its own yet and takes over those of the round that was
    // first until now.
    EXPECT_EQ(f.getList("judges:eight"), f.getList("judges:quarter"));
    EXPECT_EQ(f.get("round:eight:name"), msg(interp, "round:eight"));
}

TEST_F(RoundEditTest, addingAQuarterFinalToThirteenCouples) {
    Record f = competition(13);
    // Manual plan semi, final.
    f.setList("levels", {"semi", "finale"});
    f.set("round:quarter:use", 0);
    f.set("round:quarter:nb", 0);
    EXPECT_EQ(click("quarter"), "1");
    // The 6 is what the semi-final passes on. Half of 13 is below 9, so the 50% rule has nothing
    // to raise here.
    EXPECT_EQ(f.get("round:quarter:nb"), "9");  // 6 + floor((13 - 6) / 2)
    EXPECT_EQ(f.getList("levels"), (Words{"quarter", "semi", "finale"}));
}

TEST_F(RoundEditTest, refusedTogglesAreUndone) {
    Record f = competition(30);  // eight (24), quarter (12), semi (6), final
    ASSERT_EQ(f.getList("levels"), (Words{"eight", "quarter", "semi", "finale"}));
    f.set("notes:eight:1:Waltz", "1 0");
    struct Case {
        const char* round;
        const char* why;
    };
    // Each case breaks one rule. Round 32 cannot be put in front because 16, the round that would
    // follow it, is not in a plan that starts with eight.
    const std::vector<Case> cases = {
        {"32", "the following round is not used"},
        {"quarter", "only the first round can be removed"},
        {"semi", "the semi-final stays with more than 9 couples"},
        {"finale", "the final is always danced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Read before the click, since the click itself flips the flag: a refusal must restore
        // this value and not merely leave the flag alone.
        std::string before = f.get(std::string("round:") + c.round + ":use");
        EXPECT_EQ(click(c.round), "0");
        EXPECT_EQ(f.get(std::string("round:") + c.round + ":use"), before);
        EXPECT_EQ(f.getList("levels"), (Words{"eight", "quarter", "semi", "finale"}));
        EXPECT_TRUE(f.has("notes:eight:1:Waltz"));
    }
}

TEST_F(RoundEditTest, anyToggleRemovesThePreFinalEvenARefusedOne) {
    Record f = competition(30);
    f.setList("levels", {"eight", "quarter", "semi", "prefinale", "finale"});
    f.set("round:prefinale:use", 1);
    // The click is refused because quarter is not the first round, yet the pre-final leaves the
    // plan and its flag is cleared. A refusal is therefore not free of effects on the record.
    EXPECT_EQ(click("quarter"), "0");
    EXPECT_EQ(f.getList("levels"), (Words{"eight", "quarter", "semi", "finale"}));
    EXPECT_EQ(f.get("round:prefinale:use"), "0");
}

TEST_F(RoundEditTest, removingTheFirstRoundErasesAllMarks) {
    Record f = competition(30);
    f.set("round:eight:split", 1);
    // The first round has a second chance here, so removing eight has to take eight.2 along, with
    // its judges and its number of couples.
    f.setList("levels", {"eight", "eight.2", "quarter", "semi", "finale"});
    f.set("round:eight.2:nb", 4);
    f.set("round:eight:nbSelected", 20);
    f.setList("judges:eight.2", {"A"});
    f.setList("couples:eight", f.getList("couples:all"));
    f.setList("couples:quarter", {"1", "2"});
    f.set("notes:eight:1:Waltz", "1 1");
    f.set("notes:quarter:1:Waltz", "1 1");
    f.set("result:quarter", "{1 2}");
    f.set("exclusion:eight:Waltz", "3");
    EXPECT_EQ(click("eight"), "1");
    EXPECT_EQ(f.getList("levels"), (Words{"quarter", "semi", "finale"}));
    // Numbers and flags of the removed round are set to 0 and stay in the record, while judges,
    // couples, marks, results and exclusions below are unset altogether. Code that asks has() sees
    // the difference.
    for (const char* key : {"round:eight:nb", "round:eight:nbSelected", "round:eight.2:nb", "round:eight:split"})
        EXPECT_EQ(f.get(key), "0") << key;
    for (const char* key : {"judges:eight", "judges:eight.2", "couples:eight", "couples:quarter",
                            "notes:eight:1:Waltz", "notes:quarter:1:Waltz", "result:quarter",
                            "exclusion:eight:Waltz"})
        EXPECT_FALSE(f.has(key)) << key;
    // What does not depend on the removed round survives: the entered couples and the judges of
    // the new first round.
    EXPECT_TRUE(f.has("couples:all"));
    EXPECT_TRUE(f.has("couples:names"));
    EXPECT_TRUE(f.has("judges:quarter"));
}

TEST_F(RoundEditTest, semiFinalCanBeAddedOrRemovedWithNineCouples) {
    Record f = competition(9);
    EXPECT_EQ(f.getList("levels"), (Words{"semi", "finale"}));
    // Nine is the limit: with more couples the semi-final cannot be taken out. The first click
    // removes it, leaving the final alone, and the second one puts it back.
    EXPECT_EQ(click("semi"), "1");
    EXPECT_EQ(f.getList("levels"), (Words{"finale"}));
    EXPECT_EQ(click("semi"), "1");
    EXPECT_EQ(f.getList("levels"), (Words{"semi", "finale"}));
    // min 0 (the final), max 9: 0 + 4 = 4, raised to 5 (half of 9), the 50% rule keeps 5.
    EXPECT_EQ(f.get("round:semi:nb"), "5");
}

TEST_F(RoundEditTest, secondChanceOnAndOff) {
    Record f = competition(40);
    f.setList("judges:quarter", {"A", "B", "C"});
    // As with the use flag, the split flag is written first and the command then makes the plan
    // follow it.
    f.set("round:quarter:split", 1);
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:rounds:split", "folder1", "quarter"}).str(), "1");
    EXPECT_EQ(f.getList("levels"), (Words{"eight", "quarter", "quarter.2", "semi", "finale"}));
    // The second-chance round starts with the judges of its main round, and both names are built
    // from the chance message, with its first letter raised, and the round's own name.
    EXPECT_EQ(f.getList("judges:quarter.2"), (Words{"A", "B", "C"}));
    std::string first = msg(interp, "firstChance"), second = msg(interp, "secondChance");
    first[0] = static_cast<char>(std::toupper(first[0]));
    second[0] = static_cast<char>(std::toupper(second[0]));
    EXPECT_EQ(f.get("round:quarter:name"), first + " " + msg(interp, "round:quarter"));
    EXPECT_EQ(f.get("round:quarter.2:name"), second + " " + msg(interp, "round:quarter"));

    // The two numbers are joined when the second chance goes: 8 + 4 = 12 couples leave the round,
    // so the semi-final still receives as many as before.
    f.set("round:quarter:nb", 8);
    f.set("round:quarter.2:nb", 4);
    f.set("notes:quarter.2:9:Waltz", "1 1 1");
    f.setList("couples:quarter.2", {"9"});
    f.set("round:quarter:split", 0);
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:rounds:split", "folder1", "quarter"}).str(), "1");
    EXPECT_EQ(f.getList("levels"), (Words{"eight", "quarter", "semi", "finale"}));
    EXPECT_EQ(f.get("round:quarter:nb"), "12");
    EXPECT_EQ(f.get("round:quarter.2:nb"), "0");
    EXPECT_FALSE(f.has("judges:quarter.2"));
    EXPECT_FALSE(f.has("couples:quarter.2"));
    EXPECT_FALSE(f.has("notes:quarter.2:9:Waltz"));
}

TEST_F(RoundEditTest, secondChanceDeclinedAtTheResetCheck) {
    Record f = competition(40);
    // Couples already chosen for the semi-final give the reset something to lose, and so the
    // command asks before it goes on.
    f.setList("couples:semi", {"1", "2"});
    f.set("round:quarter:split", 1);
    answer = false;
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:rounds:split", "folder1", "quarter"}).str(), "0");
    // Declining puts the flag back to 0, so that it matches the unchanged plan, and the chosen
    // couples stay. The question is asked once.
    EXPECT_EQ(f.get("round:quarter:split"), "0");
    EXPECT_EQ(f.getList("levels"), (Words{"eight", "quarter", "semi", "finale"}));
    EXPECT_EQ(f.getList("couples:semi"), (Words{"1", "2"}));
    EXPECT_EQ(questions, (Words{"okcancel: " + msg(interp, "dlg:resetRounds")}));
}

TEST_F(RoundEditTest, halfRuleOnlyWhenSwitchedOn) {
    Record f = competition(20);
    f.setList("levels", {"semi", "finale"});
    // With both earlier rounds off, all 20 couples enter the semi-final directly, so half of the
    // field is 10.
    f.set("round:quarter:use", 0);
    f.set("round:eight:use", 0);
    f.set("round:semi:nb", 6);
    f.set("round:use50%rule", 0);
    // Called directly with the rule switched off, it leaves the 6 alone; the second call goes
    // through the interpreter command with the rule on.
    manageRoundsCheck50(f);
    EXPECT_EQ(f.get("round:semi:nb"), "6");
    f.set("round:use50%rule", 1);
    tcl::eval(interp, {"skating::manage:rounds:check50%", "folder1"});
    EXPECT_EQ(f.get("round:semi:nb"), "9");  // raised to 10, capped at 9
}

TEST_F(RoundEditTest, allowedRanges) {
    Record f = competition(30);  // eight 24, quarter 12, semi 6
    auto ranges = manageRoundsRanges(f);
    ASSERT_EQ(ranges.size(), 7u);
    auto find = [&](const std::string& r) {
        for (const auto& x : ranges)
            if (x.round == r) return x;
        // A round missing from the answer comes back as a default value, so it fails the
        // comparisons below instead of stopping the search.
        return RoundRanges{};
    };
    EXPECT_EQ(find("eight").entering, 30);
    // The lower end is what the following round passes on (12), the upper end the number entering
    // (30). Quarter follows the same pattern with 6 and 24, but the semi-final stops at 9 although
    // 12 couples enter it.
    EXPECT_EQ(find("eight").passOn, (scoring::Range{12, 30}));
    EXPECT_EQ(find("quarter").entering, 24);
    EXPECT_EQ(find("quarter").passOn, (scoring::Range{6, 24}));
    EXPECT_EQ(find("semi").passOn, (scoring::Range{2, 9}));
    EXPECT_EQ(find("semi").chance, (scoring::Range{0, 6}));
    // Round 16 is not in the plan and still has a number: the 30 couples that would enter if it
    // were added in front.
    EXPECT_EQ(find("16").entering, 30);
}

TEST_F(RoundEditTest, refreshFitsNumbersToTheCouplesWithoutAsking) {
    Record f = competition(10);
    f.setList("levels", {"quarter", "quarter.2", "semi", "finale"});
    f.set("round:quarter:use", 1);
    f.set("round:quarter:split", 1);
    f.set("round:quarter:nb", 8);
    // 8 + 4 = 12 couples would go on from a round of 10, so two have to be given up.
    f.set("round:quarter.2:nb", 4);
    f.set("notes:quarter:1:Waltz", "1 1");
    tcl::eval(interp, {"skating::manage:rounds:refresh", "folder1"});
    EXPECT_EQ(f.get("round:quarter:nb"), "8");
    EXPECT_EQ(f.get("round:quarter.2:nb"), "2");  // the second chance is lowered first
    EXPECT_EQ(f.getList("levels"), (Words{"quarter", "quarter.2", "semi", "finale"}));
    EXPECT_TRUE(f.has("notes:quarter:1:Waltz"));
    EXPECT_TRUE(questions.empty());
    // The name goes in as one word of the command, so its brackets are stored as typed and not run
    // as a Tcl command.
    tcl::eval(interp, {"skating::manage:rounds:editName", "folder1", "semi", "Semi [final]"});
    EXPECT_EQ(f.get("round:semi:name"), "Semi [final]");
    // Without a window there is nothing to edit in place: the name stays.
    tcl::eval(interp, {"skating::manage:rounds:editName", "folder1", "semi"});
    EXPECT_EQ(f.get("round:semi:name"), "Semi [final]");

    // With a display, the text typed in its tree is stored and shown on the node.
    struct TreeDisplay : Display {
        // Keep what the command passed to the display, the node and text together, so the test can
        // check the label offered for editing and the one shown afterwards.
        std::string edited, shown;
        void message(const std::string&, const std::string&, const std::string&) override {}
        bool question(const std::string&, const std::string&, const std::string&) override { return true; }
        void bell() override {}
        void competitionChanged(const std::string&) override {}
        std::string editTreeLabel(const std::string& node, const std::string& text) override {
            edited = node + " " + text;
            return "Semi-final";
        }
        void setTreeLabel(const std::string& node, const std::string& text) override { shown = node + " " + text; }
    };
    // The test keeps its own pointer to the display it hands over, so it can read the recorded
    // texts after the command has run.
    auto tree = std::make_shared<TreeDisplay>();
    setDisplay(interp, tree);
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:rounds:editName", "folder1", "semi"}).str(), "Semi-final");
    EXPECT_EQ(tree->edited, "folder1.semi Semi [final]");
    EXPECT_EQ(f.get("round:semi:name"), "Semi-final");
    EXPECT_EQ(tree->shown, "folder1.semi Semi-final");
}

TEST_F(RoundEditTest, switchingToAutomaticAsksAndErasesMarks) {
    Record f = competition(30, "user");
    f.setList("levels", {"quarter", "quarter.2", "semi", "finale"});
    f.set("round:quarter:split", 1);
    f.set("notes:quarter:1:Waltz", "1 1");
    // The mode is written before the command, which then asks. After a refusal it has to write
    // "user" back, or the record would claim an automatic plan that was not generated.
    f.set("round:generation", "auto");
    answer = false;
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:rounds:mode", "folder1"}).str(), "0");
    EXPECT_EQ(f.get("round:generation"), "user");
    EXPECT_TRUE(f.has("notes:quarter:1:Waltz"));
    EXPECT_EQ(questions, (Words{"yesno: " + msg(interp, "dlg:roundModeReinit")}));

    f.set("round:generation", "auto");
    answer = true;
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:rounds:mode", "folder1"}).str(), "1");
    EXPECT_FALSE(f.has("notes:quarter:1:Waltz"));
    // Accepting generates the plan for 30 couples anew: eight comes in, the second chance of
    // quarter goes and its split flag returns to 0, along with the loss of the marks.
    EXPECT_EQ(f.getList("levels"), (Words{"eight", "quarter", "semi", "finale"}));
    EXPECT_EQ(f.get("round:quarter:split"), "0");
}

TEST_F(RoundEditTest, reinitNotesRemovesMarksResultsAndRoundCouples) {
    Record f = competition(13);
    f.setList("levels", {"quarter", "semi", "prefinale", "finale"});
    f.setList("couples:semi", {"1"});
    f.set("notes:semi:1:Waltz", "1");
    f.set("result:semi", "{1 1}");
    f.set("result", "1");
    f.setList("dances:semi", {"Waltz"});
    tcl::eval(interp, {"skating::reinitNotes", "folder1"});
    // The keys of one round go, and so does the overall result. couples:all and dances are entered
    // data with similar names and must survive, which the two checks after the loop make sure of.
    for (const char* key : {"couples:semi", "notes:semi:1:Waltz", "result:semi", "result", "dances:semi"})
        EXPECT_FALSE(f.has(key)) << key;
    EXPECT_TRUE(f.has("couples:all"));
    EXPECT_TRUE(f.has("dances"));
    EXPECT_EQ(f.getList("levels"), (Words{"quarter", "semi", "finale"}));
    // Erasing marks changes the event, so the modified flag has to be set.
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
}

TEST_F(RoundEditTest, startingRoundsAndPrequalifiedCouples) {
    Record f = competition(30);  // eight, quarter, semi, final
    auto get = [&](const std::string& c) {
        return tcl::eval(interp, {"skating::manage:couples:startRound:get", "folder1", c}).str();
    };
    // A couple without an entry of its own starts in the first round of the plan. With the extra
    // argument 1 the command answers empty text instead, which tells such a couple from one placed
    // there on purpose.
    EXPECT_EQ(get("5"), "eight");
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:couples:startRound:get", "folder1", "5", "1"}).str(), "");
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:couples:startRound:set", "folder1", "5", "semi"}).str(), "1");
    EXPECT_EQ(get("5"), "semi");
    EXPECT_TRUE(questions.empty());
    // Moving it keeps it in one list only.
    tcl::eval(interp, {"skating::manage:couples:startRound:set", "folder1", "5", "quarter"});
    // Setting a new round must also take the couple out of the old list, or it would count as
    // prequalified twice.
    EXPECT_TRUE(f.getList("startIn:semi").empty());
    EXPECT_EQ(f.getList("startIn:quarter"), (Words{"5"}));
    tcl::eval(interp, {"skating::manage:couples:startRound:set", "folder1", "12", "semi"});
    tcl::eval(interp, {"skating::manage:couples:startRound:set", "folder1", "3", "semi"});
    // Seen from eight, all couples that start in a later round are prequalified: 5 from quarter,
    // 12 and 3 from semi. As text, "12" sorts before "3".
    EXPECT_EQ(tcl::splitList(tcl::eval(interp, {"skating::couplesPrequalified", "folder1", "eight"}).str()),
              (Words{"12", "3", "5"}));  // sorted as text
    // From quarter, couple 5 no longer counts because it starts there; 12 and 3 remain. The
    // second-chance round below reports none at all.
    EXPECT_EQ(tcl::eval(interp, {"skating::nbPrequalified", "folder1", "quarter"}).str(), "2");
    f.setList("levels", {"eight", "quarter", "quarter.2", "semi", "finale"});
    EXPECT_EQ(tcl::eval(interp, {"skating::couplesPrequalified", "folder1", "quarter.2"}).str(), "");
    EXPECT_EQ(tcl::eval(interp, {"skating::nbPrequalified", "folder1", "quarter.2"}).str(), "0");
    tcl::eval(interp, {"skating::manage:couples:startRound:remove", "folder1", "12"});
    EXPECT_EQ(f.getList("startIn:semi"), (Words{"3"}));
}

TEST_F(RoundEditTest, changingAStartingRoundAfterMarksAsks) {
    Record f = competition(30);
    // Without marks the same change goes through with no question; one marks list is enough to
    // make the command ask.
    f.set("notes:eight:1:Waltz", "0 1");
    answer = false;
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:couples:startRound:set", "folder1", "5", "semi"}).str(), "0");
    EXPECT_EQ(questions, (Words{"yesno: " + msg(interp, "dlg:couplesReinit")}));
    // A refusal leaves both sides untouched: the couple is not listed and the marks remain.
    EXPECT_TRUE(f.getList("startIn:semi").empty());
    EXPECT_TRUE(f.has("notes:eight:1:Waltz"));
    answer = true;
    // The couple is given as 5.1 but stored as 5: the part after the point is dropped before the
    // list is written. This time the answer is yes, so the marks are erased.
    EXPECT_EQ(tcl::eval(interp, {"skating::manage:couples:startRound:set", "folder1", "5.1", "semi"}).str(), "1");
    EXPECT_EQ(f.getList("startIn:semi"), (Words{"5"}));
    EXPECT_FALSE(f.has("notes:eight:1:Waltz"));
}

}  // namespace
}  // namespace qz::engine
