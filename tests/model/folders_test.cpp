/*
 * Checks how competitions are created, switched between normal and ten-dance mode, renamed, moved
 * and deleted, through the C++ functions and through the interpreter commands. A competition is a
 * record in a Tcl interpreter, and the folders list of the event record holds the order. A
 * ten-dance competition also has one sub-competition record per dance, named after the parent, a
 * dot and the dance. Each test starts with a new event in a fresh interpreter, so ids begin at
 * folder1. The command that plans rounds is replaced by one that only notes the request, so tests
 * see when planning is asked for.
 */
#include "host/interp.hpp"
#include "model/folders.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

namespace qz::model {
namespace {

using Words = std::vector<std::string>;

// The message and the preference are set to known values because folderNew copies them into the
// record, as the label and round:explicitNames. The expected values then do not depend on a
// language or on saved settings.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        newEvent(interp);
        msgRecord(interp).set("newCompetition", "New competition");
        guiRecord(interp).set("pref:explicitNames", "0");
        // Records the round plan requests instead of planning.
        tcl::defineCommand(interp, "::skating::manage:rounds:generate", [this](Tcl_Interp*, auto objv) {
            // The word at index 0 is the command's own name, so the entry is made of the two
            // arguments, for example "folder1 create".
            generated.push_back(tcl::Obj(objv[1]).str() + " " + tcl::Obj(objv[2]).str());
            return tcl::Obj();
        });
    }
    // The replaced command holds a pointer to this fixture. Deleting the interpreter here ends the
    // command while the fixture still exists.
    void TearDown() override { Tcl_DeleteInterp(interp); }

    Record event() { return eventRecord(interp); }
    // Looks at the record alone. Whether the event lists the competition is a separate question,
    // which tests check through the folders list.
    bool exists(const std::string& id) { return folderRecord(interp, id).exists(); }

    Tcl_Interp* interp = nullptr;
    Words generated;
};

TEST_F(FoldersTest, freeIdFollowsTheLargestListed) {
    EXPECT_EQ(folderGetFreeId(interp), "folder1");
    // Only the list is set, without records. The gap at 2 is not filled: the next id is one more
    // than the largest number, wherever it stands, so folder12 before folder3 gives folder13.
    event().setList("folders", {"folder1", "folder3"});
    EXPECT_EQ(folderGetFreeId(interp), "folder4");
    event().setList("folders", {"folder12", "folder3"});
    EXPECT_EQ(tcl::eval(interp, {"skating::folder:getFreeID"}).str(), "folder13");
}

TEST_F(FoldersTest, newCompetitionIsAnEmptyNormalRecordWithItsRounds) {
    // Cleared first, so that the 1 found further down must come from the creation.
    guiRecord(interp).set("v:modified", "0");
    std::string id = folderNew(interp);
    ASSERT_EQ(id, "folder1");
    Record rec = folderRecord(interp, id);
    const std::pair<const char*, const char*> keys[] = {
        {"label", "New competition"}, {"mode", "normal"},          {"couples:names", ""},
        {"couples:all", ""},          {"dances", ""},              {"judges:requested", ""},
        {"judges:finale", ""},        {"round:generation", "auto"}, {"round:explicitNames", "0"},
        {"round:use50%rule", "1"},    {"levels", ""},              {"panels", ""},
    };
    // The default tells a key that is absent from one that is present but empty, which many of
    // these must be.
    for (auto [key, value] : keys) EXPECT_EQ(rec.get(key, "<missing>"), value) << key;
    EXPECT_EQ(event().getList("folders"), Words{"folder1"});
    EXPECT_EQ(generated, Words{"folder1 create"});
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    EXPECT_EQ(folderNew(interp), "folder2");
    guiRecord(interp).set("v:inEdit", "1");
    EXPECT_EQ(folderNew(interp), "") << "ignored while a tree label is edited";
    EXPECT_EQ(event().getList("folders").size(), 2u);
}

TEST_F(FoldersTest, tenDanceInitCreatesOneSubCompetitionPerDance) {
    // The record is first filled like a normal competition, to show what the change to ten dances
    // throws away: the attributes stay, the levels and the couples go.
    Record rec = folderRecord(interp, "folder1");
    rec.set("attributes:type", "STD");
    rec.set("levels", "semi finale");
    rec.set("couples:names", "1 2");
    // The dances arrive as one Tcl list, where the braces keep Viennese Waltz a single dance.
    tcl::eval(interp, {"skating::folder:init:ten", "folder1", "Ten dance", "Waltz {Viennese Waltz} Jive"});
    EXPECT_EQ(rec.get("mode"), "ten");
    EXPECT_EQ(rec.getList("dances"), (Words{"Waltz", "Viennese Waltz", "Jive"}));
    EXPECT_EQ(rec.get("attributes:type"), "STD");
    Words keys = rec.keys();
    // The keys of a Tcl array come in no particular order. Sorting allows an exact comparison,
    // which also shows that nothing else is left.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (Words{"attributes:type", "dances", "label", "mode"}));
    for (const char* dance : {"Waltz", "Viennese Waltz", "Jive"}) {
        Record sub = folderRecord(interp, subFolderId("folder1", dance));
        EXPECT_EQ(sub.get("label"), "Ten dance") << dance;
        EXPECT_EQ(sub.get("mode"), "normal") << dance;
        EXPECT_EQ(sub.getList("dances"), Words{dance});
        EXPECT_EQ(sub.get("round:use50%rule"), "1");
    }
}

TEST_F(FoldersTest, reinitKeepsOnlyTheSubCompetitionsOfCurrentDances) {
    // From Waltz and Jive to Waltz and Samba, one dance stays, one goes and one is new. The mark
    // set below shows that the record of the dance that stays is not built afresh.
    folderInitTen(interp, "folder1", "Ten", {"Waltz", "Jive"});
    Record waltz = folderRecord(interp, "folder1.Waltz");
    waltz.set("notes:finale:1:Waltz", "1 2 3");
    folderInitTen(interp, "folder1", "Ten", {"Waltz", "Samba"});
    EXPECT_FALSE(exists("folder1.Jive"));
    EXPECT_TRUE(exists("folder1.Samba"));
    EXPECT_EQ(waltz.get("notes:finale:1:Waltz"), "1 2 3") << "other keys are left as they are";
    // Back to normal: every sub-competition goes.
    folderInitNormal(interp, "folder1", "Ten", {"Waltz", "Samba"});
    EXPECT_FALSE(exists("folder1.Waltz"));
    EXPECT_FALSE(exists("folder1.Samba"));
    EXPECT_EQ(folderRecord(interp, "folder1").get("mode"), "normal");
}

TEST_F(FoldersTest, deleteDiscardsRecordsAndSelectsThePrevious) {
    for (int i = 0; i < 3; ++i) folderNew(interp);
    // Turns the middle competition into a ten-dance one, so that deleting it has a sub-competition
    // to take along.
    folderInitTen(interp, "folder2", "Ten", {"Waltz"});
    EXPECT_EQ(folderDelete(interp, "folder2"), "folder1");
    EXPECT_FALSE(exists("folder2"));
    EXPECT_FALSE(exists("folder2.Waltz"));
    EXPECT_EQ(event().getList("folders"), (Words{"folder1", "folder3"}));
    EXPECT_EQ(folderDelete(interp, "folder1"), "folder3") << "the first selects the next";
    // With no competition left there is nothing to select, and the result is an empty string.
    EXPECT_EQ(folderDelete(interp, "folder3"), "");
    EXPECT_TRUE(event().getList("folders").empty());
}

TEST_F(FoldersTest, contentDecidesWhetherDeletionAsks) {
    folderNew(interp);
    EXPECT_FALSE(folderHasContent(interp, "folder1"));
    // A single list of judges is enough to count as content.
    folderRecord(interp, "folder1").setList("judges:semi", {"A"});
    EXPECT_TRUE(folderHasContent(interp, "folder1"));
    // A label and a mode alone are not content, so a ten-dance competition without dances is still
    // empty. One dance changes the answer.
    folderInitTen(interp, "folder2", "Ten", {});
    EXPECT_FALSE(folderHasContent(interp, "folder2"));
    folderInitTen(interp, "folder2", "Ten", {"Jive"});
    EXPECT_TRUE(folderHasContent(interp, "folder2"));
}

TEST_F(FoldersTest, moveSwapsNeighboursAndStopsAtTheEnds) {
    for (int i = 0; i < 3; ++i) folderNew(interp);
    // A move past either end returns false and leaves the order alone. From 1 2 3, moving folder1
    // down gives 2 1 3, and moving folder3 up then gives 2 3 1.
    EXPECT_FALSE(folderMove(interp, "folder1", -1));
    EXPECT_TRUE(folderMove(interp, "folder1", 1));
    EXPECT_EQ(event().getList("folders"), (Words{"folder2", "folder1", "folder3"}));
    EXPECT_EQ(tcl::eval(interp, {"skating::folder:move", "folder3", "1"}).str(), "0");
    EXPECT_EQ(tcl::eval(interp, {"skating::folder:move", "folder3", "-1"}).str(), "1");
    EXPECT_EQ(event().getList("folders"), (Words{"folder2", "folder3", "folder1"}));
}

// A plug-in passing a number with trailing text gets a refusal naming the command, never the
// number's leading digits or 0.
TEST_F(FoldersTest, commandsRefuseNumbersWithTrailingTextAndChangeNothing) {
    for (int i = 0; i < 3; ++i) folderNew(interp);
    const Words order = event().getList("folders");
    // The empty string is among the cases because a lenient conversion would read it as 0. The
    // error must quote the refused text, even when that is empty.
    for (const char* delta : {"1a", "", "abc"}) {
        try {
            tcl::eval(interp, {"skating::folder:move", "folder1", delta});
            ADD_FAILURE() << "folder:move accepted \"" << delta << "\"";
        } catch (const tcl::Error& e) {
            EXPECT_NE(std::string(e.what()).find("folder:move"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + delta + "\""), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(event().getList("folders"), order);
    EXPECT_THROW(tcl::eval(interp, {"skating::event:couples:create", "1", "12a"}), tcl::Error);
    EXPECT_TRUE(event().getList("couples").empty());
    // A whole number no panel can have is refused too, before the usage list grows to it.
    const Words usage = folderRecord(interp, "folder1").getList("panels");
    for (const char* last : {"2000000000", "-2"})
        EXPECT_THROW(tcl::eval(interp, {"skating::event:panels:pad", "folder1", last}), tcl::Error) << last;
    // The list must be exactly as before, so the refusal has to come before the padding starts.
    EXPECT_EQ(folderRecord(interp, "folder1").getList("panels"), usage);
}

TEST_F(FoldersTest, removeAllDiscardsEveryCompetitionRecord) {
    folderNew(interp);
    // This competition is set up without folderNew, and its records must go as well, with the
    // sub-competition. The event record is not a competition and stays.
    folderInitTen(interp, "folder2", "Ten", {"Jive"});
    tcl::eval(interp, {"skating::folder:remove:records", "all"});
    EXPECT_FALSE(exists("folder1"));
    EXPECT_FALSE(exists("folder2"));
    EXPECT_FALSE(exists("folder2.Jive"));
    EXPECT_TRUE(event().exists());
}

TEST_F(FoldersTest, modeChangeReinitialisesAndRegeneratesRounds) {
    folderNew(interp);
    Record rec = folderRecord(interp, "folder1");
    rec.setList("dances", {"Waltz", "Jive"});
    rec.setList("couples:names", {"1", "2"});
    // Creating the competition has already noted one request. Without clearing it the comparison
    // below would find two.
    generated.clear();
    tcl::eval(interp, {"skating::folder:setMode", "folder1", "ten"});
    EXPECT_EQ(rec.get("mode"), "ten");
    EXPECT_FALSE(rec.has("couples:names"));
    // The sub-competition takes its label from the parent, which still has the default given by
    // folderNew.
    EXPECT_EQ(folderRecord(interp, "folder1.Jive").get("label"), "New competition");
    EXPECT_EQ(generated, Words{"folder1 create"});
    folderSetMode(interp, "folder1", "ten");
    EXPECT_EQ(generated.size(), 1u) << "same mode: nothing to do";
    folderSetMode(interp, "folder1", "normal");
    EXPECT_FALSE(exists("folder1.Jive"));
    // The way back removes the sub-competitions but keeps the list of dances, so switching twice
    // does not lose the choice.
    EXPECT_EQ(rec.getList("dances"), (Words{"Waltz", "Jive"}));
    EXPECT_THROW(folderSetMode(interp, "folder1", "eleven"), tcl::Error);
}

// Every sub-competition holds its own copy of the label. A rename that wrote only the parent would
// leave the old name in the records of its dances.
TEST_F(FoldersTest, renamingATenDanceCompetitionRenamesItsDances) {
    folderInitTen(interp, "folder1", "Old", {"Waltz", "Samba"});
    folderRename(interp, "folder1", "Ten Dance Open");
    EXPECT_EQ(folderRecord(interp, "folder1").get("label"), "Ten Dance Open");
    EXPECT_EQ(folderRecord(interp, "folder1.Waltz").get("label"), "Ten Dance Open");
    EXPECT_EQ(folderRecord(interp, "folder1.Samba").get("label"), "Ten Dance Open");
}

}  // namespace
}  // namespace qz::model
