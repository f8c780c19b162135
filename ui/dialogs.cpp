/*
 * Keeps one progress or wait window at a time, and supplies text fields with their key bindings
 * and Tcl with commands for these helpers. The progress functions share one static Progress
 * record: progressBarInit resets it and may build the window, the add, update and counter calls
 * change it and pass it to drawBar, and progressBarEnd clears it. The wait dialog is built at the
 * same window path and clears that record when it opens, so progress calls made meanwhile do
 * nothing. bindEntry is independent of the dialogs and reports focus and edits through the gui
 * record. registerDialogCommands exposes most of this to scripts, checking or defaulting the
 * arguments before the C++ functions run.
 */
#include "ui/dialogs.hpp"

#include "model/record.hpp"
#include "ui/kit/dialog.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

// The progress dialog's counters live here: there is one dialog for the whole program.
struct Progress {
    // Stays false when progressBarInit decides that no window is needed; the add, update and
    // counter functions test it first and return.
    bool shown = false;
    int size = 0;        // number of steps
    int done = 0;        // steps done
    // Worked out afresh from the step count or from amount and total on each change, not added to,
    // so a change of size cannot leave an old share behind.
    int width = 0;       // pixels drawn
    int counter = 0;     // the counter of the text line
    std::string text;    // the counter's text, "" for none
};
// A function-local static is built on first use and is the same object for every interpreter, so a
// caller may hold the reference while the record is reset by assignment.
Progress& progress() {
    static Progress p;
    return p;
}

constexpr int kBarWidth = 300;

// Text made only of white space gives "": the first loop runs b up to e and the second then has
// nothing to do. The casts keep bytes above 127, as in UTF-8 text, within the range that isspace
// accepts.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Brings the window in line with the record; callers change the counters first and then call this.
void drawBar(Tcl_Interp* interp) {
    Progress& p = progress();
    if (!p.shown) return;
    std::string canvas = std::string(kProgressDialog) + ".bar";
    // The window can be gone while shown is still true, for example after waitDialogClose, and a
    // Tk call on a missing canvas would raise an error.
    if (!tk::exists(interp, canvas)) return;
    // The rectangle always starts at 0 and gets a new right edge, so the bar can shrink as well as
    // grow. Its height of 30 exceeds the canvas height of 24, which fills the bar from top to
    // bottom.
    tk::call(interp, {canvas, "coords", "bar", 0, 0, p.width, 30});
    if (!p.text.empty())
        tk::call(interp, {"set", "::qz::progressText", p.text + " " + std::to_string(p.counter) + "."});
    // The caller is usually in a long loop that does not return to the event loop, so the change
    // is brought to the screen here.
    tk::update(interp, true);
}

// Prefers .top as the window to centre over; without it the result is ".", which centerDialog
// takes as the screen.
void mainWindowReference(Tcl_Interp* interp, std::string& reference) {
    reference = tk::exists(interp, ".top") ? ".top" : ".";
}

}  // namespace

void centerDialog(Tcl_Interp* interp, const std::string& reference, const std::string& dialog,
                  int width, int height) {
    kit::centerDialog(interp, reference, dialog, width, height);
}

void progressBarInit(Tcl_Interp* interp, const std::string& title, const std::string& message,
                     const std::string& text, int size) {
    Progress& p = progress();
    // Tk refuses to create a toplevel at a path already in use, so an earlier progress or wait
    // dialog goes first. This also happens when the new task turns out to need no window.
    tk::destroy(interp, kProgressDialog);
    p = Progress{};
    p.size = size;
    p.text = text;
    // At this point shown is still false, so leaving here turns the later progress calls for this
    // task into no-ops. Three steps without a text return; three steps with a text, or four
    // without, go on.
    if (size <= 3 && text.empty()) return;
    p.shown = true;
    const std::string d = kProgressDialog;
    tk::call(interp, {"toplevel", d});
    tk::call(interp, {"wm", "title", d, title});
    tk::call(interp, {"wm", "resizable", d, 0, 0});
    tk::call(interp, {"label", d + ".msg", "-text", message, "-justify", "left", "-anchor", "w"});
    tk::call(interp, {"pack", d + ".msg", "-side", "top", "-fill", "x", "-padx", 10, "-pady", 5});
    tk::call(interp, {"canvas", d + ".bar", "-width", kBarWidth, "-height", 24, "-bd", 2,
                      "-relief", "groove", "-highlightthickness", 0});
    // The bar starts with no width. drawBar finds it by the tag "bar", so the tag and the canvas
    // name must match the ones used there.
    tk::call(interp, {d + ".bar", "create", "rectangle", 0, 0, 0, 30, "-fill", "blue", "-outline", "",
                      "-tags", "bar"});
    tk::call(interp, {"pack", d + ".bar", "-side", "top", "-padx", 10, "-pady", 5});
    if (!text.empty()) {
        // The label follows this variable, so drawBar only has to set it: with the text "Couples"
        // the line starts as "Couples 0." and the first progressBarIncrText makes it "Couples 1.".
        tk::call(interp, {"set", "::qz::progressText", text + " 0."});
        tk::call(interp, {"label", d + ".text", "-textvariable", "::qz::progressText", "-anchor", "w"});
        tk::call(interp, {"pack", d + ".text", "-side", "top", "-fill", "x", "-padx", 10, "-pady", 5});
    }
    std::string reference;
    mainWindowReference(interp, reference);
    // Comes after all the widgets are packed, since the dialog is centred at the size they
    // request.
    centerDialog(interp, reference, d);
    tk::update(interp, true);
}

// More work was found while the task runs. With 10 steps and 4 done the bar is 4 * 30 = 120
// pixels; adding 5 steps makes a step 300 / 15 = 20 pixels, and the bar drops back to 80.
void progressBarAdd(Tcl_Interp* interp, int amount) {
    Progress& p = progress();
    if (!p.shown) return;
    p.size += amount;
    // The steps already done stay done; only the width of one step changes.
    int step = p.size > 0 ? kBarWidth / p.size : 0;
    p.width = p.done * step;
    drawBar(interp);
}

// Has two modes. A total of 0 or more sets the bar directly from amount and total and leaves the
// step count alone; a negative total, the default, counts one more step as done.
void progressBarUpdate(Tcl_Interp* interp, int amount, int total) {
    Progress& p = progress();
    if (!p.shown) return;
    if (total >= 0) {
        // Multiplying before dividing keeps the fraction: 2 of 3 gives 600 / 3 = 200 pixels, while
        // 2 / 3 taken first would give 0. A total of 0 gives an empty bar instead of a division by
        // zero.
        p.width = total > 0 ? kBarWidth * amount / total : 0;
    } else {
        ++p.done;
        // Whole pixels per step: 7 steps give 42 each, so the bar ends at 294 of 300. A size of 0
        // or less gives 0 and avoids the division.
        int step = p.size > 0 ? kBarWidth / p.size : 0;
        p.width = p.done * step;
    }
    drawBar(interp);
}

void progressBarIncrText(Tcl_Interp* interp) {
    Progress& p = progress();
    if (!p.shown) return;
    ++p.counter;
    drawBar(interp);
}

// Clearing the record also clears shown, so a late update after the end does nothing until the
// next progressBarInit.
void progressBarEnd(Tcl_Interp* interp) {
    Progress& p = progress();
    p = Progress{};
    tk::destroy(interp, kProgressDialog);
}

int progressBarWidth() { return progress().shown ? progress().width : 0; }

void waitDialogOpen(Tcl_Interp* interp, const std::string& text) {
    // Ends any progress bar first, so that a progress call made while the wait dialog is open
    // returns early and does not touch this window.
    progress() = Progress{};
    const std::string d = kProgressDialog;
    tk::destroy(interp, d);
    tk::call(interp, {"toplevel", d});
    tk::call(interp, {"wm", "title", d, msg(interp, "dlg:information")});
    // A wraplength of 0 turns wrapping off, so lines break only at the newlines in the text.
    tk::call(interp, {"label", d + ".msg", "-text", text, "-width", 25, "-wraplength", 0});
    tk::call(interp, {"pack", d + ".msg", "-padx", 10, "-pady", 10});
    std::string reference;
    mainWindowReference(interp, reference);
    centerDialog(interp, reference, d);
    // The caller goes on with a long operation: the dialog must be on the screen first.
    tk::call(interp, {"tkwait", "visibility", d});
    tk::update(interp, true);
}

void waitDialogClose(Tcl_Interp* interp) { tk::destroy(interp, kProgressDialog); }

void waitDialogRaise(Tcl_Interp* interp) {
    // Tk's raise fails on a window that does not exist, so a call without an open dialog is
    // ignored.
    if (tk::exists(interp, kProgressDialog)) tk::call(interp, {"raise", kProgressDialog});
}

void bindEntry(Tcl_Interp* interp, const std::string& path, const std::string& variable, bool noVariable) {
    // The field keeps its keys: the window-wide shortcuts are bound to the tag "all", which is
    // taken out of its binding tags.
    std::vector<std::string> tags = tcl::splitList(tk::str(interp, {"bindtags", path}));
    tags.erase(std::remove(tags.begin(), tags.end(), "all"), tags.end());
    tk::call(interp, {"bindtags", path, tcl::list(tags)});

    kit::ownedBind(interp, path, path, "<FocusIn>", [interp](const tk::Event&) {
        guiRecord(interp).set("v:inEdit", 2);
        return std::string();
    });
    kit::ownedBind(interp, path, path, "<FocusOut>", [interp](const tk::Event&) {
        guiRecord(interp).set("v:inEdit", 0);
        return std::string();
    });
    // Modifier combinations and lone modifier keys change nothing: these more specific
    // bindings shadow the key-press binding below (the class bindings still run).
    for (const char* seq : {"<Alt-Key>", "<Meta-Key>", "<Control-Key>"}) tk::bindScript(interp, path, seq, "list");
    // The program's shortcuts do nothing here, but not silently: the bell says that, for
    // example, Ctrl+S typed in the title field did not save the event.
    for (const std::string& letter : kProgramShortcutLetters)
        for (const std::string& l : {letter, std::string(1, static_cast<char>(std::toupper(letter[0])))})
            tk::bindScript(interp, path, "<Control-Key-" + l + ">", "bell; break");
    // Ctrl+A selects the whole text, so that what is typed next replaces it.
    const std::string selectAll = tk::str(interp, {"winfo", "class", path}) == "Text"
                                      ? "%W tag add sel 1.0 end-1c; %W mark set insert end; break"
                                      : "%W selection range 0 end; %W icursor end; break";
    // Both cases are bound because Shift or Caps Lock makes Tk report the key as A instead of a.
    for (const char* seq : {"<Control-Key-a>", "<Control-Key-A>"}) tk::bindScript(interp, path, seq, selectAll);
    for (const char* key : {"Control_L", "Control_R", "Shift_L", "Shift_R", "Alt_L", "Alt_R", "Mode_switch",
                            "Caps_Lock", "Print", "Pause"}) {
        tk::bindScript(interp, path, std::string("<KeyPress-") + key + ">", "list");
        // The general release binding below is made only under this same condition, so only then
        // must the release of a lone modifier be shadowed too.
        if (!variable.empty() && !noVariable)
            tk::bindScript(interp, path, std::string("<KeyRelease-") + key + ">", "list");
    }
    // Such a field keeps the focus, shortcut and select-all handling above, but its keys neither
    // set v:modified nor store the text.
    if (noVariable) return;
    if (variable.empty()) {
        kit::ownedBind(interp, path, path, "<KeyPress>", [interp](const tk::Event&) {
            guiRecord(interp).set("v:modified", 1);
            return std::string();
        });
    } else {
        // Listens to the release, not the press: the widget's own bindings run before the class
        // binding that inserts the character, so on the press the text read would lack the key
        // just typed.
        kit::ownedBind(interp, path, path, "<KeyRelease>", [interp, path, variable](const tk::Event&) {
            guiRecord(interp).set("v:modified", 1);
            std::string cls = tk::str(interp, {"winfo", "class", path});
            // A Text widget returns its closing newline with "end"; trim below removes it along
            // with other outer white space.
            std::string text = cls == "Text" ? tk::str(interp, {path, "get", "1.0", "end"})
                                             : tk::str(interp, {path, "get"});
            tcl::eval(interp, {"set", variable, trim(text)});
            return std::string();
        });
    }
}

// Takes the list by value, so the caller's own list keeps its order.
std::vector<std::string> reverse(std::vector<std::string> list) {
    std::reverse(list.begin(), list.end());
    return list;
}

// A count of 0 or less gives "".
std::string repeatStr(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

void errorBox(Tcl_Interp* interp, const std::string& message) { ask::error(interp, message); }

void infoBox(Tcl_Interp* interp, const std::string& message) { ask::info(interp, message); }

std::string questionBox(Tcl_Interp* interp, const std::string& message, const std::string& type,
                        const std::string& defaultButton) {
    return ask::question(interp, message, type, defaultButton);
}

void registerDialogCommands(Tcl_Interp* interp) {
    using tcl::Args;
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    def("centerDialog", [](const Args& a) {
        a.expect(2, 4, "reference dialog ?width height?");
        centerDialog(a.interp(), a[0], a[1], a.integerOr(2, 0, "width"), a.integerOr(3, 0, "height"));
        return Obj();
    });
    def("progressBarInit", [](const Args& a) {
        a.expect(4, 4, "title message text size");
        progressBarInit(a.interp(), a[0], a[1], a[2], a.integer(3, "size"));
        return Obj();
    });
    def("progressBarAdd", [](const Args& a) {
        a.expect(1, 1, "amount");
        progressBarAdd(a.interp(), a.integer(0, "amount"));
        return Obj();
    });
    def("progressBarUpdate", [](const Args& a) {
        a.expect(0, 2, "?amount? ?total?");
        // Without arguments the total is -1, so a bare call from Tcl counts one step.
        progressBarUpdate(a.interp(), a.integerOr(0, 1, "amount"), a.integerOr(1, -1, "total"));
        return Obj();
    });
    def("progressBarIncrText", [](const Args& a) {
        progressBarIncrText(a.interp());
        return Obj();
    });
    def("progressBarEnd", [](const Args& a) {
        progressBarEnd(a.interp());
        return Obj();
    });
    def("waitDialog:open", [](const Args& a) {
        a.expect(1, 1, "text");
        waitDialogOpen(a.interp(), a[0]);
        return Obj();
    });
    def("waitDialog:close", [](const Args& a) {
        waitDialogClose(a.interp());
        return Obj();
    });
    def("waitDialog:raise", [](const Args& a) {
        waitDialogRaise(a.interp());
        return Obj();
    });
    def("bindEntry", [](const Args& a) {
        a.expect(1, 3, "path ?variable? ?no-variable?");
        // A missing, empty or "0" third argument leaves the variable handling on; any other word
        // turns it off.
        bool noVariable = a.size() > 2 && !a[2].empty() && a[2] != "0";
        bindEntry(a.interp(), a[0], a.strOr(1, ""), noVariable);
        return Obj();
    });
    def("reverse", [](const Args& a) {
        a.expect(1, 1, "list");
        return tcl::list(reverse(a.list(0)));
    });
    def("repeatStr", [](const Args& a) {
        a.expect(2, 2, "text count");
        return Obj(repeatStr(a[0], a.integer(1, "count")));
    });
    ask::registerCommands(interp);
}

}  // namespace qz::ui
