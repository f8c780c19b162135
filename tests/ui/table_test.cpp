/*
 * Drives an editable table and the dialog helpers through their Tcl commands and checks what the
 * widgets then show. The table tests share a fixture with two filled rows and Tcl callbacks; most
 * keys go in through skating::Table::key, and the tests read back the mode, the current cell, the
 * cell texts and the calls collected in ::log. The completion test builds a second table in the
 * same window, with a callback that fills the list of proposals. The dialog tests need no table:
 * they call the helpers directly and look at the window or the value that comes back.
 */
#include "ui_fixture.hpp"

#include "ui/dialogs.hpp"

namespace qz::ui::testing {
namespace {

// A couples-like table: index column, one data column, two button columns; the callbacks log
// what the layer asked them.
class TableTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A skip in the base set-up returns from that function alone, so without this test the
        // script below would still run.
        if (IsSkipped()) return;
        // These callbacks fix the answers the tests count on. ::validIndex refuses the key 13,
        // ::modify turns down the text "refused", and ::canDelete agrees for a key other than 11
        // and 12. ::getIndex proposes the key above plus one, or the last key plus one when the
        // key above is 0 and a last key is passed.
        script(R"(
            set ::log {}
            set ::known {11 12}
            proc ::display {row index} { lappend ::log [list display $row $index] }
            proc ::handle {key index row button} { lappend ::log [list handle $key $index $row $button] }
            proc ::tip {button index} { return "tip $button $index" }
            proc ::getIndex {above below args} {
                if {$above eq "0" && [llength $args]} { return [expr {[lindex $args 0] + 1}] }
                return [expr {$above + 1}]
            }
            proc ::validIndex {key} { expr {$key ni {13}} }
            proc ::modify {row col index old text} {
                lappend ::log [list modify $row $col $index $old $text]
                return [expr {$text ne "refused"}]
            }
            proc ::canDelete {key} { expr {$key ni $::known} }
            toplevel .t
        )");
        // The pattern takes up to four digits, an optional full stop and one optional digit, so
        // 112.5 passes and 112.57 does not. It also matches an empty text.
        table = eval({"skating::Table::create", ".t.table", 2, 1, 0, "", "^\\d{0,4}\\.?\\d?$", 2, "::display",
                      "::handle", "::tip", "::getIndex", "::validIndex", "::modify", "", "::canDelete"});
        script("pack .t.table; update");
        // Two event rows.
        eval({"skating::Table::setValue", table, "1,0", "11"});
        eval({"skating::Table::setValue", table, "1,1", "Couple 11"});
        eval({table, "insert", "rows", 1, 1});
        eval({"skating::Table::setValue", table, "2,0", "12"});
        eval({"skating::Table::setValue", table, "2,1", "Couple 12"});
    }
    // Types the characters of `text` one key at a time.
    void type(const std::string& text) {
        for (char c : text) {
            std::string ch(1, c);
            // Tk names the key of the full stop "period"; for the letters and digits typed here
            // the key name is the character itself.
            eval({"skating::Table::key", table, ch == "." ? "period" : ch, ch, 0});
        }
    }
    // The state is Tk's modifier mask, in which 4 stands for Control.
    void key(const std::string& keysym, int state = 0) { eval({"skating::Table::key", table, keysym, "", state}); }
    std::string mode() { return eval({"skating::Table::get:mode", table}); }
    std::string cellAt(const std::string& index) { return eval({table, "get", index}); }
    std::string current() {
        return eval({"skating::Table::get:currentRow", table}) + "," + eval({"skating::Table::get:currentCol", table});
    }
    // What skating::Table::create returned; it is both the widget command and the table argument
    // of the layer's commands.
    std::string table;
};

TEST_F(TableTest, indexColumnAcceptsOnlyWhatThePatternAllows) {
    eval({"skating::Table::select", table, "1,0"});
    key("F2");
    ASSERT_EQ(mode(), "edit");
    // End puts the cursor behind the 11 already in the cell, so typing 2.5 gives 112.5.
    key("End");
    type("2.5");
    EXPECT_EQ(eval({table, "curvalue"}), "112.5");
    type("x");  // refused: the text stays as it was
    EXPECT_EQ(eval({table, "curvalue"}), "112.5");
    type("7");  // a second digit after the full stop is refused too
    EXPECT_EQ(eval({table, "curvalue"}), "112.5");
    EXPECT_EQ(eval({"skating::Table::validate:input", table, 0, "12.5"}), "1");
    EXPECT_EQ(eval({"skating::Table::validate:input", table, 0, "12a"}), "0");
    // The pattern applies to the index column; the same check lets free text pass in column 1.
    EXPECT_EQ(eval({"skating::Table::validate:input", table, 1, "any text"}), "1");
}

TEST_F(TableTest, validationCallsModifyWithTheOldIndexAndRefusalsPutTheTextBack) {
    eval({"skating::Table::select", table, "1,0"});
    key("F2");
    // 11 loses its last digit and gains a 5, which makes 15.
    key("BackSpace");
    type("5");
    key("Return");
    EXPECT_EQ(cellAt("1,0"), "15");
    // The words after modify are row, column, index, old value and text: the index is already the
    // new key 15, and 11 comes along as the old one.
    EXPECT_EQ(script("lindex $::log end"), "modify 1 0 15 11 15");
    EXPECT_EQ(current(), "1,1");
    EXPECT_EQ(mode(), "edit");
    // A refused edit of a data column keeps the previous text and stays in edit mode.
    eval({table, "curvalue", "refused"});
    key("Return");
    EXPECT_EQ(cellAt("1,1"), "Couple 11");
    EXPECT_EQ(mode(), "edit");
    // An index the validator refuses never reaches modify.
    script("set ::log {}");
    eval({"skating::Table::activate", table, "1,0"});
    // 13 fits the pattern, so it is ::validIndex that turns it down; the log emptied above shows
    // that ::modify was not called.
    eval({table, "curvalue", "13"});
    EXPECT_EQ(eval({"skating::Table::validate:entry", table}), "0");
    EXPECT_EQ(script("set ::log"), "");
    // An empty text matches the pattern too, yet it is not accepted as a key.
    eval({table, "curvalue", ""});
    EXPECT_EQ(eval({"skating::Table::validate:entry", table}), "0");
}

TEST_F(TableTest, returnFromTheLastDataColumnMovesToTheNextRowAndAppendsRowsAtTheEnd) {
    int rowsBefore = std::stoi(eval({table, "cget", "-rows"}));
    eval({"skating::Table::activate", table, "1,1"});
    key("Return");
    EXPECT_EQ(current(), "2,0");
    EXPECT_EQ(mode(), "edit");
    // Rows count from 0, so rowsBefore - 1 is the last row, and the row appended by Return gets
    // the number rowsBefore.
    eval({"skating::Table::activate", table, std::to_string(rowsBefore - 1) + ",1"});
    key("Return");
    EXPECT_EQ(std::stoi(eval({table, "cget", "-rows"})), rowsBefore + 1);
    EXPECT_EQ(current(), std::to_string(rowsBefore) + ",0");
    EXPECT_EQ(mode(), "edit");
    // The key is proposed from the row above; the buttons of the row are drawn.
    // The proposal is the edit's text; the row holds no key until it is validated.
    EXPECT_EQ(eval({table, "curvalue"}), "13");  // neighbours 0 and 0, last key 12
    EXPECT_EQ(script("lindex $::log end 0"), "display");
    // Escape on that fresh row whose key the event does not know removes it.
    key("Escape");
    EXPECT_EQ(std::stoi(eval({table, "cget", "-rows"})), rowsBefore);
    EXPECT_EQ(mode(), "navigation");
}

TEST_F(TableTest, buttonCellsTakeKeysAsCommandsAndTabLeavesEditMode) {
    eval({"skating::Table::activate", table, "1,1"});
    key("Tab");
    EXPECT_EQ(current(), "1,2");
    EXPECT_EQ(mode(), "navigation");
    // Column 2 is button 0 of the row, so the key goes to ::handle with the row's index 11, and
    // the next check shows that it was not typed into the cell.
    type("y");
    EXPECT_EQ(script("lindex $::log end"), "handle y 11 1 0");
    EXPECT_EQ(cellAt("1,2"), "");
    // Styles read back from their texts; PARTIAL reads as ON.
    struct Case {
        std::string style, expected;
    };
    // Button 1 of row 1 is the cell 1,3. The order matters for the check after the loop, which
    // reads the text left by the last style, BUTTON_DISABLED.
    for (const Case& c : std::vector<Case>{{"ON", "ON"}, {"PARTIAL", "ON"}, {"OFF", "OFF"}, {"BUTTON", "BUTTON"},
                                           {"DISABLED", ""}, {"BUTTON_DISABLED", ""}}) {
        SCOPED_TRACE(c.style);
        eval({"skating::Table::buttons:setStyle", table, 1, 1, c.style});
        EXPECT_EQ(eval({"skating::Table::buttons:getStyle", table, 1, 1}), c.expected);
    }
    EXPECT_EQ(cellAt("1,3"), "---");
}

TEST_F(TableTest, navigationStopsAtTheFirstCellAndShortcutsAreSwallowed) {
    eval({"skating::Table::select", table, "1,0"});
    key("Up");
    key("Left");
    EXPECT_EQ(current(), "1,0");
    script("proc ::skating::gui:save args { set ::saved 1 }");
    // Tk sends key events to the window with the focus, so the focus is forced and settled by
    // update before the key is generated.
    script("focus -force " + table + "; update; event generate " + table + " <Control-Key-s>; update");
    EXPECT_EQ(script("info exists ::saved"), "0");
    // Ctrl+C and Ctrl+V use the table's own clipboard.
    eval({"skating::Table::select", table, "1,1"});
    key("c", 4);
    EXPECT_EQ(eval({"skating::Table::get:clipboard"}), "Couple 11");
    eval({"skating::Table::select", table, "1,0"});
    key("v", 4);  // "Couple 11" does not pass the index pattern
    // When no edit text is there, the cell itself is read; either way the key must still be 11.
    EXPECT_EQ(eval({table, "curvalue"}).empty() ? cellAt("1,0") : eval({table, "curvalue"}), "11");
}


TEST_F(TableTest, completionListFollowsTheTypedStemAndCopiesTheChosenEntry) {
    // The callback fills the list widget it is given and returns whether it holds an entry; a 0
    // hides the popup.
    script(R"(
        proc ::complete {list stem col} {
            foreach n {Anna Anton Bert} {
                if {[string match -nocase "$stem*" $n]} { $list insert end $n }
            }
            expr {[$list size] > 0}
        })");
    std::string t = eval({"skating::Table::create", ".t.names", 2, 0, 0, "", "", 0, "", "", "", "::getIndex",
                          "", "::modify", "::complete", ""});
    script("pack .t.names; update");
    const std::string popup = ".t.qzCompletion";
    const std::string list = popup + ".sw.list";
    eval({"skating::Table::activate", t, "1,1"});
    for (const char* ch : {"A", "n"}) eval({"skating::Table::key", t, ch, ch, 0});
    EXPECT_EQ(eval({"wm", "state", popup}), "normal");
    EXPECT_EQ(tcl::splitList(eval({list, "get", 0, "end"})), (std::vector<std::string>{"Anna", "Anton"}));
    eval({"skating::Table::key", t, "t", "t", 0});
    EXPECT_EQ(tcl::splitList(eval({list, "get", 0, "end"})), (std::vector<std::string>{"Anton"}));
    eval({"skating::Table::key", t, "x", "x", 0});  // no entry begins with "Antx": hidden
    EXPECT_EQ(eval({"wm", "state", popup}), "withdrawn");
    // Back to the stem "Ant", which leaves Anton as the single entry, at position 0.
    eval({"skating::Table::key", t, "BackSpace", "", 0});
    eval({"skating::Table::key", t, "Down", "", 0});  // into the list, first entry selected
    EXPECT_EQ(eval({list, "curselection"}), "0");
    eval({"skating::Table::completion:select", t, 1});  // as a double click: copy and commit
    EXPECT_EQ(eval({t, "get", "1,1"}), "Anton");
    // The row was given no key, so the index passed to ::modify is empty.
    EXPECT_EQ(script("lindex $::log end"), "modify 1 1 {} 0 Anton");
    EXPECT_EQ(eval({"wm", "state", popup}), "withdrawn");
}

// The tooltip stands over the lower part of its cell: the pointer there is then over the
// tooltip, and leaving the table for it must not hide it.
TEST_F(TableTest, aTooltipUnderThePointerStaysUntilThePointerLeavesItAndTheTable) {
    script("wm geometry .t +0+0; update");
    std::vector<std::string> box = tcl::splitList(eval({table, "bbox", "1,2"}));
    // bbox gives an empty result for a cell that is not visible; stopping here keeps the indexing
    // below in range.
    ASSERT_EQ(box.size(), 4u);
    const int x = std::stoi(box[0]) + 3, y = std::stoi(box[1]) + std::stoi(box[3]) - 3;
    eval({"event", "generate", table, "<Motion>", "-x", x, "-y", y});
    script("update");
    ASSERT_EQ(eval({"winfo", "exists", ".qzTableTip"}), "1");
    EXPECT_EQ(eval({".qzTableTip.l", "cget", "-text"}), "tip 0 11");
    // The event takes -x and -y relative to the table, while winfo containing and -rootx and
    // -rooty work in screen coordinates.
    const int X = std::stoi(eval({"winfo", "rootx", table})) + x, Y = std::stoi(eval({"winfo", "rooty", table})) + y;
    // Makes sure the pointer's place is really covered by the tooltip, otherwise the Leave below
    // would prove nothing.
    ASSERT_EQ(eval({"winfo", "containing", X, Y}), ".qzTableTip.l");
    eval({"event", "generate", table, "<Leave>", "-rootx", X, "-rooty", Y});
    script("update");
    EXPECT_EQ(eval({"winfo", "exists", ".qzTableTip"}), "1");
    // Out of the tooltip to a place that is neither: it goes.
    eval({"event", "generate", ".qzTableTip.l", "<Leave>", "-rootx", 1200, "-rooty", 1000});
    script("update");
    EXPECT_EQ(eval({"winfo", "exists", ".qzTableTip"}), "0");
}

class DialogsTest : public UiTest {};

TEST_F(DialogsTest, progressBarIsShownOnlyForMoreThanThreeStepsOrACounter) {
    eval({"skating::progressBarInit", "Title", "Working", "", 2});
    EXPECT_EQ(eval({"winfo", "exists", kProgressDialog}), "0");
    eval({"skating::progressBarUpdate"});
    EXPECT_EQ(progressBarWidth(), 0);
    eval({"skating::progressBarInit", "Title", "Working", "", 10});
    EXPECT_EQ(eval({"winfo", "exists", kProgressDialog}), "1");
    eval({"skating::progressBarUpdate"});
    eval({"skating::progressBarUpdate"});
    // The full bar is 300 pixels: 10 steps of 30 each, two done.
    EXPECT_EQ(progressBarWidth(), 60);
    eval({"skating::progressBarAdd", 5});  // 15 steps of 20 pixels, two done
    EXPECT_EQ(progressBarWidth(), 40);
    // With two arguments the position is set outright, whatever was counted before: 1 of 4 is 300
    // / 4 = 75 pixels.
    eval({"skating::progressBarUpdate", 1, 4});
    EXPECT_EQ(progressBarWidth(), 75);
    eval({"skating::progressBarEnd"});
    EXPECT_EQ(eval({"winfo", "exists", kProgressDialog}), "0");
    // The wait dialog uses the same window.
    eval({"skating::waitDialog:open", "Please wait"});
    EXPECT_EQ(eval({"wm", "title", kProgressDialog}), msg(interp, "dlg:information"));
    eval({"skating::waitDialog:close"});
    EXPECT_EQ(eval({"winfo", "exists", kProgressDialog}), "0");
}

TEST_F(DialogsTest, messageBoxRefusesWrongOptionsNamingTheValue) {
    struct Case {
        std::vector<tcl::Obj> options;
        std::string named;
    };
    const std::vector<Case> cases = {
        {{"-icon", "bogus"}, "bogus"},
        {{"-type", "maybe"}, "maybe"},
        {{"-parent", ".nowhere"}, ".nowhere"},
        {{"-type", "yesno", "-default", "ok"}, "ok"},
    };
    // A failure recorded for one case does not end the loop, so the others are still tried. In the
    // last case "ok" is a known button, but not one of a yesno box.
    for (const Case& c : cases) {
        std::vector<tcl::Obj> words{"skating::tkMessageBox", "-message", "m"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        try {
            tcl::eval(interp, words);
            ADD_FAILURE() << "accepted " << c.named;
        } catch (const tcl::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    // The refused calls must not have got as far as showing a box.
    EXPECT_TRUE(boxes.empty());
    answers = {"no"};
    EXPECT_EQ(eval({"tk_messageBox", "-type", "yesno", "-message", "Sure?", "-title", "Q"}), "no");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Q");
}

TEST_F(DialogsTest, centerDialogPlacesTheDialogInTheMiddleOfTheScreen) {
    script("toplevel .d; wm withdraw .d");
    eval({"skating::centerDialog", ".", ".d", 200, 100});
    script("update");
    int screenW = std::stoi(eval({"winfo", "screenwidth", "."}));
    int screenH = std::stoi(eval({"winfo", "screenheight", "."}));
    std::string expected = "200x100+" + std::to_string((screenW - 200) / 2) + "+" + std::to_string((screenH - 100) / 2);
    EXPECT_EQ(eval({"wm", "geometry", ".d"}), expected);
    // Larger than the reference: clamped at 0.
    eval({"skating::centerDialog", ".", ".d", screenW + 100, screenH + 100});
    // The text is compared from the first plus sign on, which leaves the size out.
    EXPECT_EQ(eval({"wm", "geometry", ".d"}).substr(eval({"wm", "geometry", ".d"}).find('+')), "+0+0");
}

TEST_F(DialogsTest, listHelpersKeepHostileWordsIntact) {
    // If the words were pasted into a script, "[exit]" would run as a command and the lone brace
    // would break the list.
    EXPECT_EQ(tcl::splitList(eval({"skating::reverse", tcl::list({"a", "[exit]", "{", "two words"})})),
              (std::vector<std::string>{"two words", "{", "[exit]", "a"}));
    EXPECT_EQ(eval({"skating::repeatStr", "ab", 3}), "ababab");
    EXPECT_EQ(eval({"skating::repeatStr", "ab", 0}), "");
}

}  // namespace
}  // namespace qz::ui::testing
