/*
 * Asks which competitions of a folder go on the enrollment print and with which round, and reports
 * whether the user confirmed. The choices are not returned: the widgets are linked to a Tcl
 * record, which is filled before they are built and holds the answers afterwards. The numbered
 * round buttons rewrite the rounds in that record, and the lists follow by themselves. The print
 * options are linked to the gui record in the same way. The dialog is modal and hands the grab and
 * the focus back when it closes.
 */
#include "ui/print/enrollment_dialog.hpp"

#include "ui/kit/dialog.hpp"
#include "ui/tk.hpp"

#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "output/print/lists.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qz::ui {

using tcl::Obj;

namespace {

// The record shared by the line widgets, which are linked to its fields, and chooseRound, which
// writes to them.
const char* const kTable = "enrollment";

std::string var(const std::string& key) { return tk::recordVar(kTable, key); }
std::string prefVar(const std::string& key) { return tk::recordVar("gui", key); }

// Round button k: each line takes its k-th choice from the end (1 = the earliest round), or its
// first choice when it has fewer.
void chooseRound(Tcl_Interp* interp, int k) {
    // The lines are fetched again because the button callback holds only k. Just the rounds are
    // written back, so the check boxes keep what the user has set.
    std::vector<print::EnrollmentLine> lines = print::enrollmentLines(interp, guiRecord(interp).get("v:folder"));
    print::chooseRoundFromEnd(lines, k);
    Record table(interp, kTable);
    // A line without choices is skipped: it has no name for choice to point at, and its list is
    // disabled anyway.
    for (const print::EnrollmentLine& line : lines)
        if (!line.choices.empty()) table.set(id::enrollmentRoundKey(line.folder), line.choiceNames[line.choice]);
}

// The lines: a check box with the label and, at the tab stop, the read-only list of rounds.
void buildLines(Tcl_Interp* interp, const kit::Dialog& d, const std::vector<print::EnrollmentLine>& lines) {
    // The widgets are embedded in a text widget, which gives scrolling over many lines and a tab
    // stop to align the second column.
    const std::string sw = d / "sw", t = sw + ".t";
    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    tk::call(interp, {"text", t, "-wrap", "none", "-cursor", "arrow", "-background", "gray95",
                      "-highlightthickness", 0, "-padx", 5, "-pady", 5, "-height", 10, "-width", 60});
    tk::call(interp, {sw, "setwidget", t});
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 5});
    int k = 0;
    for (const print::EnrollmentLine& line : lines) {
        const std::string n = std::to_string(k++);
        const std::string check = t + ".use" + n, rounds = t + ".round" + n;
        // A competition with no round to offer is still listed, but can be neither ticked nor
        // changed.
        const bool possible = !line.choices.empty();
        tk::call(interp, {"checkbutton", check, "-text", line.label, "-variable", var(id::enrollmentUseKey(line.folder)), "-anchor",
                          "w", "-background", "gray95", "-highlightthickness", 0, "-state",
                          possible ? "normal" : "disabled"});
        std::vector<Obj> values;
        for (const std::string& name : line.choiceNames) values.emplace_back(name);
        // The variable holds the name of the round and not its index, matching what chooseRound
        // stores.
        tk::call(interp, {"ComboBox", rounds, "-width", 30, "-editable", 0, "-values", tcl::list(values), "-textvariable",
                          var(id::enrollmentRoundKey(line.folder)), "-state", possible ? "normal" : "disabled"});
        // k has already been increased, so this puts a newline before each line except the first
        // and leaves no blank line at the end.
        if (k > 1) tk::call(interp, {t, "insert", "end", "\n"});
        tk::call(interp, {t, "window", "create", "end", "-window", check});
        tk::call(interp, {t, "insert", "end", "\t"});
        tk::call(interp, {t, "window", "create", "end", "-window", rounds, "-pady", 1});
    }
    // The lists of rounds line up at a tab stop after the longest label, as far as the window
    // (640 wide) leaves room for them.
    tk::call(interp, {"update", "idletasks"});
    int labels = 0, list = 0;
    for (int n = 0; n < k; ++n) {
        labels = std::max(labels, tk::integer(interp, {"winfo", "reqwidth", t + ".use" + std::to_string(n)}));
        list = std::max(list, tk::integer(interp, {"winfo", "reqwidth", t + ".round" + std::to_string(n)}));
    }
    // Labels of 180 and lists of 220 put the stop at 200; labels of 400 would ask for 420 and get
    // 380, so the lists stay in view. The inner max keeps the upper bound from falling below 100,
    // as std::clamp requires. The text is disabled only now, because a disabled text widget
    // ignores insertions.
    tk::configure(interp, t, {"-tabs", std::clamp(labels + 20, 100, std::max(100, 600 - list)), "-state", "disabled"});
}

void buildOptions(Tcl_Interp* interp, const kit::Dialog& d) {
    const std::string r = d / "rounds";
    tk::call(interp, {"frame", r});
    tk::call(interp, {"label", r + ".l", "-text", msg(interp, "rounds")});
    tk::call(interp, {"pack", r + ".l", "-side", "left", "-padx", 5});
    // Each button captures its own k by value; button 1 picks the last choice of each line, button
    // 2 the one before it.
    for (int k = 1; k <= 11; ++k) {
        const std::string b = r + ".b" + std::to_string(k);
        tk::call(interp, {"button", b, "-text", k, "-width", 2, "-pady", 0,
                          "-command", d.callback([interp, k] { chooseRound(interp, k); })});
        tk::call(interp, {"pack", b, "-side", "left", "-padx", 1});
    }
    const std::string o = d / "options";
    tk::call(interp, {"frame", o});
    struct Option {
        const char* name;
        const char* label;
        const char* pref;
    };
    const Option options[] = {
        {"judges", "competitionsEnrollment:judges", "pref:print:enrollment:judges"},
        {"dances", "competitionsEnrollment:dances", "pref:print:enrollment:dances"},
        {"select", "competitionsEnrollment:select", "pref:print:enrollment:select"},
        {"pageBreak2", "competitionsEnrollment:pageBreak2", "pref:print:enrollment:pageBreak2"}};
    for (const Option& option : options) {
        const std::string c = o + "." + option.name;
        // Linked to the gui record, so a click changes the preference immediately and does not
        // wait for OK.
        tk::call(interp, {"checkbutton", c, "-text", msg(interp, option.label), "-variable", prefVar(option.pref),
                          "-anchor", "w"});
        tk::call(interp, {"pack", c, "-side", "top", "-anchor", "w"});
    }
    // Packed from the bottom (under the lines, above the buttons): the options, then the rounds.
    tk::call(interp, {"pack", o, "-side", "bottom", "-fill", "x", "-padx", 10, "-pady", 3});
    tk::call(interp, {"pack", r, "-side", "bottom", "-fill", "x", "-padx", 5, "-pady", 3});
}

}  // namespace

bool enrollmentDialog(Tcl_Interp* interp) {
    const std::vector<print::EnrollmentLine> lines =
        print::enrollmentLines(interp, guiRecord(interp).get("v:folder"), false);
    // Fills the record before buildLines links widgets to it, so that they open showing the
    // proposed choices.
    print::storeEnrollmentLines(interp, lines);

    // The grab and the focus to give back once the dialog is closed.
    const std::string oldGrab = tk::str(interp, {"grab", "current"});
    const std::string oldFocus = tk::str(interp, {"focus"});
    kit::Dialog d(interp, {.path = kEnrollmentDialog, .titleKey = "print", .resizable = true});
    // Shared because the action is stored as a copy of the lambda; a plain bool captured by value
    // would never reach the return below. It stays false however else the dialog is closed.
    auto confirmed = std::make_shared<bool>(false);
    d.buttons({{.id = "ok", .label = msg(interp, "dlg:ok"), .action = [d, confirmed] {
                    *confirmed = true;
                    d.close();
                },
                .role = kit::Role::Default, .width = 10},
               {.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = [d] { d.close(); },
                .role = kit::Role::Escape, .width = 10}});
    // Alt+A cancels as well.
    d.bind("<Alt-a>", [d](const tk::Event&) {
        d.close();
        return std::string(tk::kBreak);
    });
    // Tk tells the two letters apart, so the capital, as sent with Shift or Caps Lock, needs a
    // binding of its own.
    d.bind("<Alt-A>", [d](const tk::Event&) {
        d.close();
        return std::string(tk::kBreak);
    });
    // The order matters to the packer: the buttons, options and rounds claim the bottom first, and
    // the lines get the space that is left.
    buildOptions(interp, d);
    buildLines(interp, d, lines);
    // The width of 640 is the one the tab stop in buildLines is calculated for.
    d.show(640, 480);
    d.runModal();

    // The old window may have been destroyed meanwhile, and Tk refuses a grab on a window that is
    // not visible. Such an error is swallowed so that the user's answer is still returned.
    if (!oldGrab.empty() && tk::exists(interp, oldGrab)) {
        try {
            tk::call(interp, {"grab", "set", oldGrab});
        } catch (const tcl::Error&) {
        }
    }
    // The application had the keyboard when the dialog opened; the window that had it gets it
    // back even though closing the dialog left the focus to the window manager.
    if (!oldFocus.empty() && tk::exists(interp, oldFocus)) tk::call(interp, {"focus", "-force", oldFocus});
    return *confirmed;
}

// Gives scripts the same dialog, with 1 for OK and 0 for the other ways of closing it.
void registerEnrollmentDialogCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "print:enrollment:competitions:dialog",
                       [](const tcl::Args& a) { return Obj(enrollmentDialog(a.interp()) ? 1 : 0); });
}

}  // namespace qz::ui
