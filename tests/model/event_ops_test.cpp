/*
 * Checks how an event is emptied, filled from the quick dialog, given a file name and a date, and
 * kept in step with the attributes table. The state under test lives in records inside a Tcl
 * interpreter: a test writes to the event, gui or catalogue record, calls the C++ function or its
 * skating:: command, and reads the records back. The fixture builds a new interpreter holding an
 * empty event before each test, so nothing carries over from one to the next.
 */
#include "host/interp.hpp"
#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/folders.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

namespace qz::model {
namespace {

using Words = std::vector<std::string>;

class EventOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        newEvent(interp);
        // Fixed catalogue words keep expected texts such as "Couple 2" and "Adjudicator B"
        // independent of the language loaded.
        Record catalogue = msgRecord(interp);
        catalogue.set("noName", "unknown");
        catalogue.set("Couple", "Couple");
        catalogue.set("judge", "Adjudicator");
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }

    Record event() { return eventRecord(interp); }
    Record gui() { return guiRecord(interp); }

    Tcl_Interp* interp = nullptr;
};

TEST_F(EventOpsTest, newEventDiscardsEverything) {
    event().set("general:title", "Old");
    event().set("attributes:_place", "Hall");
    event().setList("couples", {"1"});
    event().set("useCountry", "1");
    // A ten-dance competition has a further record for its dance, here folder1.Jive, so the reset
    // must remove both.
    folderInitTen(interp, "folder1", "Ten", {"Jive"});
    event().setList("folders", {"folder1"});
    gui().setList("t:attributes", {"Hall", "Club"});
    gui().set("v:modified", "1");
    gui().set("v:folder", "folder1");
    gui().set("pref:explicitNames", "0");

    tcl::eval(interp, {"skating::gui:new:records"});
    EXPECT_FALSE(folderRecord(interp, "folder1").exists());
    EXPECT_FALSE(folderRecord(interp, "folder1.Jive").exists());
    EXPECT_FALSE(event().has("general:title"));
    EXPECT_FALSE(event().has("attributes:_place"));
    // The fallback tells an empty key from an absent one: these four must exist after the reset,
    // or "<missing>" would come back.
    for (const char* key : {"folders", "couples", "judges", "panels"}) EXPECT_EQ(event().get(key, "<missing>"), "") << key;
    EXPECT_EQ(event().get("useCountry"), "0");
    // One empty cell for each of the eight attribute names; the two-cell list set above must not
    // survive as a shorter table.
    EXPECT_EQ(gui().getList("t:attributes"), Words(8));
    EXPECT_EQ(gui().get("v:filename"), "unknown");
    EXPECT_EQ(gui().get("v:modified"), "0");
    EXPECT_EQ(gui().get("v:folder"), "");
    EXPECT_EQ(gui().get("pref:explicitNames"), "0") << "preferences are not part of the event";
}

TEST_F(EventOpsTest, quickNewCreatesCouplesJudgesAndFileName) {
    event().set("general:title", "Spring Cup");
    // The arguments are first couple, last couple and number of judges: 1, 3, 2 gives couples 1 to
    // 3 and judges A and B.
    EXPECT_EQ(tcl::eval(interp, {"skating::gui:newQuick:create", "1", "3", "2"}).str(), "1");
    EXPECT_EQ(event().getList("couples"), (Words{"1", "2", "3"}));
    EXPECT_EQ(event().get("name:2"), "Couple 2");
    EXPECT_EQ(event().get("school:2"), "");
    EXPECT_EQ(event().getList("judges"), (Words{"A", "B"}));
    EXPECT_EQ(event().get("name:B"), "Adjudicator B");
    EXPECT_EQ(gui().get("v:filename"), "Spring Cup.ska");
    EXPECT_EQ(gui().get("v:modified"), "1");
}

TEST_F(EventOpsTest, quickNewReadsTheDialogValuesByDefault) {
    // Without arguments the values come from global variables such as ::quickJudges, whose initial
    // contents give 20 couples and 5 judges. Text that is not a number makes the command answer 0.
    EXPECT_EQ(tcl::eval(interp, {"skating::gui:newQuick:create"}).str(), "1");
    EXPECT_EQ(event().getList("couples").size(), 20u);
    EXPECT_EQ(event().getList("judges").size(), 5u);
    tcl::setVar(interp, "::quickJudges", tcl::Obj("five"));
    EXPECT_EQ(tcl::eval(interp, {"skating::gui:newQuick:create"}).str(), "0");
}

TEST_F(EventOpsTest, quickNewWithStartAfterEndCreatesOnlyJudges) {
    // A range running from 5 down to 3 is empty but still accepted, and 26 is the largest number
    // of judges that single letters A to Z can name.
    ASSERT_TRUE(quickNew(interp, "5", "3", "26"));
    EXPECT_TRUE(event().getList("couples").empty());
    auto judges = event().getList("judges");
    ASSERT_EQ(judges.size(), 26u);
    EXPECT_EQ(judges.back(), "Z");
    EXPECT_EQ(tcl::getVar(interp, "::judgesLongMode"), "0");
}

TEST_F(EventOpsTest, quickNewRefusesTextThatIsNotAnIntegerOrOutsideItsLimits) {
    // The first three rows are not integers (a letter, an empty string, a fraction); the others
    // are integers out of range. With the 26 accepted above, the last two rows pin the judges to 1
    // through 26.
    for (auto [from, to, judges] : {std::tuple{"a", "3", "2"}, {"1", "", "2"}, {"1", "3", "2.5"},
                                    {"1", "1500", "5"}, {"0", "20", "5"}, {"1001", "20", "5"},
                                    {"1", "20", "27"}, {"1", "20", "0"}}) {
        EXPECT_FALSE(quickNew(interp, from, to, judges)) << from << " " << to << " " << judges;
    }
    // Refusal must come before anything is written: one bad value among three leaves no couples,
    // no judges and no modified mark.
    EXPECT_TRUE(event().getList("couples").empty());
    EXPECT_TRUE(event().getList("judges").empty());
    EXPECT_EQ(gui().get("v:modified"), "0");
}

TEST_F(EventOpsTest, quickNewTitleBecomesAPlainFileName) {
    // Path separators and the other special characters become "_", and leading dots do not
    // survive: "../../etc/passwd" starts with "_". A title with nothing left, such as "..", gives
    // the catalogue's noName without the .ska ending.
    const std::pair<const char*, const char*> cases[] = {
        {"Spring Cup", "Spring Cup.ska"},
        {"../../etc/passwd", "_.._etc_passwd.ska"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.ska"},
        {"", "unknown"},
        {"..", "unknown"},
    };
    for (auto [title, file] : cases) EXPECT_EQ(quickNewFileName(interp, title), file) << title;
}

TEST_F(EventOpsTest, proposedDateUsesTheCatalogueMonths) {
    // 14 July 2026, noon UTC.
    const std::time_t july14 = 1784030400;
    // Noon keeps the calendar day at the 14th under any time offset smaller than twelve hours.
    msgRecord(interp).set("dateFormat", "%d %B %Y");
    msgRecord(interp).set("months", "janvier février mars avril mai juin juillet août septembre octobre "
                                    "novembre décembre");
    std::string date = proposedDate(interp, july14);
    EXPECT_EQ(date, "14 juillet 2026");
    msgRecord(interp).set("dateFormat", "%B %d, %Y");
    // With no month list in the catalogue, %B falls back to the English name.
    msgRecord(interp).unset("months");
    EXPECT_EQ(proposedDate(interp, july14), "July 14, 2026");
}

TEST_F(EventOpsTest, firstLettersPrefersTheShortNames) {
    // The two lists are paired by position: "Jive" is fifth in both, hence "JV". An empty short
    // name, as for "Slow Foxtrot", or a dance not listed gives capitalised initials, and the
    // apostrophe in "Rock'n" does not start a new word.
    gui().setList("pref:dances", {"Waltz", "Tango", "----", "Slow Foxtrot", "Jive"});
    gui().setList("pref:dances:short", {"WA", "TA", "----", "", "JV"});
    const std::pair<const char*, const char*> cases[] = {
        {"Waltz", "WA"}, {"Jive", "JV"}, {"Slow Foxtrot", "SF"}, {"Rock'n Roll", "RR"},
        {"east coast swing", "ECS"}, {"", ""},
    };
    for (auto [dance, abbreviation] : cases)
        EXPECT_EQ(tcl::eval(interp, {"skating::firstLetters", dance}).str(), abbreviation) << dance;
    // The short name follows its dance when the list is reordered.
    gui().setList("pref:dances", {"Tango", "Waltz"});
    gui().setList("pref:dances:short", {"TA", "WA"});
    EXPECT_EQ(firstLetters(interp, "Tango"), "TA");
}

TEST_F(EventOpsTest, syncWithoutATableKeepsTheEventAttributes) {
    // An absent table differs from a table of empty cells: with no rows to copy, the sync must
    // leave the event alone.
    gui().unset("t:attributes");
    event().set("attributes:_place", "Set by a plug-in");
    syncAttributes(interp);
    EXPECT_EQ(event().get("attributes:_place"), "Set by a plug-in");
}

TEST_F(EventOpsTest, attributesTableRoundTrip) {
    event().set("attributes:_place", "Town hall");
    event().set("attributes:_music", "DJ");
    event().set("attributes:_old", "dropped at sync");
    setAttributes(interp);
    // Cells follow the order of ::attributesList, so _place fills cell 0 and _music cell 5. The
    // key _old has no cell.
    EXPECT_EQ(gui().getList("t:attributes"), (Words{"Town hall", "", "", "", "", "DJ", "", ""}));
    // The square brackets would be command substitution if Tcl evaluated the cell; the text must
    // come back unchanged.
    gui().setList("t:attributes", {"", "Club [x]", "", "", "", "", "", "Me"});
    syncAttributes(interp);
    // The rows the event had stay, emptied: their cells were filled once.
    Words keys = event().keys("attributes:*");
    // Sorting frees the comparison from the order in which the record returns its keys.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (Words{"attributes:_music", "attributes:_organizer", "attributes:_place", "attributes:_support"}));
    EXPECT_EQ(event().get("attributes:_organizer"), "Club [x]");
    EXPECT_EQ(event().get("attributes:_place", "absent"), "");
    // A cell typed and emptied again through the table keeps its key; a new event has none.
    newEvent(interp);
    // Row 4, counted from zero, is _chairman.
    storeAttribute(interp, 4, "Mr Chair");
    storeAttribute(interp, 4, "");
    syncAttributes(interp);
    EXPECT_EQ(event().keys("attributes:*"), Words{"attributes:_chairman"});
    EXPECT_EQ(tcl::getVar(interp, "::attributesList"),
              "_place _organizer _member _masterCeremony _chairman _music _scrutineer _support");
}

}  // namespace
}  // namespace qz::model
