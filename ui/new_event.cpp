// The quick-new dialog: today's date, the event's title, generic couples and adjudicators in
// one step. The records are filled by the model's quick creation (model::quickNew).
#include "ui/dialogs.hpp"
#include "ui/window.hpp"

#include "model/event_ops.hpp"

#include <ctime>

namespace qz::ui {

using tcl::Obj;

namespace {

constexpr const char* kDialog = ".quickNew";
// The three numbers live in Tcl variables, not in the event record: the spin boxes write them
// while typing and newQuickDoit reads them back as text. The names are fully qualified, so widget
// and C++ code reach the same variables.
constexpr const char* kFrom = "::skating::quickCouplesFrom";
constexpr const char* kTo = "::skating::quickCouplesTo";
constexpr const char* kJudges = "::skating::quickJudges";

bool templatesLoaded(Tcl_Interp* interp) {
    return !tcl::splitList(tcl::getVar(interp, "::templates")).empty();
}

// "array get" yields an empty list when the array or the element is missing, so the element is
// read only once it is known to exist. It must also hold a non-empty list. A Tcl error counts as
// not registered, which only leaves the plug-in button out.
bool importPluginRegistered(Tcl_Interp* interp) {
    try {
        return !tcl::splitList(tk::str(interp, {"array", "get", "::plugins", "IO"})).empty() &&
               !tcl::splitList(tk::str(interp, {"set", "::plugins(IO)"})).empty();
    } catch (const tcl::Error&) {
        return false;
    }
}

// What may be typed into a spin box of whole numbers from `lo` to `hi`: digits only, and a
// value that stays within the limits (an empty field is allowed while retyping).
bool acceptTyped(const std::string& text, int lo, int hi) {
    if (text.empty()) return true;
    // The length is checked before std::stoi, so the number fits an int: "1234567" is refused here
    // for its seven characters. Signs, blanks and decimal points fail the digit test.
    if (text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int v = std::stoi(text);
    return v >= lo && v <= hi;
}

// A spin box of whole numbers bound to `variable` whose typed text stays within lo..hi.
std::vector<Obj> numberSpinBox(const std::string& path, const char* variable, int lo, int hi) {
    // The command and its limits are quoted as a list, while %P is appended outside it for Tk to
    // replace with the text as it would be after the keystroke. The registered command thus
    // receives lo, hi and text in that order.
    std::string check = tcl::list({"skating::gui:newQuick:acceptTyped", lo, hi}).str() + " %P";
    return {"spinbox", path, "-from", lo, "-to", hi, "-increment", 1, "-textvariable", variable, "-width", 6,
            "-validate", "key", "-validatecommand", check, "-invalidcommand", "bell"};
}

// The confirm, standard, plug-in and cancel paths all close through here, so v:inEdit is reset
// whichever way the dialog goes.
void closeDialog(Tcl_Interp* interp) {
    guiRecord(interp).set("v:inEdit", 0);
    tk::destroy(interp, kDialog);
}

}  // namespace

// Confirming: beep and keep the dialog unless the three values are whole numbers.
// Reads: skating::quickCouplesFrom, quickCouplesTo, quickJudges, event(general:title).
bool newQuickDoit(Tcl_Interp* interp) {
    // The values are passed on as raw text. A field may be empty here because acceptTyped lets it
    // be, so quickNew's result decides whether the dialog closes.
    std::string from = tcl::getVar(interp, kFrom), to = tcl::getVar(interp, kTo), judges = tcl::getVar(interp, kJudges);
    if (!model::quickNew(interp, from, to, judges)) {
        tk::bell(interp);
        return false;
    }
    closeDialog(interp);
    // With templates loaded the template command runs at once; otherwise the new folder is made
    // when the event loop is next idle, after this command has returned.
    if (templatesLoaded(interp)) tcl::eval(interp, {"skating::folder:template"});
    else tk::afterIdle(interp, [interp] { tcl::eval(interp, {"skating::folder:new"}); });
    return true;
}

void newQuickDialog(Tcl_Interp* interp) {
    const std::string d = kDialog;
    // A dialog left open is replaced, since Tk refuses to create a toplevel on a path already in
    // use.
    tk::destroy(interp, d);
    tk::call(interp, {"toplevel", d});
    tk::call(interp, {"wm", "title", d, msg(interp, "dlg:quickinput")});
    tk::call(interp, {"wm", "resizable", d, 0, 0});
    if (tk::exists(interp, ".top")) tk::call(interp, {"wm", "transient", d, ".top"});

    tk::call(interp, {"label", d + ".msg", "-text", msg(interp, "dlg:new:msg"), "-justify", "left", "-anchor", "w"});
    tk::call(interp, {"pack", d + ".msg", "-side", "top", "-fill", "x", "-padx", 10, "-pady", 10});

    Record event = eventRecord(interp);
    // The date is proposed afresh at each opening, while a title already in the record is kept.
    // Both come before the entries that are bound to them.
    event.set("general:date", model::proposedDate(interp, std::time(nullptr)));
    if (!event.has("general:title")) event.set("general:title", "");
    // The numbers start from the same values at each opening (couples 1 to 20, 5 adjudicators), so
    // nothing typed earlier carries over.
    tcl::setVar(interp, kFrom, Obj(1));
    tcl::setVar(interp, kTo, Obj(20));
    tcl::setVar(interp, kJudges, Obj(5));

    const std::string f = d + ".f";
    tk::call(interp, {"frame", f});
    tk::call(interp, {"pack", f, "-side", "top", "-fill", "x", "-padx", 10});
    // One row of the form. The widget words are a whole Tk command, and the path in them must be f
    // + "." + name, because the loop below grids and binds the widget by that path.
    struct Line {
        const char* name;
        std::string label;
        std::vector<Obj> widget;
    };
    // The date and title entries write straight into the event record as the user types, so
    // cancelling does not take those edits back.
    const std::vector<Line> lines = {
        {"date", msg(interp, "date"), {"entry", f + ".date", "-textvariable", tk::recordVar("event", "general:date"), "-width", 30}},
        {"title", msg(interp, "title"), {"entry", f + ".title", "-textvariable", tk::recordVar("event", "general:title"), "-width", 30}},
        {"from", msg(interp, "dlg:new:couples"),
         numberSpinBox(f + ".from", kFrom, model::kQuickCoupleMin, model::kQuickCoupleMax)},
        {"to", msg(interp, "dlg:new:couples2"),
         numberSpinBox(f + ".to", kTo, model::kQuickCoupleMin, model::kQuickCoupleMax)},
        {"judges", msg(interp, "dlg:new:judges"),
         numberSpinBox(f + ".judges", kJudges, model::kQuickJudgesMin, model::kQuickJudgesMax)},
    };
    int row = 0;
    for (const Line& line : lines) {
        // For "date" this gives .quickNew.f.date, with its label at .quickNew.f.ldate.
        std::string path = f + "." + line.name;
        tk::call(interp, {"label", f + ".l" + line.name, "-text", line.label, "-anchor", "w"});
        tk::call(interp, line.widget);
        tk::call(interp, {"grid", f + ".l" + line.name, "-row", row, "-column", 0, "-sticky", "w", "-pady", 2});
        tk::call(interp, {"grid", path, "-row", row, "-column", 1, "-sticky", "w", "-pady", 2});
        bindEntry(interp, path);
        ++row;
    }
    // Return walks through the fields; in the judges field it confirms.
    const std::vector<std::string> order = {"date", "title", "from", "to"};
    // The two lists run in parallel: Return in order[i] moves the focus to next[i]. A new field
    // has to be entered in both. The break stops the bindings further along the widget's tag list.
    const std::vector<std::string> next = {"title", "from", "to", "judges"};
    for (size_t i = 0; i < order.size(); ++i)
        tk::bindScript(interp, f + "." + order[i], "<Return>", tcl::list({"focus", f + "." + next[i]}).str() + "; break");
    tk::bindScript(interp, f + ".judges", "<Return>", "skating::gui:newQuick:doit; break");

    const std::string b = d + ".buttons";
    tk::call(interp, {"frame", b});
    tk::call(interp, {"pack", b, "-side", "bottom", "-fill", "x", "-padx", 10, "-pady", 10});
    // "-default active" only draws the button as the default; Return reaches it through the
    // binding on the judges field.
    tk::call(interp, {"button", b + ".ok", "-text", msg(interp, "dlg:quickinput"), "-default", "active", "-command",
                      "skating::gui:newQuick:doit"});
    tk::call(interp, {"button", b + ".standard", "-text", msg(interp, "dlg:standard"), "-command",
                      "skating::gui:newQuick:standard"});
    tk::call(interp, {"pack", b + ".ok", b + ".standard", "-side", "left", "-padx", 5});
    if (importPluginRegistered(interp)) {
        tk::call(interp, {"button", b + ".plugin", "-text", "Plugin ... ", "-command", "skating::gui:newQuick:plugin"});
        tk::call(interp, {"pack", b + ".plugin", "-side", "left", "-padx", 5});
    }
    tk::call(interp, {"button", b + ".cancel", "-text", msg(interp, "dlg:cancel"), "-command",
                      "skating::gui:newQuick:cancel"});
    tk::call(interp, {"pack", b + ".cancel", "-side", "right", "-padx", 5});
    // The window manager's close request takes the cancel path too; a plain destroy would leave
    // v:inEdit as it was.
    tk::call(interp, {"wm", "protocol", d, "WM_DELETE_WINDOW", "skating::gui:newQuick:cancel"});

    // Centring comes last, when the widgets that determine the requested size exist. The focus
    // then skips the date, which is already filled in.
    centerDialog(interp, tk::exists(interp, ".top") ? ".top" : ".", d);
    tk::call(interp, {"focus", f + ".title"});
}

void registerNewEventCommands(Tcl_Interp* interp) {
    // Gives each handler a fixed name under ::skating. The button and binding scripts omit the
    // leading "::" and still find it, because Tk evaluates them at global level.
    auto def = [interp](const std::string& name, std::function<Obj(const std::vector<std::string>&)> fn) {
        tk::callbackArgs(interp, std::move(fn), "::skating::" + name);
    };
    def("gui:newQuick:dialog", [interp](const std::vector<std::string>&) {
        newQuickDialog(interp);
        return Obj();
    });
    def("gui:newQuick:doit", [interp](const std::vector<std::string>&) { return Obj(newQuickDoit(interp) ? 1 : 0); });
    // Closes without calling quickNew, so the couple and adjudicator numbers are not used.
    def("gui:newQuick:standard", [interp](const std::vector<std::string>&) {
        closeDialog(interp);
        if (templatesLoaded(interp)) tcl::eval(interp, {"skating::folder:template"});
        return Obj();
    });
    def("gui:newQuick:acceptTyped", [](const std::vector<std::string>& a) {
        // The count is checked before the arguments are indexed. The limits come from
        // numberSpinBox and are therefore integers.
        if (a.size() != 3) throw tcl::Error("wrong # args: should be \"gui:newQuick:acceptTyped lo hi text\"");
        return Obj(acceptTyped(a[2], std::stoi(a[0]), std::stoi(a[1])) ? 1 : 0);
    });
    def("gui:newQuick:cancel", [interp](const std::vector<std::string>&) {
        closeDialog(interp);
        return Obj();
    });
    def("gui:newQuick:plugin", [interp](const std::vector<std::string>&) {
        closeDialog(interp);
        openWindow(interp, "skating::plugins:import:dialog", "dlg:notAvailable");
        return Obj();
    });
}

}  // namespace qz::ui
