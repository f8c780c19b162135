/*
 * Drives the quick-new dialog, the template chooser and the templates editor through their Tcl
 * commands and real key events, then checks the widgets, the event, folder and gui records, and
 * the files on disk. The inputs are mostly Tcl variables: the template list in ::templates and the
 * dialog fields under ::skating, set before the command that reads them. Boxes and file dialogs
 * are answered from queues prepared in advance and recorded for inspection. Work that the program
 * leaves for idle time shows only after pumpAll, so the tests call it before looking at new
 * competitions.
 */
#include "ui_fixture.hpp"

#include <filesystem>
#include <fstream>

namespace qz::ui::testing {
namespace {

namespace fs = std::filesystem;

class CreationTest : public UiTest {
protected:
    // Each line is itself a Tcl list of four elements: the label, the dances, the attributes and
    // the mode, such as normal or ten. Names with spaces need their own braces.
    void setTemplates(const std::vector<std::string>& lines) {
        tcl::setVar(interp, "::templates", tcl::list(lines));
    }
    // The chooser's state is a list whose element 0 holds one "1" or "0" per template row, in row
    // order; element 1 is the cursor row, read by the key test below.
    std::vector<std::string> chooserFlags() {
        return tcl::splitList(tcl::splitList(eval({"skating::folder:template:state"})).at(0));
    }
};

TEST_F(CreationTest, quickNewCreatesCouplesAndJudgesThenAStandardCompetition) {
    setTemplates({});
    eval({"skating::gui:newQuick:dialog"});
    ASSERT_EQ(eval({"winfo", "exists", ".quickNew"}), "1");
    EXPECT_EQ(eval({"wm", "title", ".quickNew"}), msg(interp, "dlg:quickinput"));
    EXPECT_FALSE(eventRecord(interp).get("general:date").empty());
    EXPECT_EQ(tcl::getVar(interp, "::skating::quickCouplesTo"), "20");
    // Couples 5 to 3 give none; 26 judges give A to Z.
    tcl::setVar(interp, "::skating::quickCouplesFrom", tcl::Obj(5));
    tcl::setVar(interp, "::skating::quickCouplesTo", tcl::Obj(3));
    tcl::setVar(interp, "::skating::quickJudges", tcl::Obj(26));
    eventRecord(interp).set("general:title", "Spring Cup");
    // Prepared before confirming, because the competition that takes this text as its label is
    // created later, in the idle work run by pumpAll.
    answerTreeEdit("Juniors");
    EXPECT_EQ(eval({"skating::gui:newQuick:doit"}), "1");
    EXPECT_EQ(eval({"winfo", "exists", ".quickNew"}), "0");
    EXPECT_TRUE(eventRecord(interp).getList("couples").empty());
    std::vector<std::string> judges = eventRecord(interp).getList("judges");
    ASSERT_EQ(judges.size(), 26u);
    EXPECT_EQ(judges.front(), "A");
    EXPECT_EQ(judges.back(), "Z");
    // The file name is the event's title plus the extension; nothing has been saved yet.
    EXPECT_EQ(guiRecord(interp).get("v:filename"), "Spring Cup.ska");
    // Without templates one new competition follows when the program is idle.
    pumpAll();
    EXPECT_EQ(eventRecord(interp).getList("folders").size(), 1u);
    EXPECT_EQ(folderRecord(interp, "folder1").get("label"), "Juniors");
}

TEST_F(CreationTest, quickNewRefusesValuesThatAreNotWholeNumbers) {
    eval({"skating::gui:newQuick:dialog"});
    tcl::setVar(interp, "::skating::quickCouplesTo", tcl::Obj("ten"));
    // A refused value stops the whole creation: the dialog stays open and no adjudicators are
    // added, though only the couples field is wrong.
    EXPECT_EQ(eval({"skating::gui:newQuick:doit"}), "0");
    EXPECT_EQ(eval({"winfo", "exists", ".quickNew"}), "1");
    EXPECT_TRUE(eventRecord(interp).getList("judges").empty());
    eval({"skating::gui:newQuick:cancel"});
    EXPECT_EQ(eval({"winfo", "exists", ".quickNew"}), "0");
    EXPECT_EQ(guiRecord(interp).get("v:inEdit"), "0");
}

// Typed into the spin boxes as a scrutineer types: a digit that would leave the limits (1 to
// 1,000 couples, 1 to 26 adjudicators) is refused with a bell.
TEST_F(CreationTest, quickNewSpinBoxesKeepTypedNumbersInsideTheirLimits) {
    setTemplates({});
    eval({"skating::gui:newQuick:dialog"});
    script("update");
    // Types into one field with real key events, so each digit is checked by itself, and returns
    // the text the field has kept.
    auto type = [&](const std::string& field, const std::string& keys) {
        const std::string w = ".quickNew.f." + field;
        script("focus -force " + w + "; " + w + " selection range 0 end; update");
        // An empty field has to be accepted as an intermediate state, otherwise the first key
        // would meet the old number.
        eval({w, "delete", 0, "end"});
        // The Key- prefix matters for digits: Tk reads a plain <1> as mouse button 1.
        for (char k : keys) script("event generate " + w + " <Key-" + std::string(1, k) + ">; update");
        return eval({w, "get"});
    };
    EXPECT_EQ(type("judges", "0"), "");
    // "2" is accepted, but 27 is over 26, so the "7" is dropped and the "2" stays. In the same way
    // 1500 stops at 150.
    EXPECT_EQ(type("judges", "27"), "2");
    EXPECT_EQ(type("judges", "26"), "26");
    EXPECT_EQ(type("to", "1500"), "150");
    // Refusing the "x" does not block the field: the "1" after it still arrives.
    EXPECT_EQ(type("from", "x1"), "1");
    EXPECT_EQ(tcl::getVar(interp, "::skating::quickJudges"), "26");
    EXPECT_EQ(tcl::getVar(interp, "::skating::quickCouplesTo"), "150");
    // A value set around the spin box is still refused when confirming.
    tcl::setVar(interp, "::skating::quickJudges", tcl::Obj(27));
    EXPECT_EQ(eval({"skating::gui:newQuick:doit"}), "0");
    EXPECT_TRUE(eventRecord(interp).getList("judges").empty());
}

// The title of a quick-new event names its file; a file of that name already in the folder is
// never replaced by the first Ctrl+S without asking.
TEST_F(CreationTest, quickNewTitleOfAnExistingFileAsksAtTheFirstSave) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("qz-ui-quick-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path cwd = fs::current_path();
    // The file name made from the title has no directory, so it refers to the working directory;
    // the test moves there to make it collide with the existing file.
    fs::current_path(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program runs.
    std::ofstream(dir / "Spring Cup.ska") << "another event";
    setTemplates({});
    eval({"skating::gui:newQuick:dialog"});
    eventRecord(interp).set("general:title", "Spring Cup");
    answerTreeEdit("");
    eval({"skating::gui:newQuick:doit"});
    pumpAll();
    EXPECT_EQ(guiRecord(interp).get("v:filename"), "Spring Cup.ska");
    script("focus -force .top; update");
    script("event generate .top <Control-Key-s>; update");  // the save dialog is cancelled
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    // The dialog proposes the name made from the title, although a file of that name exists.
    EXPECT_EQ(dialogs[0].initialFile, "Spring Cup.ska");
    std::ifstream in(dir / "Spring Cup.ska");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "another event");
    // Nothing was written, so the event still counts as modified after the cancelled save.
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    // Goes back before the directory is deleted, so that later tests do not run in one that no
    // longer exists.
    fs::current_path(cwd);
    fs::remove_all(dir);
}

TEST_F(CreationTest, chooserPreselectsExistingCompetitionsAndAppliesTheChanges) {
    eval({"skating::gui:load", fixture("small.ska")});
    setTemplates({"{Juniors Standard} {Waltz Tango} {type STD} normal",
                  "{Adults Latin} {{Cha Cha} Rumba} {type LAT} normal", "{Youth Ten} {Waltz {Cha Cha}} {} ten"});
    eval({"skating::folder:template"});
    ASSERT_EQ(eval({"winfo", "exists", ".templates"}), "1");
    EXPECT_EQ(eval({"wm", "title", ".templates"}), msg(interp, "competitions"));
    // Rows 0 and 1 start selected because the loaded event already has those competitions; the
    // ten-dance row matches none.
    EXPECT_EQ(chooserFlags(), (std::vector<std::string>{"1", "1", "0"}));
    // Deselect the pre-selected row of "Adults" (painted red), select the ten-dance template.
    eval({"skating::folder:template:key", "Down"});
    eval({"skating::folder:template:key", "space"});
    eval({"skating::folder:template:key", "End"});
    eval({"skating::folder:template:key", "space"});
    EXPECT_EQ(chooserFlags(), (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_EQ(eval({".templates.sw.c", "itemcget", "textrow1", "-fill"}), "red");
    // Applying deletes a competition: asked first, "no" changes nothing.
    answers = {"no"};
    eval({"skating::folder:template:doit"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, msg(interp, "dlg:confirmDelete2") + "\n\nAdults Latin");
    EXPECT_EQ(boxes[0].defaultButton, "no");  // a stray Return deletes nothing
    EXPECT_EQ(eventRecord(interp).getList("folders").size(), 3u);
    EXPECT_EQ(eval({"winfo", "exists", ".templates"}), "1");
    answers = {"yes"};
    eval({"skating::folder:template:doit"});
    std::vector<std::string> folders = eventRecord(interp).getList("folders");
    // One competition was deleted and one added, so the count is 3 as before and only the ids show
    // the change: folder2 is gone, folder3 keeps its id and moves up, and the new one comes last.
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], "folder1");
    EXPECT_EQ(folders[1], "folder3");
    EXPECT_EQ(folderRecord(interp, folders[2]).get("label"), "Youth Ten");
    EXPECT_EQ(folderRecord(interp, folders[2]).get("mode"), "ten");
    // The tree must list the competitions in the same order as the event record.
    EXPECT_EQ(tcl::splitList(eval({tree(), "nodes", "root"})), folders);
    EXPECT_EQ(eval({tree(), "itemcget", folders[2], "-image"}), "imgCupTen");
    EXPECT_EQ(eval({"winfo", "exists", ".templates"}), "0");
}

// Every row's texts lie inside the row, clear of its outline and selection colour, the first
// row at the top of the list included.
TEST_F(CreationTest, chooserRowsHoldTheirTextsWhole) {
    eval({"skating::gui:load", fixture("small.ska")});
    setTemplates({"Juniors {Waltz Tango} {type STD} normal", "{Youth Ten} {Waltz {Cha Cha}} {} ten"});
    eval({"skating::folder:template"});
    script("update");
    const std::string canvas = ".templates.sw.c";
    // The view has to be scrolled to the very top, or the first row could be partly hidden
    // although its coordinates are right.
    EXPECT_EQ(eval({canvas, "canvasy", 0}), "0.0");
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // Both lists are x1, y1, x2, y2 with y growing downwards, so index 1 is the top edge and
        // index 3 the bottom.
        std::vector<std::string> rect = tcl::splitList(eval({canvas, "coords", "bgrow" + std::to_string(row)}));
        std::vector<std::string> text = tcl::splitList(eval({canvas, "bbox", "textrow" + std::to_string(row)}));
        ASSERT_EQ(rect.size(), 4u);
        ASSERT_EQ(text.size(), 4u);
        EXPECT_GT(std::stod(text[1]), std::stod(rect[1]));
        // The bottom gets one pixel of tolerance, as Tk's bbox may be slightly larger than the
        // drawn text.
        EXPECT_LT(std::stod(text[3]), std::stod(rect[3]) + 1);
    }
    // The first row starts at 2 rather than 0, which leaves room for its outline inside the
    // canvas.
    EXPECT_EQ(std::stod(tcl::splitList(eval({canvas, "coords", "bgrow0"}))[1]), 2.0);
}

TEST_F(CreationTest, chooserKeysMoveTheCursorWithinTheList) {
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) lines.push_back("{T" + std::to_string(i) + "} Waltz {} normal");
    setTemplates(lines);
    eval({"skating::folder:template"});
    struct Step {
        std::string key;
        std::string cursor;
    };
    // The steps build on each other, with rows 0 to 19 and a page of 15: Next goes from 0 to 15,
    // the second one stops at 19 instead of 30, and Prior goes back to 19 - 15 = 4. The cursor
    // does not wrap round at either end.
    for (const Step& s : std::vector<Step>{{"Up", "0"}, {"Next", "15"}, {"Next", "19"}, {"Down", "19"},
                                           {"Prior", "4"}, {"Home", "0"}, {"End", "19"}}) {
        eval({"skating::folder:template:key", s.key});
        EXPECT_EQ(tcl::splitList(eval({"skating::folder:template:state"})).at(1), s.cursor) << s.key;
    }
}

TEST_F(CreationTest, templatesEditorFindsAndReplacesByRegularExpression) {
    fs::path dir = fs::temp_directory_path() / ("qz-ui-skt-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "mine.skt";
    std::ofstream(file) << "Juniors {Waltz Tango} {} normal\nAdults {Waltz Tango} {} normal\n";
    // Has to be set before the editor opens: this is the file it loads and later saves to.
    tcl::setVar(interp, "::fileTemplates", tcl::Obj(file.string()));
    eval({"skating::folder:template:edit"});
    const std::string text = ".templatesEdit.t.text";
    ASSERT_EQ(eval({"winfo", "exists", text}), "1");
    tcl::setVar(interp, "::skating::templatesEdit:search", tcl::Obj("Ta.go"));
    eval({"skating::folder:template:search"});
    // Tk counts lines from 1 and columns from 0: "Juniors {Waltz " is 15 characters long, so Tango
    // starts at 1.15. "Adults" is one letter shorter, hence 2.14 below.
    EXPECT_EQ(eval({text, "index", "sel.first"}), "1.15");
    eval({"skating::folder:template:search"});  // the next match, on the second line
    EXPECT_EQ(eval({text, "index", "sel.first"}), "2.14");
    tcl::setVar(interp, "::skating::templatesEdit:replace", tcl::Obj("Rumba"));
    eval({text, "mark", "set", "insert", "1.0"});
    eval({"skating::folder:template:replace"});
    EXPECT_EQ(eval({text, "get", "1.0", "1.end"}), "Juniors {Waltz Rumba} {} normal");
    EXPECT_EQ(eval({text, "get", "sel.first", "sel.last"}), "Rumba");
    // The search selects exactly the text the expression matched, and the replacement takes
    // exactly its place.
    eval({text, "mark", "set", "insert", "1.0"});
    tcl::setVar(interp, "::skating::templatesEdit:search", tcl::Obj("Wal[a-z]+"));
    eval({"skating::folder:template:search"});
    EXPECT_EQ(eval({text, "get", "sel.first", "sel.last"}), "Waltz");
    eval({text, "mark", "set", "insert", "2.0"});
    tcl::setVar(interp, "::skating::templatesEdit:replace", tcl::Obj("Slow Foxtrot"));
    eval({"skating::folder:template:replace"});
    EXPECT_EQ(eval({text, "get", "2.0", "2.end"}), "Adults {Slow Foxtrot Tango} {} normal");
    // A pattern that is not a regular expression is reported in a box; nothing changes.
    boxes.clear();
    tcl::setVar(interp, "::skating::templatesEdit:search", tcl::Obj("Wal(tz"));
    eval({"skating::folder:template:replace"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, msg(interp, "dlg:error"));
    // rfind with position 0 tests for a prefix: the message opens with the translated text and may
    // go on with details.
    EXPECT_EQ(boxes[0].message.rfind(msg(interp, "dlg:badPattern"), 0), 0u) << boxes[0].message;
    EXPECT_EQ(eval({text, "get", "2.0", "2.end"}), "Adults {Slow Foxtrot Tango} {} normal");
    // 2.end lies before the line break, so the line is emptied and refilled without joining its
    // neighbour.
    eval({text, "delete", "2.0", "2.end"});
    eval({text, "insert", "2.0", "Adults {Waltz Tango} {} normal"});

    // A folder that cannot be written: the box says so, the editor stays open, text intact.
    boxes.clear();
    const std::string typed = eval({text, "get", "1.0", "end"});
    // Linux lets nobody create directories under /proc, not even root, so the failure does not
    // depend on who runs the test.
    fileAnswers = {"/proc/qz-cannot-write/mine.skt"};
    eval({"skating::folder:template:save", 1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].message.find("/proc/qz-cannot-write/mine.skt"), std::string::npos);
    ASSERT_EQ(eval({"winfo", "exists", ".templatesEdit"}), "1");
    EXPECT_EQ(eval({text, "get", "1.0", "end"}), typed);

    // Saving writes the text, keeps the previous file as .bak and reloads the templates.
    eval({"skating::folder:template:save", 0});
    EXPECT_EQ(eval({"winfo", "exists", ".templatesEdit"}), "0");
    EXPECT_TRUE(fs::exists(file.string() + ".bak"));
    std::vector<std::string> templates = tcl::splitList(tcl::getVar(interp, "::templates"));
    ASSERT_EQ(templates.size(), 2u);
    // The reloaded list has the edited first line, which shows that it was read after the save.
    EXPECT_EQ(templates[0], "Juniors {Waltz Rumba} {} normal");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qz::ui::testing
