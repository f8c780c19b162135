// Heats of a round on the records (computeHeats): settings, groupings, prequalified couples.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "engine/round_heats.hpp"

#include <gtest/gtest.h>

namespace qz::engine {
namespace {

using Words = std::vector<std::string>;

// The round eight holds couples 1 to 25 plus 40 and 41, who start in the semi-final and so do not
// dance in it. Tests call heats() for the Tcl command, or heatSettings directly, on this record.
class HeatsRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        f = folderRecord(interp, "folder1");
        Words all;
        for (int c = 1; c <= 25; ++c) all.push_back(std::to_string(c));
        f.setList("couples:all", all);
        f.setList("couples:names", all);
        f.setList("levels", {"eight", "quarter", "semi", "finale"});
        all.push_back("40");
        all.push_back("41");
        f.setList("couples:eight", all);
        // Given in descending order, while the tests expect 40 before 41, so the output order
        // cannot come from this list.
        f.setList("startIn:semi", {"41", "40"});
        f.setList("couples:all", all);
        f.setList("couples:names", all);
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    // The extra words are the size, type and grouping, passed on in that order. The answer is one
    // flat list of couples without marks between heats, so tests work out the boundaries from the
    // heat sizes.
    Words heats(std::initializer_list<tcl::Obj> extra = {}) {
        std::vector<tcl::Obj> words = {"skating::computeHeats", "folder1", "eight"};
        words.insert(words.end(), extra.begin(), extra.end());
        return tcl::splitList(tcl::eval(interp, words).str());
    }
    Tcl_Interp* interp = nullptr;
    Record f{nullptr, "folder1"};
};

TEST_F(HeatsRecordsTest, prequalifiedCouplesComeLastAndNeverInAHeat) {
    Words h = heats({"12", "sub", "number"});
    ASSERT_EQ(h.size(), 27u);
    EXPECT_EQ(Words(h.end() - 2, h.end()), (Words{"40", "41"}));
    // 25 couples in heats of 9, 8 and 8, each sorted by number.
    EXPECT_EQ(Words(h.begin(), h.begin() + 9), (Words{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // The first heat fills positions 0 to 8, so position 9 opens the second one.
    EXPECT_EQ(h[9], "10");
    EXPECT_EQ(tcl::eval(interp, {"skating::inHeat", "25", "12", "sub", "9"}).str(), "1");
    // With add, a heat may exceed the requested 12: the answer pairs counts with sizes, one heat
    // of 13 and one of 12, which makes 25.
    EXPECT_EQ(tcl::eval(interp, {"skating::computeHeats:size", "25", "12", "add"}).str(), "1 13 1 12");
}

TEST_F(HeatsRecordsTest, settingsComeFromTheRoundThenThePreferences) {
    Record gui = guiRecord(interp);
    gui.set("pref:print:heats:size", 20);
    gui.set("pref:print:heats:type", "add");
    gui.set("pref:print:heats:grouping", "number");
    HeatSettings s = heatSettings(f, "eight");
    EXPECT_EQ(s.size, 20);
    EXPECT_EQ(s.type, "add");
    // The preferences stay set, so the second reading shows that the round's own keys win over
    // them.
    f.set("heats:eight:size", 8);
    f.set("heats:eight:type", "sub");
    f.set("heats:eight:grouping", "random");
    s = heatSettings(f, "eight");
    EXPECT_EQ(s.size, 8);
    EXPECT_EQ(s.type, "sub");
    EXPECT_EQ(s.grouping, "random");
}

TEST_F(HeatsRecordsTest, alphabeticGroupingIgnoresCaseAndKeepsEqualNamesInOrder) {
    Record event = eventRecord(interp);
    // Replaces the large field of SetUp. Couples 40 and 41 remain in startIn:semi but are not in
    // this round, so they must not appear in the result.
    f.setList("couples:eight", {"1", "2", "3", "4"});
    f.setList("couples:all", {"1", "2", "3", "4"});
    // The names list carries the alias 3.1, while the heats still report the couple as 3.
    f.setList("couples:names", {"1", "2", "3.1", "4"});
    event.set("name:1", "zeta");
    event.set("name:2", "Alpha");
    event.set("name:3.1", "beta");  // the alias under which couple 3 is entered
    event.set("name:3", "Omega");
    event.set("name:4", "alpha");
    // Heats of 2: {Alpha 2, alpha 4} then {beta 3, zeta 1}, each sorted by number.
    EXPECT_EQ(heats({"2", "sub", "alphabetic"}), (Words{"2", "4", "1", "3"}));
}

TEST_F(HeatsRecordsTest, competitionDefaultsToTheOneWorkedOn) {
    // With v:folder set, the command accepts the round as its first argument and must give the
    // same list as the full form.
    guiRecord(interp).set("v:folder", "folder1");
    EXPECT_EQ(tcl::splitList(tcl::eval(interp, {"skating::computeHeats", "eight", "12", "sub", "number"}).str()),
              heats({"12", "sub", "number"}));
    // A folder without a round is an error, even though a current competition is set.
    EXPECT_THROW(tcl::eval(interp, {"skating::computeHeats", "folder1"}), tcl::Error);
    // A size with trailing text is refused in both forms, naming the command and the size.
    for (const std::vector<tcl::Obj>& words : {std::vector<tcl::Obj>{"skating::computeHeats", "folder1", "eight", "12a"},
                                               std::vector<tcl::Obj>{"skating::computeHeats", "eight", "12a"}}) {
        try {
            tcl::eval(interp, words);
            // Reached when nothing was thrown. The failure does not end the test, so the second
            // form is still tried.
            ADD_FAILURE() << "size 12a accepted";
        } catch (const tcl::Error& e) {
            EXPECT_NE(std::string(e.what()).find("computeHeats: expected integer for size but got \"12a\""),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(HeatsRecordsTest, randomGroupingIsReproducible) {
    Words a = heats({"12", "sub", "random"});
    Words b = heats({"12", "sub", "random"});
    EXPECT_EQ(a, b);
    // Guards against a random grouping that merely returns the numeric order.
    EXPECT_NE(a, heats({"12", "sub", "number"}));
    EXPECT_EQ(Words(a.end() - 2, a.end()), (Words{"40", "41"}));
}

}  // namespace
}  // namespace qz::engine
