// Files that open must save: values that the writer once put on a line as they stood, and
// records or keys a damaged file lacks, which reading completes (and says so once) or refuses.
#include "host/interp.hpp"
#include "model/file_reader.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qz;

namespace {

// One competition with a final of two couples; `competition` replaces its keys' lines.
const std::string kEvent =
    "event {\n    version 15\n    couples {1 2}\n    judges A\n    panels {}\n    useCountry 0\n"
    "    folders {folder1}\n    name:A Anna\n}\n";
const std::string kCompetition =
    "    label Cup\n    mode normal\n    dances Waltz\n    levels finale\n    round:generation user\n"
    "    round:explicitNames 1\n    round:use50%rule 1\n    round:finale:use 1\n    round:finale:split 0\n"
    "    round:finale:name Final\n    panels {}\n    judges:finale A\n    couples:all {1 2}\n"
    "    couples:finale {1 2}\n    notes:finale:1:Waltz 1\n    notes:finale:2:Waltz 2\n";

std::string without(std::string text, const std::string& line) {
    auto at = text.find(line);
    if (at != std::string::npos) text.erase(at, line.size());
    return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class FileRepairTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test_model", {});
        dir = qz::test::freshTestFolder("qz_repair");
    }
    void TearDown() override {
        fs::remove_all(dir);
        Tcl_DeleteInterp(interp);
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    file::LoadResult load(const std::string& path) {
        ui.log.clear();
        return file::ioLoad(interp, path, ui);
    }
    // Saves the open event and reads the file back; the records as read.
    std::string resave(const std::string& name) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(file::ioSave(interp, path, ui));
        EXPECT_TRUE(load(path).opened) << ui.log.back();
        return path;
    }
    Record rec(const std::string& name) { return Record(interp, name); }

    Tcl_Interp* interp = nullptr;
    fs::path dir;
    file::HeadlessFileUi ui;
};

// The 50% rule's value was written as it stood: empty, it left a key without a value; with
// blanks, it gave two keys; a crafted one closed the competition early, so that its marks were
// lost at the next save.
TEST_F(FileRepairTest, EveryValueOfTheCompetitionReadsBackAfterASave) {
    const std::string crafted = "{1\\}\n    folder1.x \\{}";
    for (const std::string& value : {std::string("{}"), std::string("{a b c}"), crafted, std::string("0")}) {
        const std::string text = kEvent + "folder1 {\n" +
                                 replaced(kCompetition, "round:use50%rule 1", "round:use50%rule " + value) + "}\n";
        ASSERT_TRUE(load(write("cup.ska", text)).opened) << value;
        const std::string read = rec("folder1").get("round:use50%rule");
        resave("again.ska");
        EXPECT_EQ(rec("folder1").get("round:use50%rule"), read) << value;
        EXPECT_EQ(rec("folder1").get("notes:finale:2:Waltz"), "2") << value;
        EXPECT_EQ(rec("folder1").get("round:finale:name"), "Final") << value;
        EXPECT_FALSE(rec("folder1").has("folder1.x")) << value;
    }
}

// Competition ids are written in braces; a list a plug-in filled with anything else is quoted.
TEST_F(FileRepairTest, ListOfCompetitionsIsQuotedWhenItHoldsOtherWords) {
    ASSERT_TRUE(load(write("cup.ska", kEvent + "folder1 {\n" + kCompetition + "}\n")).opened);
    EXPECT_NE(file::formatNormal(interp).find("\n    folders {folder1}\n"), std::string::npos);
    // A record of another name that a plug-in made and listed.
    tcl::eval(interp, {"array", "set", "::skating::a b", tcl::eval(interp, {"array", "get", "::skating::folder1"})});
    eventRecord(interp).setList("folders", {"folder1", "a b"});
    EXPECT_NE(file::formatNormal(interp).find("\n    folders {folder1 {a b}}\n"), std::string::npos);
}

// A damaged file that lacks what the writer needs opens completed, says once what was completed
// and saves; saving and reading again changes nothing more.
TEST_F(FileRepairTest, MissingRecordsAndKeysAreCompletedAndReportedOnce) {
    struct Case {
        const char* what;
        std::string text;
        const char* mentioned;  // in the box
        const char* record;     // what reading completed
        const char* key;
        const char* value;
    };
    const std::string ten = "folder1 {\n    label Ten\n    mode ten\n    dances {Waltz Tango}\n}\n"
                            "folder1.Waltz {\n" + replaced(kCompetition, "label Cup", "label Ten") + "}\n";
    const Case cases[] = {
        {"a listed competition without its record",
         replaced(kEvent, "folders {folder1}", "folders {folder1 folder9}") + "folder1 {\n" + kCompetition + "}\n",
         "folder9", "event", "folders", "folder1"},
        {"no mode", kEvent + "folder1 {\n" + without(kCompetition, "    mode normal\n") + "}\n", "'mode'",
         "folder1", "mode", "normal"},
        {"a mode that is neither", kEvent + "folder1 {\n" + replaced(kCompetition, "mode normal", "mode odd") + "}\n",
         "'odd'", "folder1", "mode", "normal"},
        {"no label", kEvent + "folder1 {\n" + without(kCompetition, "    label Cup\n") + "}\n", "'label'", "folder1",
         "label", "New competition"},
        {"no panels", kEvent + "folder1 {\n" + without(kCompetition, "    panels {}\n") + "}\n", "'panels'",
         "folder1", "panels", ""},
        {"no 50% rule", kEvent + "folder1 {\n" + without(kCompetition, "    round:use50%rule 1\n") + "}\n",
         "round:use50%rule", "folder1", "round:use50%rule", "1"},
        {"a round of the plan that is no round id",
         kEvent + "folder1 {\n" + replaced(kCompetition, "levels finale", "levels {heat finale}") + "}\n",
         "round:heat:name", "folder1", "round:heat:name", "heat"},
        {"a dance of a ten-dance competition without its record", kEvent + ten, "folder1: no data for the dance 'Tango'",
         "folder1.Tango", "dances",
         "Tango"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file::LoadResult r = load(write("damaged.ska", c.text));
        ASSERT_TRUE(r.opened) << ui.log.back();
        ASSERT_FALSE(r.repairs.empty());
        const auto boxes = ui.entries("info: ");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.mentioned), std::string::npos) << boxes[0];
        EXPECT_EQ(rec(c.record).get(c.key), c.value);
        const std::string first = file::formatNormal(interp);
        resave("saved.ska");
        EXPECT_TRUE(ui.entries("info: ").empty()) << "the saved file needs no repair";
        EXPECT_EQ(file::formatNormal(interp), first);
        EXPECT_EQ(rec(c.record).get(c.key), c.value);
    }
}

// A marks key with an empty last part is never valid: an opened event no longer holds it in a
// competition it writes as normal, whether the file had it or something wrote it while reading
// completed the event (a plug-in's round plan here); the ten-dance competition's own record,
// which saving does not walk, keeps it. (Reading watches the records' writes meanwhile; a
// watch left behind would be called by the next reading's discarding of the records, which the
// sanitizer pass reports.)
TEST_F(FileRepairTest, MarksKeysWithAnEmptyLastPartAreGoneAfterReadingWhoeverWroteThem) {
    const std::string ten = "folder2 {\n    label Ten\n    mode ten\n    dances Waltz\n    notes:finale:1: 1\n}\n"
                            "folder2.Waltz {\n" + kCompetition + "    notes:finale:1: 1\n}\n";
    const std::string text = replaced(kEvent, "folders {folder1}", "folders {folder1 folder2}") + "folder1 {\n" +
                             kCompetition + "    notes:finale:2: 2\n    notes: 3\n}\n" + ten;
    struct Case {
        const char* what;
        const char* hook;  // body of a round plan hook run for each competition while reading
    } cases[] = {
        {"the file's keys", ""},
        {"a key the hook writes", "set ::skating::${f}(notes:finale:9:) 9"},
        {"a record the hook makes again",
         "set saved [array get ::skating::$f]; unset ::skating::$f; array set ::skating::$f $saved;"
         " set ::skating::${f}(notes:semi:9:) 9"},
    };
    tcl::eval(interp, {"rename", "::skating::manage:rounds:generate", "::skating::plannedRounds"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tcl::eval(interp, {"proc", "::skating::manage:rounds:generate", "f mode",
                           std::string("::skating::plannedRounds $f $mode; ") + c.hook});
        ASSERT_TRUE(load(write("cup.ska", text)).opened) << ui.log.back();
        for (const char* record : {"folder1", "folder2.Waltz"}) {
            auto keys = tcl::splitList(tcl::eval(interp, {"array", "names", "::skating::" + std::string(record)}).str());
            for (const auto& key : keys)
                EXPECT_FALSE(key.rfind("notes:", 0) == 0 && key.back() == ':') << record << " " << key;
        }
        EXPECT_TRUE(rec("folder2").has("notes:finale:1:"));
        EXPECT_EQ(rec("folder1").get("notes:finale:2:Waltz"), "2");
    }
}

// What no default can mend is refused at reading with the reason, and the open event stays.
TEST_F(FileRepairTest, FileThatNoSaveCouldWriteIsRefusedAtReading) {
    ASSERT_TRUE(load(write("cup.ska", kEvent + "folder1 {\n" + kCompetition + "}\n")).opened);
    const std::string before = file::formatNormal(interp);
    // A dance whose name the interpreter cannot hold as a record of its own.
    for (const char* dance : {"a::b", "tango(2)"}) {
        const std::string text =
            kEvent + "folder1 {\n    label Ten\n    mode ten\n    dances {" + dance + "}\n}\n";
        file::LoadResult r = load(write("ten.ska", text));
        EXPECT_FALSE(r.opened);
        ASSERT_EQ(ui.entries("error: ").size(), 1u);
        EXPECT_NE(ui.entries("error: ")[0].find(std::string("the dance \"") + dance + "\" of folder1"), std::string::npos)
            << ui.entries("error: ")[0];
        EXPECT_EQ(file::formatNormal(interp), before);
    }
}

}  // namespace
