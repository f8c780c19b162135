/*
 * Drives the settings window `.options` through its real widgets and checks that preferences,
 * saved files, the main window and printed pages follow. A test opens a page, invokes widgets or
 * generates events, then reads the result back from the gui record, from widget options or from
 * the file written. Replies to message boxes and file dialogs are queued in answers and
 * fileAnswers before the action that raises them, while boxes and dialogs record what was shown.
 * Widgets are reached by their path, so a test often asserts a caption first to be sure it holds
 * the right one.
 */
#include "ui_fixture.hpp"

#include "host/settings.hpp"
#include "i18n/language.hpp"
#include "output/print/jobs.hpp"
#include "ui/shell/window.hpp"
#include "tests/test_util.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qz::ui::testing {
namespace {

namespace fs = std::filesystem;

using qz::test::readFile;

// The window opened in a program folder of its own (data/ with the shipped language files), so
// that saving languages and settings never touches the source tree.
class OptionsTest : public UiTest {
protected:
    // When the base set-up skips the test, this returns before a folder is made; folder then stays
    // empty, which TearDown checks before it deletes anything.
    void SetUp() override {
        UiTest::SetUp();
        if (IsSkipped()) return;
        folder = qz::test::freshTestFolder("qz-options");
        fs::create_directories(folder / "data");
        // Both files are needed: the language page is expected to offer exactly english and
        // french, and the English file is later compared byte for byte.
        for (const char* lang : {"english.lang", "french.lang"})
            fs::copy_file(fs::path(QZ_SOURCE_DIR) / "data" / lang, folder / "data" / lang);
        // generic_string() gives forward slashes, the form Tcl uses for paths on every platform.
        // Settings and languages saved by the tests land below this folder.
        tcl::setVar(interp, "::pathExecutable", tcl::Obj(folder.generic_string()));
    }
    // The order matters: windows go first, while the interpreter can still run scripts, then the
    // base class cleans up, and the folder is removed last.
    void TearDown() override {
        if (interp) {
            // Nothing of this test's windows may keep the display's focus.
            for (const char* w : {".options", ".fontDialog", ".editDance"})
                if (tk::exists(interp, w)) tk::destroy(interp, w);
            // Lets Tk work off the events caused by the destroyed windows before the base class
            // goes on.
            script("update");
        }
        UiTest::TearDown();
        if (!folder.empty()) fs::remove_all(folder);
    }
    // Opens the window by the program's own command. The page counts only when the window is
    // created; on a window already open, show() is what changes the page.
    void open(const std::string& page = "general") {
        eval({"skating::gui:options", page});
        script("update");
    }
    std::string nb() { return ".options.nb"; }
    // The path of the page's frame; the tests append the names of child widgets to it.
    std::string page(const std::string& id) { return eval({nb(), "getframe", id}); }
    void show(const std::string& id) {
        eval({nb(), "raise", id});
        script("update");
    }
    Record gui() { return guiRecord(interp); }
    // Tk sends key events to the window that has the focus, so the focus is forced onto the target
    // before the event is generated.
    std::string key(const std::string& sequence, const std::string& window) {
        eval({"focus", "-force", window});
        eval({"event", "generate", window, sequence});
        return script("update");
    }
    void loadSmallEvent() {
        eval({"skating::gui:load", fixture("small.ska")});
        script("update");
    }

    // Empty until SetUp has passed its skip check.
    fs::path folder;
};

TEST_F(OptionsTest, opensOnTwelvePagesInOrderAndOnlyRaisesWhenOpen) {
    open("dances");
    // The whole list is compared, so a page added, removed or moved must be changed here too.
    EXPECT_EQ(tcl::splitList(eval({nb(), "pages"})),
              (std::vector<std::string>{"general", "colors", "rounds", "print", "print2", "attributes", "dances",
                                        "templates", "database", "language", "server", "live"}));
    EXPECT_EQ(eval({"wm", "title", ".options"}), "Settings");
    EXPECT_EQ(eval({nb(), "itemcget", "rounds", "-text"}), "Rounds & finale");
    // Without a page argument, raise returns the page now on top instead of changing it.
    EXPECT_EQ(eval({nb(), "raise"}), "dances");
    // Opened again at another page: the window is only raised.
    open("colors");
    EXPECT_EQ(eval({nb(), "raise"}), "dances");
    // The print dialog's layout button opens the page layout.
    tk::destroy(interp, ".options");
    // "layout" is not one of the twelve page names listed above; the command takes it as another
    // word for print2.
    open("layout");
    EXPECT_EQ(eval({nb(), "raise"}), "print2");
    // Ctrl+T in the main window opens it too (no information box).
    tk::destroy(interp, ".options");
    key("<Control-Key-t>", ".top");
    EXPECT_TRUE(tk::exists(interp, ".options"));
    EXPECT_TRUE(boxes.empty());
}

// The event server's page: the address offered among the machine's own, loopback first, and
// both boxes bound to their preferences.
TEST_F(OptionsTest, theServerPageOffersTheMachinesAddressesAndSetsThePreferences) {
    open("server");
    const std::string inner = page("server") + ".srv.f";
    const std::string address = inner + ".address", port = inner + ".port";
    ASSERT_TRUE(tk::exists(interp, address)) << eval({"winfo", "children", page("server")});
    // Only the first address is checked, because the others depend on the machine that runs the
    // test.
    EXPECT_EQ(tcl::splitList(eval({address, "cget", "-values"})).at(0), "127.0.0.1");
    EXPECT_EQ(eval({address, "cget", "-text"}), "127.0.0.1");
    EXPECT_EQ(eval({port, "cget", "-text"}), "8080");
    // The text is set through the widget and read back from the gui record with no button pressed
    // in between, which shows that the box and the preference are linked.
    eval({address, "configure", "-text", "192.168.4.2"});
    eval({port, "configure", "-text", "8090"});
    EXPECT_EQ(guiRecord(interp).get("pref:server:address"), "192.168.4.2");
    EXPECT_EQ(guiRecord(interp).get("pref:server:port"), "8090");
}

TEST_F(OptionsTest, controlsChangeThePreferenceAtOnceAndEscapeKeepsThem) {
    open("general");
    std::string f = page("general");
    std::string check = f + ".c0.g0.f.r0";
    // Checked before the button is invoked, so that a rearranged page stops the test here instead
    // of switching another preference.
    ASSERT_EQ(eval({check, "cget", "-text"}), "Show quick create dialog at startup");
    ASSERT_EQ(gui().get("pref:showNewDlgAtStartup"), "1");
    eval({check, "invoke"});
    EXPECT_EQ(gui().get("pref:showNewDlgAtStartup"), "0");
    // The autosave spin box steps within 0..60 and is not editable.
    std::string spin = f + ".c0.g1.f.r1";
    EXPECT_EQ(eval({spin, "cget", "-state"}), "readonly");
    eval({spin, "invoke", "buttonup"});
    EXPECT_EQ(gui().get("pref:save:auto"), "6");
    key("<Key-Escape>", ".options");
    EXPECT_FALSE(tk::exists(interp, ".options"));
    // Read again after the window is gone: closing with Escape must not restore the values from
    // before the changes.
    EXPECT_EQ(gui().get("pref:showNewDlgAtStartup"), "0");
    EXPECT_EQ(gui().get("pref:save:auto"), "6");
}

TEST_F(OptionsTest, aColourChosenInThePaletteRepaintsTheTreeAtOnce) {
    loadSmallEvent();
    std::vector<std::string> folders = eventRecord(interp).getList("folders");
    ASSERT_FALSE(folders.empty());
    std::string before = eval({tree(), "itemcget", folders[0], "-fill"});
    ASSERT_EQ(before, "red");  // an unfinished competition
    open("colors");
    show("colors");
    // The second row of "Colors for competitions" is "Active competition".
    std::string button = page("colors") + ".c1.g1.f.r0";
    // The label beside the colour button proves that the button belongs to the colour meant.
    ASSERT_EQ(eval({button + "l", "cget", "-text"}), "Active competition");
    eval({button, "invoke"});
    std::string menu = button + ".palette";
    ASSERT_TRUE(tk::exists(interp, menu));
    // Columns of four, and "Other ..." last.
    EXPECT_EQ(eval({menu, "entrycget", 4, "-columnbreak"}), "1");
    EXPECT_EQ(eval({menu, "entrycget", "last", "-label"}), "Other ...");
    int green = -1;
    // The loop ends before the last entry, which is "Other ..." and not a plain colour. If no
    // entry is green3, green stays -1 and the assertion below stops the test.
    for (int i = 0; i < std::stoi(eval({menu, "index", "last"})); ++i)
        if (eval({menu, "entrycget", i, "-background"}) == "green3") green = i;
    ASSERT_GE(green, 0);
    // Invoking the button posted the palette; it is taken down first, since invoking an entry from
    // a script does not unpost the menu.
    eval({menu, "unpost"});
    eval({menu, "invoke", green});
    script("update");
    EXPECT_EQ(gui().get("color:activeCompetition"), "green3");
    // The competition was red before, so this shows that the tree was repainted without being
    // reloaded or the window closed.
    EXPECT_EQ(eval({tree(), "itemcget", folders[0], "-fill"}), "green3");
    EXPECT_EQ(eval({button, "cget", "-background"}), "green3");
}

TEST_F(OptionsTest, typedAttributeListsAreRebuiltWhenTheWindowCloses) {
    open("attributes");
    show("attributes");
    std::string text = page("attributes") + ".values.f.a0.sw.t";
    ASSERT_EQ(eval({page("attributes") + ".values.f.a0.l", "cget", "-text"}), "Discipline");
    eval({text, "delete", "1.0", "end"});
    eval({"focus", "-force", text});
    // Each key is pressed and released, as on a keyboard, so that bindings on either half run. The
    // two Returns leave a blank line between STD and LAT.
    for (const char* k : {"S", "T", "D", "Return", "Return", "L", "A", "T"}) {
        eval({"event", "generate", text, std::string("<KeyPress-") + k + ">"});
        eval({"event", "generate", text, std::string("<KeyRelease-") + k + ">"});
    }
    script("update");
    // Return went to the field, not to the OK button.
    ASSERT_TRUE(tk::exists(interp, ".options"));
    eval({".options.buttons.ok", "invoke"});
    // The field held "STD", a blank line and "LAT". The blank line is dropped and one empty value
    // stands at the end of the list.
    EXPECT_EQ(gui().getList("pref:attributes:type"), (std::vector<std::string>{"STD", "LAT", ""}));
}

// "Save as default parameters" and Save, pressed while the window is still open, write the
// attribute lists as the page shows them, edits included.
TEST_F(OptionsTest, savedSettingsHoldTheAttributeListsTypedBeforeTheSave) {
    open("attributes");
    show("attributes");
    const std::string text = page("attributes") + ".values.f.a0.sw.t";
    eval({text, "delete", "1.0", "end"});
    eval({"focus", "-force", text});
    for (const char* k : {"S", "T", "D", "Return", "L", "A", "T"}) {
        eval({"event", "generate", text, std::string("<KeyPress-") + k + ">"});
        eval({"event", "generate", text, std::string("<KeyRelease-") + k + ">"});
    }
    script("update");
    clickButton(".options.buttons.default");
    const std::string saved = readFile(folder / "qz.pref");
    // In the file the list is written in Tcl form, where {} is the empty value that ends it.
    EXPECT_NE(saved.find("pref:attributes:type {STD LAT {}}"), std::string::npos) << saved;
    // The preferences are turned into text only after the save, so equality means that the typed
    // lists had reached the gui record as well as the file.
    EXPECT_EQ(saved, host::preferencesText(interp));
    ASSERT_TRUE(tk::exists(interp, ".options"));
}

// Importing the names database from the clipboard: a clipboard without a single name changes
// nothing (a bell, no question); otherwise the question says the whole database is replaced,
// and No keeps it.
TEST_F(OptionsTest, databaseImportReplacesOnlyWithNamesAndAfterSayingSo) {
    open("database");
    show("database");
    // Found by its text in the current language, so the test does not depend on where the button
    // sits on the page.
    const std::string import = findButton(".options", "-text", msg(interp, "db:import"));
    ASSERT_FALSE(import.empty());
    Record db(interp, "db");
    db.setList("couples", {"Ann & Bob"});
    db.setList("judges", {"Anna"});
    // The bell is replaced by a counter and put back at the end of the test. Only EXPECT checks
    // stand in between: a failing ASSERT would return early and leave the replacement in place.
    script("rename bell ::realBell; set ::bells 0; proc ::bell args {incr ::bells}");
    struct Case {
        const char* clipboard;
        const char* answer;   // "" when no question is expected
        std::vector<std::string> couples;        // db(couples) afterwards
        const char* bells;
    };
    // The database is not reset between the rows, so their order counts: the one row that replaces
    // the couples comes last. In its line the tabs separate the columns, and "Cid & Dee" in the
    // first becomes the only couple.
    const Case cases[] = {
        {"", "", {"Ann & Bob"}, "1"},
        {"\n\t\t\n \n", "", {"Ann & Bob"}, "1"},
        {"Cid & Dee\tClub\tBert\n", "no", {"Ann & Bob"}, "0"},
        {"Cid & Dee\tClub\tBert\n", "yes", {"Cid & Dee"}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        script("set ::bells 0");
        boxes.clear();
        answers.clear();
        // Where no question is expected, no answer is queued, and the number of boxes below must
        // be 0.
        if (*c.answer) answers = {c.answer};
        tk::clipboardSet(interp, c.clipboard);
        clickButton(import);
        EXPECT_EQ(boxes.size(), *c.answer ? 1u : 0u);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].message, msg(interp, "dlg:replaceDatabase"));
            // No is the default, so a hasty Return keeps the database.
            EXPECT_EQ(boxes[0].defaultButton, "no");
        }
        EXPECT_EQ(db.getList("couples"), c.couples);
        EXPECT_EQ(script("set ::bells"), c.bells);
    }
    script("rename ::bell {}; rename ::realBell bell");
}

TEST_F(OptionsTest, danceListKeysMoveTheDanceWithItsShortName) {
    open("dances");
    std::string list = page("dances") + ".top.sw.list";
    EXPECT_EQ(eval({list, "curselection"}), "0");
    key("<Key-Down>", list);
    EXPECT_EQ(eval({list, "curselection"}), "1");
    ASSERT_EQ(eval({list, "get", 1}), "Tango");
    eval({"event", "generate", list, "<Shift-Key-Down>"});
    script("update");
    EXPECT_EQ(eval({list, "get", 2}), "Tango");
    // The names and the short names are two lists matched by index, so both must move together:
    // Tango goes from 1 to 2, and TA with it.
    EXPECT_EQ(gui().getList("pref:dances:short").at(2), "TA");
    // The selection follows the moved dance, so pressing the key again would move the same one
    // further.
    EXPECT_EQ(eval({list, "curselection"}), "2");
    // The first entry does not move up: a bell and nothing else.
    eval({list, "selection", "clear", 0, "end"});
    eval({list, "selection", "set", 0});
    eval({"skating::options:dances:adjust", "up"});
    EXPECT_EQ(gui().getList("pref:dances").at(0), "Waltz");
    // A separator is appended to both lists.
    eval({page("dances") + ".top.buttons.separator", "invoke"});
    EXPECT_EQ(gui().getList("pref:dances").back(), "----");
    // The short list gets its own separator; otherwise the dances added later would be out of step
    // with their short names.
    EXPECT_EQ(gui().getList("pref:dances:short").back(), "----");
}

TEST_F(OptionsTest, headerFormatEntryNineEditsOneZoneWithTheSheetFonts) {
    open("print2");
    std::string f = page("print2") + ".format.f";
    EXPECT_TRUE(tk::exists(interp, f + ".editor.restore"));
    eval({f + ".left.zones", "setvalue", "@9"});
    // Setting the combo box's value does not run its command, so the page's handler is called here
    // with the same index.
    eval({"skating::options:print2:format", 9});
    std::vector<std::string> columns = tcl::splitList(eval({"winfo", "children", f + ".editor"}));
    ASSERT_EQ(columns.size(), 1u);
    // The field is tied to the preference of a single zone, so what is typed goes straight into
    // the header format.
    EXPECT_EQ(eval({columns[0] + ".text", "cget", "-textvariable"}), "::skating::gui(pref:format:text:mark_l_f1)");
    std::vector<std::string> fonts;
    for (int i = 0; i < 3; ++i) fonts.push_back(eval({columns[0] + ".f" + std::to_string(i), "cget", "-text"}));
    EXPECT_EQ(fonts, (std::vector<std::string>{"Large", "Medium", "Small"}));
}

TEST_F(OptionsTest, settingsSavedAndLoadedAreTheBytesOfThePreferences) {
    open("general");
    const fs::path file = folder / "mine.pref";
    // Queued before Save is pressed, because the file dialog takes its answer while the button's
    // command runs.
    fileAnswers.push_back(file.string());
    eval({".options.buttons.save", "invoke"});
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(readFile(file), host::preferencesText(interp));
    ASSERT_FALSE(dialogs.empty());
    EXPECT_TRUE(dialogs.back().save);
    EXPECT_EQ(dialogs.back().initialFile, "qz.pref");

    // Changed, then loaded back: the value returns, the window is rebuilt, the tabs are gone.
    loadSmallEvent();
    open("colors");
    std::string first = eventRecord(interp).getList("folders").at(0);
    eval({"skating::gui:select", 1, first});
    // Makes sure a tab is open; without this, the check for no tabs after loading would prove
    // nothing.
    ASSERT_FALSE(pages().empty());
    gui().set("pref:print:margin:left", "12");
    fileAnswers.push_back(file.string());
    eval({".options.buttons.load", "invoke"});
    script("update");
    // The file was saved while the margin was 30, so loading it must undo the 12 set in memory.
    EXPECT_EQ(gui().get("pref:print:margin:left"), "30");
    EXPECT_TRUE(tk::exists(interp, ".options"));
    EXPECT_TRUE(pages().empty());
    EXPECT_EQ(gui().get("v:lastselection"), "");
    EXPECT_EQ(readFile(file), host::preferencesText(interp));
}

TEST_F(OptionsTest, switchingToFrenchRebuildsTheWindowTheTreeAndTheOpenTabs) {
    loadSmallEvent();
    std::string first = eventRecord(interp).getList("folders").at(0);
    eval({"skating::gui:select", 1, first});
    ASSERT_EQ(eval({notebookPath(interp), "itemcget", "general", "-text"}), "General");
    open("language");
    std::string combo = page("language") + ".top.lang";
    std::vector<std::string> values = tcl::splitList(eval({combo, "cget", "-values"}));
    ASSERT_EQ(values, (std::vector<std::string>{"english", "french"}));
    eval({combo, "setvalue", "@1"});
    // setvalue only changes the text shown; the combo box's own command, which switches the
    // language, has to be run separately.
    script(eval({combo, "cget", "-modifycmd"}));
    script("update");
    EXPECT_EQ(gui().get("pref:language"), "french");
    // The tabs of the selected competition, the tree and the toolbar's texts are French.
    EXPECT_EQ(gui().get("v:lastselection"), first);
    EXPECT_EQ(eval({notebookPath(interp), "itemcget", "general", "-text"}), "Général");
    EXPECT_EQ(eval({tree(), "itemcget", first + ".__result__", "-text"}), msg(interp, "result"));
    // msg() already answers in the new language, so the comparison above would also pass with an
    // untranslated text. This check rules that out.
    EXPECT_NE(msg(interp, "result"), "Result");
    // Cuts the tree's path at ".sw.tree" to get the frame that also holds the event button.
    std::string left = tree().substr(0, tree().rfind(".sw.tree"));
    EXPECT_EQ(eval({left + ".event", "cget", "-text"}), msg(interp, "eventManagement"));
    EXPECT_NE(msg(interp, "eventManagement"), "Event management");
    // The options window came back on the language page, in French.
    ASSERT_TRUE(tk::exists(interp, ".options"));
    EXPECT_EQ(eval({nb(), "raise"}), "language");
    EXPECT_EQ(eval({"wm", "title", ".options"}), "Préférences");
    EXPECT_EQ(eval({nb(), "itemcget", "general", "-text"}), msg(interp, "options:general"));
}

TEST_F(OptionsTest, theEnglishReferenceIsNeverOverwrittenAndLeavingAsksAboutEditedTexts) {
    // Taken before any edit, to compare with the file after the cancelled save and after the save
    // under a new name.
    const std::string english = readFile(folder / "data" / "english.lang");
    open("language");
    std::string f = page("language");
    std::string keys = f + ".mid.sw.keys";
    std::string edit = f + ".mid.texts.edit";
    // Select dlg:ok and type a text with trailing blanks.
    std::vector<std::string> all = tcl::splitList(eval({keys, "get", 0, "end"}));
    int ok = static_cast<int>(std::find(all.begin(), all.end(), "dlg:ok") - all.begin());
    eval({"skating::options:language:show", ok});
    eval({edit, "delete", "1.0", "end"});
    eval({edit, "insert", "1.0", "D'accord  "});
    // Text inserted by a script raises no key event, so a key release is generated to make the
    // page take over the edited text.
    key("<KeyRelease-space>", edit);
    EXPECT_EQ(msg(interp, "dlg:ok"), "D'accord  ");
    EXPECT_TRUE(i18n::languageModified(interp));
    EXPECT_EQ(eval({f + ".bottom.b.save", "cget", "-background"}), "salmon");
    // Saving with no language chosen asks for a new name; cancelled, nothing is written.
    eval({f + ".bottom.b.save", "invoke"});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(readFile(folder / "data" / "english.lang"), english);
    // Leaving asks after "Quit the program ?" (the event is unchanged); Cancel stays.
    answers.push_back("ok");
    answers.push_back("cancel");
    // The two answers are used in order: "ok" for quitting, then "cancel" for the edited texts,
    // which calls off the exit.
    EXPECT_EQ(eval({"skating::gui:exit"}), "");
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_NE(boxes.back().message.find("'english'"), std::string::npos);
    EXPECT_EQ(boxes.back().type, "yesnocancel");
    // Yes asks for the new language's file and writes it there.
    fileAnswers.push_back((folder / "data" / "mine.lang").string());
    eval({f + ".bottom.b.save", "invoke"});
    EXPECT_EQ(gui().get("pref:language"), "mine");
    EXPECT_FALSE(i18n::languageModified(interp));
    // The braces are Tcl's quoting; they keep the two trailing blanks part of the text.
    EXPECT_NE(readFile(folder / "data" / "mine.lang").find("dlg:ok {D'accord  }\n"), std::string::npos);
    EXPECT_EQ(readFile(folder / "data" / "english.lang"), english);
}

TEST_F(OptionsTest, aLeftMarginSetOnPrintingTwoMovesTheComposedPage) {
    loadSmallEvent();
    std::string first = eventRecord(interp).getList("folders").at(0);
    // Composes the competition's pages afresh on each call and returns the smallest x of the texts
    // on the first page. With no page or no text it returns 1e9.
    auto leftmost = [&] {
        print::Job job;
        EXPECT_TRUE(print::composeJob(interp, job, {"folder", first, ""}));
        double x = 1e9;
        if (!job.pages.empty())
            for (const print::Item& it : job.pages[0]->items())
                if (it.kind == print::Item::Kind::Text) x = std::min(x, it.coords[0]);
        return x;
    };
    const double before = leftmost();
    open("print2");
    std::string spin = page("print2") + ".margins.f.left";
    ASSERT_EQ(eval({spin, "cget", "-textvariable"}), "::skating::gui(pref:print:margin:left)");
    for (int i = 0; i < 5; ++i) eval({spin, "invoke", "buttonup"});
    EXPECT_EQ(gui().get("pref:print:margin:left"), "35");
    // Five steps of the spin box take the margin from 30 to 35, and the leftmost text moves by the
    // same 5, so margin and page coordinates share one unit.
    EXPECT_DOUBLE_EQ(leftmost(), before + 5);
}

TEST_F(OptionsTest, aFontChosenInTheChooserChangesTheNamedFontAndItsSampleAtOnce) {
    open("print2");
    std::string sample = page("print2") + ".layout.f.r0";
    // The script must be scheduled before the click: the call that opens the modal chooser does
    // not return until it is closed. The idle step and the 50 ms delay let the chooser appear
    // before its values are set.
    ASSERT_EQ(eval({sample, "cget", "-font"}), "print:title");
    // The chooser is modal: its size and bold are set and OK pressed once it is shown.
    script(R"(after idle {
        after 50 {
            set ::skating::fontDialog(size) 30
            set ::skating::fontDialog(bold) 0
            set ::skating::fontDialog(italic) 1
            .fontDialog.buttons.ok invoke
        }
    })");
    eval({"event", "generate", sample, "<ButtonPress-1>"});
    eval({"event", "generate", sample, "<ButtonRelease-1>"});
    script("update");
    std::vector<std::string> pref = tcl::splitList(gui().get("pref:font:print:title"));
    // The entries at 1, 2 and 3 are the size, weight and slant read below, so a shorter list must
    // stop the test.
    ASSERT_GE(pref.size(), 4u);
    EXPECT_EQ(pref[1], "30");
    EXPECT_EQ(pref[2], "normal");
    EXPECT_EQ(pref[3], "italic");
    EXPECT_EQ(eval({"font", "configure", "print:title", "-size"}), "30");
    EXPECT_EQ(eval({"font", "configure", "print:title", "-slant"}), "italic");
    EXPECT_FALSE(tk::exists(interp, ".fontDialog"));
    // Cancelled, nothing changes.
    script("after idle { after 50 { .fontDialog.buttons.cancel invoke } }");
    // Called directly this time, to see the return value: a cancelled chooser gives an empty
    // string, and the preference keeps the font chosen before.
    EXPECT_EQ(eval({"skating::options:font:dialog", "print:title"}), "");
    EXPECT_EQ(tcl::splitList(gui().get("pref:font:print:title")), pref);
}

}  // namespace
}  // namespace qz::ui::testing
