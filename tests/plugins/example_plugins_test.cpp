// The example plug-ins as the build packs them (examples/plugins): they load through
// load_plugin, register their hooks, and the import reads a tab-separated file into the event's
// records, values taken literally.
#include "model/record.hpp"

#include "../host/support.hpp"

#include <filesystem>

namespace qz::test {
namespace {

// Points into the build tree, so the plug-ins must have been packed before these tests run.
const std::filesystem::path kPlugins = std::filesystem::path(QZ_BINARY_DIR) / "examples" / "plugins";

// Each test gets a new fixture, with its own interpreter and folder, so what one test imports is
// not seen by the next.
class ExamplePlugins : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a plug-in that didn't load
    // shows up as that and not as a missing hook.
    void SetUp() override {
        for (const char* name : {"tsv_import.qzp", "attendance_sheet.qzp"})
            ASSERT_EQ(interp.error({"load_plugin", (kPlugins / name).string()}), "") << name;
    }
    // Returns the error message of the import, or an empty string when it succeeded. Each call
    // writes the same file again.
    std::string import(const std::string& text) {
        std::string path = dir / "entries.tsv";
        writeFile(path, text);
        return interp.error({"::tsvImport::importFile", path});
    }
    TempDir dir;
    Interp interp;
};

}  // namespace

TEST_F(ExamplePlugins, RegisterTheirHooks) {
    // One IO entry is two list elements, a label and a command; a print entry below takes four.
    EXPECT_EQ(interp.script("set ::skating::plugins(IO)"), "{Entries from a tab-separated file} ::tsvImport::run");
    EXPECT_EQ(interp.script("set ::skating::plugins(print)"),
              "{Attendance sheet} results attendance ::attendanceSheet::print");
}

TEST_F(ExamplePlugins, ImportTakesEveryValueLiterally) {
    // The lines end in CR LF. A carriage return left in place would show in Tango, the last dance,
    // or stop a couple's competition name from matching. The brackets, dollar sign and lone brace
    // would be acted on or raise an error if the text were ever evaluated as script.
    ASSERT_EQ(import("# a comment\r\n"
                     "competition\tOpen [exit] $x\tWaltz, Tango\r\n"
                     "judge\tAnn {Brace\r\n"
                     "judge\tBob\r\n"
                     "couple\t7\tCarl [set ::hacked 1] & Dora\tClub \"Q\"\tOpen [exit] $x\r\n"
                     "couple\t3\tEve & Finn\t\tOpen [exit] $x\r\n"),
              "");
    Record event = eventRecord(interp);
    std::vector<std::string> folders = event.getList("folders");
    ASSERT_EQ(folders.size(), 1u);
    Record f = folderRecord(interp, folders[0]);
    EXPECT_EQ(f.get("label"), "Open [exit] $x");
    EXPECT_EQ(f.getList("dances"), (std::vector<std::string>{"Waltz", "Tango"}));
    // Couples come out in number order although 7 precedes 3 in the file.
    EXPECT_EQ(f.getList("couples:names"), (std::vector<std::string>{"3", "7"}));
    EXPECT_EQ(f.getList("couples:all"), (std::vector<std::string>{"3", "7"}));
    // Judges carry no number in the file; they get letters in file order, so Ann is A and Bob is
    // B.
    EXPECT_EQ(f.getList("judges:requested"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(event.get("name:7"), "Carl [set ::hacked 1] & Dora");
    EXPECT_EQ(event.get("school:7"), "Club \"Q\"");
    EXPECT_EQ(event.get("name:A"), "Ann {Brace");
    // This variable would exist if the bracketed part of the couple's name had been run as a
    // command.
    EXPECT_EQ(interp.script("info exists ::hacked"), "0");
}

TEST_F(ExamplePlugins, ImportRefusesWhatItCannotPlace) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"couple\t5\tA & B\tClub\tNowhere\n", "line 1: no competition \"Nowhere\" above this line"},
        {"dancer\t5\n", "line 1: \"dancer\" is not competition, judge or couple"},
        {"couple\t6\tA\n\ncouple\t6\tB\n", "line 3: ERROR: duplicate number for couple"},
    };
    // The imports share one interpreter, so records made by an earlier row may still be there for
    // a later one.
    for (const Case& c : cases) {
        std::string message = import(c.text);
        // Matches the start of the message only, so further text after it is allowed.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.text << " gave " << message;
    }
}

}  // namespace qz::test
