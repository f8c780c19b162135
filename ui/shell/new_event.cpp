// The quick-new dialog: today's date, the event's title, generic couples and adjudicators in
// one step. The records are filled by the model's quick creation (model::quickNew).
#include "ui/dialogs.hpp"
#include "ui/shell/import_plugins.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

#include "model/event_ops.hpp"

#include <ctime>

namespace qz::ui {

using tcl::Obj;

namespace {

// Offers a form over Tcl variables and the event record, then turns it into competition data in
// one confirmation. Opening writes the date and default numbers first, then builds widgets bound
// to those variables, so confirming reads the values back from Tcl and not from the widgets.
// Buttons and the Return key both go through registered skating commands, which call the functions
// here. Each command that leaves the dialog closes it before starting whatever follows.
constexpr const char* kDialog = ".quickNew";
constexpr const char* kFrom = "::skating::quickCouplesFrom";
constexpr const char* kTo = "::skating::quickCouplesTo";
constexpr const char* kJudges = "::skating::quickJudges";

bool templatesLoaded(Tcl_Interp* interp) {
    // An empty list counts as not loaded; confirming and the standard button both branch on this.
    return !tcl::splitList(tcl::getVar(interp, "::templates")).empty();
}

bool importPluginRegistered(Tcl_Interp* interp) { return !importPlugins(interp).empty(); }

// What may be typed into a spin box of whole numbers from `lo` to `hi`: digits only, and a
// value that stays within the limits (an empty field is allowed while retyping).
bool acceptTyped(const std::string& text, int lo, int hi) {
    if (text.empty()) return true;
    // Six digits at most keep std::stoi far from overflow, since the largest value is 999999. A
    // sign or a space is refused here too, so "-3" fails before any conversion.
    if (text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int v = std::stoi(text);
    return v >= lo && v <= hi;
}

// A spin box of whole numbers bound to `variable` whose typed text stays within lo..hi.
std::vector<Obj> numberSpinBox(const std::string& path, const char* variable, int lo, int hi) {
    // The limits are quoted as list elements, but %P is appended outside the list so that Tk
    // replaces it with the text the edit would produce. Limits 1 and 99 give
    // "skating::gui:newQuick:acceptTyped 1 99 %P".
    std::string check = tcl::list({"skating::gui:newQuick:acceptTyped", lo, hi}).str() + " %P";
    return {"spinbox", path, "-from", lo, "-to", hi, "-increment", 1, "-textvariable", variable, "-width", 6,
            "-validate", "key", "-validatecommand", check, "-invalidcommand", "bell"};
}

// Shared by every command that leaves the dialog: the edit flag is cleared together with the
// window.
void closeDialog(Tcl_Interp* interp) {
    guiRecord(interp).set("v:inEdit", 0);
    tk::destroy(interp, kDialog);
}

}  // namespace

// Confirming: beep and keep the dialog unless the three values are whole numbers.
// Reads: skating::quickCouplesFrom, quickCouplesTo, quickJudges, event(general:title).
bool newQuickDoit(Tcl_Interp* interp) {
    // The values stay strings because a field may be empty at this point; quickNew judges them.
    std::string from = tcl::getVar(interp, kFrom), to = tcl::getVar(interp, kTo), judges = tcl::getVar(interp, kJudges);
    if (!model::quickNew(interp, from, to, judges)) {
        tk::bell(interp);
        return false;
    }
    // Reached only after quickNew succeeded, so a refusal leaves the window and the typed values
    // in place.
    closeDialog(interp);
    // With templates the next step runs at once; otherwise it waits for the idle loop, after this
    // function has returned.
    if (templatesLoaded(interp)) tcl::eval(interp, {"skating::folder:template"});
    else tk::afterIdle(interp, [interp] { tcl::eval(interp, {"skating::folder:new"}); });
    return true;
}

void newQuickDialog(Tcl_Interp* interp) {
    kit::Dialog dialog(interp, {.path = kDialog, .titleKey = "dlg:quickinput"});
    const std::string d = dialog.path();

    tk::call(interp, {"label", d + ".msg", "-text", msg(interp, "dlg:new:msg"), "-justify", "left", "-anchor", "w"});
    tk::call(interp, {"pack", d + ".msg", "-side", "top", "-fill", "x", "-padx", 10, "-pady", 10});

    Record event = eventRecord(interp);
    // The date is proposed afresh at each opening, while a title already in the record is kept.
    event.set("general:date", model::proposedDate(interp, std::time(nullptr)));
    if (!event.has("general:title")) event.set("general:title", "");
    // Set before the spin boxes exist, so they open showing couples 1 to 20 and 5 adjudicators,
    // whatever was typed last time.
    tcl::setVar(interp, kFrom, Obj(1));
    tcl::setVar(interp, kTo, Obj(20));
    tcl::setVar(interp, kJudges, Obj(5));

    const std::string f = d + ".f";
    tk::call(interp, {"frame", f});
    tk::call(interp, {"pack", f, "-side", "top", "-fill", "x", "-padx", 10});
    // The name must match the last part of the path inside the widget command, because the loop
    // below rebuilds that path from it for grid and bindEntry.
    struct Line {
        const char* name;
        std::string label;
        std::vector<Obj> widget;
    };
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
        std::string path = f + "." + line.name;
        // The "l" prefix keeps label and field apart under the same frame: "ldate" stands beside
        // "date".
        tk::call(interp, {"label", f + ".l" + line.name, "-text", line.label, "-anchor", "w"});
        tk::call(interp, line.widget);
        tk::call(interp, {"grid", f + ".l" + line.name, "-row", row, "-column", 0, "-sticky", "w", "-pady", 2});
        tk::call(interp, {"grid", path, "-row", row, "-column", 1, "-sticky", "w", "-pady", 2});
        bindEntry(interp, path);
        ++row;
    }
    // Return walks through the fields; in the judges field it confirms.
    const std::vector<std::string> order = {"date", "title", "from", "to"};
    // Paired with the list above by index, so both need the same length: "date" leads to "title",
    // and "to" leads to "judges".
    const std::vector<std::string> next = {"title", "from", "to", "judges"};
    for (size_t i = 0; i < order.size(); ++i)
        tk::bindScript(interp, f + "." + order[i], "<Return>", tcl::list({"focus", f + "." + next[i]}).str() + "; break");
    // The break stops bindings of later tags, such as the window's own, from also handling this
    // Return.
    tk::bindScript(interp, f + ".judges", "<Return>", "skating::gui:newQuick:doit; break");

    // Return in a field walks on (bound above); elsewhere it confirms. Escape and the window
    // manager's close button cancel.
    auto run = [interp](const char* command) { return [interp, command] { tcl::eval(interp, {command}); }; };
    // The actions capture the interpreter and a pointer to a string literal by value, so they stay
    // valid after this function returns.
    std::vector<kit::Button> buttons = {
        {.id = "ok", .label = msg(interp, "dlg:quickinput"), .action = run("skating::gui:newQuick:doit"),
         .role = kit::Role::Default, .width = 0},
        {.id = "standard", .label = msg(interp, "dlg:standard"), .action = run("skating::gui:newQuick:standard"),
         .width = 0},
    };
    // Added before the cancel button, which therefore stays last with or without a plugin.
    if (importPluginRegistered(interp))
        buttons.push_back({.id = "plugin", .label = "Plugin ... ", .action = run("skating::gui:newQuick:plugin"),
                           .width = 0});
    buttons.push_back({.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = run("skating::gui:newQuick:cancel"),
                       .role = kit::Role::Escape, .width = 0});
    dialog.buttons(buttons);
    dialog.show();
    // The date is already filled in, so typing starts at the title.
    tk::call(interp, {"focus", f + ".title"});
}

void registerNewEventCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    def("gui:newQuick:dialog", [interp](const tcl::Args&) {
        newQuickDialog(interp);
        return Obj();
    });
    def("gui:newQuick:doit", [interp](const tcl::Args&) { return Obj(newQuickDoit(interp) ? 1 : 0); });
    // Leaves without calling quickNew; when no templates are loaded, closing is all that happens.
    def("gui:newQuick:standard", [interp](const tcl::Args&) {
        closeDialog(interp);
        if (templatesLoaded(interp)) tcl::eval(interp, {"skating::folder:template"});
        return Obj();
    });
    // The argument order has to match the script built in numberSpinBox. Returning 0 makes Tk
    // reject the edit and run the bell.
    def("gui:newQuick:acceptTyped", [](const tcl::Args& a) {
        a.expect(3, 3, "lo hi text");
        return Obj(acceptTyped(a[2], a.integer(0, "lo"), a.integer(1, "hi")) ? 1 : 0);
    });
    // The event record is not touched here, so the date and title written while the dialog was
    // open remain.
    def("gui:newQuick:cancel", [interp](const tcl::Args&) {
        closeDialog(interp);
        return Obj();
    });
    def("gui:newQuick:plugin", [interp](const tcl::Args&) {
        closeDialog(interp);
        tcl::eval(interp, {"skating::gui:newPlugin"});
        return Obj();
    });
    registerImportPluginCommands(interp);
}

}  // namespace qz::ui
