// The grouping dialog of the couples tab ("Sort by numbers"): each couple is put in a group of
// hundreds; OK numbers the couples of each group alphabetically (group 10 from 11, the others
// from k hundred + 1).
#include "model/couples.hpp"
#include "model/database.hpp"
#include "model/identifiers.hpp"
#include "ui/dialogs.hpp"
#include "ui/event/editor.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/table/table.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace qz::ui {

using tcl::Obj;

namespace {

// Runs the dialog from opening to renumbering. open lists the couples in name order, one table row
// each, and marks each row's present group; a click moves the mark through markGroup, which also
// keeps the choice in a Tcl array indexed by row. close reads that array together with the row
// order saved by open, closes the window and hands the pairs of couple and group to the model. The
// order and the array must belong to the same opening, since the row number is the link between
// them.
constexpr const char* kDialog = ".qzGroups";
// Groups are numbered 0 to 9 and group g sits in table column 2 + g, after the name and the
// school.
constexpr int kGroups = 10;

std::string cellIndex(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }
std::string groupVar(int row) { return "::skating::t_groups(" + std::to_string(row) + ")"; }

// The group kept for a row: a whole number 0 .. 9, nothing for any other text (a script may have
// written the variable).
std::optional<int> groupOf(const std::string& text) {
    int group = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), group);
    // The whole text must be used up by the number: "7" is kept, while "7x", " 7", "-1", "10" and
    // an empty text give nothing.
    if (ec != std::errc() || end != text.data() + text.size() || group < 0 || group >= kGroups) return std::nullopt;
    return group;
}

// The couples in the dictionary order of their names, as the dialog lists them.
std::vector<std::string> rowsOrder(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    std::vector<Obj> pairs;
    // Each couple travels with its name, so sorting on element 0 brings the couple along. lsort is
    // stable: couples with equal names keep their order in the event.
    for (const auto& c : event.getList("couples")) pairs.push_back(tcl::list({event.get(id::nameKey(c)), c}));
    Obj sorted = tcl::eval(interp, {"lsort", "-dictionary", "-index", 0, tcl::list(pairs)});
    std::vector<std::string> out;
    for (const auto& item : tcl::elements(sorted)) out.push_back(tcl::elements(item).at(1).str());
    return out;
}

void markGroup(Tcl_Interp* interp, const std::string& t, int row, int group) {
    // Setting the empty tag clears a cell, so the old mark goes without having to know where it
    // was. Group 3 is then marked in column 5.
    for (int g = 0; g < kGroups; ++g) tk::call(interp, {t, "tag", "cell", "", cellIndex(row, 2 + g)});
    tk::call(interp, {t, "tag", "cell", "group", cellIndex(row, 2 + group)});
    tcl::setVar(interp, groupVar(row), Obj(group));
}

void close(Tcl_Interp* interp, bool ok);

void open(Tcl_Interp* interp) {
    if (model::anyAlias(interp)) {
        tk::bell(interp);
        return;
    }
    const std::string couplesTable = guiRecord(interp).get("w:event:couples");
    // An edit still open in the couples table must be accepted first, or the dialog would list
    // names that are about to change.
    if (tk::exists(interp, couplesTable) && !table::validateEntry(interp, couplesTable)) return;
    kit::Dialog d(interp, {.path = kDialog, .titleKey = "dlg:editgroups", .parent = topWindow(interp)});
    auto order = rowsOrder(interp);
    tcl::evalScript(interp, "array unset ::skating::t_groups");
    // close runs later from a button, when the local order is gone, so the order is kept in a Tcl
    // variable: row i + 1 of the table is element i.
    tcl::setVar(interp, "::skating::t_groupsOrder", tcl::list(order));
    const std::string sw = d / "sw", t = sw + ".t";
    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    tk::call(interp, {"table", t, "-rows", static_cast<int>(order.size()) + 1, "-cols", 2 + kGroups, "-titlerows", 1,
                      "-titlecols", 0, "-cache", 1, "-background", "gray95", "-bd", 1, "-highlightthickness", 0, "-state", "disabled",
                      "-resizeborders", "col", "-colstretchmode", "none", "-cursor", "arrow", "-anchor", "w",
                      "-rowheight", 1, "-bordercursor", "sb_h_double_arrow", "-selectmode", "single"});
    tk::call(interp, {t, "tag", "configure", "title", "-relief", "raised", "-anchor", "center", "-font", "bold",
                      "-background", tk::cget(interp, ".", "-background"), "-foreground", "black"});
    tk::call(interp, {t, "tag", "configure", "group", "-background", guiColor(interp, "selection")});
    tk::call(interp, {sw, "setwidget", t});
    // The table is writable just while it is filled; disabled again afterwards, its cells cannot
    // be typed in.
    tk::call(interp, {t, "configure", "-state", "normal"});
    Record event = eventRecord(interp);
    std::vector<Obj> head{msg(interp, "name"), msg(interp, "schoolClub")};
    for (int g = 0; g < kGroups; ++g) head.push_back(g == 0 ? std::string("10") : std::to_string(g * 100));
    tk::call(interp, {t, "set", "row", "0,0", tcl::list(head)});
    tk::call(interp, {t, "width", 0, 35, 1, 20});
    for (int g = 0; g < kGroups; ++g) tk::call(interp, {t, "width", 2 + g, 6});
    for (size_t i = 0; i < order.size(); ++i) {
        int row = static_cast<int>(i) + 1;
        tk::call(interp, {t, "set", "row", cellIndex(row, 0),
                          tcl::list({event.get(id::nameKey(order[i])), event.get(id::schoolKey(order[i]))})});
        markGroup(interp, t, row, model::coupleGroup(order[i]));
    }
    tk::call(interp, {t, "configure", "-state", "disabled"});
    // A press on a column border starts a resize and records whether Shift, bit 1 of the event
    // state, is down: state 5 gives 1, state 4 gives 0. Anywhere else the press goes to the click
    // command. break keeps the table's class bindings out in both cases.
    tk::bindScript(interp, t, "<ButtonPress-1>",
                   "if {[%W border mark %x %y] ne {}} {set ::skating::t_groupDrag [expr {%s & 1}]; break}; "
                   "skating::event:couples:grouping:click [%W index @%x,%y row] [%W index @%x,%y col]; break");
    tk::bindScript(interp, t, "<B1-Motion>", "if {[info exists ::skating::t_groupDrag]} {%W border dragto %x %y}; break");
    tk::bindScript(interp, t, "<ButtonRelease-1>",
                   "if {[info exists ::skating::t_groupDrag]} {skating::event:couples:grouping:dragged $::skating::t_groupDrag; "
                   "unset ::skating::t_groupDrag}; break");
    tk::bindScript(interp, t, "<MouseWheel>", "%W yview scroll [expr {-4 * %D / 120}] units; break");
    tk::bindScript(interp, t, "<Button-4>", "%W yview scroll -4 units; break");
    tk::bindScript(interp, t, "<Button-5>", "%W yview scroll 4 units; break");
    // OK (the default, also Return) and Cancel (also Escape), with their Alt letters.
    d.buttons({{.id = "ok", .label = msg(interp, "dlg:ok"), .action = [interp] { close(interp, true); },
                .role = kit::Role::Default, .width = 10},
               {.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = [interp] { close(interp, false); },
                .role = kit::Role::Escape, .width = 10}});
    // The window manager's close button does nothing: the scrutineer answers with OK or Cancel.
    d.onClose([] {});
    d.bind("<Escape>", [interp, cancel = d.button("cancel")](const tk::Event&) {
        if (tk::exists(interp, cancel)) tk::call(interp, {cancel, "invoke"});
        return std::string(tk::kBreak);
    });
    helpLineCreate(interp, d / "help", "help:couples:groups");
    // The packer gives out space in order: packed before the table, the help line keeps its strip
    // at the bottom when the window is small.
    tk::call(interp, {"pack", d / "help", "-side", "bottom", "-fill", "x", "-padx", 5});
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 5});
    d.show(600, 500);
    try {
        tk::call(interp, {"grab", "set", d.path()});
    } catch (const tcl::Error&) {
        // Not viewable yet (no window manager answered): the dialog works without the grab.
    }
}

// OK renumbers by the groups chosen, Cancel only closes. A row whose group is not a whole
// number 0 .. 9 leaves its couple in the group it is in.
void close(Tcl_Interp* interp, bool ok) {
    // The close command can arrive when no dialog is open; then there is nothing to do.
    if (!tk::exists(interp, kDialog)) return;
    std::vector<std::pair<std::string, int>> groups;
    if (ok) {
        auto order = tcl::splitList(tcl::getVar(interp, "::skating::t_groupsOrder", ""));
        for (size_t i = 0; i < order.size(); ++i)
            if (auto group = groupOf(tcl::getVar(interp, groupVar(static_cast<int>(i) + 1), "")))
                groups.emplace_back(order[i], *group);
    }
    // The window goes before the model is asked, and a refusal is then written on the couples
    // tab's help line.
    kit::Dialog::attach(interp, kDialog).close();
    if (!ok) return;
    // The list is taken before the change to compare with the one after; when the couples come out
    // the same, the table is not redrawn.
    auto before = eventRecord(interp).getList("couples");
    if (auto refused = model::regroupCouples(interp, groups)) {
        helpLineErrorText(interp, guiRecord(interp).get("w:event:couplesHelp"), *refused);
        return;
    }
    if (eventRecord(interp).getList("couples") != before) callIfExists(interp, {"skating::event:couples:display"});
}

}  // namespace

void registerEventGroupingCommands(Tcl_Interp* interp) {
    defineUi(interp, "event:couples:grouping:dialog", [interp](const auto&) {
        open(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:grouping:click", [interp](const tcl::Args& a) {
        int row = a.integer(0), col = a.integer(1);
        const std::string t = std::string(kDialog) + ".sw.t";
        // Row 0 holds the headings and columns 0 and 1 the name and school, so clicks there change
        // nothing. Column 5 gives group 3.
        if (row >= 1 && col >= 2 && col < 2 + kGroups) markGroup(interp, t, row, col - 2);
        return Obj();
    });
    defineUi(interp, "event:couples:grouping:dragged", [interp](const tcl::Args& a) {
        // With Shift held every group column takes the width just dragged.
        if (a.at(0) != "1") return Obj();
        const std::string t = std::string(kDialog) + ".sw.t";
        auto widths = tcl::splitList(tk::str(interp, {t, "width"}));
        std::string width;
        for (size_t i = 0; i + 1 < widths.size(); i += 2)
            if (tk::toInt(widths[i]) >= 2) width = widths[i + 1];
        if (width.empty()) return Obj();
        for (int g = 0; g < kGroups; ++g) tk::call(interp, {t, "width", 2 + g, width});
        return Obj();
    });
    defineUi(interp, "event:couples:grouping:close", [interp](const tcl::Args& a) {
        close(interp, a.at(0) == "1");
        return Obj();
    });
}

}  // namespace qz::ui
