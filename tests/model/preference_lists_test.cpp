/*
 * Checks how edits to the dance list, the attribute values and the header format table show up in
 * the interpreter's preference record. Each test starts from a fresh interpreter, calls the
 * editing functions on it and reads the lists back through a Record. The lists pref:dances and
 * pref:dances:short run in parallel, entry i of one belonging to entry i of the other, so an edit
 * has to change both or the pairing breaks. Edits stay in the interpreter, so later expectations
 * in a test build on its earlier calls.
 */
#include "host/interp.hpp"
#include "model/event_ops.hpp"
#include "model/preference_lists.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

namespace qz::model {
namespace {

using Words = std::vector<std::string>;

// The interpreter as the program starts it: every preference at its default.
class PreferenceListsTest : public ::testing::Test {
protected:
    void SetUp() override { interp = host::createInterpreter("test", {}); }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    Record gui() { return guiRecord(interp); }
    Words dances() { return gui().getList("pref:dances"); }
    Words shorts() { return gui().getList("pref:dances:short"); }
    Tcl_Interp* interp = nullptr;
};

TEST_F(PreferenceListsTest, movingADanceMovesItsShortNameSoFirstLettersStillMatch) {
    // The moves below rely on the default order Waltz, Tango, Quickstep, so the test stops here if
    // Tango is not at index 1.
    ASSERT_EQ(dances()[1], "Tango");
    DanceAdjust r = dancesAdjust(interp, 1, DanceMove::Down);
    EXPECT_TRUE(r.done);
    // select is the index where the moved entry ends up: 1 moved down gives 2, and 2 moved up
    // gives 1 again.
    EXPECT_EQ(r.select, 2);
    Words d = dances(), s = shorts();
    EXPECT_EQ(Words(d.begin(), d.begin() + 3), (Words{"Waltz", "Quickstep", "Tango"}));
    EXPECT_EQ(Words(s.begin(), s.begin() + 3), (Words{"WA", "QS", "TA"}));
    // Had only the long names been swapped, Tango would now stand beside QS.
    EXPECT_EQ(firstLetters(interp, "Tango"), "TA");
    EXPECT_EQ(firstLetters(interp, "Quickstep"), "QS");
    r = dancesAdjust(interp, 2, DanceMove::Up);
    EXPECT_EQ(r.select, 1);
    EXPECT_EQ(dances()[1], "Tango");
    EXPECT_EQ(shorts()[1], "TA");
}

TEST_F(PreferenceListsTest, refusedMovesChangeNothing) {
    Words before = dances();
    const int last = static_cast<int>(before.size()) - 1;
    // The first entry cannot go up, the last cannot go down, and -1 and one past the last are out
    // of range for Remove.
    for (auto [index, move] : std::vector<std::pair<int, DanceMove>>{
             {0, DanceMove::Up}, {last, DanceMove::Down}, {-1, DanceMove::Remove}, {last + 1, DanceMove::Remove}})
        EXPECT_FALSE(dancesAdjust(interp, index, move).done) << index;
    EXPECT_EQ(dances(), before);
}

TEST_F(PreferenceListsTest, removingSelectsTheNextEntryOrTheLast) {
    gui().setList("pref:dances", {"A", "B", "C"});
    gui().setList("pref:dances:short", {"a", "b", "c"});
    // Removing B from A, B, C leaves C at index 1, so 1 stays selected. Removing index 1 again
    // takes the last entry, and the selection falls back to 0.
    EXPECT_EQ(dancesAdjust(interp, 1, DanceMove::Remove).select, 1);
    EXPECT_EQ(dances(), (Words{"A", "C"}));
    EXPECT_EQ(shorts(), (Words{"a", "c"}));
    EXPECT_EQ(dancesAdjust(interp, 1, DanceMove::Remove).select, 0);
    DanceAdjust last = dancesAdjust(interp, 0, DanceMove::Remove);
    // Emptying the list still counts as done, but no entry is left to select.
    EXPECT_TRUE(last.done);
    EXPECT_FALSE(last.select);
    EXPECT_TRUE(dances().empty());
}

TEST_F(PreferenceListsTest, newAndEditedDancesKeepShortNamesInUpperCase) {
    // The result holds the new entry's index, or nothing when the name is refused, as with the
    // blank name below.
    std::optional<int> at = dancesAppend(interp, "Bachata", "ba");
    ASSERT_TRUE(at);
    EXPECT_EQ(dances().at(static_cast<size_t>(*at)), "Bachata");
    EXPECT_EQ(shorts().at(static_cast<size_t>(*at)), "BA");
    EXPECT_EQ(firstLetters(interp, "Bachata"), "BA");
    EXPECT_TRUE(dancesReplace(interp, *at, "Bachata Sensual", "bs"));
    EXPECT_EQ(danceShortName(interp, *at), "BS");
    // An empty name is refused; a separator is not edited.
    EXPECT_FALSE(dancesAppend(interp, "  ", "x"));
    EXPECT_FALSE(dancesReplace(interp, *at, "", "x"));
    // The separator goes into both lists, which keeps their indexes aligned.
    int separator = dancesAddSeparator(interp);
    EXPECT_EQ(dances().back(), "----");
    EXPECT_EQ(shorts().back(), "----");
    EXPECT_FALSE(dancesReplace(interp, separator, "Polka", "PO"));
    EXPECT_EQ(dances().back(), "----");
}

TEST_F(PreferenceListsTest, withoutShortNamesOnlyTheDanceListChanges) {
    // A missing short list must neither stop the edits nor be created by them. The dances go from
    // A B to A B C, then A B C ----, then B A C ----.
    gui().unset("pref:dances:short");
    gui().setList("pref:dances", {"A", "B"});
    dancesAppend(interp, "C", "c");
    dancesAddSeparator(interp);
    dancesAdjust(interp, 0, DanceMove::Down);
    EXPECT_EQ(dances(), (Words{"B", "A", "C", "----"}));
    EXPECT_FALSE(gui().has("pref:dances:short"));
}

TEST_F(PreferenceListsTest, typedAttributeValuesBecomeTheListWithAnEmptyChoice) {
    attributeValuesStore(interp, "type", "STD\n\nLAT\n");
    EXPECT_EQ(gui().getList("pref:attributes:type"), (Words{"STD", "LAT", ""}));
    // Lines are the entries, not words: outer blanks are trimmed, the line holding only a tab is
    // dropped, and the space inside OPEN STD stays.
    attributeValuesStore(interp, "level", "  A  \n\t\nOPEN STD");
    EXPECT_EQ(gui().getList("pref:attributes:level"), (Words{"A", "OPEN STD", ""}));
    // The text leaves out the empty choice at the end, so storing it again does not add a second
    // one.
    EXPECT_EQ(attributeValuesText(interp, "level"), "A\nOPEN STD");
    // Empty text still yields a list of one entry, the empty choice, not an empty list.
    attributeValuesStore(interp, "ageext", "");
    EXPECT_EQ(gui().getList("pref:attributes:ageext"), (Words{""}));
    EXPECT_EQ(editableAttributes(interp), (Words{"type", "agemin", "agemax", "ageext", "level"}));
}

TEST_F(PreferenceListsTest, headerFormatEntriesNameExistingZones) {
    const auto& entries = formatEntries();
    // The fixed indexes below go up to 14, so a shorter table must end the test here.
    ASSERT_EQ(entries.size(), 15u);
    EXPECT_EQ(entries[9].zones, (Words{"mark_l_f1"}));
    EXPECT_EQ(entries[9].fonts, (Words{"font:folder", "font:title", "font:date"}));
    EXPECT_EQ(entries[2].fonts, (Words{"print:subtitle", "print:date", "print:normal"}));
    EXPECT_EQ(entries[13].kind, FormatEntry::Separator);
    EXPECT_EQ(entries[14].block, "idsf_report");
    for (const FormatEntry& e : entries) {
        for (const std::string& zone : e.zones) {
            EXPECT_TRUE(gui().has("pref:format:text:" + zone)) << zone;
            EXPECT_TRUE(gui().has("pref:format:font:" + zone)) << zone;
        }
        if (e.kind == FormatEntry::Block) {
            EXPECT_TRUE(gui().has("pref:format:block:" + e.block));
        }
    }
}

}  // namespace
}  // namespace qz::model
