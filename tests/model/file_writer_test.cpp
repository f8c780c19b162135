// The competition file writer: the normal layout byte for byte, the keys it leaves out, the
// emergency layout and its numbering, and the safe replacement of files.
#include "host/interp.hpp"
#include "model/file_reader.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"

#include "../host/support.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qz;

namespace {

using qz::test::readFile;

// Replaces whatever the file held. Binary mode keeps the bytes exactly as given, and the stream
// closes on return, so a caller can check the file at once.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// The source folder is compiled in, so the tests find their fixtures whatever directory they are
// started from.
const fs::path kFixtures = fs::path(QZ_SOURCE_DIR) / "tests/model/fixtures/file";

class FileWriterTest : public ::testing::Test {
protected:
    // Each test gets its own interpreter and an emptied folder. Tests that count files or expect
    // the first free number depend on the folder holding nothing they did not put there.
    void SetUp() override {
        interp = host::createInterpreter("test_model", {});
        dir = qz::test::freshTestFolder("qz_writer");
    }
    void TearDown() override {
        // The write failure is armed without naming an interpreter, so deleting the interpreter is
        // not what clears it. Resetting it here keeps a test that stopped halfway from making the
        // next one fail.
        file::failWritesForTesting(0, 0);
        std::error_code ec;
        // Gives the owner full access again before the removal, which needs it to list and delete
        // the entries. Both calls take an error code, so a folder that is already gone does not
        // throw out of the teardown.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        Tcl_DeleteInterp(interp);
    }
    // The hostile event of the fixtures, with the editor's attribute table filled from it as
    // a load would.
    void loadRecords() {
        tcl::eval(interp, {"source", (kFixtures / "event_records.tcl").string()});
        // "info commands" answers with an empty string for an unknown command, so the attribute
        // table is filled only where the interpreter defines that command.
        if (!tcl::eval(interp, {"info", "commands", "::skating::setAttributes"}).str().empty())
            tcl::eval(interp, {"skating::setAttributes"});
    }
    // Takes the short record name, such as "folder1", for the array ::skating::folder1. The value
    // goes in as plain text, so a test can also store one that is no valid list.
    void set(const std::string& record, const std::string& key, const std::string& value) {
        Record(interp, record).set(key, value);
    }

    Tcl_Interp* interp = nullptr;
    fs::path dir;
};

// The two fixtures form a pair: event_records.tcl holds the records and normal_layout.ska the
// exact text they must give. Other tests compare with the same text, so a change of the layout has
// to change that file too.
TEST_F(FileWriterTest, WritesTheNormalLayoutByteForByte) {
    loadRecords();
    EXPECT_EQ(file::formatNormal(interp), readFile(kFixtures / "normal_layout.ska"));
}

// Goes the other way round: the file is read, values with characters special to Tcl are checked
// one by one, and composing again must return the same bytes. The last step also catches a key
// that the reader loses or adds.
TEST_F(FileWriterTest, ReadingTheNormalLayoutGivesBackTheSameNamesAndBytes) {
    file::HeadlessFileUi ui;
    ASSERT_TRUE(file::ioLoad(interp, (kFixtures / "normal_layout.ska").string(), ui).opened);
    Record ev = eventRecord(interp);
    EXPECT_EQ(ev.get("name:9"), "$dollar [bracket];");
    EXPECT_EQ(ev.get("school:9"), "back\\slash");
    EXPECT_EQ(ev.get("name:AA"), "open{brace");
    // In C++ notation four backslashes are two, so the name ends in two real backslashes. At the
    // end of a word they could otherwise swallow the separator that follows.
    EXPECT_EQ(ev.get("name:B"), "trailing\\\\");
    EXPECT_EQ(Record(interp, "folder1").get("label"), "Latin {Open} \"A\" \\ $x [y]");
    EXPECT_EQ(Record(interp, "folder2.Viennese Waltz").get("notes:finale:10:Viennese Waltz"), "1");
    EXPECT_EQ(file::formatNormal(interp), readFile(kFixtures / "normal_layout.ska"));
}

// Reading checks that the event it opened can be saved without composing the file: the check
// passes exactly where composing succeeds, and leaves the records as composing leaves them.
// Every key of the fixture's event, competitions and ten-dance sub-competitions is taken away
// in turn, and every value replaced by one that is no list.
TEST_F(FileWriterTest, TheCheckThatAnEventCanBeSavedAgreesWithComposing) {
    file::HeadlessFileUi ui;
    ASSERT_TRUE(file::ioLoad(interp, (kFixtures / "normal_layout.ska").string(), ui).opened);
    // Marks keys that composing drops (a normal competition, a sub-competition) and keeps (the
    // ten-dance competition's own record, which it does not walk).
    for (const char* record : {"folder1", "folder2.Waltz", "folder2"})
        for (const char* key : {"notes:finale:9:", "notes:", "notes:semi:3:Waltz:"}) set(record, key, "x");
    using Records = std::map<std::string, std::map<std::string, std::string>>;
    // Takes a snapshot of the arrays in the ::skating namespace as sorted maps. Tcl returns array
    // keys in no fixed order, so comparing the raw text of two dumps could differ where the
    // contents are equal.
    auto records = [&] {
        Records out;
        for (const auto& var : tcl::elements(tcl::eval(interp, {"info", "vars", "::skating::*"}))) {
            // "info vars" lists plain variables as well; only arrays are records.
            if (tcl::eval(interp, {"array", "exists", var}).str() != "1") continue;
            auto pairs = tcl::elements(tcl::eval(interp, {"array", "get", var}));
            auto& rec = out[var.str()];
            for (size_t i = 0; i + 1 < pairs.size(); i += 2) rec[pairs[i].str()] = pairs[i + 1].str();
        }
        return out;
    };
    const Records original = records();
    // Rebuilds the saved arrays and then does one piece of damage: a null pointer removes the key,
    // a text replaces its value, and an empty record name leaves everything whole.
    auto restore = [&](const std::string& record, const std::string& key, const char* damage) {
        for (const auto& [name, rec] : original) {
            // The whole array goes first, since setting the saved keys alone would leave behind
            // any key added since. The array may already be gone, hence -nocomplain.
            tcl::eval(interp, {"unset", "-nocomplain", name});
            for (const auto& [k, v] : rec) tcl::eval(interp, {"set", name + "(" + k + ")", v});
        }
        if (record.empty()) return;
        if (damage) tcl::eval(interp, {"set", record + "(" + key + ")", damage});
        else tcl::eval(interp, {"unset", record + "(" + key + ")"});
    };
    int refused = 0, cases = 0;
    for (const auto& [record, rec] : original) {
        if (record == "::skating::db" || record == "::skating::gui") continue;
        for (const auto& entry : rec) {
            // The cast gives both elements one type; without it the compiler could not deduce the
            // list from nullptr and a literal. The text opens a brace it never closes, so
            // splitting it as a list fails.
            for (const char* damage : {static_cast<const char*>(nullptr), "{no list"}) {
                const std::string what = record + "(" + entry.first + ") " + (damage ? "no list" : "missing");
                // The damage is done twice, once before the check and once before composing,
                // because both change the records. Without the second call composing would start
                // from what the check had already tidied.
                restore(record, entry.first, damage);
                const bool checked = file::prepareNormalLayout(interp);
                const Records afterCheck = records();
                restore(record, entry.first, damage);
                bool composed = true;
                try {
                    file::composeNormal(interp);
                } catch (const tcl::Error&) {
                    composed = false;
                }
                EXPECT_EQ(checked, composed) << what;
                // The records are compared only where both succeed; after a refusal only the
                // agreement on the outcome counts.
                if (checked && composed) {
                    EXPECT_EQ(afterCheck, records()) << what;
                }
                refused += composed ? 0 : 1;
                ++cases;
            }
        }
    }
    // The table holds both outcomes, and the keys composing drops are gone after the check.
    EXPECT_GT(refused, 20);
    EXPECT_GT(cases - refused, 100);
    restore("", "", nullptr);
    ASSERT_TRUE(file::prepareNormalLayout(interp));
    EXPECT_FALSE(Record(interp, "folder1").has("notes:finale:9:"));
    EXPECT_FALSE(Record(interp, "folder2.Waltz").has("notes:"));
    // The same key stays here, while it is gone from folder1 just above: the record of the
    // ten-dance competition itself is not walked for marks.
    EXPECT_TRUE(Record(interp, "folder2").has("notes:finale:9:"));
}

TEST_F(FileWriterTest, LeavesOutResultsWorkingValuesAndRuleCounters) {
    loadRecords();
    std::string text = file::formatNormal(interp);
    // The search runs over the whole text, so one of these words inside a value would fail the
    // test as well. The fixture has to keep them out of the values that are written.
    for (const char* absent : {"__11__", "t:temp", "t:place", "prt:", "v:overall", "v:results",
                               "result", "totals", "rules", "places:", "select:old",
                               "round:quarter", "round:128", "notes:finale:9: ", "stale"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // A notes key with an empty last component is removed from the record itself.
    EXPECT_FALSE(Record(interp, "folder1").has("notes:finale:9:"));
    // Being left out of the file is not the same as being removed: this key is missing from the
    // text, yet the record still holds it.
    EXPECT_TRUE(Record(interp, "folder1").has("notes:finale:10:__11__"));
}

TEST_F(FileWriterTest, WritesTheVersionOfTheFormatWhateverVersionWasRead) {
    loadRecords();
    set("event", "version", "4");
    // The 25 characters are 8 for the first line with its line end, 14 for the version line, two
    // line ends and the first space of the next line. The 4 stored above must not appear.
    EXPECT_EQ(file::formatNormal(interp).substr(0, 25), "event {\n    version 15\n\n ");
}

TEST_F(FileWriterTest, OrdersMarksByRoundRankThenDanceThenCoupleNumber) {
    loadRecords();
    Record f(interp, "folder1");
    // Clears the marks of the fixture, so that the positions found below belong to the six keys
    // set here.
    f.unsetMatching("notes:*");
    f.set("levels", "quarter quarter.2 semi finale");
    // A round named in the levels needs its keys or composing throws, so the newly added quarter
    // gets its use and split values.
    for (const char* r : {"quarter"}) {
        f.set(std::string("round:") + r + ":use", "1");
        f.set(std::string("round:") + r + ":split", "0");
    }
    // The keys are set in an order that differs from the expected one. Couple 12 in Jive before
    // couple 3 in Rumba shows that the dance counts before the number, and 20 before 100 shows
    // that numbers are not compared as text.
    f.set("notes:finale:100:Samba", "1");
    f.set("notes:finale:20:Samba", "1");
    f.set("notes:quarter.2:3:Samba", "1");
    f.set("notes:quarter:3:Rumba", "1");
    f.set("notes:quarter:12:Jive", "1");
    f.set("notes:semi:5:Samba", "1");
    std::string text = file::formatNormal(interp);
    std::vector<std::string> order = {"notes:quarter:12:Jive", "notes:quarter:3:Rumba",
                                      "notes:quarter.2:3:Samba", "notes:semi:5:Samba",
                                      "notes:finale:20:Samba", "notes:finale:100:Samba"};
    size_t at = 0;
    for (const auto& key : order) {
        // The indent before the key and the space after it make this match a whole key at the
        // start of its line, not a part of a longer one. Each position must then lie beyond the
        // previous one.
        size_t pos = text.find("    " + key + " ");
        ASSERT_NE(pos, std::string::npos) << key;
        EXPECT_GT(pos, at) << key;
        at = pos;
    }
}

TEST_F(FileWriterTest, WritesSecondChanceNumbersOnlyWhenPresentAndItsNameOnlyWhenSplit) {
    loadRecords();
    Record f(interp, "folder1");
    // Only one of the two second-chance numbers is left. The missing one is no error and leaves no
    // line, which the expected text proves by listing its neighbours without a gap.
    f.unset("round:semi.2:nb");
    f.set("round:semi.2:nbSelected", "1");
    f.set("round:semi:split", "0");
    std::string text = file::formatNormal(interp);
    EXPECT_NE(text.find("    round:semi:nbSelected 2\n    round:semi.2:nbSelected 1\n"
                        "    round:semi:name {1/2 Finale}\n    round:finale:use 1\n"),
              std::string::npos);
    // With the split off, the name of the second chance is neither written nor required; while the
    // split is on, a missing name makes composing fail, as the next test checks.
    EXPECT_EQ(text.find("round:semi.2:name"), std::string::npos);
}

TEST_F(FileWriterTest, FailsWhenARoundOfTheLevelsLacksItsKeys) {
    struct Case {
        const char* record;
        const char* key;
    };
    // The cases cover a key of the last round, two belonging to a split round, the list of levels
    // itself, and a round inside a sub-competition, so a failure deep in the file must also reach
    // the caller.
    for (const Case& c : {Case{"folder1", "round:finale:name"}, Case{"folder1", "round:semi:split"},
                          Case{"folder1", "round:semi.2:name"}, Case{"folder1", "levels"},
                          Case{"folder2.Waltz", "round:finale:use"}}) {
        // Loading again puts back the key that the previous case removed; otherwise a later case
        // could throw for the wrong reason.
        loadRecords();
        Record(interp, c.record).unset(c.key);
        EXPECT_THROW(file::formatNormal(interp), tcl::Error) << c.key;
    }
}

TEST_F(FileWriterTest, EmergencyLayoutKeepsEveryKeyButWorkingAndPrintValues) {
    loadRecords();
    std::string text = file::formatEmergency(interp);
    // Everything before the first competition is the same in both layouts, so the normal fixture
    // serves for this part. The layouts differ from folder1 onwards.
    EXPECT_EQ(text.substr(0, text.find("folder1 {")),
              readFile(kFixtures / "normal_layout.ska").substr(0, text.find("folder1 {")));
    // Keys such as these are left out of the normal layout but must survive here, since the
    // emergency copy is meant to lose as little as possible.
    for (const char* present : {"notes:finale:10:__11__", "result:semi", "v:overall:dances",
                                "select:old", "round:quarter:name", "v:results"})
        EXPECT_NE(text.find(present), std::string::npos) << present;
    EXPECT_EQ(text.find("t:place"), std::string::npos);
    EXPECT_EQ(text.find("prt:Samba"), std::string::npos);
    // The ten-dance competition comes before its sub-competitions, in the order of its dances.
    size_t parent = text.find("\nfolder2 {");
    size_t waltz = text.find("\nfolder2.Waltz {");
    size_t viennese = text.find("\n{folder2.Viennese Waltz} {");
    ASSERT_NE(parent, std::string::npos);
    EXPECT_LT(parent, waltz);
    EXPECT_LT(waltz, viennese);
}

TEST_F(FileWriterTest, EmergencyFileIsReadBackWithItsMarks) {
    loadRecords();
    Record(interp, "folder1").unset("round:finale:name");  // what made the normal save fail
    file::HeadlessFileUi ui;
    // The returned name is the only way to learn which number was used. The folder is empty, so it
    // is 1, and the name asked for, cup.ska, is not the one written.
    std::string name = file::ioSaveDirty(interp, (dir / "cup.ska").string(), ui);
    ASSERT_EQ(name, (dir / "cup.save1.ska").string());
    // Opening succeeds although the finale still lacks its name, so what blocks a normal save does
    // not block getting the marks back.
    ASSERT_TRUE(file::ioLoad(interp, name, ui).opened);
    EXPECT_EQ(Record(interp, "folder1").get("notes:semi:9:Cha Cha"), "0 1 1");
    EXPECT_EQ(Record(interp, "folder2.Viennese Waltz").get("couples:all"), "10");
}

// A plug-in may set a value that the layout walks as a list to a text that is none after the
// file was read. The normal layout names the element; the emergency copy still holds every key
// and value, and the list parser reads each back as it was.
TEST_F(FileWriterTest, ValueThatIsNoListIsNamedByTheSaveAndKeptWholeByTheEmergencyCopy) {
    struct Case {
        std::string record, key, value;
    };
    // Every value opens a brace or a quote that is never closed. In several of them the first
    // element is fine and only the second breaks, so looking at the start of the value would not
    // be enough to detect it.
    const std::vector<Case> cases = {
        {"event", "couples", "{a"},          {"event", "judges", "A {B"},
        {"event", "panels", "\"1"},          {"event", "folders", "folder1 {folder2"},
        {"folder1", "levels", "semi {finale"}, {"folder2", "dances", "Waltz {Viennese"},
    };
    for (const Case& c : cases) {
        loadRecords();
        set(c.record, c.key, c.value);
        try {
            file::formatNormal(interp);
            ADD_FAILURE() << c.key << " was saved";
        } catch (const file::InvalidListError& e) {
            // The error carries the record and the key separately from its text, so a caller can
            // point at the damaged element without parsing the message.
            EXPECT_EQ(e.record(), c.record);
            EXPECT_EQ(e.key(), c.key);
            EXPECT_NE(std::string(e.what()).find("'" + c.key + "' in the record '" + c.record + "'"), std::string::npos)
                << e.what();
        }

        std::string text;
        ASSERT_NO_THROW(text = file::formatEmergency(interp)) << c.key;
        // Eight characters for the first line and fifteen for the second, line ends included, make
        // 23. A damaged event must still begin like a regular file.
        EXPECT_EQ(text.substr(0, 23), "event {\n    version 15\n") << c.key;
        std::map<std::string, std::map<std::string, std::string>> copy;
        // The whole file is one Tcl list of record names and bodies in turn, and each body is a
        // list of keys and values in turn. Splitting twice rebuilds the records without the
        // reader.
        const std::vector<std::string> records = tcl::splitList(text);
        for (std::size_t i = 0; i + 1 < records.size(); i += 2) {
            const std::vector<std::string> body = tcl::splitList(records[i + 1]);
            for (std::size_t k = 0; k + 1 < body.size(); k += 2) copy[records[i]][body[k]] = body[k + 1];
        }
        // Every competition, and the event when its own value was the culprit, key for key.
        for (const std::string record : {"folder1", "folder2", "folder2.Waltz", "folder2.Viennese Waltz", "event"}) {
            // An undamaged event is written as in the normal layout, which may leave keys out, so
            // a key for key comparison holds only when the event is the damaged record.
            if (record == "event" && c.record != "event") continue;
            const auto pairs = tcl::elements(tcl::eval(interp, {"array", "get", "::skating::" + record}));
            for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
                const std::string key = pairs[i].str();
                // The writer puts its own format version, whatever the record holds.
                if (key == "version") continue;
                // A match of rfind at position 0 is a test for a prefix. Working and print values
                // must be absent; every other key must come back with an identical value.
                if (key.rfind("t:", 0) == 0 || key.rfind("prt:", 0) == 0)
                    EXPECT_EQ(copy[record].count(key), 0u) << record << " " << key;
                else
                    EXPECT_EQ(copy[record][key], pairs[i + 1].str()) << c.key << ": " << record << " " << key;
            }
        }
        EXPECT_EQ(copy[c.record][c.key], c.value);
    }
}

// With 1 and 3 taken the gap at 2 is used, not the number after the highest. Once 1 to 99 all
// exist the answer is 99 again, the name of an existing file, so the search always ends with a
// name.
TEST_F(FileWriterTest, EmergencyNumberingTakesTheFirstFreeNumberAndNinetyNineWhenFull) {
    std::string event = (dir / "cup.ska").string();
    EXPECT_EQ(file::emergencyFileName(event), (dir / "cup.save1.ska").string());
    writeBytes(dir / "cup.save1.ska", "x");
    writeBytes(dir / "cup.save3.ska", "x");
    EXPECT_EQ(file::emergencyFileName(event), (dir / "cup.save2.ska").string());
    for (int n = 1; n <= 99; ++n) writeBytes(dir / ("cup.save" + std::to_string(n) + ".ska"), "x");
    EXPECT_EQ(file::emergencyFileName(event), (dir / "cup.save99.ska").string());
}

TEST_F(FileWriterTest, FileBaseDropsOnlyTheLastExtensionOfTheName) {
    struct Case {
        const char* path;
        const char* base;
    };
    // A dot counts only in the last part of the path: "/x.d/cup" stays whole. With several dots
    // only the last piece goes, so "a.b.ska" gives "a.b".
    for (const Case& c : {Case{"/x/cup.ska", "/x/cup"}, Case{"unknown", "unknown"},
                          Case{"/x.d/cup", "/x.d/cup"}, Case{"a.b.ska", "a.b"},
                          Case{"cup.autosave.ska", "cup.autosave"}})
        EXPECT_EQ(file::fileBase(c.path), c.base) << c.path;
}

TEST_F(FileWriterTest, FailedWriteLeavesThePreviousFileInPlace) {
    fs::path target = dir / "cup.ska";
    writeBytes(target, "previous");
    // Arms a full-disk error for one write only. The second write of this test therefore succeeds
    // without being told to.
    file::failWritesForTesting(ENOSPC, 1);
    try {
        file::writeFileAtomically(target.string(), "new text");
        FAIL() << "no error";
    } catch (const file::WriteError& e) {
        EXPECT_EQ(e.error(), ENOSPC);
        // Tells a failure while writing from one while opening the file; here the file could be
        // opened.
        EXPECT_FALSE(e.opening());
    }
    EXPECT_EQ(readFile(target), "previous");
    // One entry means that only cup.ska is left: the failed write has removed its temporary file
    // as well as spared the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1)
        << "the temporary file was left behind";
    file::writeFileAtomically(target.string(), "new text");
    EXPECT_EQ(readFile(target), "new text");
}

TEST_F(FileWriterTest, StaleTemporariesOfAKilledSaveAreRemovedByTheNextSave) {
    // 99999999 is beyond any process id; the parent of this test is running.
    const std::string running = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool directory;
        int hoursOld;
        bool removed;
    };
    // Together the names fix the pattern: a leading dot, the file name, ".tmp", a process number,
    // a dash and a number with nothing after it. For a match the owner decides: a dead one means
    // stale, a living one protects the file unless it is too old, as two hours are here.
    const Case cases[] = {
        {".cup.ska.tmp99999999-0", false, 0, true},          // its save was killed
        {".other.ska.tmp99999999-3", false, 0, true},        // any file of the folder
        {".cup.ska.tmp" + running + "-0", false, 0, false},  // a save still writing it
        {".cup.ska.tmp" + running + "-0x", false, 2, false}, // not our pattern
        {".cup.ska.tmp" + running + "-1", false, 2, true},   // older than any save: the number was reused
        {"cup.ska.tmp99999999-0", false, 0, false},          // not hidden: not ours
        {".cup.ska.tmp-0", false, 0, false},
        {".cup.ska.tmp99999999-0.keep", false, 0, false},
        {".dir.ska.tmp99999999-0", true, 0, false},          // only files
    };
    for (const Case& c : cases) {
        if (c.directory) fs::create_directory(dir / c.name);
        else writeBytes(dir / c.name, "half");
        // Backdates the file, since age is judged by the time of the last write; zero hours leaves
        // the present time.
        if (c.hoursOld) fs::last_write_time(dir / c.name, fs::file_time_type::clock::now() - std::chrono::hours(c.hoursOld));
    }
    // One write of cup.ska is enough to sweep the folder, including the leftover of other.ska.
    file::writeFileAtomically((dir / "cup.ska").string(), "new");
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_EQ(readFile(dir / "cup.ska"), "new");
}

TEST_F(FileWriterTest, ABatchOfWritesSweepsEachFolderOnce) {
    // 99999999 is beyond any process id: files of that owner are stale.
    fs::create_directory(dir / "sub");
    writeBytes(dir / ".a.html.tmp99999999-0", "half");
    writeBytes(dir / "sub" / ".b.html.tmp99999999-0", "half");
    {
        // The batch is not passed to the writes; it acts on them for as long as it lives, so the
        // closing brace is what ends it.
        file::WriteBatch batch;
        file::writeFileAtomically((dir / "a.html").string(), "a");
        EXPECT_FALSE(fs::exists(dir / ".a.html.tmp99999999-0"));
        file::writeFileAtomically((dir / "sub" / "b.html").string(), "b");   // another folder: swept too
        EXPECT_FALSE(fs::exists(dir / "sub" / ".b.html.tmp99999999-0"));
        // Planted after the folder was swept, so it shows whether the next write looks again. It
        // survives inside the batch and goes with the first write after it.
        writeBytes(dir / ".c.html.tmp99999999-0", "half");
        file::writeFileAtomically((dir / "c.html").string(), "c");
        EXPECT_TRUE(fs::exists(dir / ".c.html.tmp99999999-0")) << "the folder was read again in the batch";
    }
    file::writeFileAtomically((dir / "c.html").string(), "c2");
    EXPECT_FALSE(fs::exists(dir / ".c.html.tmp99999999-0")) << "after the batch every write sweeps again";
    EXPECT_EQ(readFile(dir / "c.html"), "c2");
}

TEST_F(FileWriterTest, ReplacedFileKeepsItsPermissions) {
    fs::path target = dir / "cup.ska";
    writeBytes(target, "old");
    // Read and write for the owner and read for the group is 0640. The new content arrives in a
    // different file that takes the place of the old one, so these bits survive only if they are
    // carried over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    file::writeFileAtomically(target.string(), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileWriterTest, SaveIntoAFolderThatIsNotWritableShowsTheBoxAndRaisesNothing) {
    loadRecords();
    file::HeadlessFileUi ui;
    // The folder does not exist at all, so the write fails even for a user whom permission bits
    // would not stop.
    std::string target = (dir / "missing" / "cup.ska").string();
    EXPECT_FALSE(file::ioSave(interp, target, ui));
    ASSERT_EQ(ui.entries("error: ").size(), 1u);
    std::string expected = msg(interp, "dlg:cannotWrite");
    // The message may hold a %s for the path; the expected text is filled in the same way, and a
    // message without it is compared as it is.
    if (auto p = expected.find("%s"); p != std::string::npos) expected.replace(p, 2, target);
    // Titled like every error box, never with the raw text of the message.
    EXPECT_EQ(ui.log[0], "error: " + msg(interp, "dlg:error") + ": " + expected);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(FileWriterTest, SaveCommandReportsAFullDiskInErrorCode) {
    loadRecords();
    file::failWritesForTesting(ENOSPC, 1);
    std::string target = (dir / "cup.ska").string();
    // Calls the interpreter directly to see the plain return code instead of an exception. The
    // objects and the vector are temporaries that live until the end of this statement, so the
    // pointers must be used within it.
    int code = Tcl_EvalObjv(interp, 2,
                            std::vector<Tcl_Obj*>{tcl::Obj("skating::io:save").get(),
                                                  tcl::Obj(target).get()}
                                .data(),
                            TCL_EVAL_GLOBAL);
    EXPECT_EQ(code, TCL_ERROR);
    // Tcl's errorCode for a system error is a list starting with POSIX and the error name; those
    // first two words take 12 characters.
    EXPECT_EQ(tcl::getVar(interp, "errorCode").substr(0, 12), "POSIX ENOSPC");
    EXPECT_FALSE(fs::exists(target));
    // The armed failure was good for one write, so the same command now succeeds and writes the
    // full file.
    EXPECT_EQ(tcl::eval(interp, {"skating::io:save", target}).str(), "1");
    EXPECT_EQ(readFile(target), readFile(kFixtures / "normal_layout.ska"));
}

TEST_F(FileWriterTest, CharactersBeyondTheBasicPlaneAndNulAreWrittenAsRealUtf8) {
    // A title typed with an emoji and a name holding NUL, as the interpreter holds them.
    loadRecords();
    const std::string title = "Cup " + test::kEmojiInternal + " 2026";
    const std::string name = "a" + test::kNulInternal + "b";
    set("event", "general:title", title);
    set("event", "name:9", name);
    file::HeadlessFileUi ui;
    std::string target = (dir / "cup.ska").string();
    ASSERT_TRUE(file::ioSave(interp, target, ui));
    std::string bytes = readFile(target);
    EXPECT_NE(bytes.find("Cup \xF0\x9F\x98\x80 2026"), std::string::npos);
    // The length 10 is given because a plain C string would end at the NUL: seven characters for
    // the key and the space, then a, NUL and b.
    EXPECT_NE(bytes.find(std::string("name:9 a\0b", 10)), std::string::npos);
    EXPECT_EQ(test::pythonUtf8Census(target), "1 1");
    // The emergency copy is held to the same encoding as the normal save.
    std::string emergency = file::ioSaveDirty(interp, target, ui);
    EXPECT_EQ(test::pythonUtf8Census(emergency), "1 1");

    // Read back, the values are the ones typed.
    ASSERT_TRUE(file::ioLoad(interp, target, ui).opened);
    EXPECT_EQ(eventRecord(interp).get("general:title"), title);
    EXPECT_EQ(eventRecord(interp).get("name:9"), name);
}

TEST_F(FileWriterTest, ValuesAreQuotedAsTheListCommandQuotesThem) {
    // Keys and values stand after the first word of their record, where the list command leaves
    // a leading '#' alone; a carriage return is written as a backslash sequence, since the
    // reader takes CR, LF and CR LF alike for a line end.
    loadRecords();
    struct Case {
        const char* value;
        const char* written;
    };
    // A space calls for braces, an unbalanced bracket for a backslash, while balanced braces
    // inside a word and a leading '#' stay bare.
    const Case cases[] = {{"#hash", "#hash"}, {"#two words", "{#two words}"}, {"a]b", "a\\]b"},
                          {"a{b}c", "a{b}c"}, {"line\r\nend", "line\\r\\nend"}};
    file::HeadlessFileUi ui;
    std::string target = (dir / "cup.ska").string();
    for (const Case& c : cases) {
        set("event", "name:9", c.value);
        std::string text = file::formatNormal(interp);
        // The line ends on both sides make the match cover the complete line, so extra quoting
        // after the value would be noticed.
        EXPECT_NE(text.find(std::string("\n    name:9 ") + c.written + "\n"), std::string::npos)
            << c.value << "\n" << text.substr(0, 400);
        ASSERT_TRUE(file::ioSave(interp, target, ui));
        ASSERT_TRUE(file::ioLoad(interp, target, ui).opened);
        EXPECT_EQ(eventRecord(interp).get("name:9"), c.value);
    }
    // The interpreter's list command agrees on the plain cases.
    EXPECT_EQ(tcl::eval(interp, {"list", "name:9", "#hash"}).str(), "name:9 #hash");
}

}  // namespace
