// The window kit through real widgets: the dialog base, the ask service, the command helpers
// and the grid description.
#include "ui_fixture.hpp"

#include "model/command.hpp"
#include "ui/kit/ask.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/kit/grid.hpp"
#include "ui/table/table.hpp"

#include <map>
#include <set>

namespace qz::ui::testing {
namespace {

class KitTest : public UiTest {
protected:
    // Sends a key to the widget that has the focus, as the keyboard would.
    void press(const std::string& keysym, int state = 0) {
        script("focus -force .; update");
        std::string target = script("focus");
        eval({"event", "generate", target.empty() ? "." : target, "<KeyPress>", "-keysym", keysym, "-state", state});
        script("update");
    }
    std::vector<std::string> log;

    // A command call and the exact error it must end with.
    struct Case {
        std::vector<tcl::Obj> words;
        std::string message;
    };
    void expectRefusals(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            try {
                tcl::eval(interp, c.words);
                ADD_FAILURE() << c.message;
            } catch (const tcl::Error& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
        }
    }

    kit::Dialog okCancel(const std::string& path) {
        kit::Dialog d(interp, {.path = path, .title = "Test"});
        tcl::eval(interp, {"entry", d / "e"});
        tcl::eval(interp, {"pack", d / "e"});
        d.buttons({{.id = "ok", .label = "OK", .action = [this] { log.push_back("ok"); }, .role = kit::Role::Default},
                   {.id = "open", .label = "Open", .action = [this] { log.push_back("open"); }},
                   {.id = "cancel", .label = "Cancel", .action = [this, d] { log.push_back("cancel"); d.close(); },
                    .role = kit::Role::Escape}});
        d.show();
        script("update");
        return d;
    }
};

TEST_F(KitTest, dialogButtonsAnswerAltLettersReturnEscapeAndTheCloseRequest) {
    kit::Dialog d = okCancel(".kd");
    // Each button underlines a letter of its own: O for OK, p for Open (O is taken), C for Cancel.
    EXPECT_EQ(eval({d.button("ok"), "cget", "-underline"}), "0");
    EXPECT_EQ(eval({d.button("open"), "cget", "-underline"}), "1");
    EXPECT_EQ(eval({d.button("cancel"), "cget", "-underline"}), "0");
    EXPECT_EQ(eval({"wm", "title", ".kd"}), "Test");
    eval({"focus", "-force", d / "e"});
    script("update");
    auto key = [&](const std::string& keysym, int state = 0) {
        eval({"event", "generate", d / "e", "<KeyPress>", "-keysym", keysym, "-state", state, "-when", "now"});
        script("update");
    };
    key("Return");
    key("p", 8);  // Alt+p
    key("O", 8);  // Alt+Shift+O: either case
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "open", "ok"}));
    // The default button has the focus look; the close request presses Cancel.
    EXPECT_EQ(eval({d.button("ok"), "cget", "-default"}), "active");
    tcl::eval(interp, {tk::str(interp, {"wm", "protocol", ".kd", "WM_DELETE_WINDOW"})});
    EXPECT_EQ(log.back(), "cancel");
    EXPECT_FALSE(d.exists());

    // Escape presses Cancel too.
    log.clear();
    kit::Dialog e = okCancel(".ke");
    eval({"focus", "-force", e / "e"});
    eval({"event", "generate", e / "e", "<KeyPress>", "-keysym", "Escape", "-when", "now"});
    script("update");
    EXPECT_EQ(log, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(e.exists());

    // A dialog whose window manager's close button does nothing still cancels on Escape.
    log.clear();
    kit::Dialog f = okCancel(".kf");
    f.onClose([] {});
    tcl::eval(interp, {tk::str(interp, {"wm", "protocol", ".kf", "WM_DELETE_WINDOW"})});
    EXPECT_TRUE(f.exists());
    eval({"focus", "-force", f / "e"});
    eval({"event", "generate", f / "e", "<KeyPress>", "-keysym", "Escape", "-when", "now"});
    script("update");
    EXPECT_EQ(log, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(f.exists());
}

TEST_F(KitTest, aClosedDialogFreesEveryCommandItRegistered) {
    kit::Dialog d = okCancel(".kd");
    std::string extra = d.callback([] {});
    std::vector<std::string> commands = kit::ownedCommands(interp, ".kd");
    ASSERT_GE(commands.size(), 6u);  // three buttons, their keys, the close request, the extra one
    for (const std::string& c : commands) EXPECT_TRUE(tcl::hasCommand(interp, c)) << c;
    // Closed from one of its own buttons: the running command is freed after it returns.
    eval({d.button("cancel"), "invoke"});
    script("update");
    for (const std::string& c : commands) EXPECT_FALSE(tcl::hasCommand(interp, c)) << c;
    EXPECT_TRUE(kit::ownedCommands(interp, ".kd").empty());
    // A dialog rebuilt under the same path owns only its new commands.
    kit::Dialog again = okCancel(".kd");
    EXPECT_EQ(kit::ownedCommands(interp, ".kd").size(), commands.size() - 1);
    again.close();
}

TEST_F(KitTest, centerDialogCentresOverTheReferenceWhereItStandsAndOnTheScreenForTheRoot) {
    script("toplevel .ref -width 400 -height 300; wm geometry .ref 400x300+500+260; update");
    ASSERT_TRUE(pumpUntil([&] { return eval({"winfo", "rootx", ".ref"}) != "0"; }));
    int refX = std::stoi(eval({"winfo", "rootx", ".ref"})), refY = std::stoi(eval({"winfo", "rooty", ".ref"}));
    script("toplevel .dlg");
    eval({"skating::centerDialog", ".ref", ".dlg", 100, 80});
    script("update");
    EXPECT_EQ(eval({"wm", "geometry", ".dlg"}),
              "100x80+" + std::to_string(refX + 150) + "+" + std::to_string(refY + 110));
    // Over the root window: the middle of the screen.
    int screenW = std::stoi(eval({"winfo", "screenwidth", "."}));
    int screenH = std::stoi(eval({"winfo", "screenheight", "."}));
    eval({"skating::centerDialog", ".", ".dlg", 100, 80});
    script("update");
    EXPECT_EQ(eval({"wm", "geometry", ".dlg"}),
              "100x80+" + std::to_string((screenW - 100) / 2) + "+" + std::to_string((screenH - 80) / 2));
    // A dialog larger than the reference near the corner stays on the screen.
    script("wm geometry .ref 100x100+0+0; update");
    eval({"skating::centerDialog", ".ref", ".dlg", 600, 500});
    script("update");
    std::string g = eval({"wm", "geometry", ".dlg"});
    EXPECT_EQ(g.substr(0, 10), "600x500+0+");
}

TEST_F(KitTest, confirmationsThatDeleteHaveNoAsDefault) {
    EXPECT_FALSE(ask::confirmDelete(interp, "Delete?"));  // the hook answers the default
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, "yesno");
    EXPECT_EQ(boxes[0].defaultButton, "no");
    EXPECT_EQ(boxes[0].title, msg(interp, "dlg:question"));
    answers.push_back("yes");
    EXPECT_TRUE(ask::confirmDelete(interp, "Delete?"));
}

TEST_F(KitTest, theProgramsBoxFocusesItsDefaultButtonSoReturnAnswersNo) {
    // The real box, without the hook: Return presses the focused default button.
    ask::Hook saved = ask::hook();
    ask::setHook({});
    tk::after(interp, 300, [this] {
        std::string box = script("lindex [lsearch -all -inline [winfo children .] .qzMessageBox*] end");
        std::string focus = eval({"focus", "-lastfor", box});
        log.push_back(focus);
        eval({"focus", "-force", focus});
        // Return where the keyboard is; should the focus be elsewhere, the test fails on `log`
        // and the box is answered so the test ends.
        if (focus.rfind(box, 0) == 0) eval({"event", "generate", focus, "<KeyPress>", "-keysym", "Return", "-when", "now"});
        else eval({box + ".bot.yes", "invoke"});
    });
    bool deleted = ask::confirmDelete(interp, "Delete?");
    ask::setHook(saved);
    EXPECT_FALSE(deleted);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(".no"), std::string::npos) << log[0];
}

TEST_F(KitTest, theProgramsBoxAnswersEscapeAndTheCloseRequestWithItsCancelButton) {
    ask::Hook saved = ask::hook();
    ask::setHook({});
    struct BoxCase {
        const char* type;
        const char* answer;  // what Escape and the close request press
    };
    for (const BoxCase& c : std::vector<BoxCase>{{"ok", "ok"},
                                           {"okcancel", "cancel"},
                                           {"yesno", "no"},
                                           {"yesnocancel", "cancel"},
                                           {"retrycancel", "cancel"},
                                           {"abortretryignore", "abort"}}) {
        for (const char* how : {"Escape", "close"}) {
            SCOPED_TRACE(std::string(c.type) + " " + how);
            const std::string way = how;
            tk::after(interp, 200, [this, way] {
                std::string box = script("lindex [lsearch -all -inline [winfo children .] .qzMessageBox*] end");
                if (way == "close") {
                    script(eval({"wm", "protocol", box, "WM_DELETE_WINDOW"}));
                } else {
                    eval({"focus", "-force", eval({"focus", "-lastfor", box})});
                    eval({"event", "generate", eval({"focus", "-lastfor", box}), "<KeyPress>", "-keysym", "Escape",
                          "-when", "now"});
                }
                // A box that ignored the key is answered so the test ends (and fails below).
                tk::after(interp, 300, [this, box] {
                    if (tk::exists(interp, box)) eval({"set", "::qz::messageBoxResult", "ignored"});
                });
            });
            EXPECT_EQ(ask::box(interp, {"Title", "Text", "question", c.type, "", ""}), c.answer);
        }
    }
    ask::setHook(saved);
}

TEST_F(KitTest, commandsRefuseBadNumbersWithAClearMessage) {
    script("toplevel .dlg");
    const std::vector<Case> cases = {
        {{"skating::centerDialog", ".", ".dlg", "abc", 10}, "centerDialog: expected integer for width but got \"abc\""},
        {{"skating::centerDialog", ".", ".dlg", 10, "12px"}, "centerDialog: expected integer for height but got \"12px\""},
        {{"skating::repeatStr", "ab", "three"}, "repeatStr: expected integer for count but got \"three\""},
        {{"skating::Table::moveCell", ".t", "x", 0}, "moveCell: expected integer for dy but got \"x\""},
        {{"skating::centerDialog", "."}, "wrong # args: should be \"centerDialog reference dialog ?width height?\""},
    };
    expectRefusals(cases);
    EXPECT_EQ(eval({"skating::repeatStr", "ab", "0x3"}), "ababab");  // the interpreter's own numbers
}

TEST_F(KitTest, aCancelledTimerLeavesNoCommandBehind) {
    const std::string before = script("llength [info commands ::qz::cb::*]");
    for (int i = 0; i < 10; ++i) tk::afterCancel(interp, tk::after(interp, 60000, [] {}));
    tk::afterCancel(interp, tk::afterIdle(interp, [] {}));
    EXPECT_EQ(script("llength [info commands ::qz::cb::*]"), before);
    // A timer that ran has deleted its own command; cancelling it afterwards changes nothing.
    bool ran = false;
    const std::string id = tk::after(interp, 0, [&] { ran = true; });
    ASSERT_TRUE(pumpUntil([&] { return ran; }));
    tk::afterCancel(interp, id);
    EXPECT_EQ(script("llength [info commands ::qz::cb::*]"), before);
    EXPECT_EQ(script("after info"), "");
}

class GridTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        if (IsSkipped()) return;
        script("toplevel .g; label .g.help -text {Type a number}");
        kit::GridSpec spec;
        spec.path = ".g.t";
        spec.helpLine = ".g.help";
        spec.columns = {{.title = "Num.", .width = 5, .pattern = R"(^\d{0,4}$)"},
                        {.title = "Name", .width = 20,
                         .completion = [] { return std::vector<std::string>{"bob", "Bea", "ann", "bea"}; }}};
        spec.buttons = {{.title = "1"}, {.title = "2"}};
        spec.expand = true;
        spec.rows = [this] { return keys; };
        spec.cell = [this](const std::string& key, int) { return names[key]; };
        spec.buttonState = [this](const std::string& key, int b) {
            return entered.count(key + ":" + std::to_string(b)) ? kit::ButtonState::On : kit::ButtonState::Off;
        };
        spec.pressButton = [this](const std::string& key, int b) {
            std::string k = key + ":" + std::to_string(b);
            if (!entered.erase(k)) entered.insert(k);
        };
        spec.proposeKey = [](const kit::NewRow& r) {
            return std::to_string(std::stoi(r.last.empty() ? r.above : r.last) + 1);
        };
        spec.validateKey = [this](const std::string& key) -> kit::Refusal {
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) return "duplicate number";
            return std::nullopt;
        };
        spec.apply = [this](const kit::CellEdit& e) -> kit::Refusal {
            if (e.column == 1 && e.text.find('!') != std::string::npos) return "no ! in a name";
            edits.push_back(e);
            if (e.column == 1) names[e.key] = e.text;
            return std::nullopt;
        };
        grid = kit::Grid::create(interp, spec);
        this->spec = spec;
        script("pack .g.t .g.help; update");
    }
    void key(const std::string& keysym, const std::string& ch = "") {
        eval({"skating::Table::key", ".g.t", keysym, ch, 0});
    }
    void type(const std::string& text) {
        for (char c : text) key(std::string(1, c), std::string(1, c));
    }
    std::vector<std::string> keys{"11", "12"};
    std::map<std::string, std::string> names{{"11", "Ann"}, {"12", "Bob"}};
    std::set<std::string> entered{"12:1"};
    std::vector<kit::CellEdit> edits;
    kit::GridSpec spec;
    std::optional<kit::Grid> grid;
};

TEST_F(GridTest, rowsHeadingsAndButtonsComeFromTheDescription) {
    EXPECT_EQ(eval({".g.t", "get", "0,0"}), "Num.");
    EXPECT_EQ(eval({".g.t", "get", "0,3"}), "2");
    EXPECT_EQ(eval({".g.t", "get", "2,1"}), "Bob");
    EXPECT_EQ(eval({".g.t", "width", "1"}), "20");
    EXPECT_EQ(eval({"skating::Table::buttons:getStyle", ".g.t", 2, 1}), "ON");
    EXPECT_EQ(eval({"skating::Table::buttons:getStyle", ".g.t", 1, 1}), "OFF");
    // A double click (space) presses the button and the cell is redrawn from the records.
    eval({"skating::Table::select", ".g.t", "1,3"});
    key("space", " ");
    EXPECT_TRUE(entered.count("11:1"));
    EXPECT_EQ(eval({"skating::Table::buttons:getStyle", ".g.t", 1, 1}), "ON");
    // Reloading follows the records.
    keys.push_back("20");
    names["20"] = "Cy";
    ASSERT_TRUE(grid->reload());
    EXPECT_EQ(eval({".g.t", "get", "3,1"}), "Cy");
    EXPECT_EQ(grid->rowOf("20"), 3);
}

TEST_F(GridTest, aRefusedCellKeepsItsTextAndShowsTheReasonOnTheHelpLine) {
    eval({"skating::Table::activate", ".g.t", "1,1"});
    eval({".g.t", "curvalue", "Ann!"});
    key("Return");
    EXPECT_EQ(eval({".g.t", "get", "1,1"}), "Ann");
    EXPECT_EQ(grid->lastRefusal(), "no ! in a name");
    EXPECT_EQ(eval({".g.help", "cget", "-text"}), "no ! in a name");
    EXPECT_EQ(eval({".g.help", "cget", "-foreground"}), "red");
    EXPECT_TRUE(edits.empty());
    // A duplicate key never reaches apply; the table stays in edit mode on the key.
    eval({"skating::Table::activate", ".g.t", "2,0"});
    eval({".g.t", "curvalue", "11"});
    key("Return");
    EXPECT_EQ(grid->lastRefusal(), "duplicate number");
    EXPECT_EQ(eval({"skating::Table::get:mode", ".g.t"}), "edit");
    EXPECT_TRUE(edits.empty());
    // The help line's own text returns after 2 seconds.
    ASSERT_TRUE(pumpUntil([&] { return eval({".g.help", "cget", "-text"}) == "Type a number"; }, 400));
    // An accepted edit reaches apply with the row's key.
    key("Escape");
    eval({"skating::Table::activate", ".g.t", "2,1"});
    eval({".g.t", "curvalue", "Bobby"});
    key("Return");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].key, "12");
    EXPECT_EQ(edits[0].column, 1);
    EXPECT_EQ(names["12"], "Bobby");
}

TEST_F(GridTest, completionOffersTheSourcesEntriesThatBeginWithTheTypedText) {
    eval({"skating::Table::activate", ".g.t", "1,1"});
    eval({".g.t", "curvalue", ""});
    type("b");
    std::string list = ".g.qzCompletion.sw.list";
    EXPECT_EQ(eval({list, "get", 0, "end"}), "Bea bea bob");
    EXPECT_EQ(eval({"wm", "state", ".g.qzCompletion"}), "normal");
}

TEST_F(GridTest, eachInterpreterKeepsItsOwnTables) {
    Tcl_Interp* other = host::createInterpreter("other", {});
    ASSERT_EQ(Tk_Init(other), TCL_OK);
    tcl::evalScript(other, "wm withdraw .");
    registerCommands(other);
    EXPECT_THROW(tcl::eval(other, {"skating::Table::get:currentRow", ".g.t"}), tcl::Error);
    Tcl_DeleteInterp(other);
    EXPECT_EQ(eval({"skating::Table::get:currentRow", ".g.t"}), "1");
    // Destroying the table drops its state.
    script("destroy .g.t");
    EXPECT_FALSE(kit::Grid::at(interp, ".g.t").has_value());
    EXPECT_THROW(eval({"skating::Table::get:currentRow", ".g.t"}), tcl::Error);
}

TEST_F(GridTest, tableCommandsRefuseBadCellsAndNumbersAndLeaveTheTableAsItWas) {
    eval({"skating::Table::select", ".g.t", "2,1"});
    const std::vector<Case> cases = {
        {{"skating::Table::select", ".g.t", "1x,0"}, "bad cell \"1x,0\": should be row,col"},
        {{"skating::Table::activate", ".g.t", "1"}, "bad cell \"1\": should be row,col"},
        {{"skating::Table::activate", ".g.t", "1,"}, "bad cell \"1,\": should be row,col"},
        {{"skating::Table::buttons:setStyle", ".g.t", "one", 0, "ON"},
         "buttons:setStyle: expected integer for row but got \"one\""},
        {{"skating::Table::buttons:getStyle", ".g.t", 1, "2b"}, "buttons:getStyle: expected integer for button but got \"2b\""},
        {{"skating::Table::validate:input", ".g.t", "", "12"}, "validate:input: expected integer for col but got \"\""},
        {{"skating::Table::key", ".g.t", "a", "a", "shift"}, "key: expected integer for state but got \"shift\""},
        {{"skating::Table::click", ".g.t", 10, "y", 1}, "click: expected integer for y but got \"y\""},
    };
    expectRefusals(cases);
    EXPECT_EQ(eval({"skating::Table::get:mode", ".g.t"}), "navigation");
    EXPECT_EQ(eval({"skating::Table::get:currentRow", ".g.t"}) + "," + eval({"skating::Table::get:currentCol", ".g.t"}),
              "2,1");
    EXPECT_EQ(eval({"skating::Table::buttons:getStyle", ".g.t", 1, 0}), "OFF");
}

// An editor's grid is rebuilt whenever its tab is: building and destroying one many times, each
// time after a refusal on the help line, a button tooltip and a completion list, must register
// nothing that stays, and the table's state, settings and cells go with it.
TEST_F(GridTest, aGridBuiltAndDestroyedManyTimesLeavesNothingBehind) {
    script(R"(proc ::countCommands {{ns ::}} {
        set n [llength [info commands [string trimright $ns :]::*]]
        foreach child [namespace children $ns] { incr n [countCommands $child] }
        return $n
    })");
    spec.buttonTip = [](const std::string& key, int b) { return "tip " + key + " " + std::to_string(b); };
    auto cycle = [&] {
        grid = kit::Grid::create(interp, spec);
        script("pack .g.t -before .g.help; update");
        eval({"skating::Table::activate", ".g.t", "1,1"});
        eval({".g.t", "curvalue", "Ann!"});
        key("Return");  // refused: the help line turns red for 2 s
        EXPECT_EQ(eval({".g.help", "cget", "-foreground"}), "red");
        key("Escape");
        eval({"skating::Table::select", ".g.t", "1,2"});
        eval({"skating::Table::showButtonTip", ".g.t"});
        EXPECT_EQ(eval({"winfo", "exists", ".qzTableTip"}), "1");
        eval({"skating::Table::activate", ".g.t", "2,1"});
        eval({".g.t", "curvalue", ""});
        type("b");
        EXPECT_EQ(eval({"wm", "state", ".g.qzCompletion"}), "normal");
        grid.reset();
        script("destroy .g.t; update");
    };
    const std::string colour = eval({".g.help", "cget", "-foreground"});
    cycle();
    const std::string commands = script("countCommands");
    for (int i = 0; i < 20; ++i) cycle();
    EXPECT_EQ(script("countCommands"), commands);
    // No timer is left: the tooltip went with its table, the help line has its own text back.
    EXPECT_EQ(script("after info"), "");
    EXPECT_EQ(eval({".g.help", "cget", "-text"}), "Type a number");
    EXPECT_EQ(eval({".g.help", "cget", "-foreground"}), colour);
    EXPECT_EQ(eval({"winfo", "exists", ".qzTableTip"}), "0");
    EXPECT_FALSE(kit::Grid::at(interp, ".g.t").has_value());
    EXPECT_FALSE(table::isTable(interp, ".g.t"));
    EXPECT_EQ(script("array names ::skating::Table::data .g.t:*"), "");
    EXPECT_EQ(script("info exists ::skating::Table::cells_.g.t"), "0");
}

}  // namespace
}  // namespace qz::ui::testing
