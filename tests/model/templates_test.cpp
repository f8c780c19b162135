/*
 * Follows competition templates from a line of text to the event: parsing and formatting lines,
 * loading and saving a templates file, matching templates with existing competitions, applying a
 * choice, and editing the dance sets in the preferences. The current templates are kept in the
 * interpreter variable ::templates as a list of raw lines, which tests fill directly or by loading
 * a file. Matching and applying combine that list with the event's folders list, so a test sets
 * the templates and adds its competitions before calling them. Selections are passed by position,
 * one flag for each template line.
 */
#include "host/interp.hpp"
#include "model/file_writer.hpp"
#include "model/folders.hpp"
#include "model/record.hpp"
#include "model/templates.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qz::model {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Built from the source folder, so the tests do not depend on the working directory.
std::string fixture(const std::string& name) {
    return std::string(QZ_SOURCE_DIR) + "/tests/model/fixtures/templates/" + name;
}

// Binary mode keeps line ends as they are, so comparisons are exact to the byte. A file that
// cannot be opened gives an empty string.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own event, a folder removed afterwards, and message texts set by hand so
// that expected strings do not depend on a catalogue file.
class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        newEvent(interp);
        Record catalogue = msgRecord(interp);
        catalogue.set("dlg:templatesFailed", "Cannot read the templates");
        // The arguments are numbered because this text skips the first, the selected count, and
        // uses only the second, the total in the event.
        catalogue.set("compSelected0", "No competition selected (%2$d in the event)");
        catalogue.set("compSelected1", "%1$d competition selected (%2$d in the event)");
        catalogue.set("compSelected2", "%1$d competitions selected (%2$d in the event)");
        // The trailing blank matters: the quoted name and a question mark are added directly
        // behind it.
        catalogue.set("dlg:removeTemplate", "Do you really want to remove the template ");
        // An empty command under this name, so code that calls it in a test does not fail on an
        // unknown command.
        tcl::defineCommand(interp, "::skating::manage:rounds:generate",
                           [](Tcl_Interp*, auto) { return tcl::Obj(); });
        dir = qz::test::freshTestFolder("qz_templates");
    }
    void TearDown() override {
        Tcl_DeleteInterp(interp);
        fs::remove_all(dir);
    }

    // Each element is one template line, which is itself a list of four fields, so the lines have
    // to be quoted as elements when the variable is set.
    Words templates() { return tcl::splitList(tcl::getVar(interp, "::templates")); }
    void setTemplates(const Words& lines) { tcl::setVar(interp, "::templates", tcl::list(lines)); }
    // The order of calls is the order of the competitions in the event. In a new event the ids run
    // folder1, folder2 and so on, which the preselection test relies on.
    std::string addCompetition(const std::string& label) {
        std::string id = folderGetFreeId(interp);
        folderInitNormal(interp, id, label, {"Waltz"});
        eventRecord(interp).lappend("folders", id);
        return id;
    }
    Words labels() {
        Words out;
        for (const auto& id : eventRecord(interp).getList("folders"))
            out.push_back(folderRecord(interp, id).get("label"));
        return out;
    }

    Tcl_Interp* interp = nullptr;
    fs::path dir;
};

TEST(TemplateLines, parseAndFormatRoundTrip) {
    // Braces, brackets and blanks are list or command syntax in Tcl, so this label survives only
    // if formatting quotes it properly.
    Template t{"Senior {I} [x]", {"Waltz", "Viennese Waltz"}, {{"type", "STD"}, {"age:min", "35"}}, "ten"};
    std::string line = formatTemplate(t);
    Template back = parseTemplate(line);
    EXPECT_EQ(back.label, t.label);
    EXPECT_EQ(back.dances, t.dances);
    EXPECT_EQ(back.attributes, t.attributes);
    EXPECT_EQ(back.mode, "ten");
    EXPECT_EQ(formatTemplate(back), line);
}

TEST(TemplateLines, chooserRowTexts) {
    TemplateRow row = templateRow(parseTemplate("{Adult Ten} {Waltz {Cha Cha}} {type STD age:min 19} ten"));
    EXPECT_EQ(row.label, "Adult Ten");
    EXPECT_EQ(row.dances, "Waltz, Cha Cha");
    EXPECT_EQ(row.attributes, "type=STD / age:min=19");
    EXPECT_TRUE(row.ten);
}

TEST(TemplateLines, malformedLinesCannotBeApplied) {
    // In turn: a missing field, an attribute name without a value, an unknown mode, a fifth field,
    // and a brace that is never closed.
    for (const char* bad : {"{A} {Waltz} {type STD}", "{A} {Waltz} {type} normal",
                            "{A} {Waltz} {} single", "{A} {Waltz} {} normal extra", "{unbalanced"}) {
        EXPECT_THROW(parseTemplate(bad), tcl::Error) << bad;
    }
    // The message quotes only the start of a long line.
    try {
        parseTemplate("{A} {Waltz} {} " + std::string(100000, 'x'));
        FAIL() << "accepted";
    } catch (const tcl::Error& e) {
        // The line is cut after 60 characters, the 15 of "{A} {Waltz} {} " plus 45 of the x's. The
        // mode is cut on its own, also after 60.
        EXPECT_EQ(std::string(e.what()), "bad template \"{A} {Waltz} {} " + std::string(45, 'x') + "\u2026\": unknown mode \"" +
                                         std::string(60, 'x') + "\u2026\"");
    }
}

TEST(TemplateLines, shippedFileIsValid) {
    auto text = readTemplatesText(std::string(QZ_SOURCE_DIR) + "/data/IDSF.skt");
    ASSERT_TRUE(text);
    std::istringstream in(*text);
    int tens = 0, count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        Template t = parseTemplate(line);
        EXPECT_FALSE(t.dances.empty()) << line;
        tens += t.mode == "ten";
        ++count;
    }
    // The two checks together require both kinds of line: at least one in mode ten and at least
    // one in another mode.
    EXPECT_GT(tens, 0);
    EXPECT_GT(count, tens);
}

TEST_F(TemplatesTest, loadKeepsNonEmptyLinesAndTheFileName) {
    // An empty result means success; otherwise it holds the message to show.
    ASSERT_FALSE(loadTemplates(interp, fixture("small.skt")));
    EXPECT_EQ(templates(), (Words{"{Adult Standard} {Waltz Tango} {type STD level A} normal",
                                  "{Ten Dance} {Waltz Jive} {} ten"}));
    EXPECT_EQ(tcl::getVar(interp, "::fileTemplates"), fixture("small.skt"));
    // A missing file changes nothing but the name.
    ASSERT_FALSE(loadTemplates(interp, (dir / "missing.skt").string()));
    EXPECT_EQ(templates().size(), 2u);
    EXPECT_EQ(tcl::getVar(interp, "::fileTemplates"), (dir / "missing.skt").string());
    // An unreadable one (a folder) reports and keeps the list.
    auto refused = loadTemplates(interp, dir.string());
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "Cannot read the templates (" + dir.string() + ")");
    EXPECT_EQ(templates().size(), 2u);
}

TEST_F(TemplatesTest, saveKeepsThePreviousFileAsBak) {
    fs::path file = dir / "mine.skt";
    const std::string first = "{A} {Waltz} {} normal";
    // Blank lines and spaces around the text are stripped and the file ends in a single line
    // break. There is no earlier file yet, so no backup appears.
    ASSERT_FALSE(saveTemplates(interp, file.string(), "\n  " + first + "\n\n", false));
    EXPECT_EQ(slurp(file), first + "\n");
    EXPECT_FALSE(fs::exists(dir / "mine.skt.bak"));
    const std::string second = "{Bé} {Jive} {level C} normal\n{C} {Waltz Jive} {} ten";
    // The command reports success as an empty string, hence the test on the size.
    ASSERT_FALSE(tcl::eval(interp, {"skating::folder:template:write", file.string(), second, "1"}).str().size());
    EXPECT_EQ(slurp(dir / "mine.skt.bak"), first + "\n");
    EXPECT_EQ(slurp(file), second + "\n");
    // The call also leaves the two written lines in ::templates, and the accented label comes back
    // from there intact.
    EXPECT_EQ(templates().size(), 2u);
    EXPECT_EQ(parseTemplate(templates()[0]).label, "Bé");
    // Only the target and its backup are left: no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(TemplatesTest, aFailedWriteKeepsTheTemplatesFileAndItsBackup) {
    // The write goes through the synced temporary file of the event file; a full disk leaves
    // the previous templates in place, never a missing file.
    msgRecord(interp).set("dlg:cantSave", "Cannot save");
    fs::path file = dir / "mine.skt";
    const std::string first = "{A} {Waltz} {} normal";
    ASSERT_FALSE(saveTemplates(interp, file.string(), first, false));
    file::failWritesForTesting(ENOSPC, 1);
    auto refused = saveTemplates(interp, file.string(), "{B} {Jive} {} normal", true);
    // Switched off before the next assertion, because an ASSERT that returns early could leave the
    // failure armed for later tests in the same process.
    file::failWritesForTesting(0, 0);
    ASSERT_TRUE(refused);
    // Searching backwards from position 0 tests for a prefix. The reason after the bracket comes
    // from the system and is not compared.
    EXPECT_EQ(refused->rfind("Cannot save '" + file.string() + "'.\n\n(", 0), 0u) << *refused;
    EXPECT_EQ(slurp(file), first + "\n");
    // The first save had no file to back up, so this copy was made by the failing call: the backup
    // is there even though the new text was never stored.
    EXPECT_EQ(slurp(dir / "mine.skt.bak"), first + "\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary left";
}

TEST_F(TemplatesTest, saveIntoAMissingFolderIsRefused) {
    msgRecord(interp).set("dlg:cannotWrite", "Cannot write %s");
    // The folder "nowhere" is never created, so there is no place to write the file.
    std::string target = (dir / "nowhere" / "x.skt").string();
    auto refused = saveTemplates(interp, target, "{A} {} {} normal", true);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("x.skt"), std::string::npos);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(TemplatesTest, aTargetThatCannotBeReplacedIsReportedAndLeftAlone) {
    msgRecord(interp).set("dlg:cantSave", "Cannot save");
    fs::path target = dir / "taken.skt";
    // A folder with something in it occupies the target's name, and a file cannot take its place.
    fs::create_directories(target / "inside");
    auto refused = saveTemplates(interp, target.string(), "{A} {} {} normal", false);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("Cannot save '" + target.string() + "'.\n\n(", 0), 0u) << *refused;
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    // The one entry is the folder taken.skt itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(TemplatesTest, preselectionMatchesTheCompetitionsOwnLabel) {
    // Against the four competitions below, only templates 1 and 2 find a match: 0 is just the
    // start of a longer label, 3 differs in case and 4 repeats 1.
    setTemplates({"Adult {Waltz} {} normal", "{Adult Latin} {Jive} {} normal", "Junior {Waltz} {} normal",
                  "{adult latin} {Jive} {} normal", "{Adult Latin} {Jive} {} normal"});
    addCompetition("Adult Latin");
    addCompetition("Junior Standard B");  // "Junior" only occurs inside it
    addCompetition("Seniors");
    addCompetition("Junior");
    auto pre = templatePreselection(interp);
    ASSERT_EQ(pre.size(), 5u);
    EXPECT_TRUE(pre[0].empty()) << "a label inside a longer one is another competition";
    EXPECT_EQ(pre[1], Words{"folder1"});
    // Junior was added fourth. The second competition, Junior Standard B, must not be taken for
    // it.
    EXPECT_EQ(pre[2], Words{"folder4"});
    EXPECT_TRUE(pre[3].empty()) << "case is kept";
    EXPECT_TRUE(pre[4].empty()) << "the first template in list order wins";
    // The second argument is the number selected, which picks the text for none, one or several;
    // the total is counted from the event.
    EXPECT_EQ(templateSelectionText(interp, 0), "No competition selected (4 in the event)");
    EXPECT_EQ(templateSelectionText(interp, 1), "1 competition selected (4 in the event)");
    EXPECT_EQ(templateSelectionText(interp, 2), "2 competitions selected (4 in the event)");
}

// A bad line of a templates file is reported once, with its number; the good lines load.
TEST_F(TemplatesTest, loadChecksEachLineAndKeepsTheGoodOnes) {
    msgRecord(interp).set("dlg:templatesLine", "Line %d:");
    fs::path file = dir / "mixed.skt";
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before it is loaded.
    std::ofstream(file) << "{Adult Standard} {Waltz Tango} {} normal\n"
                           "{Broken} {Waltz}\n"
                           "\n"
                           "{Youth} {Jive} {} single\n"
                           "{unbalanced\n"
                           "{Ten Dance} {Waltz Jive} {} ten\n";
    // A message does not mean that nothing was loaded: the two good lines replace the list all the
    // same.
    auto refused = loadTemplates(interp, file.string());
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "Cannot read the templates (" + file.string() +
                            ")\n\nLine 2: {Broken} {Waltz}\nLine 4: {Youth} {Jive} {} single\nLine 5: {unbalanced");
    EXPECT_EQ(templates(), (Words{"{Adult Standard} {Waltz Tango} {} normal", "{Ten Dance} {Waltz Jive} {} ten"}));
    // Through the interpreter command, as the start-up and plug-ins call it.
    setTemplates({});
    // The list was emptied just before, so the two templates found afterwards must come from this
    // call.
    EXPECT_EQ(tcl::eval(interp, {"skating::folder:template:load", file.string()}).str(), *refused);
    EXPECT_EQ(templates().size(), 2u);
}

// Deleting competitions asks first, naming them.
TEST_F(TemplatesTest, theQuestionBeforeDeletingNamesTheCompetitions) {
    msgRecord(interp).set("dlg:confirmDelete2", "These will be deleted:");
    setTemplates({"{Adult Latin} {Jive} {} normal", "Junior {Waltz} {} normal", "Youth {Waltz} {} normal"});
    addCompetition("Adult Latin");
    addCompetition("Junior");
    // Youth is deselected but has no competition in the event, so nothing would be deleted and the
    // empty string means there is nothing to ask.
    EXPECT_EQ(templateDeleteQuestion(interp, {true, true, false}), "");
    EXPECT_EQ(templateDeleteQuestion(interp, {false, true, true}), "These will be deleted:\n\nAdult Latin");
    EXPECT_EQ(templateDeleteQuestion(interp, {false, false, false}), "These will be deleted:\n\nAdult Latin\nJunior");
}

TEST_F(TemplatesTest, applyDeletesDeselectedAndInsertsBeforeTheNextKept) {
    // Templates 1 to 5 (index 0 to 4); 2 and 5 are present.
    setTemplates({"T1 {Waltz} {type STD age:min 19} normal", "T2 {Waltz} {} normal", "T3 {Jive} {} normal",
                  "T4 {Waltz Jive} {level A} ten", "T5 {Waltz} {} normal"});
    std::string t2 = addCompetition("T2");
    std::string t5 = addCompetition("T5");
    // T1 is selected and absent, so it is created; T2 is deselected and present, so it is deleted;
    // T5 stays. The folders go from T2 T5 to T5, and T1 is then put before T5.
    std::vector<bool> selected{true, false, false, false, true};
    EXPECT_TRUE(templateChoiceDeletes(interp, selected));
    auto created = applyTemplateChoice(interp, selected);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_FALSE(folderRecord(interp, t2).exists());
    EXPECT_EQ(labels(), (Words{"T1", "T5"}));
    // Each attribute pair becomes a key behind the prefix "attributes:". A colon in the name is
    // kept, so age:min ends up as attributes:age:min.
    Record rec = folderRecord(interp, created[0]);
    EXPECT_EQ(rec.get("attributes:type"), "STD");
    EXPECT_EQ(rec.get("attributes:age:min"), "19");
    EXPECT_EQ(rec.getList("dances"), Words{"Waltz"});
    EXPECT_EQ(rec.get("mode"), "normal");
    // The default value tells an entry that is set but empty from one that is not set at all.
    EXPECT_EQ(guiRecord(interp).get("v:folder", "<missing>"), "");

    // T4 goes before the competition of T5, the next kept template; then T2 before T4's.
    auto more = applyTemplateChoice(interp, {true, false, false, true, true});
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(labels(), (Words{"T1", "T4", "T5"}));
    auto last = applyTemplateChoice(interp, {true, true, false, true, true});
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(labels(), (Words{"T1", "T2", "T4", "T5"}));
    EXPECT_EQ(folderRecord(interp, more[0]).get("mode"), "ten");
    EXPECT_EQ(folderRecord(interp, more[0]).get("attributes:level"), "A");
    // A competition in mode ten also has a folder for its single dances; Jive stands for them
    // here.
    EXPECT_TRUE(folderRecord(interp, subFolderId(more[0], "Jive")).exists());
}

TEST_F(TemplatesTest, applyAppendsWhenNoLaterTemplateIsKept) {
    setTemplates({"First {Waltz} {} normal", "Second {Jive} {} normal", "Third {Jive} {} normal"});
    addCompetition("Third");
    addCompetition("First");
    // Third is deselected and deleted, and First is already present. No selected template follows
    // Second, so its competition goes to the end, behind First.
    auto created = applyTemplateChoice(interp, {true, true, false});
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(labels(), (Words{"First", "Second"})) << "Third deselected and deleted";
}

TEST_F(TemplatesTest, aMalformedSelectedTemplateChangesNothing) {
    setTemplates({"Good {Waltz} {} normal", "Bad {Waltz} {} weird"});
    std::string kept = addCompetition("Good");
    // Good is deselected, so its competition would be deleted by this choice. That it survives
    // shows the bad mode is found before anything is removed.
    EXPECT_THROW(applyTemplateChoice(interp, {false, true}), tcl::Error);
    EXPECT_EQ(eventRecord(interp).getList("folders"), Words{kept});
}

TEST_F(TemplatesTest, danceSets) {
    Record gui = guiRecord(interp);
    Words ids;
    for (int i = 0; i <= 10; ++i) ids.push_back(std::to_string(i));
    gui.setList("pref:templates", ids);
    // The ids 0 to 10 are taken, so the new set gets 11. It is appended to the list with an empty
    // name.
    EXPECT_EQ(danceSetAdd(interp), "11");
    EXPECT_EQ(gui.getList("pref:templates").back(), "11");
    EXPECT_EQ(gui.get("pref:template:name:11", "<missing>"), "");
    // A set still without name and dances can go without a question, which the empty string
    // signals.
    EXPECT_EQ(danceSetRemoveQuestion(interp, "11"), "");

    // Rows count from 1. With one dance stored, row 2 is the next free one and row 3 would leave a
    // hole.
    EXPECT_TRUE(danceSetEditCell(interp, "11", 1, "Waltz"));
    EXPECT_FALSE(danceSetEditCell(interp, "11", 3, "Tango")) << "a gap is not allowed";
    EXPECT_TRUE(danceSetEditCell(interp, "11", 2, "Tango"));
    EXPECT_TRUE(danceSetEditCell(interp, "11", 3, "Jive"));
    EXPECT_TRUE(danceSetEditCell(interp, "11", 2, "Quickstep"));
    EXPECT_EQ(gui.getList("pref:template:dances:11"), (Words{"Waltz", "Quickstep", "Jive"}));
    // Clearing a cell removes the dance and moves the later ones up a row.
    EXPECT_TRUE(danceSetEditCell(interp, "11", 1, ""));
    EXPECT_EQ(gui.getList("pref:template:dances:11"), (Words{"Quickstep", "Jive"}));

    // The arguments are row and step. Row 1 cannot go up, and with two dances row 2 cannot go
    // down.
    EXPECT_FALSE(danceSetMoveDance(interp, "11", 1, -1));
    EXPECT_TRUE(danceSetMoveDance(interp, "11", 1, 1));
    EXPECT_EQ(gui.getList("pref:template:dances:11"), (Words{"Jive", "Quickstep"}));
    EXPECT_FALSE(danceSetMoveDance(interp, "11", 2, 1));

    danceSetRename(interp, "11", "Mine");
    EXPECT_EQ(danceSetRemoveQuestion(interp, "11"), "Do you really want to remove the template 'Mine' ?");
    EXPECT_FALSE(danceSetMove(interp, "11", 1));
    // The set moves from index 11, the end of the list, to index 10.
    EXPECT_TRUE(danceSetMove(interp, "11", -1));
    EXPECT_EQ(gui.getList("pref:templates")[10], "11");
    danceSetRemove(interp, "11");
    EXPECT_EQ(gui.getList("pref:templates").size(), 11u);
    // Removing a set must also drop its own preference keys, not just its id in the list.
    EXPECT_FALSE(gui.has("pref:template:dances:11"));
}

TEST_F(TemplatesTest, setOfNineteenDancesTakesNoMore) {
    guiRecord(interp).setList("pref:templates", {"0"});
    for (int row = 1; row <= kMaxSetDances; ++row)
        ASSERT_TRUE(danceSetEditCell(interp, "0", row, "D" + std::to_string(row)));
    // Row 20 directly follows the 19 filled ones, so it is refused for the limit and not for a
    // gap.
    EXPECT_FALSE(danceSetEditCell(interp, "0", 20, "D20"));
    EXPECT_EQ(guiRecord(interp).getList("pref:template:dances:0").size(), 19u);
}

}  // namespace
}  // namespace qz::model
