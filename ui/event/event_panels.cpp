// The event editor's panels tab: above, the grid of adjudicators by panel (click to add or
// remove, the heading to choose or rename the panel); below, the table of the competitions that
// use each panel.
#include "model/identifiers.hpp"
#include "model/panels.hpp"
#include "engine/selection_edit.hpp"
#include "ui/dialogs.hpp"
#include "ui/event/editor.hpp"
#include "ui/table/table.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

// Both table paths live in the gui record, where reinit stores them once each table is created.
// The drawing and rename functions test that the widget exists before touching it, so they can be
// called while the tab is not built.
std::string gridPath(Tcl_Interp* interp) { return guiRecord(interp).get("w:event:panels"); }
std::string lowerPath(Tcl_Interp* interp) { return guiRecord(interp).get("w:event:panels2"); }
std::string cellIndex(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }

// The order of this list is the layout: panel i is column i + 1 of the grid and row i + 1 of the
// lower table, with index 0 left for the headings. Code that turns a cell into a panel relies on
// both tables having been drawn from the same order.
std::vector<std::string> panels(Tcl_Interp* interp) { return eventRecord(interp).getList("panels"); }
// The id may name a panel that has left the event; display replaces such a value by the first
// panel, and the rename and remove commands check it against the list again.
std::string current(Tcl_Interp* interp) { return guiRecord(interp).get("t:panels:current"); }

// Column widths the user dragged survive a rebuild.
std::map<std::string, std::string>& draggedWidths() {
    // The key is the panel's id and not its column number, so a width follows its panel when the
    // panels are shifted. The map lives as long as the process and is filled by
    // event:panels:widths after a drag.
    static std::map<std::string, std::string> widths;
    return widths;
}

// This stores the id without drawing; the orange heading moves at the next display.
void setCurrent(Tcl_Interp* interp, const std::string& panel) { guiRecord(interp).set("t:panels:current", panel); }

// event:panels:display: one row per adjudicator, one column per panel.
void display(Tcl_Interp* interp) {
    // The grid is redrawn from the event record each time, with nothing carried over from the
    // former cells. The panels give the columns, the adjudicators the rows, and the membership
    // lists decide how each cell is coloured.
    const std::string t = gridPath(interp);
    if (!tk::exists(interp, t)) return;
    Record event = eventRecord(interp);
    Record gui = guiRecord(interp);
    auto judges = event.getList("judges");
    auto ids = panels(interp);
    // An unknown current panel falls back to the first one before anything is drawn, since the
    // heading highlight below compares each id with it. With no panels at all the stored value is
    // left alone.
    if (!ids.empty() && std::find(ids.begin(), ids.end(), current(interp)) == ids.end()) setCurrent(interp, ids.front());
    // The extra row and column hold the headings: 5 adjudicators and 2 panels make 6 rows and 3
    // columns.
    tk::call(interp, {t, "configure", "-rows", static_cast<int>(judges.size()) + 1, "-cols",
                      static_cast<int>(ids.size()) + 1});
    // The grid is read-only for the user; its cells are written with the state normal.
    tk::call(interp, {t, "configure", "-state", "normal"});
    // Clearing everything drops the column widths along with texts and tags, which is why the
    // widths are set again below. It also removes the member and current tags of cells whose panel
    // has moved.
    tk::call(interp, {t, "clear", "all"});
    tk::call(interp, {t, "width", 0, 3});
    // Both vectors start as a tag command of four words and collect the cell indexes while the
    // columns are filled, so the whole grid is coloured with two calls and not with one per cell.
    std::vector<Obj> on{t, "tag", "cell", "member"}, off{t, "tag", "cell", "other"};
    for (size_t c = 0; c < ids.size(); ++c) {
        int col = static_cast<int>(c) + 1;
        tk::call(interp, {t, "set", cellIndex(0, col), event.get(id::panelNameKey(ids[c]))});
        auto it = draggedWidths().find(ids[c]);
        // A column that was never dragged is 20 characters wide; otherwise the width read back
        // from the grid is reused.
        tk::call(interp, {t, "width", col, it == draggedWidths().end() ? std::string("20") : it->second});
        auto members = event.getList(id::panelJudgesKey(ids[c]));
        for (size_t r = 0; r < judges.size(); ++r) {
            int row = static_cast<int>(r) + 1;
            // The adjudicator's name is repeated in each panel column, so the colour alone shows
            // membership; the id stands once, in the title column.
            tk::call(interp, {t, "set", cellIndex(row, col), event.get(id::nameKey(judges[r]))});
            bool member = std::find(members.begin(), members.end(), judges[r]) != members.end();
            (member ? on : off).push_back(cellIndex(row, col));
        }
        if (ids[c] == current(interp)) tk::call(interp, {t, "tag", "cell", "current", cellIndex(0, col)});
    }
    for (size_t r = 0; r < judges.size(); ++r) tk::call(interp, {t, "set", cellIndex(static_cast<int>(r) + 1, 0), judges[r]});
    // More than four words means that at least one cell was collected. Without an index the table
    // widget would take the command as a query for the tagged cells.
    if (on.size() > 4) tk::call(interp, on);
    if (off.size() > 4) tk::call(interp, off);
    // This must come after the last cell is written, because a disabled table ignores changes to
    // its cells.
    tk::call(interp, {t, "configure", "-state", "disabled"});
    (void)gui;
}

// An empty usage means that the competition does not use the panel, "all" gives the full mark, and
// any other answer is drawn as partial use.
std::string usageStyle(const Record& folder, const std::string& panel) {
    std::string usage = engine::panelUsage(folder, panel);
    if (usage.empty()) return "OFF";
    return usage == "all" ? "ON" : "PARTIAL";
}

// event:panels2:display: one row per panel, one button column per competition.
void displayLower(Tcl_Interp* interp) {
    const std::string t = lowerPath(interp);
    if (!tk::exists(interp, t)) return;
    Record event = eventRecord(interp);
    auto ids = panels(interp);
    auto cols = competitionColumns(interp);
    // The title column has index -1 here, so competition i sits in column i. With 4 competitions
    // the widget gets 5 columns, numbered -1 to 3, while the count stored for the Table code in
    // the next step is 4.
    tk::call(interp, {t, "configure", "-rows", static_cast<int>(ids.size()) + 1, "-cols", 1 + static_cast<int>(cols.size())});
    tcl::setVar(interp, "::skating::Table::data(" + t + ":cols)", Obj(static_cast<int>(cols.size())));
    // Old button styles are tags, and they are wiped from the first body row on before new ones
    // are set. Otherwise a row could keep the look of the panel that stood there before a shift or
    // removal.
    tk::call(interp, {t, "clear", "tags", "1,-1", "end"});
    std::vector<Obj> head{msg(interp, "Panel")};
    for (const auto& c : cols) head.push_back(c.heading);
    tk::call(interp, {t, "set", "row", "0,-1", tcl::list(head)});
    tk::call(interp, {t, "width", -1, 30});
    for (size_t i = 0; i < cols.size(); ++i) tk::call(interp, {t, "width", static_cast<int>(i), 5});
    for (size_t r = 0; r < ids.size(); ++r) {
        int row = static_cast<int>(r) + 1;
        tk::call(interp, {t, "set", cellIndex(row, -1), event.get(id::panelNameKey(ids[r]))});
        for (size_t i = 0; i < cols.size(); ++i) {
            // A column with ten set stands for the dances of a folder together and has no single
            // usage to show, so it is drawn as a plain button. The other columns ask the engine
            // about their own record.
            std::string style = cols[i].ten ? "BUTTON" : usageStyle(folderRecord(interp, cols[i].record), ids[r]);
            table::setButtonStyle(interp, t, row, static_cast<int>(i), style);
        }
    }
}

void refreshAll(Tcl_Interp* interp) {
    display(interp);
    displayLower(interp);
}

// A click on a cell: that panel becomes current and the adjudicator joins or leaves it,
// unless the panel is locked.
void clickCell(Tcl_Interp* interp, int row, int col) {
    auto ids = panels(interp);
    auto judges = eventRecord(interp).getList("judges");
    // Column 0 is the title column and belongs to no panel, so a click there does nothing. The
    // upper bound also protects the index into the list when the event has no panels.
    if (col < 1 || col > static_cast<int>(ids.size())) return;
    const std::string panel = ids[static_cast<size_t>(col - 1)];
    // The panel becomes current before the toggle is tried, so a refused click still moves the
    // highlight. A click on row 0 does no more than this: cell 0,2 selects the second panel, cell
    // 3,2 also toggles the third adjudicator in it.
    setCurrent(interp, panel);
    if (row >= 1 && row <= static_cast<int>(judges.size())) {
        // A returned text is the reason for a refusal. Membership is then unchanged, so redrawing
        // the upper grid for the new current heading is enough.
        if (auto refused = model::togglePanelJudge(interp, panel, judges[static_cast<size_t>(row - 1)])) {
            tk::messageBox(interp, {msg(interp, "dlg:question"), *refused, "info", "ok", "", topWindow(interp)});
            display(interp);
            return;
        }
        // This is the judges counterpart of the flag that ensure tests for the panels tab. It is
        // set after an accepted toggle and not after a mere change of the current panel.
        guiRecord(interp).set("v:tab:judges:pendingReinit", 1);
    }
    refreshAll(interp);
}

// Renaming the current panel: an entry over its heading; Return stores, Escape abandons.
void storeName(Tcl_Interp* interp) {
    // Without an open entry this returns at once, which lets the mouse binding and the add command
    // call it first, just in case a rename is still under way.
    const std::string entry = gridPath(interp) + ".rename";
    if (!tk::exists(interp, entry)) return;
    // The id comes from the value noted by startRename and not from the current panel, so the text
    // goes to the panel whose heading was opened. The text has to be fetched before the entry is
    // destroyed.
    std::string panel = guiRecord(interp).get("t:panels:renaming");
    std::string text = tk::str(interp, {entry, "get"});
    tk::destroy(interp, entry);
    tk::call(interp, {"focus", gridPath(interp)});
    if (!panel.empty()) {
        model::setPanelName(interp, panel, text);
        refreshAll(interp);
    }
}

void startRename(Tcl_Interp* interp) {
    const std::string t = gridPath(interp);
    auto ids = panels(interp);
    auto at = std::find(ids.begin(), ids.end(), current(interp));
    if (at == ids.end()) return;
    int col = static_cast<int>(at - ids.begin()) + 1;
    // The table reports a bounding box just for cells that are on screen, so the heading is
    // scrolled into view and the display updated before the box is asked for.
    tk::call(interp, {t, "see", cellIndex(0, col)});
    tk::update(interp, true);
    std::vector<std::string> box = tcl::splitList(tk::str(interp, {t, "bbox", cellIndex(0, col)}));
    // A heading not drawn yet (the grid still being laid out) gets the editor at the grid's top.
    if (box.size() != 4) box = {"0", "0", "160", std::to_string(tk::integer(interp, {"font", "metrics", "bold", "-linespace"}) + 4)};
    const std::string entry = t + ".rename";
    // The entry has a fixed path, and Tk refuses to create a second widget under the same name. An
    // entry left open is therefore dropped first, together with its unsaved text.
    tk::destroy(interp, entry);
    guiRecord(interp).set("t:panels:renaming", *at);
    tk::call(interp, {"entry", entry, "-bd", 1, "-background", "white", "-font", tk::cget(interp, t, "-font")});
    tk::call(interp, {entry, "insert", 0, eventRecord(interp).get(id::panelNameKey(*at))});
    tk::call(interp, {"place", entry, "-x", box[0], "-y", box[1], "-width", box[2], "-height", box[3]});
    // The break keeps the key from reaching the entry's remaining bindings after the script has
    // destroyed the widget.
    tk::bindScript(interp, entry, "<Return>", "skating::event:panels:storeName; break");
    tk::bindScript(interp, entry, "<KP_Enter>", "skating::event:panels:storeName; break");
    // Escape destroys the entry without calling storeName. The noted panel id may stay behind,
    // since storeName looks for the entry before it reads that id.
    tk::bindScript(interp, entry, "<Escape>", tcl::list({"destroy", entry}).str() + "; " + tcl::list({"focus", t}).str() + "; break");
    tk::call(interp, {"focus", entry});
}

void lowerHandle(Tcl_Interp* interp, const std::string& key, int row, int button) {
    // Other keys are ignored without a sound. Row counts from 1 because of the heading, button
    // from 0, so row 2 and button 0 mean the second panel in the first competition.
    if (key != "space") return;
    auto ids = panels(interp);
    auto cols = competitionColumns(interp);
    if (row < 1 || row > static_cast<int>(ids.size()) || button < 0 || button >= static_cast<int>(cols.size())) return;
    const std::string panel = ids[static_cast<size_t>(row - 1)];
    const CompetitionColumn& column = cols[static_cast<size_t>(button)];
    // A panel without adjudicators would take every adjudicator from the competition.
    if (eventRecord(interp).getList(id::panelJudgesKey(panel)).empty()) {
        helpLineError(interp, guiRecord(interp).get("w:event:panelsHelp"), "help:panels:empty");
        return;
    }
    std::vector<std::string> records;
    // A column with ten set is expanded into one record for each dance of its folder, so one press
    // gives the panel to each of them; another column stands for its own record.
    if (column.ten)
        for (const auto& dance : folderRecord(interp, column.folder).getList("dances"))
            records.push_back(subFolderId(column.folder, dance));
    else
        records.push_back(column.record);
    for (const auto& r : records) {
        Record rec = folderRecord(interp, r);
        // A false result ends the loop, so the dances that follow are not asked about.
        if (!engine::manageJudgesSelectPanel(rec, panel, "all")) break;
    }
    guiRecord(interp).set("v:tab:judges:pendingReinit", 1);
    displayLower(interp);
}

// event:panels2:buttons:tip: the competition of the column.
std::string lowerTip(Tcl_Interp* interp, int button) {
    auto cols = competitionColumns(interp);
    if (button < 0 || button >= static_cast<int>(cols.size())) return {};
    return cols[static_cast<size_t>(button)].tip;
}

// The tab is torn down and built from nothing, so it can run any number of times. What has to
// outlast it is kept elsewhere: widget paths and current panel in the gui record, dragged widths
// in the static map.
void reinit(Tcl_Interp* interp) {
    const std::string frame = tabFrame(interp, "panels");
    Record gui = guiRecord(interp);
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", frame}))) tk::destroy(interp, child);
    gui.set("v:tab:panels:pendingReinit", 0);
    const std::string pw = frame + ".pw", upper = pw + ".up", lower = pw + ".low";
    tk::call(interp, {"panedwindow", pw, "-orient", "vertical", "-bd", 0, "-sashwidth", 5});
    tk::call(interp, {"pack", pw, "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 5});
    tk::call(interp, {"frame", upper});
    tk::call(interp, {"frame", lower});
    tk::call(interp, {pw, "add", upper, "-stretch", "always"});
    tk::call(interp, {pw, "add", lower, "-stretch", "always"});

    const std::string sw = upper + ".sw", t = sw + ".t";
    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    // The grid starts with a single cell and is sized by display. Borders can be dragged for
    // columns only, and columns are not stretched, so the widths stay as set by the user.
    tk::call(interp, {"table", t, "-rows", 1, "-cols", 1, "-titlerows", 1, "-titlecols", 1, "-cache", 1, "-background", "gray95",
                      "-bd", 1, "-highlightthickness", 0, "-state", "disabled", "-resizeborders", "col", "-colstretchmode",
                      "none", "-anchor", "w", "-cursor", "arrow", "-selectmode", "single", "-rowheight", 1,
                      "-bordercursor", "sb_h_double_arrow"});
    tk::call(interp, {t, "tag", "configure", "title", "-relief", "raised", "-anchor", "center", "-background",
                      tk::cget(interp, ".", "-background"), "-foreground", "black", "-font", "bold"});
    tk::call(interp, {t, "tag", "configure", "member", "-background", guiColor(interp, "selection"),
                      "-foreground", guiColor(interp, "selectionFG")});
    tk::call(interp, {t, "tag", "configure", "other", "-background", "gray95"});
    tk::call(interp, {t, "tag", "configure", "current", "-background", "orange"});
    // Heading cells carry the title look as well, so the current tag is raised above the others to
    // let its orange background win.
    tk::call(interp, {t, "tag", "raise", "current"});
    tk::call(interp, {sw, "setwidget", t});
    gui.set("w:event:panels", t);
    // An open rename is stored first, whatever is pressed. Then border mark returns a non-empty
    // text if the pointer is on a column border: a drag begins and the click is skipped. Otherwise
    // the row and column under the pointer go to the click command.
    tk::bindScript(interp, t, "<ButtonPress-1>",
                   "skating::event:panels:storeName; if {[%W border mark %x %y] ne {}} {set ::skating::t_panelDrag 1; break}; "
                   "skating::event:panels:click [%W index @%x,%y row] [%W index @%x,%y col]; break");
    tk::bindScript(interp, t, "<B1-Motion>", "if {[info exists ::skating::t_panelDrag]} {%W border dragto %x %y}; break");
    // The widths are read back once, when the drag ends. A release without the drag variable,
    // after an ordinary click, changes nothing.
    tk::bindScript(interp, t, "<ButtonRelease-1>",
                   "if {[info exists ::skating::t_panelDrag]} {unset ::skating::t_panelDrag; skating::event:panels:widths}; break");
    // The first press of the pair has already gone through the click command and made the panel
    // current, so the rename needs no column. Below the heading a double click has no further
    // effect.
    tk::bindScript(interp, t, "<Double-Button-1>",
                   "if {[%W index @%x,%y row] == 0} {skating::event:panels:rename}; break");
    tk::bindScript(interp, t, "<F2>", "skating::event:panels:rename; break");
    tk::bindScript(interp, t, "<Enter>", "focus %W");
    // The arrow and page keys scroll the view, because the grid has no active cell to move; the
    // break keeps the table's own key bindings out.
    for (const auto& [key, cmd] : std::vector<std::pair<std::string, std::string>>{
             {"<Up>", "yview scroll -1 units"}, {"<Down>", "yview scroll 1 units"}, {"<Prior>", "yview scroll -1 pages"},
             {"<Next>", "yview scroll 1 pages"}, {"<Left>", "xview scroll -1 units"}, {"<Right>", "xview scroll 1 units"},
             {"<Home>", "xview moveto 0"}, {"<End>", "xview moveto 1"}})
        tk::bindScript(interp, t, key, "%W " + cmd + "; break");
    // A wheel step of 120 gives -4 * 120 / 120 = -4, four rows up, and -120 gives four rows down.
    // The two button bindings after it do the same where X11 reports the wheel as buttons 4 and 5.
    tk::bindScript(interp, t, "<MouseWheel>", "%W yview scroll [expr {-4 * %D / 120}] units; break");
    tk::bindScript(interp, t, "<Button-4>", "%W yview scroll -4 units; break");
    tk::bindScript(interp, t, "<Button-5>", "%W yview scroll 4 units; break");

    const std::string help = upper + ".help", buttons = upper + ".b";
    helpLineCreate(interp, help, "help:panels:edit");
    gui.set("w:event:panelsHelp", help);
    tk::call(interp, {"frame", buttons});
    tk::call(interp, {"button", buttons + ".add", "-text", msg(interp, "add:panel"), "-bd", 1, "-command", "skating::event:panels:add"});
    tk::call(interp, {"button", buttons + ".remove", "-text", msg(interp, "remove:panel"), "-bd", 1, "-command",
                      "skating::event:panels:remove"});
    tk::call(interp, {"button", buttons + ".left", "-image", "imgLeft", "-bd", 1, "-command", tcl::list({"skating::event:panels:shift", -1}).str()});
    tk::call(interp, {"button", buttons + ".right", "-image", "imgRight", "-bd", 1, "-command", tcl::list({"skating::event:panels:shift", 1}).str()});
    tk::call(interp, {"pack", buttons + ".add", "-side", "left"});
    tk::call(interp, {"pack", buttons + ".remove", "-side", "left", "-padx", Obj("10 0")});
    tk::call(interp, {"pack", buttons + ".left", "-side", "left", "-padx", Obj("30 0")});
    tk::call(interp, {"pack", buttons + ".right", "-side", "left", "-padx", Obj("5 0")});
    // The buttons and the help line are packed before the expanding grid, so they keep their space
    // when the pane gets small. The first one packed to the bottom ends up lowest.
    tk::call(interp, {"pack", buttons, "-side", "bottom", "-fill", "x"});
    tk::call(interp, {"pack", help, "-side", "bottom", "-fill", "x"});
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1});

    const std::string sw2 = lower + ".sw", t2 = sw2 + ".t";
    tk::call(interp, {"ScrolledWindow", sw2, "-auto", "both"});
    // No key column: the title column names the panel.
    tcl::setVar(interp, "::skating::Table::data(" + t2 + ":useIndex)", Obj(0));
    table::Callbacks cb;
    // The lambda holds the interpreter by value because it runs long after this function has
    // returned. The index text is not needed, as the row number already identifies the panel.
    cb.buttonHandle = [interp](const std::string& key, const std::string&, int row, int button) {
        lowerHandle(interp, key, row, button);
    };
    cb.buttonTip = [interp](int button, const std::string&) { return lowerTip(interp, button); };
    table::Options lowerOptions;
    // With no data columns a button's number equals its table column, which displayLower and
    // lowerHandle both count on.
    lowerOptions.dataColumns = 0;
    table::create(interp, t2, lowerOptions, std::move(cb));
    tk::call(interp, {sw2, "setwidget", t2});
    tk::call(interp, {"pack", sw2, "-fill", "both", "-expand", 1, "-pady", Obj("5 0")});
    gui.set("w:event:panels2", t2);
    // Drawing comes last because it finds both tables through the paths stored above.
    refreshAll(interp);
}

}  // namespace

void registerEventPanelsCommands(Tcl_Interp* interp) {
    // The tab is rebuilt if its grid does not exist or a rebuild was requested through the flag;
    // otherwise it is left as it is, without a redraw.
    auto ensure = [interp] {
        Record gui = guiRecord(interp);
        if (!tk::exists(interp, gui.get("w:event:panels")) || gui.getInt("v:tab:panels:pendingReinit") == 1) reinit(interp);
    };
    defineUi(interp, "event:panels:init", [interp](const auto&) {
        reinit(interp);
        return Obj();
    });
    defineUi(interp, "event:panels:reinit", [interp](const auto&) {
        reinit(interp);
        return Obj();
    });
    defineUi(interp, "event:panels:refresh", [ensure](const auto&) {
        ensure();
        return Obj();
    });
    defineUi(interp, "event:panels:display", [interp](const auto&) {
        display(interp);
        return Obj();
    });
    defineUi(interp, "event:panels2:display", [interp](const auto&) {
        displayLower(interp);
        return Obj();
    });
    defineUi(interp, "event:panels:click", [interp](const tcl::Args& a) {
        clickCell(interp, a.integer(0), a.integer(1));
        return Obj();
    });
    defineUi(interp, "event:panels:widths", [interp](const auto&) {
        const std::string t = gridPath(interp);
        auto ids = panels(interp);
        // Each column is stored, not just the dragged one, since the drag does not tell which it
        // was. Column c + 1 belongs to panel c because column 0 is the title.
        for (size_t c = 0; c < ids.size(); ++c)
            draggedWidths()[ids[c]] = tk::str(interp, {t, "width", static_cast<int>(c) + 1});
        return Obj();
    });
    defineUi(interp, "event:panels:rename", [interp](const auto&) {
        startRename(interp);
        return Obj();
    });
    defineUi(interp, "event:panels:storeName", [interp](const auto&) {
        storeName(interp);
        return Obj();
    });
    defineUi(interp, "event:panels:add", [interp](const auto&) {
        // A name still being typed is stored before the list changes. The new panel must then be
        // current and drawn before startRename, which looks up the current panel and places the
        // entry over its column.
        storeName(interp);
        std::string panel = model::addPanel(interp);
        setCurrent(interp, panel);
        refreshAll(interp);
        // The new panel's name is typed at once into its heading; the grid keeps the keyboard
        // afterwards (F2 renames it again), never the table of competitions below.
        tk::call(interp, {"focus", gridPath(interp)});
        startRename(interp);
        return Obj(panel);
    });
    defineUi(interp, "event:panels:remove", [interp](const auto&) {
        std::string panel = current(interp);
        auto ids = panels(interp);
        // With no panels, or a current id that is no longer listed, there is nothing to remove and
        // no question is asked.
        if (ids.empty() || std::find(ids.begin(), ids.end(), panel) == ids.end()) return Obj();
        // An empty question means that no confirmation is needed, and the removal goes ahead at
        // once.
        std::string question = model::removePanelQuestion(interp, panel);
        // Removing a panel deletes data: No is the default answer.
        if (!question.empty() && questionBox(interp, question, "yesno", "no") != "yes") return Obj();
        model::removePanel(interp, panel);
        // The list is read again because the old copy still holds the removed panel. The first
        // remaining one becomes current, or none if that was the last.
        ids = panels(interp);
        setCurrent(interp, ids.empty() ? std::string() : ids.front());
        guiRecord(interp).set("v:tab:judges:pendingReinit", 1);
        refreshAll(interp);
        return Obj();
    });
    defineUi(interp, "event:panels:shift", [interp](const tcl::Args& a) {
        // A refused move just sounds the bell. The current panel is kept by id, so after an
        // accepted move the highlight follows it to its new column.
        if (!model::shiftPanel(interp, current(interp), a.integer(0))) tk::bell(interp);
        refreshAll(interp);
        return Obj();
    });
    defineUi(interp, "event:panels2:buttons:handle", [interp](const tcl::Args& a) {
        // The second argument, the index text, is skipped: the key is argument 0, the row 2 and
        // the button 3.
        lowerHandle(interp, a.at(0), a.integer(2), a.integer(3));
        return Obj();
    });
    defineUi(interp, "event:panels2:buttons:tip", [interp](const tcl::Args& a) {
        return Obj(lowerTip(interp, a.integer(0)));
    });
}

}  // namespace qz::ui
