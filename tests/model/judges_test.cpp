/*
 * Checks how the judges and panels of an event are changed and how each change reaches the
 * competitions that use them. Every test starts from an interpreter with a new event and the
 * judges A to D, adds competitions where needed, calls a model function or its Tcl command, and
 * reads the records back. The state is held in the event record and the competition records, so
 * changes made by a function show up through any handle. Functions that can refuse return the
 * message to show, and an empty result means success.
 */
#include "host/interp.hpp"
#include "model/folders.hpp"
#include "model/judges.hpp"
#include "model/panels.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

namespace qz::model {
namespace {

using Words = std::vector<std::string>;

class JudgesTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        newEvent(interp);
        Record catalogue = msgRecord(interp);
        // Fixed texts replace those of the catalogue, so the messages expected below do not depend
        // on a language.
        catalogue.set("dlg:judgeUsed", "Cannot suppress this adjudicator used in:");
        catalogue.set("help:judges:error", "ERREUR: adjudicator's letter already used");
        catalogue.set("dlg:panelLocked", "locked");
        catalogue.set("dlg:removePanel", "Do you really want to suppress the panel ");
        catalogue.set("judge", "Adjudicator");
        // The result holds a message only when the judge was refused, so false means that the
        // judge was added.
        for (const char* j : {"A", "B", "C", "D"}) ASSERT_FALSE(addJudge(interp, j, std::string("Judge ") + j));
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }

    Record event() { return eventRecord(interp); }
    // Creates a one-dance competition under a free id and enters it in the event's folder list,
    // then returns a handle to its record.
    Record competition(const std::string& label) {
        std::string id = folderGetFreeId(interp);
        folderInitNormal(interp, id, label, {"Waltz"});
        event().lappend("folders", id);
        return folderRecord(interp, id);
    }
    // Reads the global flag that is "1" while at least one judge id has two characters.
    std::string longMode() { return tcl::getVar(interp, "::judgesLongMode"); }

    Tcl_Interp* interp = nullptr;
};

TEST_F(JudgesTest, setModeSortsAndFlagsTwoCharacterIds) {
    // Writes the list directly, past addJudge, so it is unsorted and the flag is out of date until
    // the mode is set.
    event().setList("judges", {"AA", "B", "A1", "C"});
    tcl::eval(interp, {"skating::event:judges:setMode"});
    EXPECT_EQ(event().getList("judges"), (Words{"B", "C", "A1", "AA"}));
    EXPECT_EQ(longMode(), "1");
    event().setList("judges", {"C", "A"});
    judgesSetMode(interp);
    EXPECT_EQ(event().getList("judges"), (Words{"A", "C"}));
    EXPECT_EQ(longMode(), "0");
    // With two ids the command compares them, as lsort expects of its -command; with one argument
    // it sorts that list and returns it.
    EXPECT_EQ(tcl::eval(interp, {"skating::event:judges:sort", "A1", "B"}).str(), "1");
    EXPECT_EQ(tcl::eval(interp, {"lsort", "-command", "skating::event:judges:sort", "AA B A1 C"}).str(), "B C A1 AA");
    EXPECT_EQ(tcl::eval(interp, {"skating::event:judges:sort", "AA B A1 C"}).str(), "B C A1 AA");
    EXPECT_EQ(tcl::eval(interp, {"skating::event:judges:nextLetter", "A9"}).str(), "B1");
}

TEST_F(JudgesTest, proposedLettersForNewRows) {
    // Judges A B C D.
    struct Case {
        const char* above;
        const char* below;
        const char* letter;
        bool bells;
    };
    // The proposal starts from the successor of the judge above. After A that is B, which does not
    // fit before B, so the successor of the last judge, E, is taken. After C it is D, already in
    // use, which gives E as well but with the bells.
    const Case cases[] = {
        {"D", "", "E", false},   // appending
        {"A", "B", "E", false},  // B does not sort before B: after the last judge
        {"", "A", "E", false},
        {"C", "", "E", true},    // D is taken: after the last judge, two bells
    };
    for (const auto& c : cases) {
        Proposal p = proposeJudgeLetter(interp, c.above, c.below);
        EXPECT_EQ(p.id, c.letter) << c.above << "/" << c.below;
        EXPECT_EQ(p.bells, c.bells) << c.above << "/" << c.below;
    }
    // With B gone the successor of A is free and fits before C, so a gap is filled.
    ASSERT_FALSE(removeJudge(interp, "B"));
    EXPECT_EQ(proposeJudgeLetter(interp, "A", "C").id, "B");
    ASSERT_FALSE(addJudge(interp, "AZ"));
    EXPECT_EQ(proposeJudgeLetter(interp, "AZ", "").id, "BA");
}

TEST_F(JudgesTest, addRefusesTakenAndMalformedIds) {
    EXPECT_EQ(*addJudge(interp, "A"), msg(interp, "help:judges:error"));
    // A malformed id gets the same message as one already taken.
    EXPECT_EQ(*addJudge(interp, "a1"), msg(interp, "help:judges:error"));
    ASSERT_FALSE(addJudge(interp, "AB"));
    EXPECT_EQ(event().getList("judges"), (Words{"A", "B", "C", "D", "AB"}));
    EXPECT_EQ(longMode(), "1");
}

TEST_F(JudgesTest, renameReachesRoundsSubCompetitionsAndPanels) {
    Record normal = competition("Std");
    normal.setList("judges:requested", {"A", "B"});
    // The order of this list matters: each mark in "1 0 1" belongs to the judge at the same
    // position. A rename has to replace the id in place and must not sort the list again.
    normal.setList("judges:semi", {"C", "B", "A"});
    normal.set("notes:semi:5:Waltz", "1 0 1");
    std::string ten = folderGetFreeId(interp);
    folderInitTen(interp, ten, "Ten", {"Jive"});
    event().lappend("folders", ten);
    // The judges of a ten-dance competition stand in the record of each dance, not in that of the
    // parent.
    Record jive = folderRecord(interp, subFolderId(ten, "Jive"));
    jive.setList("judges:finale", {"B", "D"});
    std::string panel = addPanel(interp);
    event().setList("panel:judges:" + panel, {"D", "B"});

    ASSERT_FALSE(renameJudge(interp, "B", "K1"));
    // The event's own list is sorted again, which moves K1 behind the single letters, while the
    // lists of the rounds and panels below keep their order.
    EXPECT_EQ(event().getList("judges"), (Words{"A", "C", "D", "K1"}));
    EXPECT_EQ(event().get("name:K1"), "Judge B");
    EXPECT_FALSE(event().has("name:B"));
    EXPECT_EQ(normal.getList("judges:requested"), (Words{"A", "K1"}));
    EXPECT_EQ(normal.getList("judges:semi"), (Words{"C", "K1", "A"})) << "positions keep the marks";
    EXPECT_EQ(normal.get("notes:semi:5:Waltz"), "1 0 1");
    EXPECT_EQ(jive.getList("judges:finale"), (Words{"K1", "D"}));
    EXPECT_EQ(event().getList("panel:judges:" + panel), (Words{"D", "K1"}));
    EXPECT_EQ(longMode(), "1");

    // C is taken, so nothing may be renamed; the check after it shows that the competitions were
    // not touched either.
    EXPECT_EQ(*renameJudge(interp, "A", "C"), msg(interp, "help:judges:error"));
    EXPECT_EQ(normal.getList("judges:requested"), (Words{"A", "K1"}));
}

TEST_F(JudgesTest, judgeOfOneTenDanceDanceCannotBeRemoved) {
    std::string ten = folderGetFreeId(interp);
    folderInitTen(interp, ten, "Ten", {"Waltz", "Samba"});
    event().lappend("folders", ten);
    folderRecord(interp, subFolderId(ten, "Samba")).setList("judges:finale", {"C"});
    // The message names the dance in parentheses, since the judge is used in that sub-competition
    // only. The refusal leaves the judges as they were.
    EXPECT_EQ(*removeJudge(interp, "C"), "Cannot suppress this adjudicator used in:\n  - Ten (Samba)");
    EXPECT_EQ(event().getList("judges"), (Words{"A", "B", "C", "D"}));
}

// Being on a panel does not stop a removal, unlike being used in a round; the id is simply taken
// out of the panel and the others keep their order.
TEST_F(JudgesTest, removalTakesTheJudgeOutOfPanels) {
    std::string panel = addPanel(interp);
    event().setList("panel:judges:" + panel, {"A", "D", "B"});
    ASSERT_FALSE(removeJudge(interp, "D"));
    EXPECT_EQ(event().getList("judges"), (Words{"A", "B", "C"}));
    EXPECT_FALSE(event().has("name:D"));
    EXPECT_EQ(event().getList("panel:judges:" + panel), (Words{"A", "B"}));
}

TEST_F(JudgesTest, removalListsFourCompetitionsThenDots) {
    // Six users are two more than the message lists, so the last line must be the dots.
    for (int i = 1; i <= 6; ++i) competition("C" + std::to_string(i)).setList("judges:requested", {"A"});
    EXPECT_NE(tcl::eval(interp, {"skating::event:judges:discard", "A"}).str(), "");
    EXPECT_EQ(*removeJudge(interp, "A"),
              "Cannot suppress this adjudicator used in:\n  - C1\n  - C2\n  - C3\n  - C4\n  - ...");
    EXPECT_EQ(tcl::eval(interp, {"skating::event:judges:discard", "B"}).str(), "");
}

TEST_F(JudgesTest, clipboardRoundTripAndPasteRules) {
    Record catalogue = msgRecord(interp);
    for (const char* k : {"help:judges:paste1", "help:judges:paste2", "help:judges:paste3", "help:judges:paste4"})
        catalogue.set(k, k);
    std::string text = judgesClipboardText(interp);
    EXPECT_EQ(text, "A\tJudge A\nB\tJudge B\nC\tJudge C\nD\tJudge D\n");
    // In order: no row at all, a malformed id, the same id twice in the pasted text, and an id the
    // event already has. The duplicate is found only after trimming and raising to upper case, as
    // "e" and " E " are both E.
    const std::pair<const char*, const char*> cases[] = {
        {"\n\n", "help:judges:paste1"},
        {"e\tEve\nabc\tBad", "help:judges:paste4"},
        {"1\tBad", "help:judges:paste4"},
        {"e\tEve\n E \tEve again", "help:judges:paste2"},
        {"e\tEve\nb\tBea", "help:judges:paste3"},
    };
    for (auto [pasted, key] : cases) EXPECT_EQ(pasteJudges(interp, pasted).value_or("<done>"), key) << pasted;
    // Some refused texts also held a good row for E. Four judges are still there, so a paste is
    // accepted as a whole or not at all.
    EXPECT_EQ(event().getList("judges").size(), 4u);
    // Spaces around the id, lower case and a CR before the line end are all accepted. A1 is pasted
    // first but stands after E once sorted.
    ASSERT_FALSE(pasteJudges(interp, " a1 \tAdam\r\ne\tEve Long\n"));
    EXPECT_EQ(event().getList("judges"), (Words{"A", "B", "C", "D", "E", "A1"}));
    EXPECT_EQ(event().get("name:A1"), "Adam");
    EXPECT_EQ(event().get("name:E"), "Eve Long");
    EXPECT_EQ(longMode(), "1");
}

TEST_F(JudgesTest, quickCreationGivesLettersInSequence) {
    ASSERT_FALSE(quickCreateJudges(interp, 26, false));
    auto judges = event().getList("judges");
    ASSERT_EQ(judges.size(), 26u);
    EXPECT_EQ(judges.front(), "A");
    EXPECT_EQ(judges.back(), "Z");
    EXPECT_EQ(event().get("name:Z"), "Adjudicator Z");
    ASSERT_FALSE(quickCreateJudges(interp, 28, true));
    // 26 single letters are followed by AA and AB, so the 28th judge is AB and the flag for long
    // ids is set.
    EXPECT_EQ(event().getList("judges").back(), "AB");
    EXPECT_EQ(longMode(), "1");
    competition("Busy").setList("judges:finale", {"B"});
    EXPECT_TRUE(quickCreateJudges(interp, 3, false)) << "a judge in use stops the creation";
    // ... before anyone is removed.
    EXPECT_EQ(event().getList("judges").size(), 28u);
    EXPECT_EQ(event().getList("judges").front(), "A");
    EXPECT_TRUE(quickCreateJudges(interp, 501, false)) << "more than the Nb box offers";
    EXPECT_TRUE(quickCreateJudges(interp, 0, false));
}

// Inherits the event with the judges A to D and adds nothing; the separate name only groups the
// panel tests.
class PanelsTest : public JudgesTest {};

TEST_F(PanelsTest, newPanelTakesLargestIdPlusOneAndPadsUsage) {
    EXPECT_EQ(nextPanelId(interp), 1);
    Record rec = competition("Std");
    // The ids are out of order and 2 is missing, yet the new id is 4: the largest counts, neither
    // the last nor the gap.
    event().setList("panels", {"3", "1"});
    rec.setList("panels", {"", "all", "", ""});
    EXPECT_EQ(addPanel(interp), "4");
    EXPECT_EQ(event().getList("panels"), (Words{"3", "1", "4"}));
    // Position n in this list holds the rounds judged by panel n, and position 0 belongs to no
    // panel. Panel 4 therefore needs five elements.
    EXPECT_EQ(rec.getList("panels"), (Words{"", "all", "", "", ""}));
    EXPECT_EQ(event().get("panel:name:4"), "");
}

TEST_F(PanelsTest, changeReachesEveryRoundThePanelJudges) {
    std::string p1 = addPanel(interp), p2 = addPanel(interp);
    Record all = competition("All rounds");
    all.setList("levels", {"semi", "finale"});
    all.setList("panels", {"", "all", ""});
    Record some = competition("Some rounds");
    some.setList("levels", {"quarter", "semi", "finale"});
    some.setList("panels", {"", "", "semi finale"});
    some.setList("judges:quarter", {"D"});
    some.setList("judges:requested", {"D"});
    event().setList("panel:judges:" + p1, {"A", "B"});
    event().setList("panel:judges:" + p2, {"C"});
    // The first competition gives panel 1 "all", so both rounds and the requested judges follow
    // it. The second does not use panel 1 and keeps its D.
    propagatePanelChange(interp, p1);
    EXPECT_EQ(all.getList("judges:semi"), (Words{"A", "B"}));
    EXPECT_EQ(all.getList("judges:finale"), (Words{"A", "B"}));
    EXPECT_EQ(all.getList("judges:requested"), (Words{"A", "B"}));
    EXPECT_EQ(some.getList("judges:quarter"), Words{"D"}) << "panel 1 unused here";
    // Changing the panel passes the change on by itself, without a separate call. Only the semi
    // and the finale follow; the quarter is not among the rounds of panel 2.
    ASSERT_FALSE(togglePanelJudge(interp, p2, "A"));
    EXPECT_EQ(event().getList("panel:judges:" + p2), (Words{"C", "A"}));
    EXPECT_EQ(some.getList("judges:semi"), (Words{"C", "A"}));
    EXPECT_EQ(some.getList("judges:finale"), (Words{"C", "A"}));
    EXPECT_EQ(some.getList("judges:quarter"), Words{"D"});
    // This competition uses its panel for some rounds only, and its requested list ends up empty
    // although it held D before.
    EXPECT_TRUE(some.getList("judges:requested").empty());
}

TEST_F(PanelsTest, panelWithMarksIsLocked) {
    std::string p = addPanel(interp);
    event().setList("panel:judges:" + p, {"A"});
    Record rec = competition("Std");
    rec.setList("levels", {"semi", "finale"});
    rec.setList("panels", {"", "finale"});
    // Neither value locks the panel: the semi is not one of its rounds, and a 0 in the finale does
    // not count as a mark.
    rec.set("notes:semi:1:Waltz", "1");  // a round the panel does not judge
    rec.set("notes:finale:1:Waltz", "0");
    EXPECT_FALSE(panelIsLocked(interp, p));
    rec.set("notes:finale:1:Waltz", "2");
    EXPECT_TRUE(panelIsLocked(interp, p));
    // The refusal comes before any change, so the panel still holds only A.
    EXPECT_EQ(*togglePanelJudge(interp, p, "B"), "locked");
    EXPECT_EQ(event().getList("panel:judges:" + p), Words{"A"});
}

TEST_F(PanelsTest, removalAsksOnlyWithJudgesAndFreesTheUsage) {
    std::string p1 = addPanel(interp), p2 = addPanel(interp);
    event().set("panel:name:" + p2, "Main");
    event().setList("panel:judges:" + p2, {"A"});
    Record rec = competition("Std");
    padPanelUsage(rec, 2);
    rec.setList("panels", {"", "", "all"});
    // An empty question means that the caller can remove the panel without asking; panel 1 has no
    // judges to lose.
    EXPECT_EQ(removePanelQuestion(interp, p1), "");
    EXPECT_EQ(removePanelQuestion(interp, p2), "Do you really want to suppress the panel 'Main' ?");
    removePanel(interp, p2);
    EXPECT_EQ(event().getList("panels"), Words{"1"});
    EXPECT_FALSE(event().has("panel:judges:2"));
    // The slot is emptied but not taken out, since positions stand for panel ids and those after
    // it would otherwise move.
    EXPECT_EQ(rec.getList("panels"), (Words{"", "", ""}));
    // The largest id left is 1, so 2 is given again. Had the "all" of the old panel stayed in its
    // slot, the new panel would have taken over that competition.
    EXPECT_EQ(addPanel(interp), "2");
    EXPECT_TRUE(panelUsers(interp, "2").empty());
}

TEST_F(PanelsTest, shiftStopsAtTheEnds) {
    addPanel(interp);
    addPanel(interp);
    // A shift beyond either end returns false and leaves the order alone. Moving panel 1 down
    // changes the order of the list only; the ids stay, so the usage lists remain valid.
    EXPECT_FALSE(shiftPanel(interp, "1", -1));
    EXPECT_TRUE(shiftPanel(interp, "1", 1));
    EXPECT_EQ(event().getList("panels"), (Words{"2", "1"}));
    EXPECT_FALSE(shiftPanel(interp, "1", 1));
}

}  // namespace
}  // namespace qz::model
