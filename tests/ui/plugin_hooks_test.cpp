// The example plug-ins (examples/plugins, packed by the build) loaded by the real start-up from
// the program's data folder, offered in the quick-new dialog and the print dialog, and used
// through those windows' widgets.
#include "tests/ui/ui_fixture.hpp"

#include "host/startup.hpp"
#include "output/print/page.hpp"
#include "ui/shell/import_plugins.hpp"
#include "ui/print/print_dialog.hpp"
#include "ui/print/print_preview.hpp"
#include "ui/shell/window.hpp"
#include "tests/test_util.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace qz::ui::testing {

namespace {

// The packed .qzp files are products of the build, so they come from the binary tree, while the
// template and the event fixture are read from QZ_SOURCE_DIR.
const fs::path kPlugins = fs::path(QZ_BINARY_DIR) / "examples" / "plugins";

// Does not call UiTest::SetUp but makes its own interpreter and fills the same members (interp,
// boxes) that the inherited helpers read, so script, eval and clickButton work on the window the
// start-up built. TearDown does go through the base.
class PluginHooks : public UiTest {
protected:
    // The start-up sequence itself, with a program folder whose data/ holds the example
    // plug-ins beside the shipped templates.
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, with folder still empty; googletest calls TearDown
        // all the same.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        folder = qz::test::freshTestFolder("qz-plugins");
        fs::create_directories(folder / "data");
        fs::copy_file(fs::path(QZ_SOURCE_DIR) / "data" / "IDSF.skt", folder / "data" / "IDSF.skt");
        for (const char* name : {"tsv_import.qzp", "attendance_sheet.qzp"}) {
            // A failed ASSERT ends SetUp and keeps the test body from running, so a missing
            // package is reported by name rather than as a copy error.
            ASSERT_TRUE(fs::exists(kPlugins / name)) << "the build packs " << name;
            fs::copy_file(kPlugins / name, folder / "data" / name);
        }
        interp = host::createInterpreter("test", {});
        ASSERT_EQ(Tk_Init(interp), TCL_OK) << Tcl_GetStringResult(interp);
        tcl::evalScript(interp, "wm withdraw .");
        // Set before the start-up runs, so a box raised while the plug-ins load is recorded in
        // boxes instead of waiting for a user. It is answered with its default button, or "ok"
        // when it names none.
        tk::setMessageBoxHook([this](const tk::MessageBox& box) {
            boxes.push_back(box);
            return box.defaultButton.empty() ? std::string("ok") : box.defaultButton;
        });
        tk::setFileDialogHook([](const tk::FileDialog&) { return std::string(); });
        // Must be set before runStartupSequence, which finds the plug-ins through this folder.
        // generic_string gives forward slashes, which Tcl reads without escaping.
        tcl::setVar(interp, "pathExecutable", tcl::Obj(folder.generic_string()));
        host::setMainWindowBuilder(buildMainWindow);
        host::runStartupSequence(interp);
        // The builder is set without naming an interpreter, so it would outlive this test; it is
        // taken back once the window is built.
        host::setMainWindowBuilder(nullptr);
        // The update lets the work queued by the start-up finish; then the remaining timer and
        // idle scripts are cancelled, so that none fires in the middle of a test.
        tcl::evalScript(interp, "update; foreach id [after info] { after cancel $id }");
    }
    void TearDown() override {
        UiTest::TearDown();
        // Removed only after the base has torn down, so the folder exists for as long as the
        // base's own clean-up runs. An empty path means SetUp was skipped and there is nothing to
        // remove.
        if (!folder.empty()) fs::remove_all(folder);
    }
    // The open-file dialog the import plug-in asks stands in for the system's: it answers `file`.
    void answerOpenFile(const std::string& file) {
        // The path travels in a global that the replaced command reads when it is called, never
        // spliced into script text, so spaces or brackets in it do no harm.
        tcl::setVar(interp, "::testOpenFile", tcl::Obj(file));
        script("proc ::tk_getOpenFile {args} { return $::testOpenFile }");
    }
    // A picture of a window when QZ_SCREENSHOT_DIR names a folder (to look at, not compared).
    void screenshot(const std::string& window, const std::string& name) {
        const char* dir = std::getenv("QZ_SCREENSHOT_DIR");
        if (!dir) return;
        script("update");
        // The import command takes the X window id that winfo id returns. The file name is quoted
        // for the shell because the folder may contain spaces.
        std::string cmd = "import -window " + eval({"winfo", "id", window}) + " '" + std::string(dir) + "/" + name + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string resultsTab() { return eval({std::string(kPrintDialog) + ".nb", "getframe", "results"}); }
    void click(const std::string& button) {
        eval({"focus", "-force", button});
        clickButton(button);
    }

    // Stays empty until SetUp is past the display check; TearDown relies on that.
    fs::path folder;
};

// The main window as the other window tests build it: no plug-in loaded.
class HookLists : public UiTest {
protected:
    std::string resultsTab() { return eval({std::string(kPrintDialog) + ".nb", "getframe", "results"}); }
    // Opens the dialog, looks for the button and closes the dialog again through Cancel, so the
    // caller is left with no window open. winfo exists answers 0 for a missing widget instead of
    // raising an error.
    bool quickNewHasPluginButton() {
        eval({"skating::gui:newQuick:dialog"});
        script("update");
        bool has = eval({"winfo", "exists", ".quickNew.buttons.plugin"}) == "1";
        eval({".quickNew.buttons.cancel", "invoke"});
        return has;
    }
    // Returns the texts of the results tab's direct children whose path contains ".plugin_", such
    // as ".plugin_attendance", in the order winfo children lists them. The dialog is cancelled at
    // the end, so nothing is printed.
    std::vector<std::string> pluginRadios() {
        eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
        pumpAll();
        // The print dialog does not open without a chosen competition, so one is set before asking
        // for it.
        guiRecord(interp).set("v:folder", "folder1");
        eval({"skating::gui:print"});
        script("update");
        std::vector<std::string> found;
        for (const std::string& w : tcl::splitList(eval({"winfo", "children", resultsTab()})))
            if (w.find(".plugin_") != std::string::npos) found.push_back(eval({w, "cget", "-text"}));
        eval({std::string(kPrintDialog) + ".buttons.cancel", "invoke"});
        return found;
    }
};

}  // namespace

TEST_F(HookLists, WithoutPluginsNothingIsOffered) {
    EXPECT_FALSE(quickNewHasPluginButton());
    EXPECT_TRUE(pluginRadios().empty());
}

// The lists are extended after the main window was built, so this also shows that the dialogs read
// them when they open.
TEST_F(HookLists, APluginWithBothHooksAppearsInBothPlaces) {
    script("namespace eval ::both { proc import {} {}; proc sheet {} {} }");
    // Both lists are flat. IO takes two elements for a plug-in, label and command; print takes
    // four: label, tab, identifier and command. The braces keep "Both sheet" one element; without
    // them the groups of four would shift.
    script("lappend ::skating::plugins(IO) Both ::both::import; "
           "lappend ::skating::plugins(print) {Both sheet} results bothSheet ::both::sheet");
    EXPECT_TRUE(quickNewHasPluginButton());
    EXPECT_EQ(pluginRadios(), (std::vector<std::string>{"Both sheet"}));
}

// Registers for the markSheets tab instead of results. The same plug-in must then turn up in two
// windows, each storing the choice under its own preference.
TEST_F(HookLists, MarksSheetPluginsAreOfferedForTheRoundAndAsTheDefaultLayout) {
    script("proc ::bigSheet {} {}; lappend ::skating::plugins(print) {Big sheet} markSheets bigSheet ::bigSheet");
    // The widgets below a window whose text is `text`.
    script(R"(proc ::withText {w text} {
        set found {}
        foreach c [winfo children $w] {
            if {![catch {$c cget -text} t] && $t eq $text} { lappend found $c }
            lappend found {*}[::withText $c $text]
        }
        return $found
    })");
    eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
    pumpAll();
    guiRecord(interp).set("v:folder", "folder1");
    // Marks sheets belong to a round, so a round is chosen here as well as the competition.
    guiRecord(interp).set("v:round", "finale");
    eval({"skating::gui:print"});
    script("update");
    const std::string marks = eval({std::string(kPrintDialog) + ".nb", "getframe", "markSheets"});
    // The widget is found by its text, so the test does not depend on its path. The search goes
    // down through all descendants and passes over widgets without a -text option.
    std::vector<std::string> found = tcl::splitList(eval({"::withText", marks, "Big sheet"}));
    ASSERT_EQ(found.size(), 1u);
    eval({found[0], "invoke"});
    // What is stored is the plug-in's identifier, its third element, not the label shown.
    EXPECT_EQ(guiRecord(interp).get("pref:print:what"), "bigSheet");
    eval({std::string(kPrintDialog) + ".buttons.cancel", "invoke"});

    eval({"skating::gui:options", "print"});
    script("update");
    found = tcl::splitList(eval({"::withText", ".options", "Big sheet"}));
    ASSERT_EQ(found.size(), 1u);
    eval({found[0], "invoke"});
    // The options window writes the default layout under sheetsMode, apart from the print dialog's
    // own choice in pref:print:what.
    EXPECT_EQ(guiRecord(interp).get("pref:print:sheetsMode"), "bigSheet");
    eval({"destroy", ".options"});
}

TEST_F(HookLists, AFailingImportLeavesTheTreeAsItWas) {
    eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
    pumpAll();
    const std::string before = eval({tree(), "nodes", "root"});
    // The plug-in adds a competition, then fails: the error reaches the caller (the
    // unexpected-error handler in the program) and the tree is not rebuilt.
    script("proc ::failingImport {} { lappend ::skating::event(folders) folder99; error {no such file} }");
    // Cleared first, so that a "1" found at the end could only come from the failed import.
    guiRecord(interp).set("v:modified", 0);
    try {
        eval({"skating::gui:doPlugin", "::failingImport"});
        // Reached only when no error comes out of doPlugin. ADD_FAILURE records the failure
        // without throwing, so the checks below still run.
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const tcl::Error& e) {
        EXPECT_EQ(std::string(e.what()), "no such file");
    }
    EXPECT_EQ(eval({tree(), "nodes", "root"}), before);
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
}

TEST_F(PluginHooks, ExamplePluginsLoadAtStartAndAppearInTheirDialogs) {
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front().message;
    std::vector<ImportPlugin> imports = importPlugins(interp);
    // Two packages were copied but only one registers an import; the attendance sheet goes into
    // the print list.
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0].label, "Entries from a tab-separated file");

    eval({"skating::gui:newQuick:dialog"});
    script("update");
    EXPECT_EQ(eval({".quickNew.buttons.plugin", "cget", "-text"}), "Plugin ... ");
    screenshot(".quickNew", "quick_new_plugin.png");
    eval({".quickNew.buttons.cancel", "invoke"});

    eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
    pumpAll();
    guiRecord(interp).set("v:folder", "folder1");
    eval({"skating::gui:print"});
    script("update");
    const std::string radio = resultsTab() + ".plugin_attendance";
    ASSERT_EQ(eval({"winfo", "exists", radio}), "1");
    EXPECT_EQ(eval({radio, "cget", "-text"}), "Attendance sheet");
    // Checked before the tab is raised below: the results page must already be the one in view,
    // since a widget on a hidden page exists without being mapped.
    EXPECT_EQ(eval({"winfo", "ismapped", radio}), "1");
    eval({std::string(kPrintDialog) + ".nb", "raise", "results"});
    screenshot(kPrintDialog, "print_dialog_plugin.png");
    eval({std::string(kPrintDialog) + ".buttons.cancel", "invoke"});
}

TEST_F(PluginHooks, ImportPluginFillsTheNewEventFromTheQuickNewDialog) {
    // Prepared before the click, because the plug-in asks for its file while the button's command
    // runs.
    answerOpenFile(std::string(QZ_SOURCE_DIR) + "/examples/plugins/entries.tsv");
    eval({"skating::gui:newQuick:dialog"});
    script("update");
    // The only import plug-in runs at once, without a choice.
    click(".quickNew.buttons.plugin");
    pumpAll();
    EXPECT_EQ(eval({"winfo", "exists", ".quickNew"}), "0");
    EXPECT_EQ(eval({"winfo", "exists", ".pluginChoice"}), "0");
    Record event = eventRecord(interp);
    std::vector<std::string> folders = event.getList("folders");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(event.getList("couples"), (std::vector<std::string>{"11", "12", "13", "14", "15"}));
    EXPECT_EQ(event.get("name:12"), "Clara Berg & David Berg");
    // Adjudicators and couples share the "name:" keys; letters and numbers keep them apart.
    EXPECT_EQ(event.get("name:B"), "John Harrington");
    Record standard = folderRecord(interp, folders[0]);
    EXPECT_EQ(standard.get("label"), "Juvenile Standard");
    EXPECT_EQ(standard.getList("dances"), (std::vector<std::string>{"Waltz", "Tango", "Quickstep"}));
    EXPECT_EQ(standard.getList("couples:all"), (std::vector<std::string>{"11", "12", "13"}));
    EXPECT_EQ(standard.getList("judges:requested"), (std::vector<std::string>{"A", "B", "C"}));
    // Couple 12 dances in both competitions: 11, 12, 13 and 12, 14, 15 make six entries but only
    // five couples in the event's list above.
    EXPECT_EQ(folderRecord(interp, folders[1]).getList("couples:all"), (std::vector<std::string>{"12", "14", "15"}));
    // The tree shows both competitions, each with its rounds.
    EXPECT_EQ(tcl::splitList(eval({tree(), "nodes", "root"})), folders);
    EXPECT_FALSE(standard.getList("levels").empty());
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
}

TEST_F(PluginHooks, SeveralImportPluginsAreOfferedInRegistrationOrder) {
    script("proc ::secondImport {what} { set ::imported $what }");
    // Built with list, so the command is two words, the procedure and its single argument.
    // Brackets and a dollar sign are there to show a second evaluation: it would try to run b and
    // read c.
    script("lappend ::skating::plugins(IO) {Second [source]} [list ::secondImport {a [b] $c}]");
    eval({"skating::gui:newQuick:dialog"});
    script("update");
    click(".quickNew.buttons.plugin");
    ASSERT_EQ(eval({"winfo", "exists", ".pluginChoice"}), "1");
    EXPECT_EQ(eval({"winfo", "exists", ".quickNew"}), "0");
    // The example was registered during the start-up and the second one after it, hence p0 and p1.
    EXPECT_EQ(eval({".pluginChoice.list.p0", "cget", "-text"}), "Entries from a tab-separated file");
    EXPECT_EQ(eval({".pluginChoice.list.p1", "cget", "-text"}), "Second [source]");
    screenshot(".pluginChoice", "plugin_choice.png");
    click(".pluginChoice.list.p1");
    pumpAll();
    // The command's words reach the plug-in as they are, never evaluated again.
    EXPECT_EQ(tcl::getVar(interp, "::imported"), "a [b] $c");
    EXPECT_EQ(eval({"winfo", "exists", ".pluginChoice"}), "0");

    // Cancel closes the choice and runs nothing.
    script("set ::imported {}");
    // Opens the choice directly, without the quick-new dialog. ::imported was emptied just before,
    // so a plug-in run in spite of Cancel would leave its argument there.
    eval({"skating::gui:newPlugin"});
    script("update");
    click(".pluginChoice.buttons.cancel");
    EXPECT_EQ(eval({"winfo", "exists", ".pluginChoice"}), "0");
    EXPECT_EQ(tcl::getVar(interp, "::imported"), "");
}

TEST_F(PluginHooks, PrintPluginComposesItsSheetInThePreview) {
    eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
    pumpAll();
    guiRecord(interp).set("v:folder", "folder1");
    eval({"skating::gui:print"});
    script("update");
    click(resultsTab() + ".plugin_attendance");
    EXPECT_EQ(guiRecord(interp).get("pref:print:what"), "attendance");
    eval({std::string(kPrintDialog) + ".buttons.ok", "invoke"});
    pumpAll();
    ASSERT_EQ(eval({"winfo", "exists", kPreview}), "1");
    auto job = previewJob(interp);
    // Stops here when the preview has no job, as the lines below dereference it.
    ASSERT_TRUE(job);
    EXPECT_EQ(job->label, "Attendance sheet");
    ASSERT_EQ(job->pages.size(), 1u);
    std::vector<std::string> texts = job->pages[0]->texts();
    // Compares whole text items, not parts of them, so a couple's number must stand on the page as
    // an item of its own.
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Attendance sheet"));
    EXPECT_TRUE(has("School/Club"));
    for (const std::string& c : folderRecord(interp, "folder1").getList("couples:all"))
        EXPECT_TRUE(has(c)) << c;
    EXPECT_TRUE(has("Ada Lovel & Ben Lovel"));
    screenshot(kPreview, "attendance_preview.png");
    eval({"destroy", kPreview});
}

}  // namespace qz::ui::testing
