// The dances and the participants of a competition: removing a dance with its questions and
// erase rules, the couples guard, adjudicators by hand and by panel.
#include "host/interp.hpp"
#include "model/couples.hpp"
#include "model/judges.hpp"
#include "model/panels.hpp"
#include "model/record.hpp"
#include "engine/dances_edit.hpp"
#include "engine/round_ui.hpp"
#include "engine/selection_edit.hpp"

#include <gtest/gtest.h>

namespace qz::engine {
namespace {

using Words = std::vector<std::string>;

// Calls the editing functions on a fresh interpreter and reads the outcome back from the
// competition's record. The event holds couples 1 to 12 and adjudicators A to C, from which
// threeRounds builds a competition with marks. The question hook stands in for the user: it stores
// each text in questions and takes the reply from answers, or says yes when that list is empty. A
// test can thus check both what was asked and what changed, and one queued no followed by a second
// call covers both replies.
class CompetitionEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        model::newEvent(interp);
        setQuestionHook(interp, [this](const std::string&, const std::string&, const std::string& text) {
            questions.push_back(text);
            // The reply is read before it is taken off the list. With answers = {false} the first
            // question gets no and the next one yes.
            bool a = answers.empty() ? true : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return a;
        });
        for (int i = 1; i <= 12; ++i) model::addCouple(interp, std::to_string(i), "P" + std::to_string(i));
        for (const char* j : {"A", "B", "C"}) model::addJudge(interp, j, j);
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }

    // folder1: dances Waltz Tango Quickstep, rounds quarter semi finale, two judges each.
    Record threeRounds() {
        // The record is a view of the interpreter's data, not a snapshot: tests keep it and see
        // through it what the editing functions changed.
        Record f = folderRecord(interp, "folder1");
        eventRecord(interp).setList("folders", {"folder1"});
        f.set("mode", "normal");
        f.set("label", "Juniors");
        f.setList("dances", {"Waltz", "Tango", "Quickstep"});
        f.setList("levels", {"quarter", "semi", "finale"});
        f.set("round:generation", "user");
        f.setList("couples:names", {"1", "2", "3"});
        f.setList("couples:all", {"1", "2", "3"});
        // Only couple 1 gets marks, one from each of the adjudicators A and B. Couples 2 and 3
        // stay without any, which the test of the couples guard relies on.
        for (const char* r : {"quarter", "semi", "finale"}) {
            f.setList(std::string("judges:") + r, {"A", "B"});
            f.setList(std::string("couples:") + r, {"1", "2", "3"});
            f.setList(std::string("dances:") + r, {"Waltz", "Tango", "Quickstep"});
            for (const char* d : {"Waltz", "Tango", "Quickstep"})
                f.setList(std::string("notes:") + r + ":1:" + d, {"1", "1"});
        }
        return f;
    }
    // Looks the expected question up by its key, so the tests do not depend on the wording of the
    // message.
    std::string msgOf(const char* key) { return msg(interp, key); }

    Tcl_Interp* interp = nullptr;
    std::vector<bool> answers;
    Words questions;
};

TEST_F(CompetitionEditTest, removingADanceUsedInRoundsErasesFromTheFirstRoundThatUsesIt) {
    Record f = threeRounds();
    ASSERT_TRUE(manageDancesRemove(interp, "folder1", "Tango"));
    EXPECT_EQ(questions, Words{msgOf("dlg:dancesReinit")});
    // First round: only Tango's marks; then every mark and couples list of semi and final.
    EXPECT_TRUE(f.has("notes:quarter:1:Waltz"));
    EXPECT_FALSE(f.has("notes:quarter:1:Tango"));
    // The first round's couples are not the outcome of an earlier round, so their list stays while
    // those of semi and final go.
    EXPECT_TRUE(f.has("couples:quarter"));
    EXPECT_TRUE(f.keys("notes:semi:*").empty());
    EXPECT_TRUE(f.keys("notes:finale:*").empty());
    EXPECT_FALSE(f.has("couples:semi"));
    EXPECT_FALSE(f.has("couples:finale"));
    EXPECT_EQ(f.getList("dances"), (Words{"Waltz", "Quickstep"}));
    // The dance has to leave both the competition's list and the round's own list.
    EXPECT_EQ(f.getList("dances:quarter"), (Words{"Waltz", "Quickstep"}));
}

TEST_F(CompetitionEditTest, removingADanceAsksTheFinalQuestionAndNeverKeepsItsMarks) {
    Record f = threeRounds();
    // Without dance lists of their own the rounds no longer name Tango, and the removal asks a
    // different question from the one in the test above.
    for (const char* r : {"quarter", "semi", "finale"}) f.unset(std::string("dances:") + r);
    answers = {false};
    EXPECT_FALSE(manageDancesRemove(interp, "folder1", "Tango"));
    EXPECT_EQ(questions, Words{msgOf("dlg:dancesReinit2")});
    // After a no the marks are still there. The call that follows finds the answers used up and
    // gets a yes.
    EXPECT_TRUE(f.has("notes:finale:1:Tango"));
    ASSERT_TRUE(manageDancesRemove(interp, "folder1", "Tango"));
    // Every Tango mark goes, the final's and the earlier rounds' alike; other dances stay.
    EXPECT_TRUE(f.keys("notes:*:*:Tango").empty());
    EXPECT_TRUE(f.has("notes:semi:1:Waltz"));
    // Without marks other than zeros nothing is asked.
    f.setList("notes:finale:2:Waltz", {"0", "0"});
    // Now the final holds only zeros for Waltz, while quarter and semi still hold real marks for
    // it. No question follows, so here only the final's marks decide whether to ask.
    f.unset("notes:finale:1:Waltz");
    questions.clear();
    ASSERT_TRUE(manageDancesRemove(interp, "folder1", "Waltz"));
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(f.has("notes:finale:2:Waltz"));
}

TEST_F(CompetitionEditTest, addingADanceTwiceIsRefusedAndATenDanceGetsItsSubCompetition) {
    Record f = threeRounds();
    EXPECT_FALSE(manageDancesAdd(interp, "folder1", "Waltz"));
    EXPECT_FALSE(manageDancesAdd(interp, "folder1", ""));
    f.set("mode", "ten");
    ASSERT_TRUE(manageDancesAdd(interp, "folder1", "Samba"));
    // The sub-competition's record is named after the competition and the dance. It takes the
    // label from its parent but has mode normal and Samba as its single dance.
    Record sub = folderRecord(interp, "folder1.Samba");
    EXPECT_EQ(sub.get("mode"), "normal");
    EXPECT_EQ(sub.getList("dances"), Words{"Samba"});
    EXPECT_EQ(sub.get("label"), "Juniors");
    ASSERT_TRUE(manageDancesRemove(interp, "folder1", "Samba"));
    // Removing the dance deletes the whole sub-record, not just the entry in the list of dances.
    EXPECT_FALSE(sub.exists());
    EXPECT_TRUE(questions.empty());
}

TEST_F(CompetitionEditTest, couplesGuardAsksOnlyForCouplesWithMarks) {
    Record f = threeRounds();
    answers = {false};
    EXPECT_FALSE(manageCouplesToggle(f, "1"));
    EXPECT_EQ(questions, Words{msgOf("dlg:couplesReinit")});
    EXPECT_EQ(f.getList("couples:names"), (Words{"1", "2", "3"}));
    // Removing couple 2 (no marks) asks nothing and drops it from every round list.
    questions.clear();
    ASSERT_TRUE(manageCouplesToggle(f, "2"));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(f.getList("couples:names"), (Words{"1", "3"}));
    // Adding a couple to a competition with marks: manual plan, zeros in the first round.
    f.set("round:generation", "auto");
    // Couple 7 is not in the list, so the toggle adds it. The plan was set to auto just before to
    // make the switch to user visible.
    ASSERT_TRUE(manageCouplesToggle(f, "7"));
    EXPECT_EQ(f.get("round:generation"), "user");
    EXPECT_EQ(f.getList("couples:quarter"), (Words{"1", "3", "7"}));
    // Two zeros, one for each adjudicator of the quarter-final, keep the marks list as long as the
    // list of adjudicators.
    EXPECT_EQ(f.getList("notes:quarter:7:Tango"), (Words{"0", "0"}));
    // Yes erases every mark and result.
    ASSERT_TRUE(manageCouplesToggle(f, "1"));
    EXPECT_TRUE(f.keys("notes:*").empty());
}

TEST_F(CompetitionEditTest, anAliasOfAChosenCoupleIsRefusedBeforeAnyQuestion) {
    Record f = threeRounds();
    model::addCouple(interp, "1.5");
    EXPECT_FALSE(manageCouplesToggle(f, "1.5"));
    EXPECT_TRUE(questions.empty());
    // The hook would have said yes by default, so a question asked too early would have cost
    // couple 1 its marks.
    EXPECT_TRUE(f.has("notes:quarter:1:Waltz"));
}

TEST_F(CompetitionEditTest, judgeStateIsOnPartialOrOff) {
    Record f = threeRounds();
    // A now judges all three rounds, B only quarter and semi, and C none, which gives the three
    // states.
    f.setList("judges:finale", {"A"});
    EXPECT_EQ(manageJudgesIsSelected(interp, "folder1", "A"), "ON");
    EXPECT_EQ(manageJudgesIsSelected(interp, "folder1", "B"), "PARTIAL");
    EXPECT_EQ(manageJudgesIsSelected(interp, "folder1", "C"), "OFF");
}

TEST_F(CompetitionEditTest, judgeCheckErasesThisAndLaterRoundsAfterYes) {
    Record f = threeRounds();
    answers = {false};
    EXPECT_FALSE(manageJudgesToggleJudge(f, "C", "semi", kJudgeRedraw));
    EXPECT_EQ(questions, Words{msgOf("dlg:judgesReinit")});
    EXPECT_EQ(f.getList("judges:semi"), (Words{"A", "B"}));
    ASSERT_TRUE(manageJudgesToggleJudge(f, "C", "semi", kJudgeRedraw));
    EXPECT_EQ(f.getList("judges:semi"), (Words{"A", "B", "C"}));
    EXPECT_TRUE(f.has("notes:quarter:1:Waltz"));
    EXPECT_TRUE(f.keys("notes:semi:*").empty());
    EXPECT_TRUE(f.keys("notes:finale:*").empty());
    // The semi's couples come from the quarter-final, whose marks stay. The final's couples depend
    // on the erased semi marks, so their list goes.
    EXPECT_TRUE(f.has("couples:semi"));
    EXPECT_FALSE(f.has("couples:finale"));
}

TEST_F(CompetitionEditTest, inactiveColumnsAreLeftOutOfANameClick) {
    Record f = threeRounds();
    f.unsetMatching("notes:*");
    for (const char* r : {"quarter", "semi", "finale"}) f.setList(std::string("judges:") + r, {});
    // A click on the name passes ALL as the round; a round whose active flag is 0 in the interface
    // record is then passed over.
    guiRecord(interp).set("t:active:level:semi", 0);
    ASSERT_TRUE(manageJudgesToggleJudge(f, "C", "ALL", kJudgeRedraw));
    EXPECT_EQ(f.getList("judges:quarter"), Words{"C"});
    EXPECT_TRUE(f.getList("judges:semi").empty());
    EXPECT_EQ(f.getList("judges:finale"), Words{"C"});
}

TEST_F(CompetitionEditTest, applyingAPanelRecordsItsUseAndAHandChangeForgetsIt) {
    Record f = threeRounds();
    f.unsetMatching("notes:*");
    Record event = eventRecord(interp);
    std::string p1 = model::addPanel(interp), p2 = model::addPanel(interp);
    event.setList("panel:judges:" + p1, {"A", "B"});
    // This panel shares B with the first and lists C before B, so the test also sees that a
    // panel's order is kept.
    event.setList("panel:judges:" + p2, {"C", "B"});
    ASSERT_TRUE(manageJudgesSelectPanel(f, p1, "all"));
    ASSERT_TRUE(manageJudgesSelectPanel(f, p2, "semi"));
    EXPECT_EQ(f.getList("judges:semi"), (Words{"C", "B"}));
    EXPECT_EQ(f.getList("judges:finale"), (Words{"A", "B"}));
    // The first panel was applied to all rounds and then lost the semi to the second, so its use
    // is listed round by round.
    EXPECT_EQ(panelUsage(f, p1), "quarter finale");
    EXPECT_EQ(panelUsage(f, p2), "semi");
    ASSERT_TRUE(manageJudgesSelectPanel(f, p2, "all"));
    EXPECT_EQ(panelUsage(f, p1), "");
    EXPECT_EQ(panelUsage(f, p2), "all");
    EXPECT_EQ(f.getList("judges:requested"), (Words{"C", "B"}));
    ASSERT_TRUE(manageJudgesToggleJudge(f, "A", "quarter", kJudgeRedraw));
    // One change by hand in the quarter-final drops the panel's use altogether, not only for that
    // round.
    EXPECT_EQ(panelUsage(f, p2), "");
}

// A panel id that is not a number (or one far beyond any panel) is refused before any judge or
// usage entry changes: read as 0 it would have written the usage list's unused first place, and
// a huge one would have grown the list without bound.
TEST_F(CompetitionEditTest, aBadPanelIdIsRefusedAndChangesNothing) {
    Record f = threeRounds();
    f.unsetMatching("notes:*");
    std::string p1 = model::addPanel(interp);
    eventRecord(interp).setList("panel:judges:" + p1, {"A", "B"});
    // Copies taken before the loop, so each bad id is compared with the untouched state.
    const Words semi = f.getList("judges:semi"), usage = f.getList("panels");
    // A word, a number with a letter after it, an empty id and a number too large for 32 bits.
    for (const char* bad : {"x", "1a", "", "99999999999"}) {
        EXPECT_THROW(manageJudgesSelectPanel(f, bad, "semi"), tcl::Error) << bad;
        EXPECT_EQ(f.getList("judges:semi"), semi) << bad;
        EXPECT_EQ(f.getList("panels"), usage) << bad;
        // Asking for the use of such an id gives an empty answer and does not throw, unlike
        // applying it.
        EXPECT_EQ(panelUsage(f, bad), "") << bad;
    }
}

}  // namespace
}  // namespace qz::engine
