// The dance commands of the final on the records: completeness, placing, exclusions.
#include "tests/engine/final_engine_fixture.hpp"

#include "engine/final_keys.hpp"

namespace qz::engine::testing {
namespace {

using S = std::vector<std::string>;

// Writes the marks of a final into a competition's record, runs the skating:: commands on it and
// reads back the keys they leave. check:dance decides whether a dance can be placed, class:dance
// places one dance, and class:dances goes through the dances and collects each couple's places.
// The exclusion commands change the marks themselves and so affect the check as well. Later tests
// run the inner steps alone, and one compares a long-used interpreter with fresh ones.
class FinalDanceCommands : public FinalRecords {};

TEST_F(FinalDanceCommands, ClassDanceWritesPlacesCountsAndSums) {
    Record rec = final("folder1", {"1", "2", "3", "4"}, {"A", "B", "C", "D", "E"},
                       {{"Waltz", {{"1", {"1", "1", "2", "2", "3"}},
                                   {"2", {"2", "2", "1", "1", "4"}},
                                   {"3", {"3", "3", "3", "3", "1"}},
                                   {"4", {"4", "4", "4", "4", "2"}}}}});
    ASSERT_EQ(eval({"skating::check:dance", "folder1", "Waltz"}), "1");
    eval({"skating::class:dance", "folder1", "Waltz"});
    // Three of five marks are a majority. At place 2 or better couples 1 and 2 both have four
    // marks with the sum 6, so the next column decides: couple 1 has five marks at 3 or better,
    // couple 2 still four.
    EXPECT_EQ(rec.get("t:place:1"), "1");
    EXPECT_EQ(rec.get("t:place:2"), "2");
    EXPECT_EQ(rec.get("t:place:3"), "3");
    EXPECT_EQ(rec.get("t:place:4"), "4");
    // Entry n counts the marks of place n or better: 1 1 2 2 3 gives 2, 4 and 5. Couple 1 is
    // placed by then, so the fourth entry stays 0.
    EXPECT_EQ(list(rec, "prt:Waltz:mark+:1"), (S{"2", "4", "5", "0"}));
    // Only the column where the counts were equal holds a sum: 1 + 1 + 2 + 2 = 6.
    EXPECT_EQ(list(rec, "prt:Waltz:marktotal:1"), (S{"0", "6", "0", "0"}));
    EXPECT_EQ(list(rec, "prt:Waltz:marktotal:2"), (S{"0", "6", "0", "0"}));
    // The marks 4 4 4 4 2 give no 1, one mark at 2 or better, still one at 3 or better and five at
    // 4 or better.
    EXPECT_EQ(list(rec, "prt:Waltz:mark+:4"), (S{"0", "1", "1", "5"}));
    // The last tabulation at column 3 is the whole final's, placed couples last.
    EXPECT_EQ(rec.get("t:3+"), "{3 5 13} {4 1 2} {1 -1 -1} {2 -1 -1}");
}

TEST_F(FinalDanceCommands, SharedPlacesAreHalfPlacesAndWholeOnesHaveNoDecimals) {
    Record rec = final("folder1", {"11", "12", "13", "14"}, {"A", "B", "C", "D"},
                       {{"Tango", {{"11", {"1", "2", "1", "2"}}, {"12", {"2", "1", "2", "1"}},
                                   {"13", {"3", "4", "3", "4"}}, {"14", {"4", "3", "4", "3"}}}}});
    eval({"skating::class:dance", "folder1", "Tango"});
    // Couples 11 and 12 have equal counts and sums in every column, so they share places 1 and 2:
    // (1 + 2) / 2 = 1.5. Couples 13 and 14 share 3 and 4 in the same way.
    EXPECT_EQ(rec.get("t:place:11"), "1.5");
    EXPECT_EQ(rec.get("t:place:13"), "3.5");

    Record three = final("folder2", {"1", "2", "3"}, {"A", "B", "C"},
                         {{"Tango", {{"1", {"1", "2", "3"}}, {"2", {"2", "3", "1"}}, {"3", {"3", "1", "2"}}}}});
    // Each couple holds a 1, a 2 and a 3, so nothing separates them. They share (1 + 2 + 3) / 3 =
    // 2, written without decimals.
    eval({"skating::class:dance", "folder2", "Tango"});
    EXPECT_EQ(three.get("t:place:1"), "2");
    EXPECT_EQ(three.get("t:place:3"), "2");
}

// One final of couples 1 to 3 in a single dance. The cases fill the fields by position, so the
// order of the members matters.
struct CheckCase {
    const char* name;
    Marks marks;
    S excluded;
    S judges;
    bool withCouples;
    const char* expected;
};

class CheckDance : public FinalRecords, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckDance, Decides) {
    const auto& c = GetParam();
    Record rec = final("folder1", {"1", "2", "3"}, c.judges, {{"Waltz", c.marks}});
    // The key is removed after the record has been built, so the marks and adjudicators remain and
    // only the list of couples is missing.
    if (!c.withCouples) rec.unset("couples:finale");
    // The exclusion is written straight into the record, without the toggle command, so the marks
    // stay exactly as the case gives them.
    if (!c.excluded.empty()) rec.setList("exclusion:finale:Waltz", c.excluded);
    EXPECT_EQ(eval({"skating::check:dance", "folder1", "Waltz"}), c.expected);
}

// A 0 is a mark not yet given, and a mark that is no number counts the same. In DuplicatedPlace
// the second adjudicator gives place 2 to both couple 1 and couple 2. CoupleWithoutMarks leaves
// couple 3 without a marks key. The last argument makes each case's name part of the test name, so
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckDance,
    ::testing::Values(
        CheckCase{"Complete", {{"1", {"1", "2"}}, {"2", {"2", "3"}}, {"3", {"3", "1"}}}, {}, {"A", "B"}, true, "1"},
        CheckCase{"MarkNotGiven", {{"1", {"1", "2"}}, {"2", {"2", "0"}}, {"3", {"3", "1"}}}, {}, {"A", "B"}, true, "0"},
        CheckCase{"DuplicatedPlace", {{"1", {"1", "2"}}, {"2", {"2", "2"}}, {"3", {"3", "1"}}}, {}, {"A", "B"}, true, "0"},
        CheckCase{"CoupleWithoutMarks", {{"1", {"1", "2"}}, {"2", {"2", "1"}}}, {}, {"A", "B"}, true, "0"},
        CheckCase{"NoJudges", {{"1", {}}, {"2", {}}, {"3", {}}}, {}, {}, true, "0"},
        CheckCase{"NoCouplesKey", {{"1", {"1"}}, {"2", {"2"}}, {"3", {"3"}}}, {}, {"A"}, false, "0"},
        CheckCase{"OneExcluded", {{"1", {"1", "2"}}, {"2", {"2", "1"}}, {"3", {"3", "3"}}}, {"3"}, {"A", "B"}, true, "1"},
        CheckCase{"NonNumericMarkIsNotGiven", {{"1", {"1", "x"}}, {"2", {"2", "1"}}, {"3", {"3", "3"}}}, {}, {"A", "B"}, true, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinalDanceCommands, AFinalWithoutCouplesIsIncompleteWhateverItsAdjudicatorsHold) {
    Record rec = final("folder1", {"1", "2"}, {"A"}, {{"Waltz", {{"1", {"1"}}, {"2", {"2"}}}}});
    rec.unset("couples:finale");
    // The open brace makes this an invalid Tcl list. The check still has to answer 0 and not fail
    // with a list error.
    rec.set("judges:finale", "{A");  // no list: only a plug-in could have written it
    EXPECT_EQ(eval({"skating::check:dance", "folder1", "Waltz"}), "0");
}

TEST_F(FinalDanceCommands, ExclusionGivesAverageMarksAndFreesTheLastPlace) {
    Record rec = final("folder1", {"1", "2", "3", "4"}, {"A", "B", "C"},
                       {{"Waltz", {{"1", {"1", "2", "1"}}, {"2", {"2", "1", "2"}},
                                   {"3", {"3", "4", "3"}}, {"4", {"4", "3", "4"}}}}});
    // With four couples the single excluded one takes the last place, 4, from all adjudicators.
    // The second adjudicator had given that place to couple 3, which now needs a new mark.
    eval({"skating::finale:exclusion:toggle", "folder1", "Waltz", "4"});
    EXPECT_EQ(list(rec, "exclusion:finale:Waltz"), (S{"4"}));
    EXPECT_EQ(list(rec, "notes:finale:4:Waltz"), (S{"4", "4", "4"}));
    // Place 4 is no longer given: the first mark 4 of couple 3 is taken back.
    EXPECT_EQ(list(rec, "notes:finale:3:Waltz"), (S{"3", "0", "3"}));
    // The mark taken back leaves a 0 for couple 3, so the dance is incomplete until it is entered
    // again.
    EXPECT_EQ(eval({"skating::check:dance", "folder1", "Waltz"}), "0");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");

    rec.setList("notes:finale:3:Waltz", {"3", "3", "3"});
    EXPECT_EQ(eval({"skating::check:dance", "folder1", "Waltz"}), "1");

    // Two excluded couples share places 3 and 4, so both get (3 + 4) / 2 = 3.5 from each
    // adjudicator, the one excluded earlier included.
    eval({"skating::finale:exclusion:toggle", "folder1", "Waltz", "3"});
    EXPECT_EQ(list(rec, "exclusion:finale:Waltz"), (S{"4", "3"}));
    EXPECT_EQ(list(rec, "notes:finale:3:Waltz"), (S{"3.5", "3.5", "3.5"}));
    EXPECT_EQ(list(rec, "notes:finale:4:Waltz"), (S{"3.5", "3.5", "3.5"}));
    // The excluded couples hold equal marks here, which the check must not take for a place given
    // twice.
    ASSERT_EQ(eval({"skating::check:dance", "folder1", "Waltz"}), "1");
    // The toggle placed the dance again: the excluded couples share the last places.
    EXPECT_EQ(rec.get("t:place:1"), "1");
    EXPECT_EQ(rec.get("t:place:3"), "3.5");
    EXPECT_EQ(rec.get("t:place:4"), "3.5");

    // Taking one back: its marks are cleared, the other gets the average of one excluded.
    eval({"skating::finale:exclusion:toggle", "folder1", "Waltz", "4"});
    EXPECT_EQ(list(rec, "exclusion:finale:Waltz"), (S{"3"}));
    // The earlier marks of the couple are not restored: zeros wait for new input, which is why the
    // dance is incomplete again below.
    EXPECT_EQ(list(rec, "notes:finale:4:Waltz"), (S{"0", "0", "0"}));
    EXPECT_EQ(list(rec, "notes:finale:3:Waltz"), (S{"4", "4", "4"}));
    EXPECT_EQ(eval({"skating::check:dance", "folder1", "Waltz"}), "0");
}

TEST_F(FinalDanceCommands, ExclusionOfACoupleOutsideTheFinalIsRefusedAndChangesNothing) {
    Record rec = final("folder1", {"1", "2"}, {"A"}, {{"Waltz", {{"1", {"1"}}, {"2", {"2"}}}}});
    EXPECT_THROW(eval({"skating::finale:exclusion:toggle", "folder1", "Waltz", "9"}), tcl::Error);
    // The refusal comes before the list is written; not even an empty key is left behind.
    EXPECT_FALSE(rec.has("exclusion:finale:Waltz"));
    // The list holds one element, the text 1 [exit], which is no couple of this final. It must be
    // refused as a plain word; run as a script, exit would end the test program.
    EXPECT_THROW(eval({"skating::class:dance:part", "folder1", "{1 [exit]}", "Waltz"}), tcl::Error);
    // Taking back a couple that is not excluded keeps its marks.
    eval({"skating::finale:exclusion:deactivate", "folder1", "Waltz", "2"});
    EXPECT_EQ(list(rec, "notes:finale:2:Waltz"), (S{"2"}));
}

TEST_F(FinalDanceCommands, ClassDancesBuildsPlacesAndStopsAtAnIncompleteDance) {
    Record rec = final("folder1", {"5", "6"}, {"A", "B", "C"},
                       {{"Waltz", {{"5", {"1", "1", "2"}}, {"6", {"2", "2", "1"}}}},
                        {"Tango", {{"5", {"2", "2", "2"}}, {"6", {"1", "1", "1"}}}}});
    EXPECT_EQ(eval({"skating::class:dances", "folder1"}), "1");
    // One place per dance in the order of the dances: couple 5 wins Waltz with two firsts out of
    // three and is second in Tango.
    EXPECT_EQ(list(rec, "places:5"), (S{"1", "2"}));
    EXPECT_EQ(list(rec, "places:6"), (S{"2", "1"}));

    // The second adjudicator's mark for couple 6 is now missing in Tango, while Waltz before it
    // stays complete.
    rec.setList("notes:finale:6:Tango", {"1", "0", "1"});
    EXPECT_EQ(eval({"skating::class:dances", "folder1"}), "0");
    EXPECT_EQ(list(rec, "places:5"), (S{"1"})) << "places stop at the incomplete dance";

    // A marks value that is no list counts as missing.
    rec.set("notes:finale:6:Tango", "1 {2");
    EXPECT_EQ(eval({"skating::check:dance", "folder1", "Tango"}), "0");
    EXPECT_EQ(eval({"skating::class:dances", "folder1"}), "0");

    rec.unset("couples:finale");
    // Without a list of couples the answer is 0, not an error.
    EXPECT_EQ(eval({"skating::class:dances", "folder1"}), "0");
}

TEST_F(FinalDanceCommands, PartAndPlaceOrBetterWorkFromTheRecords) {
    Record rec = final("folder1", {"1", "2", "3"}, {"A", "B", "C"},
                       {{"Waltz", {{"1", {"1", "1", "1"}}, {"2", {"2", "3", "2"}}, {"3", {"3", "2", "3"}}}}});
    // A place of 0 means not placed yet. The steps are called here without class:dance around
    // them, so the test sets this starting state itself.
    for (const char* c : {"1", "2", "3"}) rec.set(std::string("t:place:") + c, "0");
    // Each entry is couple, count and sum for place 2 or better. Couple 2 with 2 3 2 has two such
    // marks with the sum 4, couple 3 has one with the sum 2. The entries come back ordered by
    // count, not in the order 3 2 1 of the call.
    EXPECT_EQ(eval({"skating::class:dance:placeOrBetter", "folder1", "3 2 1", "Waltz", "2"}),
              "{1 3 3} {2 2 4} {3 1 2}");
    EXPECT_EQ(rec.get("t:2+"), "{1 3 3} {2 2 4} {3 1 2}");
    // Index 1 is the column for place 2, the only one this call worked out.
    EXPECT_EQ(list(rec, "prt:Waltz:mark+:3")[1], "1");

    // Single step: one award only.
    eval({"skating::class:dance:part", "folder1", "1 2 3", "Waltz", "1"});
    // The last argument limits the call to one step. Couple 1 has three firsts and gets place 1;
    // the others keep 0.
    EXPECT_EQ(rec.get("t:place:1"), "1");
    EXPECT_EQ(rec.get("t:place:2"), "0");
    // Without that argument the placing runs to its end. It is given only the couples left over
    // and continues after the place already awarded, so they get 2 and 3.
    eval({"skating::class:dance:part", "folder1", "2 3", "Waltz"});
    EXPECT_EQ(rec.get("t:place:2"), "2");
    EXPECT_EQ(rec.get("t:place:3"), "3");
}

TEST_F(FinalDanceCommands, PartRefusesARuleThatIsNotAWholeNumber) {
    Record rec = final("folder1", {"1", "2", "3"}, {"A", "B", "C"},
                       {{"Waltz", {{"1", {"1", "1", "1"}}, {"2", {"2", "3", "2"}}, {"3", {"3", "2", "3"}}}}});
    for (const char* c : {"1", "2", "3"}) rec.set(std::string("t:place:") + c, "0");
    try {
        eval({"skating::class:dance:part", "folder1", "1 2 3", "Waltz", "1a"});
        // Reached only if the command did not throw. The try block is there because the message is
        // checked too, not just the type of the error.
        ADD_FAILURE() << "rule 1a accepted";
    } catch (const tcl::Error& e) {
        EXPECT_NE(std::string(e.what()).find("class:dance:part: expected integer"), std::string::npos) << e.what();
    }
    // The bad argument must be found before a place is written; the marks alone would have given
    // couple 1 the first place.
    EXPECT_EQ(rec.get("t:place:1"), "0");
}

TEST_F(FinalDanceCommands, ClassSortOrdersEntries) {
    // Entries are couple, count and sum. The higher count goes first even with the larger sum: 3
    // marks beat 2, although 9 is more than 1.
    EXPECT_EQ(eval({"skating::class:sort", "1 3 9", "2 2 1"}), "-1");
    // With equal counts the smaller sum goes first, so 5 comes after 4.
    EXPECT_EQ(eval({"skating::class:sort", "1 2 5", "2 2 4"}), "1");
    EXPECT_EQ(eval({"skating::class:sort", "1 2 5", "2 2 5"}), "0");
    // An entry of -1 belongs to a couple already placed and sorts behind one without any marks in
    // the column.
    EXPECT_EQ(eval({"skating::class:sort", "1 -1 -1", "2 0 0"}), "1");
    EXPECT_THROW(eval({"skating::class:sort", "1 x", "2 2 5"}), tcl::Error);
}

// The engine keeps each dance's reading and the values it wrote between calls. Whatever
// changes the record in between (a plug-in's `array set`, `lset`, `unset` or `set` of a written
// key, the places computed by steps, an exclusion, the record read again), each command must
// leave the record exactly as in an interpreter that never placed this competition before.
TEST_F(FinalDanceCommands, KeptPlacingsNeverOutliveAChangeOfTheRecord) {
    final("folder1", {"1", "2", "3", "4"}, {"A", "B", "C"},
          {{"Waltz", {{"1", {"1", "1", "2"}}, {"2", {"2", "2", "1"}}, {"3", {"3", "4", "3"}}, {"4", {"4", "3", "4"}}}},
           {"Tango", {{"1", {"2", "1", "1"}}, {"2", {"1", "2", "2"}}, {"3", {"4", "3", "3"}}, {"4", {"3", "4", "4"}}}},
           {"Quickstep", {{"1", {"1", "2", "3"}}, {"2", {"2", "3", "1"}}, {"3", {"3", "1", "2"}}, {"4", {"4", "4", "4"}}}}});
    // Tcl gives no fixed order for the keys of an array, so the pairs go into a map before two
    // records are compared.
    auto record = [](Tcl_Interp* in) {
        std::map<std::string, std::string> out;
        const auto words = tcl::splitList(tcl::evalScript(in, "array get skating::folder1").str());
        for (std::size_t i = 0; i + 1 < words.size(); i += 2) out[words[i]] = words[i + 1];
        return out;
    };
    struct Step {
        const char* change;   // a script run on the record first
        std::vector<std::string> command;
    };
    const std::vector<std::string> dances = {"skating::class:dances", "folder1"};
    // The steps build on one another: each change meets the record and the kept values that the
    // steps before it left. An empty change runs the command on the record as it stands.
    const Step steps[] = {
        {"", dances},
        {"", dances},  // nothing changed: the kept values
        {"array set skating::folder1 {notes:finale:1:Tango {1 2 1} notes:finale:2:Tango {2 1 2}}", dances},
        {"lset skating::folder1(notes:finale:3:Quickstep) 0 4; lset skating::folder1(notes:finale:4:Quickstep) 0 3", dances},
        {"set skating::folder1(prt:Waltz:mark+:1) {9 9 9 9}; unset skating::folder1(places:2); "
         "set skating::folder1(t:place:3) 7; set skating::folder1(t:9+) x; unset skating::folder1(t:1+)", dances},
        {"set skating::folder1(notes:finale:2:Tango) {2 0 2}", dances},  // the middle dance incomplete
        {"set skating::folder1(notes:finale:2:Tango) {2 1 2}", dances},  // the same value, a new object
        {"", {"skating::class:dance", "folder1", "Tango"}},
        {"", dances},
        {"", {"skating::finale:exclusion:toggle", "folder1", "Waltz", "4"}},
        {"", dances},
        {"", {"skating::finale:exclusion:toggle", "folder1", "Waltz", "4"}},
        {"set skating::folder1(notes:finale:4:Waltz) {4 3 4}", dances},
        {"", {"skating::class:dance:part", "folder1", "1 2", "Waltz", "1"}},
        {"", dances},
        {"set r [array get skating::folder1]; array unset skating::folder1; array set skating::folder1 $r", dances},
        {"set skating::folder1(couples:finale) {4 3 2 1}", dances},
        {"set skating::folder1(judges:finale) {A B}", dances},
        {"set skating::folder1(judges:finale) {A B C}", dances},
        {"set skating::folder1(exclusion:finale:Tango) {3}", dances},
        {"set skating::folder1(exclusion:finale:Tango) {}", dances},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.change) + " | " + step.command.at(0));
        // The change goes straight to the Tcl array and not through an engine command, so the
        // engine has to notice it when the command runs.
        tcl::evalScript(interp, step.change);
        // The same record in an interpreter that never saw it.
        Tcl_Interp* fresh = host::createInterpreter("test", {});
        // Copied after the change and before the command, so both interpreters start from the same
        // keys, old results included. Only the engine's kept values differ.
        tcl::eval(fresh, {"array", "set", "skating::folder1", tcl::evalScript(interp, "array get skating::folder1")});
        std::vector<tcl::Obj> words(step.command.begin(), step.command.end());
        const std::string got = tcl::eval(interp, words).str(), wanted = tcl::eval(fresh, words).str();
        EXPECT_EQ(got, wanted);
        // Compares every key, not just the places: a stale count, sum or tabulation would show up
        // as well.
        EXPECT_EQ(record(interp), record(fresh));
        Tcl_DeleteInterp(fresh);
    }
}

// A tabulation is written as the list command writes it, whatever the couples are called.
TEST(FinalKeys, TabulationsAreInTheListNotation) {
    Tcl_Interp* in = host::createInterpreter("test", {});
    // Besides plain numbers these names hold what a Tcl list must quote: a leading #, a blank, an
    // open brace and nothing at all.
    const scoring::Couples couples = {"12", "12.1", "#3", "a b", "{x", "", "-4"};
    scoring::Tabulation tab;
    // Counts run from -1 to 5 and sums alternate between -1 and 2.5, so negative and half values
    // are written too.
    for (int c = 0; c < static_cast<int>(couples.size()); ++c) tab.push_back({c, c - 1, c % 2 ? 2.5 : -1});
    std::vector<tcl::Obj> items;
    for (const auto& e : tab)
        items.push_back(tcl::list({tcl::Obj(couples[e.couple]), tcl::Obj(std::to_string(e.count)), tcl::Obj(scoring::formatPlace(e.sum))}));
    // Each beginning of the tabulation is tried, from the empty one to the full one, so a
    // difference shows at the first couple that causes it.
    for (std::size_t k = 0; k <= tab.size(); ++k) {
        const scoring::Tabulation part(tab.begin(), tab.begin() + static_cast<long>(k));
        const std::vector<tcl::Obj> wanted(items.begin(), items.begin() + static_cast<long>(k));
        EXPECT_EQ(formatTabulation(part, couples), tcl::list(wanted).str()) << k;
        // The same beginning from the second couple on: plain words only, up to "#3".
        if (k >= 1) {
            const scoring::Tabulation later(tab.begin() + 1, tab.begin() + static_cast<long>(k));
            const std::vector<tcl::Obj> later_(items.begin() + 1, items.begin() + static_cast<long>(k));
            EXPECT_EQ(formatTabulation(later, couples), tcl::list(later_).str()) << k;
        }
    }
    Tcl_DeleteInterp(in);
}

}  // namespace
}  // namespace qz::engine::testing
