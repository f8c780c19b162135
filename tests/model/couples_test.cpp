/*
 * Checks how couples are numbered, entered, moved and removed, by running the model on a real Tcl
 * interpreter. Each test builds an event through the C++ calls, performs one operation, then reads
 * the event and competition records back or calls the matching Tcl command. The state lives in the
 * interpreter, so a Record obtained before an operation shows what that operation changed.
 * Operations that can be refused return something that tests false on success and holds the user's
 * message on refusal, hence ASSERT_FALSE for success and a dereference to compare the text.
 */
#include "host/interp.hpp"
#include "model/couples.hpp"
#include "model/folders.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

namespace qz::model {
namespace {

using Words = std::vector<std::string>;

// GoogleTest builds a new instance for each test, so each one has its own interpreter and event
// and no couple or competition carries over.
class CouplesTest : public ::testing::Test {
protected:
    // The message texts are set by hand, so expected messages can be fetched by key with msg. The
    // word under "Couple" also goes into created names such as "Couple 3".
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        newEvent(interp);
        Record catalogue = msgRecord(interp);
        catalogue.set("dlg:coupleUsed", "Cannot suppress this couple used in:");
        catalogue.set("dlg:coupleUseAlias", "Cannot suppress this couple because aliases are defined.");
        catalogue.set("help:couples:error", "ERROR: duplicate number for couple");
        catalogue.set("help:couples:alias", "ERROR: can not create alias because the root couple does not exist");
        catalogue.set("help:couples:alias2", "ERROR: can not rename the couple because some aliases are defined");
        catalogue.set("Couple", "Couple");
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }

    // Derives name and school from the number, so 12 gets "name 12" and "school 12" and a test can
    // tell whose data moved. A failed assertion here ends only this helper, not the calling test.
    void addCouples(const Words& numbers) {
        for (const auto& n : numbers) ASSERT_FALSE(addCouple(interp, n, "name " + n, "school " + n)) << n;
    }
    // A normal competition with the given couples entered (couples:names as given).
    Record competition(const std::string& label, const Words& names) {
        std::string id = folderGetFreeId(interp);
        folderInitNormal(interp, id, label, {"Waltz"});
        // The id goes into the event's folder list after the record is initialised; the ten-dance
        // tests do the same by hand.
        event().lappend("folders", id);
        Record rec = folderRecord(interp, id);
        rec.setList("couples:names", names);
        // couples:names keeps the entries as given, while couples:all holds start numbers: an
        // entry 12.1 is stored there as 12.
        rec.setList("couples:all", names2number(names));
        return rec;
    }
    Record event() { return eventRecord(interp); }

    Tcl_Interp* interp = nullptr;
};

TEST_F(CouplesTest, aliasCopiesItsRootAndNeedsIt) {
    addCouples({"12"});
    // Name and school are left out, so the alias takes those of its root, couple 12.
    ASSERT_FALSE(addCouple(interp, "12.1"));
    EXPECT_EQ(event().get("name:12.1"), "name 12");
    EXPECT_EQ(event().get("school:12.1"), "school 12");
    // 13.5 is refused because no couple 13 exists, whereas the next call fails because 12.1 itself
    // is already there.
    EXPECT_EQ(*addCouple(interp, "13.5"), msg(interp, "help:couples:alias"));
    EXPECT_EQ(*addCouple(interp, "12.1"), msg(interp, "help:couples:error"));
    // A decimal part of zero is the whole number.
    EXPECT_EQ(*addCouple(interp, "12.0"), msg(interp, "help:couples:error"));
    // The three refused calls left no trace in the list.
    EXPECT_EQ(event().getList("couples"), (Words{"12", "12.1"}));
}

TEST_F(CouplesTest, aliasEntryGivesNameAndSchoolInItsCompetition) {
    addCouples({"12"});
    ASSERT_FALSE(addCouple(interp, "12.1"));
    // The alias gets its own name and school, so the lookups below can tell it from its root.
    event().set("name:12.1", "Alias pair");
    event().set("school:12.1", "Alias club");
    Record rec = competition("Juniors", {"12.1"});
    EXPECT_EQ(rec.getList("couples:all"), Words{"12"});
    // The lookup is always made with start number 12. The folder decides the answer: a competition
    // that entered 12.1 gives the alias's data, and an empty folder gives the event's own entry
    // for 12.
    auto call = [&](const char* cmd, const std::string& folder) {
        return tcl::eval(interp, {cmd, folder, "12"}).str();
    };
    EXPECT_EQ(call("skating::couple:name", rec.name()), "Alias pair");
    EXPECT_EQ(call("skating::couple:school", rec.name()), "Alias club");
    EXPECT_EQ(call("skating::couple:name", ""), "name 12");
    // The conversion only cuts the decimal part. 7.5 becomes 7 although no such couple was added.
    EXPECT_EQ(tcl::eval(interp, {"skating::names2number", "3 12.1 7.5"}).str(), "3 12 7");
}

TEST_F(CouplesTest, renumberMovesNamesListsAndMarks) {
    addCouples({"5", "6", "8"});
    Record rec = competition("Adults", {"5", "6", "8"});
    rec.setList("couples:16", {"5", "6", "8"});
    // Given out of order on purpose, to show that renumbering sorts each list it touches.
    rec.setList("couples:finale", {"8", "6", "5"});
    rec.setList("startIn:16", {"6"});
    rec.set("notes:16:6:Waltz", "1 0 1");
    rec.set("notes:16:5:Waltz", "0 0 1");
    ASSERT_FALSE(renumberCouple(interp, "6", "9"));
    // In the event, 9 takes the position 6 had, so the order stays that of entry. The
    // competition's lists below are sorted instead, which puts 9 after 8.
    EXPECT_EQ(event().getList("couples"), (Words{"5", "9", "8"}));
    EXPECT_EQ(event().get("name:9"), "name 6");
    // The old keys must go as well; a leftover name:6 would still describe a couple that no longer
    // exists.
    EXPECT_FALSE(event().has("name:6"));
    EXPECT_FALSE(event().has("school:6"));
    EXPECT_EQ(rec.getList("couples:names"), (Words{"5", "8", "9"}));
    EXPECT_EQ(rec.getList("couples:all"), (Words{"5", "8", "9"}));
    EXPECT_EQ(rec.getList("couples:16"), (Words{"5", "8", "9"}));
    EXPECT_EQ(rec.getList("couples:finale"), (Words{"5", "8", "9"})) << "re-sorted as integers";
    EXPECT_EQ(rec.getList("startIn:16"), Words{"9"});
    EXPECT_EQ(rec.get("notes:16:9:Waltz"), "1 0 1");
    EXPECT_FALSE(rec.has("notes:16:6:Waltz"));
    // Marks of a couple that was not renumbered stay under their own key.
    EXPECT_EQ(rec.get("notes:16:5:Waltz"), "0 0 1");
}

// Mark keys have the form notes:round:couple:dance, and here round 16 and couple 16 share their
// digits. Only the third part may change: replacing the text 6 anywhere in the key would also turn
// round 16 into 17.
TEST_F(CouplesTest, renumberKeepsTheRoundComponent) {
    addCouples({"6", "16"});
    Record rec = competition("Adults", {"6", "16"});
    rec.set("notes:16:6:Waltz", "1 1 0");
    rec.set("notes:16:16:Waltz", "0 1 0");
    ASSERT_FALSE(renumberCouple(interp, "6", "7"));
    EXPECT_EQ(rec.get("notes:16:7:Waltz"), "1 1 0");
    EXPECT_EQ(rec.get("notes:16:16:Waltz"), "0 1 0");
    // Exactly two keys means that the old one was removed and no extra one was made.
    EXPECT_EQ(rec.keys("notes:*").size(), 2u);
}

TEST_F(CouplesTest, renumberReachesTenDanceSubCompetitions) {
    addCouples({"3", "4"});
    std::string id = folderGetFreeId(interp);
    folderInitTen(interp, id, "Ten", {"Waltz", "Viennese Waltz"});
    // Only the id of the ten-dance competition is in the event's list. The couples are held in the
    // record of each dance, so renumbering has to go down from the parent to reach them.
    event().lappend("folders", id);
    Record vw = folderRecord(interp, subFolderId(id, "Viennese Waltz"));
    vw.setList("couples:names", {"3", "4"});
    vw.setList("couples:all", {"3", "4"});
    vw.set("notes:finale:3:Viennese Waltz", "1 2 1");
    ASSERT_FALSE(renumberCouple(interp, "3", "30"));
    // Sorted as integers, 4 comes before 30; sorted as text it would come after.
    EXPECT_EQ(vw.getList("couples:names"), (Words{"4", "30"}));
    EXPECT_EQ(vw.get("notes:finale:30:Viennese Waltz"), "1 2 1");
    EXPECT_FALSE(vw.has("notes:finale:3:Viennese Waltz"));
}

TEST_F(CouplesTest, renumberRefusalsLeaveRecordsUnchanged) {
    addCouples({"12", "13", "20"});
    ASSERT_FALSE(addCouple(interp, "12.5"));
    // Entering 12.5 gives this competition start number 12 beside 13, which the last case below
    // needs.
    Record rec = competition("Adults", {"12.5", "13"});
    rec.set("notes:semi:13:Waltz", "1");
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"12", "40", "help:couples:alias2"},  // a whole number with aliases
        {"13", "20", "help:couples:error"},   // number taken
        {"13", "21.1", "help:couples:alias"}, // alias without its root
        {"13", "x", "help:couples:error"},
        {"12.5", "13.1", "help:couples:error"},  // competition would hold start number 13 twice
    };
    // The cases run one after the other on the same event and competition. A refusal that had
    // already changed something would therefore upset a later case or the comparisons after the
    // loop.
    for (auto [from, to, key] : cases) {
        auto refused = renumberCouple(interp, from, to);
        ASSERT_TRUE(refused) << from << " → " << to;
        EXPECT_EQ(*refused, msg(interp, key)) << from << " → " << to;
    }
    EXPECT_EQ(event().getList("couples"), (Words{"12", "13", "20", "12.5"}));
    EXPECT_EQ(rec.getList("couples:names"), (Words{"12.5", "13"}));
    EXPECT_EQ(rec.get("notes:semi:13:Waltz"), "1");
    // An unknown number is not a refusal with a message for the user: it raises a Tcl error.
    EXPECT_THROW(renumberCouple(interp, "99", "100"), tcl::Error);
}

TEST_F(CouplesTest, renumberAnAliasChangesOnlyCompetitionsThatEnteredIt) {
    addCouples({"12", "14"});
    ASSERT_FALSE(addCouple(interp, "12.1"));
    Record asAlias = competition("A", {"12.1"});
    Record asRoot = competition("B", {"12"});
    // Both competitions file their marks under start number 12, so the key cannot tell alias from
    // root. What counts is the entry in couples:names: 12.1 becomes 14.1 in the first, and its
    // marks move from 12 to 14, while the second keeps 12.
    asAlias.set("notes:finale:12:Waltz", "1 1 1");
    asRoot.set("notes:finale:12:Waltz", "2 2 2");
    ASSERT_FALSE(renumberCouple(interp, "12.1", "14.1"));
    EXPECT_EQ(asAlias.getList("couples:names"), Words{"14.1"});
    EXPECT_EQ(asAlias.getList("couples:all"), Words{"14"});
    EXPECT_EQ(asAlias.get("notes:finale:14:Waltz"), "1 1 1");
    EXPECT_EQ(asRoot.getList("couples:all"), Words{"12"});
    EXPECT_EQ(asRoot.get("notes:finale:12:Waltz"), "2 2 2");
}

TEST_F(CouplesTest, removalListsAtMostFourCompetitions) {
    addCouples({"7", "8"});
    // Five competitions use couple 7, one more than the message lists, so the fifth is replaced by
    // the line with dots.
    for (int i = 1; i <= 5; ++i) competition("Comp " + std::to_string(i), {"7"});
    std::string id = folderGetFreeId(interp);
    auto refused = removeCouple(interp, "7");
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused,
              "Cannot suppress this couple used in:\n  - Comp 1\n  - Comp 2\n  - Comp 3\n  - Comp 4\n  - ...");
    EXPECT_EQ(event().getList("couples"), (Words{"7", "8"}));
    // Couple 8 is in no competition, so it is removed along with its name.
    EXPECT_FALSE(removeCouple(interp, "8"));
    EXPECT_EQ(event().getList("couples"), Words{"7"});
    EXPECT_FALSE(event().has("name:8"));
}

TEST_F(CouplesTest, removalNamesTheDanceOfATenDanceCompetition) {
    addCouples({"7"});
    std::string id = folderGetFreeId(interp);
    folderInitTen(interp, id, "Ten", {"Waltz", "Jive"});
    event().lappend("folders", id);
    // Only the Jive record holds the couple, so the message must give the competition with that
    // dance in parentheses, as "Ten (Jive)".
    folderRecord(interp, subFolderId(id, "Jive")).setList("couples:names", {"7"});
    EXPECT_EQ(*removeCouple(interp, "7"), "Cannot suppress this couple used in:\n  - Ten (Jive)");
    // The command returns a Tcl list, so its single element is braced because it contains a space.
    EXPECT_EQ(tcl::eval(interp, {"skating::event:couples:isUsed", "7"}).str(), "{Ten (Jive)}");
}

TEST_F(CouplesTest, removalOfARootWithAliasesIsRefused) {
    addCouples({"12"});
    ASSERT_FALSE(addCouple(interp, "12.1"));
    EXPECT_EQ(*removeCouple(interp, "12"), msg(interp, "dlg:coupleUseAlias"));
    // Removing all couples takes root and alias together, so the alias that blocks removing 12
    // alone does not block this.
    EXPECT_FALSE(removeAllCouples(interp));
    EXPECT_TRUE(event().getList("couples").empty());
}

TEST_F(CouplesTest, quickCreation) {
    addCouples({"2"});
    competition("Used", {"2"});
    // With false as last argument, one used couple in the range 1 to 3 stops everything: neither 1
    // nor 3 is created.
    EXPECT_TRUE(quickCreateCouples(interp, 1, 3, false)) << "couple 2 in use stops the creation";
    EXPECT_EQ(event().getList("couples"), Words{"2"});
    // With true, couple 2 is kept and only the missing numbers are added after it, giving 2, 1, 3.
    ASSERT_FALSE(quickCreateCouples(interp, 1, 3, true));
    EXPECT_EQ(event().getList("couples"), (Words{"2", "1", "3"}));
    EXPECT_EQ(event().get("name:3"), "Couple 3");
    EXPECT_EQ(event().get("school:3"), "");
}

TEST_F(CouplesTest, proposedNumbersForNewRows) {
    addCouples({"3", "4", "10", "24"});
    struct Case {
        const char* above;
        const char* below;
        const char* number;
        bool bells;
    };
    // The rows above and below give the gap to fill. Between 4 and 10 the answer is 4 + 1 = 5, and
    // at the top it is 1. Where nothing fits, as between 3 and 4 or above 1, it falls back to the
    // largest number plus one, 24 + 1 = 25.
    const Case cases[] = {
        {"24", "", "25", false},  // appending
        {"3", "4", "25", false},  // no gap: the largest + 1, no bell
        {"4", "10", "5", false},  // a gap
        {"", "3", "1", false},    // at the top
        {"", "1", "25", false},
    };
    for (const auto& c : cases) {
        Proposal p = proposeCoupleNumber(interp, c.above, c.below);
        EXPECT_EQ(p.id, c.number) << c.above << "/" << c.below;
        EXPECT_EQ(p.bells, c.bells) << c.above << "/" << c.below;
    }
    // Appending after a row whose successor is taken falls back and rings twice.
    Proposal p = proposeCoupleNumber(interp, "9", "");
    // After 9 the next number would be 10, which exists, so the proposal becomes 25.
    EXPECT_EQ(p.id, "25");
    EXPECT_TRUE(p.bells);
    // The Tcl command returns the number followed by the bell flag as 0 or 1.
    EXPECT_EQ(tcl::eval(interp, {"skating::event:couples:propose", "24", ""}).str(), "25 0");
}

TEST_F(CouplesTest, clipboardRoundTrip) {
    addCouples({"3", "12"});
    ASSERT_FALSE(addCouple(interp, "12.1"));
    // Braces and & are special in Tcl, so this name shows that the text carries names as they are,
    // without list quoting.
    event().set("name:3", "Ann {&} Bob");
    std::string text = couplesClipboardText(interp);
    EXPECT_EQ(text, "3\tAnn {&} Bob\tschool 3\n12\tname 12\tschool 12\n12.1\tname 12\tschool 12\n");
    // Starting a new event empties the couple list; otherwise the pasted numbers would clash with
    // the existing ones.
    newEvent(interp);
    // The blank line put in front is ignored. The root 12 precedes 12.1 in the text, so the alias
    // finds it.
    ASSERT_FALSE(pasteCouples(interp, "\r\n" + text));
    EXPECT_EQ(event().getList("couples"), (Words{"3", "12", "12.1"}));
    EXPECT_EQ(event().get("name:3"), "Ann {&} Bob");
    EXPECT_EQ(event().get("school:12.1"), "school 12");
}

TEST_F(CouplesTest, pasteRefusalsAddNothing) {
    msgRecord(interp).set("help:couples:paste1", "unreadable");
    msgRecord(interp).set("help:couples:paste2", "duplicated");
    msgRecord(interp).set("help:couples:paste3", "conflict");
    addCouples({"5"});
    const std::string aliasError = msg(interp, "help:couples:alias");
    // A refusal names the line that could not be taken.
    const std::pair<std::string, std::string> cases[] = {
        {"", "unreadable"},
        {" \n\t\n", "unreadable"},
        {"Num.\tName\tSchool\n7\tA\tB", "unreadable (line 1: Num. Name School)"},
        {"7\tA\n7\tB", "duplicated (line 2: 7 B)"},
        {"7\tA\n\n5\tB", "conflict (line 3: 5 B)"},
        {"8.1\tA", aliasError + " (line 1: 8.1 A)"},
        {"7\tA\n99999\tBig", "unreadable (line 2: 99999 Big)"},  // five digits, as the table refuses
    };
    for (auto [text, message] : cases) {
        auto refused = pasteCouples(interp, text);
        ASSERT_TRUE(refused) << text;
        EXPECT_EQ(*refused, message) << text;
    }
    // A refusal drops the whole paste: couple 7 was valid in several cases, yet it was not added.
    EXPECT_EQ(event().getList("couples"), Words{"5"});
    // An alias is accepted when its root comes earlier in the same paste.
    ASSERT_FALSE(pasteCouples(interp, "8\tRoot\n8.1\tAlias"));
    EXPECT_EQ(event().getList("couples"), (Words{"5", "8", "8.1"}));
    // Blanks instead of tabs: the number, then the name.
    ASSERT_FALSE(pasteCouples(interp, "70 Seventy Club\n71"));
    EXPECT_EQ(event().get("name:70"), "Seventy Club");
    // The default "absent" would show up if the key were missing, so the empty result proves that
    // 71 was stored with an empty name.
    EXPECT_EQ(event().get("name:71", "absent"), "");
}

TEST_F(CouplesTest, pasteReplacesTheEmptyPlaceholderCouple) {
    ASSERT_FALSE(addCouple(interp, "1"));
    // The event holds only couple 1, added without name or school. Pasting another couple 1
    // therefore fills it instead of being refused as a conflict.
    ASSERT_FALSE(pasteCouples(interp, "1\tPaired\tClub"));
    EXPECT_EQ(event().getList("couples"), Words{"1"});
    EXPECT_EQ(event().get("name:1"), "Paired");
}

TEST_F(CouplesTest, groupingNumbersByNameWithinHundreds) {
    // name → number: group 0 gets 11, 12, ... in dictionary order of name.
    for (auto [number, name] : {std::pair{"5", "Zeta"}, {"11", "Alpha"}, {"40", "beta"}, {"150", "Gamma"},
                                {"101", "Delta"}}) {
        ASSERT_FALSE(addCouple(interp, number, name, ""));
    }
    Record rec = competition("Open", {"5", "150"});
    rec.set("notes:finale:5:Waltz", "1 1 2");
    // The group is the hundreds part of the number, with 9 as the highest: 150 gives 1, and 2500
    // gives 9 rather than 25.
    EXPECT_EQ(coupleGroup("5"), 0);
    EXPECT_EQ(coupleGroup("150"), 1);
    EXPECT_EQ(coupleGroup("2500"), 9);
    // Couples not listed stay in the group of their present number. Group 0 becomes Alpha 11 and
    // Zeta 12; group 1 starts at 101 with beta, Delta, Gamma, ignoring case. Targets may still be
    // occupied: beta moves to 101 while Delta, who holds it, moves to 102.
    ASSERT_FALSE(regroupCouples(interp, {{"5", 0}, {"40", 1}}));
    auto couples = event().getList("couples");
    id::sortCouples(couples);
    EXPECT_EQ(couples, (Words{"11", "12", "101", "102", "103"}));
    EXPECT_EQ(event().get("name:11"), "Alpha") << "already at its final number";
    EXPECT_EQ(event().get("name:12"), "Zeta");
    EXPECT_EQ(event().get("name:101"), "beta");
    EXPECT_EQ(event().get("name:102"), "Delta");
    EXPECT_EQ(event().get("name:103"), "Gamma");
    // The competition follows both moves, 5 to 12 and 150 to 103, and its marks move with them.
    EXPECT_EQ(rec.getList("couples:names"), (Words{"12", "103"}));
    EXPECT_EQ(rec.get("notes:finale:12:Waltz"), "1 1 2");
}

TEST_F(CouplesTest, groupingRefusedWithAliasesOrOverfullGroups) {
    addCouples({"12"});
    ASSERT_FALSE(addCouple(interp, "12.1"));
    EXPECT_TRUE(anyAlias(interp));
    // The alias alone causes this refusal, as the list of changes is empty.
    EXPECT_TRUE(regroupCouples(interp, {}));
    ASSERT_FALSE(removeCouple(interp, "12.1"));
    // This adds 91 couples, 100 to 190, to couple 12, making 92, while 11 to 99 offers only 89
    // numbers.
    ASSERT_FALSE(quickCreateCouples(interp, 100, 190, true));
    // 92 couples in group 0 cannot be numbered 11 to 99.
    std::vector<std::pair<std::string, int>> all;
    for (const auto& c : event().getList("couples")) all.emplace_back(c, 0);
    EXPECT_TRUE(regroupCouples(interp, all));
    EXPECT_EQ(event().get("name:150"), "Couple 150");
}

TEST_F(CouplesTest, prequalifiedForRoundsBeforeItsStart) {
    Record rec = competition("Open", {"1", "2"});
    rec.setList("levels", {"quarter", "semi", "finale"});
    // A couple is prequalified in the rounds before the one whose startIn list names it. Couple 2
    // enters in the semi, so it is prequalified for the quarter but not for the semi or the
    // finale.
    rec.setList("startIn:quarter", {"1"});
    rec.setList("startIn:semi", {"2"});
    EXPECT_TRUE(isPrequalified(interp, rec.name(), "2", "quarter"));
    EXPECT_FALSE(isPrequalified(interp, rec.name(), "2", "semi"));
    EXPECT_FALSE(isPrequalified(interp, rec.name(), "1", "quarter"));
    EXPECT_EQ(tcl::eval(interp, {"skating::isPrequalified", rec.name(), "2", "quarter"}).str(), "1");
    EXPECT_TRUE(isPrequalified(interp, rec.name(), "1", "eight")) << "a round before the plan";
    EXPECT_FALSE(isPrequalified(interp, rec.name(), "2", "finale"));
}

}  // namespace
}  // namespace qz::model
