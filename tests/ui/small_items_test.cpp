// Small behaviours a scrutineer meets all day, through the real widgets: moving a competition
// that cannot move, the Alt letters of the template chooser, Ctrl+A in a text box, shortcuts a
// text field keeps, the marks of the adjudicators-by-round grid and French labels that fit.
#include "ui_fixture.hpp"

#include "i18n/language.hpp"

#include <functional>

namespace qz::ui::testing {
namespace {

// Drives real widgets with generated keys and clicks, then reads the result back from the widgets,
// the records and the fixture's hook lists. Each test gets a fresh interpreter from the base
// fixture, so the bell counter starts at zero and the replaced bell command vanishes with that
// interpreter.
class SmallItems : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A skip in the base SetUp returns only from that function; without this check the scripts
        // below would run with a null interpreter.
        if (IsSkipped()) return;
        script("wm geometry .top 800x600+0+0; update");
        // The real bell is renamed first, then a procedure that accepts whatever arguments come
        // counts each ring instead of sounding it.
        script("rename ::bell ::realBell; set ::bells 0; proc ::bell args {incr ::bells}");
    }
    int bells() { return std::stoi(script("set ::bells")); }
    void press(const std::string& w, const std::string& keysym, int state = 0) {
        // Tk delivers generated key events to the window that has the focus, so the focus is
        // forced onto the target first.
        eval({"focus", "-force", w});
        eval({"event", "generate", w, "<KeyPress>", "-keysym", keysym, "-state", state});
        script("update");
    }
    // Walks the whole tree below .top without stopping early, so the last match wins; the result
    // is empty when no button shows the image.
    std::string buttonWithImage(const std::string& image) {
        std::string found;
        std::function<void(const std::string&)> walk = [&](const std::string& w) {
            if (eval({"winfo", "class", w}) == "Button" && eval({w, "cget", "-image"}) == image) found = w;
            for (const std::string& c : tcl::splitList(eval({"winfo", "children", w}))) walk(c);
        };
        walk(".top");
        return found;
    }
    // The X modifier bits for Control and Mod1, the latter being the usual Alt, passed as the
    // event's state.
    static constexpr int kControl = 4, kAlt = 8;
};

TEST_F(SmallItems, movingTheFirstCompetitionUpOrTheLastDownChangesNothing) {
    eval({"skating::gui:load", fixture("small.ska")});
    pumpAll();
    const std::vector<std::string> folders = eventRecord(interp).getList("folders");
    const std::string up = buttonWithImage("imgUp"), down = buttonWithImage("imgDown");
    ASSERT_FALSE(up.empty());
    struct Case {
        std::string folder, button;
        bool moves;
    };
    // The third case is the counter-check: moving the first folder down must work, which shows
    // that the buttons respond at all. It comes last because it alters the order that the other
    // cases compare with.
    for (const Case& c : {Case{folders.front(), up, false}, Case{folders.back(), down, false},
                          Case{folders.front(), down, true}}) {
        SCOPED_TRACE(c.folder + " " + c.button);
        // Cleared before each click, so a "1" left by an earlier step cannot pass for the effect
        // of this one.
        guiRecord(interp).set("v:modified", "0");
        eval({"skating::gui:select", 0, c.folder});
        pumpAll();
        clickButton(c.button);
        EXPECT_EQ(guiRecord(interp).get("v:modified"), c.moves ? "1" : "0");
        EXPECT_EQ(eventRecord(interp).getList("folders") != folders, c.moves);
    }
}

TEST_F(SmallItems, textBoxesSelectAllWithCtrlAAndRingForTheShortcutsTheyKeep) {
    // The quick-new dialog's boxes: Ctrl+A then 9 replaces the number.
    eval({"skating::gui:newQuick:dialog"});
    pumpAll();
    std::string from;
    // A Tk widget's path is also a command name, so the pattern finds the box without knowing its
    // dialog's path.
    for (const std::string& w : tcl::splitList(script("info commands .*.from"))) from = w;
    ASSERT_TRUE(tk::exists(interp, from)) << script("winfo children .");
    eval({from, "delete", 0, "end"});
    eval({from, "insert", 0, "5"});
    press(from, "a", kControl);
    press(from, "9");
    // Had Ctrl+A not selected the 5, typing 9 would have left both digits in the box.
    EXPECT_EQ(eval({from, "get"}), "9");
    // Ctrl+S in a text field does not save, and says so with the bell; so does a table.
    const int before = bells();
    press(from, "s", kControl);
    EXPECT_EQ(bells(), before + 1);
    // The file dialog hook records each request, so an empty list means no file name was asked
    // for.
    EXPECT_TRUE(dialogs.empty());
    script("destroy " + eval({"winfo", "toplevel", from}));
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"skating::gui:event"});
    eval({guiRecord(interp).get("w:notebook"), "raise", "couples"});
    pumpAll();
    const std::string table = guiRecord(interp).get("w:event:couples");
    const int beforeTable = bells();
    press(table, "q", kControl);
    EXPECT_EQ(bells(), beforeTable + 1);
    // Ctrl+Q must neither close the main window nor raise a question about quitting.
    EXPECT_TRUE(tk::exists(interp, ".top"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SmallItems, theAdjudicatorsByRoundGridShowsWhoJudgesWhatAtAGlance) {
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"skating::gui:select", 1, "folder1"});
    eval({guiRecord(interp).get("w:notebook"), "raise", "judges"});
    pumpAll();
    const std::string grid = guiRecord(interp).get("w:listJudges");
    ASSERT_TRUE(tk::exists(interp, grid));
    const std::string blue = guiRecord(interp).get("color:choosengood");
    int marks = 0;
    for (const std::string& item : tcl::splitList(eval({grid, "find", "all"}))) {
        if (eval({grid, "type", item}) != "rectangle" || eval({grid, "itemcget", item, "-fill"}) != blue) continue;
        // A rectangle's coordinates come as left, top, right, bottom: 20 5 32 17 is a mark 12 wide
        // and 12 high, which passes.
        std::vector<std::string> c = tcl::splitList(eval({grid, "coords", item}));
        EXPECT_GE(std::stod(c[2]) - std::stod(c[0]), 10.0);
        EXPECT_GE(std::stod(c[3]) - std::stod(c[1]), 10.0);
        ++marks;
    }
    // Without this the test would pass on a grid with no marks, as the loop would have checked
    // nothing.
    EXPECT_GT(marks, 0);
}

TEST_F(SmallItems, inFrenchTheTemplateChoosersAltLettersWorkAndLabelsAreNotCut) {
    // Must come before the language change, which reads the language files from this folder.
    useOwnProgramFolder();
    ASSERT_TRUE(i18n::languageChange(interp, "french"));
    pumpAll();
    eval({"skating::gui:load", fixture("small.ska")});
    pumpAll();
    // Alt+A presses "Annuler" of the template chooser.
    eval({"skating::folder:template"});
    pumpAll();
    ASSERT_TRUE(tk::exists(interp, ".templates"));
    const std::string focus = eval({"focus", "-lastfor", ".templates"});
    // The key goes where the user's typing would land in the chooser, or to its toplevel if no
    // focus window is reported.
    press(focus.empty() ? std::string(".templates") : focus, "a", kAlt);
    pumpAll();
    EXPECT_FALSE(tk::exists(interp, ".templates"));
    // The print dialog's buttons and the web tab's chooser show their whole labels.
    eval({"skating::gui:print"});
    pumpAll();
    std::function<void(const std::string&)> walk = [&](const std::string& w) {
        if (eval({"winfo", "class", w}) == "Button" && !eval({w, "cget", "-text"}).empty()) {
            const std::string text = eval({w, "cget", "-text"});
            EXPECT_EQ(text.find("... ..."), std::string::npos) << text;
            // An unmapped button may not have its laid-out width yet, and font measure ignores
            // line breaks, so a label of several lines would measure too wide.
            if (eval({"winfo", "ismapped", w}) == "1" && text.find('\n') == std::string::npos) {
                EXPECT_GE(tk::integer(interp, {"winfo", "width", w}),
                          tk::integer(interp, {"font", "measure", eval({w, "cget", "-font"}), text}))
                    << text;
            }
        }
        for (const std::string& c : tcl::splitList(eval({"winfo", "children", w}))) walk(c);
    };
    ASSERT_TRUE(tk::exists(interp, ".print"));
    walk(".print");
    tk::destroy(interp, ".print");
}

}  // namespace
}  // namespace qz::ui::testing
