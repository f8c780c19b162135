// The names database: the file read and written byte for byte, the generic names left out, the
// clipboard exchange and the names an opened event adds.
#include "host/interp.hpp"
#include "model/couples.hpp"
#include "model/database.hpp"
#include "model/judges.hpp"
#include "model/record.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qz::model {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Gives each test an interpreter, an event and a folder of its own, so a database file or backup
// left by one test cannot affect another.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        newEvent(interp);
        Record catalogue = msgRecord(interp);
        catalogue.set("Couple", "Couple");
        catalogue.set("judge", "Adjudicator");
        catalogue.set("school", "School");
        catalogue.set("dlg:loadDBFailed", "Error while loading the database.");
        catalogue.set("dlg:saveDBFailed", "Error while saving the database.");
        dir = qz::test::freshTestFolder("qzdb");
        file = (dir / "qz.db").string();
        // The load and save calls take no path; they find the file through this preference.
        guiRecord(interp).set("pref:db", file);
        // Zero means that there are no unsaved changes; tests check this flag to see which
        // operations count as an edit.
        guiRecord(interp).set("v:db:modified", 0);
    }
    void TearDown() override {
        // Owner permissions are restored first, because files cannot be deleted from a folder its
        // owner may not write to.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
        Tcl_DeleteInterp(interp);
    }
    // Binary mode keeps line ends as given, which the byte for byte comparisons rely on. The
    // temporary stream closes at the end of the statement, so the data is on file before the next
    // call reads it.
    void write(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Record db() { return Record(interp, "db"); }
    // Writes the three lists straight into the record, bypassing the database calls, so the
    // modified flag is left as it was.
    void set(const Words& judges, const Words& couples, const Words& schools) {
        db().setList("judges", judges);
        db().setList("couples", couples);
        db().setList("schools", schools);
    }

    Tcl_Interp* interp = nullptr;
    fs::path dir;
    std::string file;
};

// Generic names are a catalogue word followed by a number or letter, whatever the case, so "couple
// 3" goes as well as "Couple 12". Sorting ignores case and compares digits as numbers, which puts
// Pair 9 before Pair 10. The name with an open brace and the one ending in a backslash cannot be
// enclosed in braces, so they are escaped with backslashes.
TEST_F(DatabaseTest, writesTheLayoutByteForByteSortedWithoutGenericNamesOrRepeats) {
    set({"Zoe Young", "anna Bell", "Adjudicator B", "Zoe Young", ""},
        {"Couple 12", "couple 3", "Pair 10", "Pair 9", "Müller / Weiß"},
        {"Club {open", "School 4", "TSC Berlin", "ends\\"});
    ASSERT_FALSE(databaseSave(interp));
    EXPECT_EQ(read(file),
              "judges {\n\t{anna Bell}\n\t{Zoe Young}\n}\n\n"
              "couples {\n\t{Müller / Weiß}\n\t{Pair 9}\n\t{Pair 10}\n}\n\n"
              "schools {\n\tClub\\ \\{open\n\tends\\\\\n\t{TSC Berlin}\n}\n");
    EXPECT_EQ(guiRecord(interp).getInt("v:db:modified", -1), 0);
}

TEST_F(DatabaseTest, readsSectionsInAnyOrderAndReadsBackWhatItWrote) {
    // A hand-edited file may name a list twice: its names add up in file order.
    write("couples {\n\t{Pair 1}\n}\nschools {\n\t{Club}\n}\njudges {\n\t{Anna}\n\t\"B \\{\"\n}\ncouples {Pair\\ 0}\n");
    ASSERT_FALSE(databaseStart(interp));
    EXPECT_EQ(db().getList("couples"), (Words{"Pair 1", "Pair 0"}));
    EXPECT_EQ(db().getList("schools"), Words{"Club"});
    EXPECT_EQ(db().getList("judges"), (Words{"Anna", "B {"}));
    // The comparison is made on the file text, because saving sorts the names: Pair 1, Pair 0 in
    // memory is written as Pair 0, Pair 1.
    std::string first = databaseFileText(interp);
    ASSERT_FALSE(databaseSave(interp));
    ASSERT_FALSE(databaseStart(interp));
    EXPECT_EQ(databaseFileText(interp), first);
}

// A name with a character outside the Basic Multilingual Plane is written as real UTF-8 (four
// bytes, not the interpreter's surrogate pair) and read back as the same name.
TEST_F(DatabaseTest, anEmojiInANameIsWrittenAsUtf8AndReadBack) {
    // The name is converted to the interpreter's own string form first, as the lists hold that
    // form and only the file holds plain UTF-8.
    const std::string name = tcl::fromUtf8("Pair \xF0\x9F\x92\x83");
    set({}, {name}, {});
    ASSERT_FALSE(databaseSave(interp));
    EXPECT_EQ(read(file), "judges {\n}\n\ncouples {\n\t{Pair \xF0\x9F\x92\x83}\n}\n\nschools {\n}\n");
    // The list is emptied so that the name found afterwards can only come from the file.
    db().setList("couples", {});
    ASSERT_FALSE(databaseStart(interp));
    EXPECT_EQ(db().getList("couples"), Words{name});
}

TEST_F(DatabaseTest, missingFileIsEmptyAndMalformedFileWarns) {
    set({"x"}, {"y"}, {"z"});
    // A missing file is not an error: it gives no warning, but the names held before are cleared.
    EXPECT_FALSE(databaseStart(interp));
    EXPECT_TRUE(db().getList("judges").empty());
    write("judges {\n\t{Anna}\n");
    auto warning = databaseStart(interp);
    ASSERT_TRUE(warning);
    // The backslashes keep the compiler from reading two question marks and a parenthesis as a
    // trigraph; the text itself ends in three question marks.
    EXPECT_EQ(*warning, "Error while loading the database. (?\?\?)");
    // The names of the sections before a malformed one stay.
    write("couples {{Pair 1}}\njudges {\"Anna}\n");
    ASSERT_TRUE(databaseStart(interp));
    EXPECT_EQ(db().getList("couples"), Words{"Pair 1"});
    EXPECT_TRUE(db().getList("judges").empty());
}

TEST_F(DatabaseTest, readOnlyFileIsNeitherBackedUpNorReplacedAndTheUserIsTold) {
    write("judges {\n}\n");
    ::chmod(file.c_str(), 0444);
    // The superuser can write in spite of the mode, so the refusal could not be provoked and the
    // test is skipped.
    if (::access(file.c_str(), W_OK) == 0) GTEST_SKIP() << "running as a user who may write anything";
    set({"Anna"}, {}, {});
    // The folder is still writable, so renaming a new file over the old one would succeed despite
    // its mode. The save has to refuse because of the file's own permission, before it makes a
    // backup.
    auto refused = databaseSave(interp);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "Error while saving the database.");
    EXPECT_EQ(read(file), "judges {\n}\n");
    EXPECT_FALSE(fs::exists(file + ".bak"));
}

TEST_F(DatabaseTest, saveKeepsTheFormerFileAsBackup) {
    write("judges {\n\t{Old}\n}\n");
    set({"New"}, {}, {});
    ASSERT_FALSE(databaseSave(interp));
    // The backup holds the previous contents unchanged, not a copy of the new list.
    EXPECT_EQ(read(file + ".bak"), "judges {\n\t{Old}\n}\n");
    EXPECT_NE(read(file).find("{New}"), std::string::npos);
}

TEST_F(DatabaseTest, exportGivesOneRowPerPositionWithEmptyCells) {
    set({"Bea", "Al"}, {"C3", "C1", "C2"}, {"S1"});
    std::string dashes(30, '-');
    // Each column is sorted on its own, so a row does not link a couple to the school beside it.
    // The table is as long as the longest list, and shorter columns are filled with empty cells
    // that keep their tabs.
    EXPECT_EQ(databaseExportText(interp), "Couple\tSchool\tAdjudicator\n" + dashes + "\t" + dashes + "\t" + dashes +
                                              "\nC1\tS1\tAl\nC2\t\tBea\nC3\t\t\n");
}

TEST_F(DatabaseTest, importSkipsOnlyTheExportHeaderAndDropsRepeats) {
    set({"x"}, {"y"}, {"z"});
    std::string exported = "Couple\tSchool\tAdjudicator\n" + std::string(30, '-') + "\t" + std::string(30, '-') +
                           "\t" + std::string(30, '-') + "\nC1\tS1\tA1\nC2\tS1\t\n";
    EXPECT_TRUE(databaseHasExportHeader(interp, exported));
    databaseImportText(interp, exported);
    // The import replaces the former lists, so y is gone. The title and dash rows are skipped, and
    // the school S1, present in both rows, is kept once.
    EXPECT_EQ(db().getList("couples"), (Words{"C1", "C2"}));
    EXPECT_EQ(db().getList("schools"), Words{"S1"});
    EXPECT_EQ(db().getList("judges"), Words{"A1"});
    EXPECT_EQ(guiRecord(interp).getInt("v:db:modified"), 1);
    // A spreadsheet selection without the header keeps its first two rows.
    databaseImportText(interp, "P1\tS\tJ\r\nP2\t\t\r\nP3\n");
    // P3 has no tabs at all and still counts as a couple; its missing cells add nothing to the
    // other lists.
    EXPECT_EQ(db().getList("couples"), (Words{"P1", "P2", "P3"}));
}

TEST_F(DatabaseTest, openedEventAddsItsNamesOnceAndEditsReplaceTheFormerName) {
    ASSERT_FALSE(addCouple(interp, "1", "Pair One", "Club"));
    ASSERT_FALSE(addCouple(interp, "2", "Pair One", ""));
    ASSERT_FALSE(addJudge(interp, "A", "Anna"));
    set({"Anna"}, {}, {});
    // Both couples have the same name, which is added once, and the empty school adds nothing.
    databaseRefreshWithFile(interp);
    EXPECT_EQ(db().getList("judges"), Words{"Anna"});
    EXPECT_EQ(db().getList("couples"), Words{"Pair One"});
    EXPECT_EQ(db().getList("schools"), Words{"Club"});
    // Names taken over from an event do not count as unsaved changes.
    EXPECT_EQ(guiRecord(interp).getInt("v:db:modified"), 0);
    databaseReplaceName(interp, "couples", "Pair One", "Pair Uno");
    // When the former name is not in the list, the new one is simply added.
    databaseReplaceName(interp, "couples", "unknown", "Pair Two");
    EXPECT_EQ(db().getList("couples"), (Words{"Pair Two", "Pair Uno"}));
    // Completion ignores case, so "pair" finds both names.
    EXPECT_EQ(databaseCompletion(interp, "couples", "pair"), (Words{"Pair Two", "Pair Uno"}));
    EXPECT_EQ(guiRecord(interp).getInt("v:db:modified"), 1);
}

// The names already in the database are remembered between openings; whatever changes a list
// behind the database's back (a plug-in, an alias, an unset) is seen by the next opening, which
// adds the event's names that are no longer there, once.
TEST_F(DatabaseTest, namesChangedBehindTheDatabaseAreSeenByTheNextOpening) {
    ASSERT_FALSE(addCouple(interp, "1", "Pair One", "Club"));
    struct Case {
        const char* script;
        Words couples;
    } cases[] = {
        {"", {"Old", "Pair One"}},
        {"set skating::db(couples) {}", {"Pair One"}},
        {"lset skating::db(couples) 1 Other", {"Old", "Other", "Pair One"}},
        {"upvar #0 skating::db(couples) l; set l {Old Two}", {"Old", "Two", "Pair One"}},
        {"unset skating::db(couples)", {"Pair One"}},
        {"array unset skating::db", {"Pair One"}},
        {"array set skating::db {couples {{Pair One} X}}", {"Pair One", "X"}},
    };
    // Each round starts from Old alone, and the first refresh adds Pair One. The script then
    // changes the list by a route the database calls do not see, for example by overwriting Pair
    // One at index 1 with Other.
    for (const auto& c : cases) {
        set({}, {"Old"}, {});
        databaseRefreshWithFile(interp);
        ASSERT_EQ(db().getList("couples"), (Words{"Old", "Pair One"})) << c.script;
        tcl::evalScript(interp, c.script);
        databaseRefreshWithFile(interp);
        // The second refresh shows that a name put back by the first is not added twice.
        databaseRefreshWithFile(interp);
        EXPECT_EQ(db().getList("couples"), c.couples) << c.script;
    }
}

}  // namespace
}  // namespace qz::model
