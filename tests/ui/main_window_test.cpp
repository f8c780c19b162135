/*
 * Drives the main window by its commands, buttons, keys and clicks, and checks that the event's
 * records, the competition tree and the tabs, title and toolbar tell the same story afterwards.
 * The fixture plays the user: replies go into answers and fileAnswers before a command runs, and
 * the message boxes and file dialogs it caused are read from boxes and dialogs afterwards.
 * Renaming in the tree waits for its editor, so answerTreeEdit has to come before the command that
 * opens it. Tests that write files do so in temporary directories named after the process id and
 * remove them at the end.
 */
#include "ui_fixture.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace qz::ui::testing {
namespace {

namespace fs = std::filesystem;

// Adds nothing to the fixture; it gives the main window's tests their own suite name.
class MainWindowTest : public UiTest {};

TEST_F(MainWindowTest, newCompetitionFromTheToolbarIsCreatedSelectedAndRenamedInPlace) {
    // The buttons sit beside the tree's scrolled frame, so cutting ".sw.tree" from the tree's path
    // gives their common parent.
    std::string left = tree().substr(0, tree().rfind(".sw.tree"));
    // The reply is arranged first because the button's command stays inside the name editor until
    // it is answered.
    answerTreeEdit("Juniors Latin");
    eval({left + ".buttons.new", "invoke"});
    ASSERT_TRUE(pumpUntil([&] { return folderRecord(interp, "folder1").get("label") == "Juniors Latin"; }));
    EXPECT_EQ(eventRecord(interp).getList("folders"), std::vector<std::string>{"folder1"});
    EXPECT_EQ(eval({tree(), "itemcget", "folder1", "-text"}), "Juniors Latin");
    EXPECT_EQ(eval({tree(), "itemcget", "folder1", "-image"}), "imgCup");
    EXPECT_EQ(eval({tree(), "selection", "get"}), "folder1");
    EXPECT_EQ(tcl::getVar(interp, "::skating::displayFolder"), "Juniors Latin");
    Record gui = guiRecord(interp);
    EXPECT_EQ(gui.get("v:modified"), "1");
    // The edit flag must be back at 0 after the rename, since a new competition is refused while
    // it is set.
    EXPECT_EQ(gui.get("v:inEdit"), "0");
    EXPECT_EQ(gui.get("v:lastselection"), "folder1");
    // A competition without dances opens on its dances tab; the three normal-mode tabs exist.
    EXPECT_EQ(pages(), (std::vector<std::string>{"general", "dances", "couples", "rounds", "judges"}));
    EXPECT_EQ(eval({gui.get("w:notebook"), "raise"}), "dances");
}

// In a tree longer than its window, Ctrl+C scrolls the new competition, its rounds and the
// editor of its name into view before the name is typed.
TEST_F(MainWindowTest, newCompetitionInALongTreeIsScrolledIntoViewBeforeItsNameIsEdited) {
    // The example event is long enough that a competition added at its end lies outside a tree of
    // this height.
    eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"});
    eval({"wm", "geometry", ".top", "800x600+0+0"});
    script("update");
    const std::string canvas = tree() + ".c";
    // The node's whole line, in the tree's canvas, lies inside the visible part of the canvas.
    auto fullyVisible = [&](const std::string& node) {
        // bbox answers x0 y0 x1 y1 in canvas coordinates, or an empty string when no item has the
        // tag; the size check turns the latter into "not visible".
        std::vector<std::string> box = tcl::splitList(eval({canvas, "bbox", "n:" + node}));
        if (box.size() != 4) return false;
        // canvasy turns a window position into a canvas position, so 0 and the window's height
        // give the visible range. Scrolled to 400 in a window 300 high, the range is 400 to 700,
        // and a line from 690 to 706 counts as hidden.
        double top = std::stod(eval({canvas, "canvasy", 0}));
        double bottom = std::stod(eval({canvas, "canvasy", eval({"winfo", "height", canvas})}));
        double left = std::stod(eval({canvas, "canvasx", 0}));
        // The right edge is left out: a long name may run past it, but the start of the line must
        // show.
        return std::stod(box[1]) >= top && std::stod(box[3]) <= bottom && std::stod(box[0]) >= left;
    };
    // Answers the name editor once it is ready for keys, noting where it stood first.
    script(R"(proc ::watchEditor {} {
                  set t [set ::skating::gui(w:tree)]
                  set e $t.edit.edit
                  if {[winfo exists $e] && [winfo ismapped $e] && [bindtags $e] eq [list $e Entry]} {
                      set c $t.c
                      set ::editor [list [winfo rooty $e] [expr {[winfo rooty $e] + [winfo height $e]}] \
                          [winfo rooty $c] [expr {[winfo rooty $c] + [winfo height $c]}]]
                      set ::Tree::_edit(text) {Juniors Latin}
                      set ::Tree::_edit(wait) 1
                  } else {
                      after 10 ::watchEditor
                  }
              })");
    // The watcher has to run before the key is pressed, because the shortcut's command does not
    // return while the name is edited. Its timers are served during that wait, and setting
    // _edit(wait) ends it.
    script("::watchEditor");
    // Tk sends key events to the window with the focus, so the focus is forced before the shortcut
    // is generated.
    script("focus -force .top; update");
    script("event generate .top <Control-Key-c>");
    std::string folder;
    ASSERT_TRUE(pumpUntil([&] {
        std::vector<std::string> folders = eventRecord(interp).getList("folders");
        // A new competition is appended, so the last entry is the one to watch. The example event
        // already has competitions, so the list is not empty on the first pass.
        folder = folders.back();
        return folderRecord(interp, folder).get("label") == "Juniors Latin";
    }));
    EXPECT_EQ(eval({tree(), "selection", "get"}), folder);
    EXPECT_TRUE(fullyVisible(folder));
    // The rounds below the new competition must be in view as well, not just its own line.
    for (const std::string& child : tcl::splitList(eval({tree(), "nodes", folder}))) EXPECT_TRUE(fullyVisible(child)) << child;
    // The name editor stood inside the tree's visible area.
    std::vector<std::string> editor = tcl::splitList(script("set ::editor"));
    // The four numbers are the editor's top and bottom and the canvas's top and bottom, in screen
    // coordinates. The size is checked first because the next lines index them.
    ASSERT_EQ(editor.size(), 4u);
    EXPECT_GE(std::stoi(editor[0]), std::stoi(editor[2]));
    EXPECT_LE(std::stoi(editor[1]), std::stoi(editor[3]));
}

TEST_F(MainWindowTest, cancelledRenameKeepsTheLabelAndNewCompetitionIsRefusedWhileEditing) {
    // An empty reply stands for a cancelled editor: the competition stays, with the label it was
    // created with.
    answerTreeEdit("");
    eval({"skating::folder:new"});
    pumpAll();
    std::string label = folderRecord(interp, "folder1").get("label");
    EXPECT_FALSE(label.empty());
    EXPECT_EQ(eval({tree(), "itemcget", "folder1", "-text"}), label);
    // The flag is set by hand to imitate an open editor; the second request must then leave the
    // single competition alone.
    guiRecord(interp).set("v:inEdit", 1);
    eval({"skating::folder:new"});
    EXPECT_EQ(eventRecord(interp).getList("folders").size(), 1u);
}

TEST_F(MainWindowTest, secondClickOnTheSelectedCompetitionRenamesButDoubleClickOnlyToggles) {
    eval({"skating::gui:load", fixture("small.ska")});
    // The first argument of select is the number of clicks. This first click only selects, and the
    // pump lets it settle so that the next one meets an already selected node.
    eval({"skating::gui:select", 1, "folder1"});
    pumpAll();
    // Double click: the second press sets the click mark again, so nothing is renamed.
    eval({"skating::gui:select", 1, "folder1"});
    // The second press arrives before the event loop has run, so the rename delayed by the first
    // press is still pending and can be called off.
    eval({"skating::gui:select", 2, "folder1"});
    // Pumping lets the delay run out; a rename that was not called off would show here.
    pumpAll();
    EXPECT_EQ(folderRecord(interp, "folder1").get("label"), "Juniors Standard");
    // The double click still does its own work and closes the node.
    EXPECT_EQ(eval({tree(), "itemcget", "folder1", "-open"}), "0");
    // A single click on the selected node renames it after the delay.
    answerTreeEdit("Juniors Ballroom");
    eval({"skating::gui:select", 1, "folder1"});
    pumpAll();
    EXPECT_EQ(folderRecord(interp, "folder1").get("label"), "Juniors Ballroom");
    EXPECT_EQ(eval({tree(), "itemcget", "folder1", "-text"}), "Juniors Ballroom");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
}

TEST_F(MainWindowTest, renamingATenDanceCompetitionRenamesItsDances) {
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"skating::gui:select", 1, "folder3"});
    answerTreeEdit("Ten Dance Open");
    // The context menu's command renames at once, without the click delay, so the records can be
    // read without pumping.
    eval({"skating::gui:popup:rename", "folder3"});
    EXPECT_EQ(folderRecord(interp, "folder3").get("label"), "Ten Dance Open");
    // Each dance of a ten-dance competition has a record of its own, named with the dance's real
    // name, space included. Its label must follow the competition's.
    EXPECT_EQ(folderRecord(interp, "folder3.Waltz").get("label"), "Ten Dance Open");
    EXPECT_EQ(folderRecord(interp, "folder3.Cha Cha").get("label"), "Ten Dance Open");
}

TEST_F(MainWindowTest, roundsThatCannotBeShownAreRefusedWithTheirMessages) {
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"skating::gui:select", 1, "folder1"});
    // A refused click must lead back to this selection, both in the stored state and in the tree.
    const std::string before = guiRecord(interp).get("v:lastselection");
    struct Case {
        std::string node, messageKey;
    };
    const std::vector<Case> refusals = {
        {"folder2.finale", "dlg:notDefined"},  // no adjudicators for the final
        {"folder1.finale", "dlg:notSelected"}, // the semi-final has not chosen its couples
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.node);
        // Clearing the list in each pass makes the size check below count the boxes of this case
        // alone.
        boxes.clear();
        eval({"skating::gui:select", 1, c.node});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message, msg(interp, c.messageKey));
        EXPECT_EQ(boxes[0].title, msg(interp, "dlg:information"));
        EXPECT_EQ(guiRecord(interp).get("v:lastselection"), before);
        EXPECT_EQ(eval({tree(), "selection", "get"}), before);
    }
    // If both keys had the same text, the loop could not tell one reason for a refusal from the
    // other.
    EXPECT_NE(msg(interp, "dlg:notDefined"), msg(interp, "dlg:notSelected"));
    // The first round takes every couple of the competition and shows one tab per dance.
    boxes.clear();
    eval({"skating::gui:select", 1, "folder1.semi"});
    EXPECT_TRUE(boxes.empty());
    Record folder = folderRecord(interp, "folder1");
    // Choosing the first round fills its couples from the whole competition, whereas a later round
    // has to wait for the round before it.
    EXPECT_EQ(folder.getList("couples:semi"), folder.getList("couples:all"));
    std::vector<std::string> tabs = pages();
    // At least two tabs are needed before the first two are indexed.
    ASSERT_GE(tabs.size(), 2u);
    EXPECT_EQ(tabs[0], "Waltz");
    EXPECT_EQ(tabs[1], "Tango");
    Record gui = guiRecord(interp);
    EXPECT_EQ(gui.get("v:lastselection"), "folder1.semi");
    EXPECT_EQ(gui.get("v:folder"), "folder1");
    EXPECT_EQ(gui.get("v:round"), "semi");
}

TEST_F(MainWindowTest, openingAnEventFillsTheTreeAndTheTitle) {
    // Marking the event as modified is what brings up the question before another one is opened.
    guiRecord(interp).set("v:modified", 1);
    answers = {"ok"};  // discard the modified event
    fileAnswers = {fixture("small.ska")};
    // Without a file name the command asks twice: first whether to discard the changes, then for
    // the file.
    eval({"skating::gui:load"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, msg(interp, "dlg:confirmDiscard"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].save);
    EXPECT_EQ(tcl::splitList(eval({tree(), "nodes", "root"})),
              (std::vector<std::string>{"folder1", "folder2", "folder3"}));
    EXPECT_EQ(eval({tree(), "itemcget", "folder3", "-image"}), "imgCupTen");
    EXPECT_EQ(tcl::splitList(eval({tree(), "nodes", "folder1"})),
              (std::vector<std::string>{"folder1.semi", "folder1.finale", "folder1.__result__"}));
    EXPECT_EQ(tcl::splitList(eval({tree(), "nodes", "folder3"})),
              (std::vector<std::string>{"folder3.Waltz", "folder3.Cha_Cha", "folder3.__result__"}));
    // A space in a dance's name becomes an underscore in the node's name, so Cha Cha is found
    // under folder3.Cha_Cha. The node's data keeps the real name.
    EXPECT_EQ(tcl::splitList(eval({tree(), "itemcget", "folder3.Cha_Cha", "-data"})),
              (std::vector<std::string>{"dance", "Cha Cha"}));
    // The title shows the file's name without its directory.
    EXPECT_EQ(eval({"wm", "title", ".top"}), "QZ - Qzware    [small.ska]");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
    // Competitions without a result are painted as active, rounds without couples as disabled.
    EXPECT_EQ(eval({tree(), "itemcget", "folder1", "-fill"}), guiRecord(interp).get("color:activeCompetition"));
    EXPECT_NE(eval({tree(), "itemcget", "folder1.semi", "-fill"}), eval({tree(), "itemcget", "folder1.finale", "-fill"}));
}

TEST_F(MainWindowTest, cancelledOpenKeepsTheCurrentEvent) {
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"skating::gui:load"});  // the dialog is cancelled
    EXPECT_EQ(eventRecord(interp).getList("folders").size(), 3u);
    // A file that cannot be opened must not cost the user the event already loaded: its three
    // competitions and its title stay.
    eval({"skating::gui:load", fixture("does-not-exist.ska")});
    EXPECT_EQ(eventRecord(interp).getList("folders").size(), 3u);
    // The list must hold a box before back() may be used.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, msg(interp, "dlg:error"));
    EXPECT_EQ(eval({"wm", "title", ".top"}), "QZ - Qzware    [small.ska]");
}

TEST_F(MainWindowTest, savedEventReopensWithTheSameCompetitions) {
    fs::path dir = fs::temp_directory_path() / ("qz-ui-save-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string target = (dir / "saved.ska").string();
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"skating::gui:select", 1, "folder2"});
    answerTreeEdit("Adults Latin Open");
    eval({"skating::gui:popup:rename", "folder2"});
    fileAnswers = {target};
    // Mode 0 asks for a file name even though the event already has one. Mode 1 writes under the
    // present name without a dialog, and mode 2 is what the automatic save's timer uses.
    eval({"skating::gui:save", 0});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(guiRecord(interp).get("v:filename"), target);
    EXPECT_EQ(eval({"wm", "title", ".top"}), "QZ - Qzware    [saved.ska]");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
    ASSERT_TRUE(fs::exists(target));

    // The event is emptied first, so what appears after loading can only come from the written
    // file.
    eval({"skating::gui:new", 0});
    EXPECT_TRUE(eventRecord(interp).getList("folders").empty());
    EXPECT_TRUE(eval({tree(), "nodes", "root"}).empty());
    eval({"skating::gui:load", target});
    EXPECT_EQ(eventRecord(interp).getList("folders"), (std::vector<std::string>{"folder1", "folder2", "folder3"}));
    EXPECT_EQ(eval({tree(), "itemcget", "folder2", "-text"}), "Adults Latin Open");
    fs::remove_all(dir);
}

TEST_F(MainWindowTest, deleteAndMoveWorkOnTheSelectedCompetition) {
    eval({"skating::gui:load", fixture("small.ska")});
    // Nothing selected: nothing moves, nothing is deleted.
    eval({"skating::folder:up"});
    eval({"skating::folder:delete"});
    EXPECT_EQ(eventRecord(interp).getList("folders").size(), 3u);
    eval({"skating::gui:select", 1, "folder2"});
    // Moving up swaps the competition with the one before it: folder1, folder2, folder3 becomes
    // folder2, folder1, folder3.
    eval({"skating::folder:up"});
    EXPECT_EQ(eventRecord(interp).getList("folders"), (std::vector<std::string>{"folder2", "folder1", "folder3"}));
    // The tree is compared with the record's list, since the two orders are kept separately and
    // must stay equal.
    EXPECT_EQ(tcl::splitList(eval({tree(), "nodes", "root"})), eventRecord(interp).getList("folders"));
    // At the top there is nothing to swap with, so the order stays as it is.
    eval({"skating::folder:up"});  // already first
    EXPECT_EQ(eventRecord(interp).getList("folders").front(), "folder2");
    // The competition has dances: the deletion asks; "no" keeps it.
    answers = {"no"};
    eval({"skating::folder:delete"});
    EXPECT_EQ(eventRecord(interp).getList("folders").size(), 3u);
    // Exactly one box also shows that the earlier deletion, with nothing selected, did not even
    // ask.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, msg(interp, "dlg:confirmDelete"));
    EXPECT_EQ(boxes[0].defaultButton, "no");  // a stray Return deletes nothing
    answers = {"yes"};
    eval({"skating::folder:delete"});
    EXPECT_EQ(eventRecord(interp).getList("folders"), (std::vector<std::string>{"folder1", "folder3"}));
    EXPECT_EQ(eval({tree(), "exists", "folder2"}), "0");
    // The competition's own record must go too, not only its entry in the list and its node.
    EXPECT_FALSE(folderRecord(interp, "folder2").exists());
    // The first competition was deleted: the next one is selected.
    EXPECT_EQ(guiRecord(interp).get("v:lastselection"), "folder1");
}

TEST_F(MainWindowTest, exitAsksAndSavesAModifiedEventWithTheSaveButtonsSave) {
    script("rename ::exit ::qzRealExit; proc ::exit args { set ::exited 1 }");
    eval({"skating::gui:load", fixture("small.ska")});
    guiRecord(interp).set("v:modified", 1);
    answers = {"cancel"};
    eval({"skating::gui:exit"});
    EXPECT_EQ(script("info exists ::exited"), "0");
    EXPECT_EQ(boxes.back().message, msg(interp, "dlg:modifiedSave"));
    EXPECT_EQ(boxes.back().type, "yesnocancel");

    // Yes, then the save dialog is cancelled: the program stays open with the event as it was.
    answers = {"yes"};
    // No file reply is waiting, so the save dialog counts as cancelled.
    eval({"skating::gui:exit"});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(script("info exists ::exited"), "0");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");

    // Yes, then a folder that cannot be written: the box says so, the program stays open.
    boxes.clear();
    answers = {"yes"};
    // /proc takes no new directories, even from root, so this save fails whatever rights the test
    // runs with.
    const std::string unwritable = "/proc/qz-cannot-write/event.ska";
    fileAnswers = {unwritable};
    eval({"skating::gui:exit"});
    // The first box is the question whether to save, the second the error that follows it.
    ASSERT_EQ(boxes.size(), 2u);
    std::string text = msg(interp, "dlg:cannotWrite");
    // The message holds a two-character %s for the file name; it is filled in here to get the full
    // text expected.
    text.replace(text.find("%s"), 2, unwritable);
    EXPECT_EQ(boxes[1].title, msg(interp, "dlg:error"));
    EXPECT_EQ(boxes[1].message, text);
    EXPECT_EQ(script("info exists ::exited"), "0");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    // The event keeps its old name, so the next save does not aim at the folder that refused it.
    EXPECT_EQ(guiRecord(interp).get("v:filename"), fixture("small.ska"));

    // Yes and a written file: the program ends.
    fs::path dir = fs::temp_directory_path() / ("qz-ui-exit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    answers = {"yes"};
    fileAnswers = {(dir / "saved.ska").string()};
    // Only now has the save succeeded, so the exit goes through; each earlier attempt had to leave
    // the program running.
    eval({"skating::gui:exit"});
    EXPECT_TRUE(fs::exists(dir / "saved.ska"));
    EXPECT_EQ(script("info exists ::exited"), "1");
    fs::remove_all(dir);

    // The note of the previous exit is removed, or the last check would still see it.
    script("unset ::exited");
    // An unmodified event has nothing to save, so a plain confirmation with OK and Cancel replaces
    // the three-way question.
    guiRecord(interp).set("v:modified", 0);
    answers = {"cancel"};
    eval({"skating::gui:exit"});
    EXPECT_EQ(boxes.back().message, msg(interp, "dlg:reallyQuit"));
    EXPECT_EQ(boxes.back().type, "okcancel");
    EXPECT_EQ(script("info exists ::exited"), "0");
}

TEST_F(MainWindowTest, eventManagementShowsTheEventTabsAndClearsTheSelection) {
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"skating::gui:select", 1, "folder1"});
    eval({"skating::gui:event"});
    EXPECT_EQ(pages(), (std::vector<std::string>{"general", "couples", "judges", "panels"}));
    Record gui = guiRecord(interp);
    // The stored selection, the shown name and the tree's highlight are cleared together; a
    // leftover in one would still point at a competition while the event's tabs are shown.
    EXPECT_EQ(gui.get("v:lastselection"), "");
    EXPECT_EQ(gui.get("v:folder"), "");
    EXPECT_EQ(tcl::getVar(interp, "::skating::displayFolder"), "");
    EXPECT_TRUE(eval({tree(), "selection", "get"}).empty());
}

// A window not built yet: its button and shortcut say so in an information box, never an
// internal error; once its command exists they open it.
TEST_F(MainWindowTest, windowsNotBuiltYetAreAnnouncedAndOpenOnceTheyExist) {
    // As long as these windows are missing from this build (removed here once they exist).
    script("foreach c {::skating::gui:options ::skating::gui:print} { catch {rename $c {}} }");
    script("proc ::bgerror args { set ::internal $args }");
    const std::string tb = guiRecord(interp).get("w:tb");
    struct Case {
        std::string action, messageKey;
    };
    script("focus -force .top; update");
    // The shortcut and the button for the options must lead to the same message, so the key and
    // the button are separate cases.
    for (const Case& c : {Case{"event generate .top <Control-Key-t>", "dlg:notAvailable:options"},
                          Case{tb + ".options invoke", "dlg:notAvailable:options"},
                          Case{tb + ".print invoke", "dlg:notAvailable:print"}}) {
        SCOPED_TRACE(c.action);
        boxes.clear();
        script(c.action + "; update");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, msg(interp, "dlg:information"));
        EXPECT_EQ(boxes[0].message, msg(interp, c.messageKey));
        // A key without a text in the catalogue must not pass as a message, hence the comparison
        // with the key itself.
        EXPECT_NE(boxes[0].message, c.messageKey);
    }
    EXPECT_EQ(script("info exists ::internal"), "0");
    boxes.clear();
    // The command is created while the window is open: button and shortcut must look it up when
    // used, not when the window was built.
    script("proc ::skating::gui:options {} { incr ::opened }");
    script("event generate .top <Control-Key-t>; update");
    eval({tb + ".options", "invoke"});
    // incr starts a missing variable at 0, so one call from the key and one from the button make
    // 2.
    EXPECT_EQ(script("set ::opened"), "2");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, shortcutsRunTheirCommandsButNotInsideTextFields) {
    // A counter takes the place of the options window, so each run of the shortcut can be counted.
    script("proc ::skating::gui:options {} { incr ::options }");
    script("set ::options 0");
    script("focus -force .top; update");
    script("event generate .top <Control-Key-t>; update");
    EXPECT_EQ(script("set ::options"), "1");
    script("entry .top.e; pack .top.e; update");
    eval({"skating::bindEntry", ".top.e"});
    script("focus -force .top.e; update");
    // Focus in a bound text field sets the edit flag to 2. The flag is what tells the window that
    // typing is going on.
    EXPECT_EQ(guiRecord(interp).get("v:inEdit"), "2");
    // The shortcut must do nothing inside the field, so the counter stays at 1, while the plain
    // letter must mark the event as modified.
    script("event generate .top.e <Control-Key-t>; event generate .top.e <Key-a>; update");
    EXPECT_EQ(script("set ::options"), "1");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
}


// Ctrl+S and the toolbar's button into a folder that cannot be written: the box names the
// file, nothing flashes, and the event stays modified.
TEST_F(MainWindowTest, saveIntoAFolderThatCannotBeWrittenNeverLooksLikeASave) {
    eval({"skating::gui:load", fixture("small.ska")});
    const std::string unwritable = "/proc/qz-cannot-write/event.ska";
    // Giving the event an unwritable name lets Ctrl+S reach the failure directly, without a file
    // dialog.
    guiRecord(interp).set("v:filename", unwritable);
    guiRecord(interp).set("v:modified", 1);
    const std::string button = guiRecord(interp).get("w:tb") + ".save";
    // The colour is read before the save because a successful one changes it; afterwards it must
    // still be the same.
    const std::string normal = eval({button, "cget", "-background"});
    std::string text = msg(interp, "dlg:cannotWrite");
    text.replace(text.find("%s"), 2, unwritable);
    script("focus -force .top; update");
    script("event generate .top <Control-Key-s>; update");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, msg(interp, "dlg:error"));
    EXPECT_EQ(boxes[0].message, text);
    EXPECT_EQ(eval({button, "cget", "-background"}), normal);
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    // The toolbar's button asks for a name; a refused folder keeps the event's name.
    fileAnswers = {unwritable};
    // The event's good name is put back, so the checks below can tell whether the refused one
    // replaced it.
    guiRecord(interp).set("v:filename", fixture("small.ska"));
    eval({button, "invoke"});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, msg(interp, "dlg:error"));
    EXPECT_EQ(boxes[1].message, text);
    EXPECT_EQ(guiRecord(interp).get("v:filename"), fixture("small.ska"));
    EXPECT_EQ(eval({"wm", "title", ".top"}), "QZ - Qzware    [small.ska]");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
}

// A file that lacks what a save needs opens completed, says once what was completed, and the
// scrutineer's Ctrl+S then writes it like any other event.
TEST_F(MainWindowTest, aDamagedEventThatOpensSaysWhatWasCompletedAndSaves) {
    fs::path dir = fs::temp_directory_path() / ("qz-ui-repair-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Binary mode keeps the bytes and line ends as they are, so the lengths used below match the
    // text.
    std::ifstream in(fixture("small.ska"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 33 characters are the whole searched text, braces included. The list now names folder9,
    // for which the file has no data.
    text.replace(text.find("folders {folder1 folder2 folder3}"), 33, "folders {folder1 folder2 folder3 folder9}");
    // The 25 characters are the label's line with its four leading spaces and its line end, so no
    // blank line stays behind. If the fixture lost this text, find would give npos and erase would
    // throw instead of leaving the file undamaged.
    text.erase(text.find("    label {Adults Latin}\n"), 25);
    const std::string target = (dir / "damaged.ska").string();
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // loaded.
    std::ofstream(target, std::ios::binary) << text;
    eval({"skating::gui:load", target});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, "info");
    EXPECT_NE(boxes[0].message.find("folder9"), std::string::npos) << boxes[0].message;
    EXPECT_NE(boxes[0].message.find("folder2: no value for 'label'"), std::string::npos) << boxes[0].message;
    // folder9 is dropped rather than invented, which leaves the three competitions that have data.
    EXPECT_EQ(tcl::splitList(eval({tree(), "nodes", "root"})).size(), 3u);
    guiRecord(interp).set("v:modified", 1);
    script("focus -force .top; update");
    script("event generate .top <Control-Key-s>; update");
    // The count is still 1: saving the completed event brings up no further box.
    EXPECT_EQ(boxes.size(), 1u) << boxes.back().message;
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
    // A name with .save1 is that of a rescue copy; an ordinary save must not leave one behind.
    EXPECT_FALSE(fs::exists(dir / "damaged.save1.ska"));
    eval({"skating::gui:load", target});
    EXPECT_EQ(boxes.size(), 1u) << "the saved file needs no completion: " << boxes.back().message;
    // The missing label was filled with the text for a new competition, and that text was written
    // to the file.
    EXPECT_EQ(Record(interp, "folder2").get("label"), msg(interp, "newCompetition"));
    fs::remove_all(dir);
}

// After a crash or a failed save, opening the event offers its newer copy (default: open it)
// and says where it is; the copy opens under the file's name, modified, so that the next save
// writes the file. A start without a file offers the copy of the event opened last.
TEST_F(MainWindowTest, aNewerCopyOfTheEventIsOfferedWhenItIsOpened) {
    fs::path dir = fs::temp_directory_path() / ("qz-ui-copy-" + std::to_string(::getpid()));
    // A copy left by an earlier run would be offered as well, so the directory starts empty.
    fs::remove_all(dir);
    fs::create_directories(dir);
    tcl::setVar(interp, "pathExecutable", tcl::Obj(dir.string()));
    guiRecord(interp).set("v:rememberLastEvent", "1");  // as the start-up sets it
    std::ifstream in(fixture("small.ska"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The copy lies beside the event with .save1 before the ending: demo.ska has demo.save1.ska.
    const std::string target = (dir / "demo.ska").string(), copy = (dir / "demo.save1.ska").string();
    auto writeCopy = [&] {
        std::string rescued = text;
        // Only this label differs between the file and its copy, so reading it later tells which
        // of the two was opened. The 24 characters cover the whole searched text.
        rescued.replace(rescued.find("label {Juniors Standard}"), 24, "label {Juniors Rescued}");
        // The file saved ten minutes ago, the copy written five minutes later.
        const auto now = fs::file_time_type::clock::now();
        // The times are set by hand, since two files written one right after the other could carry
        // the same time and neither would count as newer.
        fs::last_write_time(target, now - std::chrono::minutes(10));
        std::ofstream(copy, std::ios::binary) << rescued;
        // The time is set after the writing, which would otherwise replace it with the present.
        fs::last_write_time(copy, now - std::chrono::minutes(5));
    };
    std::ofstream(target, std::ios::binary) << text;
    writeCopy();

    // Refusing the copy opens the file as it stands, unmodified.
    answers = {"no"};
    eval({"skating::gui:load", target});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, "yesno");
    EXPECT_EQ(boxes[0].defaultButton, "yes");
    EXPECT_NE(boxes[0].message.find("'" + copy + "'"), std::string::npos) << boxes[0].message;
    EXPECT_EQ(Record(interp, "folder1").get("label"), "Juniors Standard");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");

    // No reply is waiting, so the box returns its default button, yes, and the copy is opened.
    eval({"skating::gui:load", target});  // the default answer
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Record(interp, "folder1").get("label"), "Juniors Rescued");
    EXPECT_EQ(guiRecord(interp).get("v:filename"), target);
    // The content comes from the copy while the name is the file's, so the two differ until the
    // next save.
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    EXPECT_EQ(eval({"wm", "title", ".top"}), "QZ - Qzware    [demo.ska]");
    // Saving gives the file the present time. The copy is five minutes old and thus no longer
    // newer, so the load that follows asks nothing.
    eval({"skating::gui:save", 1});
    eval({"skating::gui:load", target});  // the file now holds the work: nothing to offer
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Record(interp, "folder1").get("label"), "Juniors Rescued");

    // The next start without a file: the copy of the event opened last.
    std::ofstream(target, std::ios::binary) << text;
    // The file has just been written with the old text; this call also sets its time back to ten
    // minutes ago, so the copy is newer again.
    writeCopy();
    eval({"skating::gui:new", 0});
    // The command answers 1 when it has opened a copy and 0 when there is none to offer, as the
    // second call below shows.
    EXPECT_EQ(eval({"skating::gui:load:recover"}), "1");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(Record(interp, "folder1").get("label"), "Juniors Rescued");
    EXPECT_EQ(guiRecord(interp).get("v:filename"), target);
    fs::remove(copy);
    eval({"skating::gui:new", 0});
    EXPECT_EQ(eval({"skating::gui:load:recover"}), "0");
    EXPECT_EQ(boxes.size(), 3u);
    fs::remove_all(dir);
}

TEST_F(MainWindowTest, saveUnderItsNameFlashesTheSaveButtonAndArmsTheAutomaticSave) {
    fs::path dir = fs::temp_directory_path() / ("qz-ui-flash-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string target = (dir / "event.ska").string();
    // The save below writes to the event's own file, so it gets a copy instead of the fixture.
    fs::copy_file(fixture("small.ska"), target);
    eval({"skating::gui:load", target});
    guiRecord(interp).set("pref:save:auto", 2);
    const std::string button = guiRecord(interp).get("w:tb") + ".save";
    // The usual colour is kept to show later that the flash really ends.
    const std::string normal = eval({button, "cget", "-background"});
    eval({"skating::gui:save", 1});
    EXPECT_TRUE(dialogs.empty());  // the event has a name: no dialog
    EXPECT_EQ(eval({button, "cget", "-background"}), "aquamarine");
    // The next automatic save is pending as a timer that saves in mode 2.
    std::string timer = guiRecord(interp).get("v:autosave:timer");
    ASSERT_NE(timer, "-1");
    // "after info" answers a list of the timer's script and its type; the first element is split
    // once more into the command and its argument.
    EXPECT_EQ(tcl::splitList(tcl::splitList(eval({"after", "info", timer})).at(0)),
              (std::vector<std::string>{"skating::gui:save", "2"}));
    // The pending save is cancelled so that it does not fire during the pumping or after the
    // directory is gone.
    eval({"after", "cancel", timer});
    pumpAll();  // the flash ends
    EXPECT_EQ(eval({button, "cget", "-background"}), normal);
    fs::remove_all(dir);
}

// Renaming the selected round, by a second click or the context menu, renames it in the
// toolbar too.
TEST_F(MainWindowTest, renamingTheSelectedRoundShowsTheNewNameInTheToolbar) {
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"skating::gui:select", 1, "folder1.semi"});
    EXPECT_EQ(tcl::getVar(interp, "::skating::displayRound"), folderRecord(interp, "folder1").get("round:semi:name"));
    answerTreeEdit("Semi A");
    eval({"skating::gui:select", 1, "folder1.semi"});  // the second click renames after the delay
    // Pumping lets the click's delay run out and the editor take its reply.
    pumpAll();
    EXPECT_EQ(folderRecord(interp, "folder1").get("round:semi:name"), "Semi A");
    EXPECT_EQ(eval({tree(), "itemcget", "folder1.semi", "-text"}), "Semi A");
    EXPECT_EQ(tcl::getVar(interp, "::skating::displayRound"), "Semi A");
    answerTreeEdit("Semi-final");
    eval({"skating::gui:popup:rename", "folder1.semi"});
    EXPECT_EQ(tcl::getVar(interp, "::skating::displayRound"), "Semi-final");
    // Renaming a round must leave the competition's name in the toolbar untouched.
    EXPECT_EQ(tcl::getVar(interp, "::skating::displayFolder"), "Juniors Standard");
}

// A click on a dance tab while the round's name is being edited in the tree ends the editor
// and raises that tab, so the crosses typed next go into the dance the scrutineer chose.
TEST_F(MainWindowTest, aClickThatEndsARenameAlsoRaisesTheTabClicked) {
    eval({"skating::gui:load", fixture("small.ska")});
    // The window gets a fixed size and is drawn, as the click needs tabs that have a place on the
    // screen.
    script("wm geometry " + guiRecord(interp).get("w:top") + " 800x600+0+0; update");
    eval({"skating::gui:select", 1, "folder1.semi"});
    script("update");
    const std::string nb = guiRecord(interp).get("w:notebook");
    // Starting on Waltz is a condition of the test: otherwise Tango at the end would not prove
    // that the click raised it.
    ASSERT_EQ(eval({nb, "raise"}), "Waltz");
    // Once the editor waits for keys, the pointer presses the Tango tab.
    script(R"(proc ::clickTabWhileEditing {tree nb page} {
        set ent $tree.edit.edit
        if {![winfo exists $ent] || [bindtags $ent] ne [list $ent Entry]} {
            after 20 [list ::clickTabWhileEditing $tree $nb $page]
            return
        }
        lassign [$nb.c bbox p:$page] x0 y0 x1 y1
        set x [expr {($x0 + $x1) / 2}]
        set y [expr {($y0 + $y1) / 2}]
        event generate $nb.c <ButtonPress-1> -x $x -y $y
        event generate $nb.c <ButtonRelease-1> -x $x -y $y
        set ::clicked 1
    })");
    // The press goes to the middle of the tab: one reaching from 60 to 120 across is hit at 90.
    // The flag tells when that has happened.
    script("set ::clicked 0");
    // The polling starts before the rename because the editor then holds the command that opened
    // it, and only timers and events still run.
    eval({"::clickTabWhileEditing", tree(), nb, "Tango"});
    eval({"skating::gui:select", 1, "folder1.semi"});  // the second click starts the rename
    // Both are awaited: the click has been sent and the editor is gone. The click alone would not
    // show that the editor ended.
    ASSERT_TRUE(pumpUntil([&] { return script("set ::clicked") == "1" && !tk::exists(interp, tree() + ".edit"); }));
    script("update");
    // The editor's text was not changed, so the round keeps its name although the editor was ended
    // by a click elsewhere.
    EXPECT_EQ(folderRecord(interp, "folder1").get("round:semi:name"), "Semi-final");
    EXPECT_EQ(eval({nb, "raise"}), "Tango");
    // The stored dance must follow the raised tab, or the marks typed next would go to the dance
    // shown before.
    EXPECT_EQ(guiRecord(interp).get("v:dance"), "Tango");
}

TEST_F(MainWindowTest, contextMenuRenamesCompetitionsAndIsAbsentForResults) {
    eval({"skating::gui:load", fixture("small.ska")});
    // A result has no name to change, so no menu may be created for its node.
    eval({"skating::gui:popup", 10, 10, "folder1.__result__"});
    EXPECT_EQ(eval({"winfo", "exists", ".qzTreePopup"}), "0");
    eval({"skating::gui:popup", 10, 10, "folder2"});
    ASSERT_EQ(eval({"winfo", "exists", ".qzTreePopup"}), "1");
    EXPECT_EQ(eval({".qzTreePopup", "entrycget", 0, "-label"}), msg(interp, "rename"));
    // Opening the menu also selects the node, so the menu and the window speak of the same
    // competition.
    EXPECT_EQ(guiRecord(interp).get("v:lastselection"), "folder2");
    eval({".qzTreePopup", "unpost"});
    // The menu entry starts the editor and waits for it, so its reply has to be ready before the
    // entry is invoked.
    answerTreeEdit("Latin Open");
    eval({".qzTreePopup", "invoke", 0});
    EXPECT_EQ(folderRecord(interp, "folder2").get("label"), "Latin Open");
}

TEST_F(MainWindowTest, aCompleteFinalPaintsTheCompetitionAsFinishedAndShowsItsResult) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record folder = folderRecord(interp, "folder2");
    // Judges and couples alone do not complete a final: the marks are still missing, so the result
    // must stay closed for now.
    folder.setList("judges:finale", {"A", "B", "C"});
    folder.setList("couples:finale", {"11", "12"});
    // The result node is refused silently while the final is incomplete.
    boxes.clear();
    eval({"skating::gui:select", 1, "folder2.__result__"});
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(guiRecord(interp).get("v:lastselection"), "folder2.__result__");
    for (const std::string dance : {"Cha Cha", "Rumba"}) {
        // Marks follow the order of the judges: A and B place couple 11 first and C places couple
        // 12 first. Two of three judges give 11 the win in both dances.
        folder.set("notes:finale:11:" + dance, "1 1 2");
        folder.set("notes:finale:12:" + dance, "2 2 1");
    }
    // The marks were written straight into the record, which repaints nothing, so the tree's
    // colours are brought up to date explicitly.
    eval({"skating::manage:rounds:adjustTreeColor", "folder2"});
    Record gui = guiRecord(interp);
    EXPECT_EQ(eval({tree(), "itemcget", "folder2", "-fill"}), gui.get("color:finishedCompetition"));
    // Only the finished competition changes its colour; the other one must stay active.
    EXPECT_EQ(eval({tree(), "itemcget", "folder1", "-fill"}), gui.get("color:activeCompetition"));
    EXPECT_EQ(eval({tree(), "itemcget", "folder2.__result__", "-fill"}),
              eval({tree(), "itemcget", "folder2.finale", "-fill"}));
    eval({"skating::gui:select", 1, "folder2.__result__"});
    EXPECT_EQ(gui.get("v:lastselection"), "folder2.__result__");
    EXPECT_EQ(gui.get("v:round"), "__result__");
    // front() needs at least one tab, so an empty notebook stops the test here.
    ASSERT_FALSE(pages().empty());
    EXPECT_EQ(pages().front(), "result");
}

TEST_F(MainWindowTest, rebuildingTheWindowKeepsItsGeometryAndShowsTheEventAgain) {
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"wm", "geometry", ".top", "700x500+0+0"});
    script("update");
    eval({"skating::gui:select", 1, "folder1"});
    // The window is built anew while the event stays in memory; the tree has to be filled again
    // from the records.
    eval({"skating::gui:main", 1});
    script("update");
    // Seven characters cover the size alone. The position is not compared, as a window manager may
    // shift it.
    EXPECT_EQ(eval({"wm", "geometry", ".top"}).substr(0, 7), "700x500");
    EXPECT_EQ(tcl::splitList(eval({tree(), "nodes", "root"})),
              (std::vector<std::string>{"folder1", "folder2", "folder3"}));
    Record gui = guiRecord(interp);
    // The selection is not carried over, so the stored state must be empty along with the
    // notebook, rather than name a competition that nothing shows.
    EXPECT_EQ(gui.get("v:lastselection"), "");
    EXPECT_EQ(gui.get("v:folder"), "");
    EXPECT_TRUE(pages().empty());
}

}  // namespace
}  // namespace qz::ui::testing
