// The event editor's adjudicators tab: the table of adjudicators (letter, name and one button
// column per competition), the controls on its right and the help line under it.
#include "model/database.hpp"
#include "model/identifiers.hpp"
#include "model/judges.hpp"
#include "scoring/records/selection_edit.hpp"
#include "ui/dialogs.hpp"
#include "ui/editor.hpp"
#include "ui/window.hpp"

#include <algorithm>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

// The button columns start right after these, so button b sits in table column kData + b; button 0
// is table column 2. Column -1, left of the data, holds the row's key.
constexpr int kData = 2;  // letter, name

// Both paths are looked up in the gui record on each call. reinit stores them there, so it has to
// run before anything that reads them.
std::string tablePath(Tcl_Interp* interp) { return guiRecord(interp).get("w:event:judges"); }
std::string helpPath(Tcl_Interp* interp) { return guiRecord(interp).get("w:event:judgesHelp"); }
std::string cellIndex(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }

// Dance columns follow a ten-dance competition only while the compact mode is off.
std::vector<CompetitionColumn> columns(Tcl_Interp* interp) {
    // A missing preference counts as 1, that is compact. compact() uses the same default, and the
    // two must agree or buttonStyle would treat the ten-dance column differently from the way the
    // columns were laid out.
    return competitionColumns(interp, guiRecord(interp).getInt("pref:judges:button:compact", 1) == 0);
}
bool compact(Tcl_Interp* interp) { return guiRecord(interp).getInt("pref:judges:button:compact", 1) != 0; }

// The order of the tests matters. A ten-dance column outside compact mode has no state of its own
// and gets the neutral "BUTTON" style; a row whose adjudicator is not in the event yet shows "OFF"
// without asking the engine; only the rest reflect the recorded selection.
std::string buttonStyle(Tcl_Interp* interp, const CompetitionColumn& column, const std::string& judge, bool known) {
    if (column.ten && !compact(interp)) return "BUTTON";
    if (!known) return "OFF";
    return engine::manageJudgesIsSelected(interp, column.record, judge);
}

// The known flag applies to all the rows passed in. display and modify pass true, while the
// buttons:display command passes false for a row that has no adjudicator behind it yet.
void drawButtons(Tcl_Interp* interp, const std::string& t, const std::vector<std::pair<int, std::string>>& rows,
                 bool known) {
    drawButtonCells(interp, t, kData, columns(interp), rows,
                    [&](const CompetitionColumn& column, const std::string& judge) {
                        return buttonStyle(interp, column, judge, known);
                    });
}

// Refills the whole table from the event record, so text still being edited in a cell is not kept.
// Callers that must respect such text run validateCurrentEdit first. If the tab has not been
// built, nothing happens, not even the creation of the placeholder.
void display(Tcl_Interp* interp) {
    const std::string t = tablePath(interp);
    if (!tk::exists(interp, t)) return;
    Record event = eventRecord(interp);
    Record gui = guiRecord(interp);
    bool placeholder = false;
    if (event.getList("judges").empty()) {
        // An empty list gets an adjudicator "A" so that the table has a row to edit. The modified
        // flag is saved before and put back after, so that merely showing the tab does not make
        // the event count as changed.
        const std::string modified = gui.get("v:modified", "0");
        model::addJudge(interp, "A");
        gui.set("v:modified", modified);
        placeholder = true;
    }
    model::judgesSetMode(interp);
    // Read again here, because the placeholder may have been added since the first look at the
    // list.
    auto judges = event.getList("judges");
    auto cols = columns(interp);
    // One extra row for the headings and one extra column for the key in column -1. With 3
    // adjudicators and 4 competition columns this gives 4 rows and 1 + 2 + 4 = 7 columns.
    tk::call(interp, {t, "configure", "-rows", static_cast<int>(judges.size()) + 1, "-cols",
                      1 + kData + static_cast<int>(cols.size())});
    // This count leaves out the key column, unlike -cols above: 6 rather than 7 in the same
    // example.
    tcl::setVar(interp, "::skating::Table::data(" + t + ":cols)", Obj(kData + static_cast<int>(cols.size())));
    // Tags belong to cell positions, not to adjudicators, so those from the previous content are
    // dropped before the rows are refilled. The range starts at row 1 and leaves the heading row
    // alone.
    tk::call(interp, {t, "clear", "tags", "1,-1", "end"});
    std::vector<Obj> head{msg(interp, "letter"), msg(interp, "name")};
    for (const auto& c : cols) head.push_back(c.heading);
    tk::call(interp, {t, "set", "row", "0,0", tcl::list(head)});
    std::vector<std::pair<int, std::string>> rows;
    for (size_t i = 0; i < judges.size(); ++i) {
        int row = static_cast<int>(i) + 1;
        // The row is written from column -1 on: the key, then the letter, then the name. The
        // letter appears twice on purpose, since the user can edit column 0 while the key still
        // tells which adjudicator the row stands for.
        tk::call(interp, {t, "set", "row", cellIndex(row, -1), tcl::list({judges[i], judges[i], event.get(id::nameKey(judges[i]))})});
        rows.emplace_back(row, judges[i]);
    }
    drawButtons(interp, t, rows, true);
    // Pairs of column and width: 5 for the key, 5 for the letter, 60 for the name, then 5 for each
    // button column.
    std::vector<Obj> widths{t, "width", -1, 5, 0, 5, 1, 60};
    for (size_t i = 0; i < cols.size(); ++i) {
        widths.push_back(kData + static_cast<int>(i));
        widths.push_back(5);
    }
    tk::call(interp, widths);
    if (placeholder) tcl::eval(interp, {"skating::Table::activate", t, "1,0"});
    else tcl::eval(interp, {"skating::Table::select", t, "1,0"});
}

// Reads the key in column -1, not the visible letter, which may hold an edit that has not been
// accepted. An empty result means the row has no adjudicator yet.
std::string rowJudge(Tcl_Interp* interp, int row) { return tk::str(interp, {tablePath(interp), "get", cellIndex(row, -1)}); }

// Searches by key from row 1, as row 0 holds the headings, and returns -1 when no row matches.
int rowOf(Tcl_Interp* interp, const std::string& judge) {
    const std::string t = tablePath(interp);
    int rows = tk::integer(interp, {t, "cget", "-rows"});
    for (int r = 1; r < rows; ++r)
        if (rowJudge(interp, r) == judge) return r;
    return -1;
}

// With no table there is no edit to check, so the answer is true. On a rejected edit the message
// goes to the help line and the caller is expected to stop.
bool validateCurrentEdit(Tcl_Interp* interp) {
    const std::string t = tablePath(interp);
    if (!tk::exists(interp, t)) return true;
    if (tcl::eval(interp, {"skating::Table::validate:entry", t}).str() == "1") return true;
    helpLineError(interp, helpPath(interp), "help:judges:error");
    return false;
}

void warn(Tcl_Interp* interp, const std::string& text) {
    tk::messageBox(interp, {msg(interp, "dlg:information"), text, "warning", "ok", "", topWindow(interp)});
}

// Only raises a flag; nothing is rebuilt at this point. Any change to the letters or names of the
// adjudicators should call it.
void panelsNeedRebuild(Tcl_Interp* interp) { guiRecord(interp).set("v:tab:panels:pendingReinit", 1); }

// Takes a finished cell edit into the event and returns 1 if it was accepted, 0 if refused. Column
// 0 adds or renames an adjudicator using index; any other column stores text as the name.
Obj modify(Tcl_Interp* interp, int row, int col, const std::string& index, const std::string& old, const std::string& text) {
    const std::string t = tablePath(interp);
    Record event = eventRecord(interp);
    if (col == 0) {
        std::string current = rowJudge(interp, row);
        // An old value of "0" or an empty key marks a new row, so the letter is added. Otherwise
        // the key gives the old letter and the edit is a rename.
        if (old == "0" || current.empty()) {
            if (auto refused = model::addJudge(interp, index)) {
                helpLineErrorText(interp, helpPath(interp), *refused);
                return Obj(0);
            }
            // The key is written only after the model has accepted the letter, because the drawing
            // and later edits of this row rely on it.
            tk::call(interp, {t, "set", cellIndex(row, -1), index});
            drawButtons(interp, t, {{row, index}}, true);
            panelsNeedRebuild(interp);
            return Obj(1);
        }
        if (auto refused = model::renameJudge(interp, current, index)) {
            helpLineErrorText(interp, helpPath(interp), *refused);
            return Obj(0);
        }
        // The key must follow the rename. After changing B to C, a key left at B would make the
        // next name edit on this row go to B.
        tk::call(interp, {t, "set", cellIndex(row, -1), index});
        panelsNeedRebuild(interp);
        return Obj(1);
    }
    std::string judge = rowJudge(interp, row);
    if (judge.empty()) return Obj(0);
    // The old name has to be read before it is overwritten, since the database replacement below
    // needs both the old and the new one.
    std::string previous = event.get(id::nameKey(judge));
    event.set(id::nameKey(judge), text);
    model::databaseReplaceName(interp, "judges", previous, text);
    model::markModified(interp);
    panelsNeedRebuild(interp);
    return Obj(1);
}

// Reacts to the space key only and ignores other keys silently. The button number counts from 0 at
// the first competition column, so it indexes columns() directly.
void buttonHandle(Tcl_Interp* interp, const std::string& key, int row, int button) {
    if (key != "space") return;
    const std::string t = tablePath(interp);
    std::string judge = rowJudge(interp, row);
    auto cols = columns(interp);
    if (judge.empty() || button < 0 || button >= static_cast<int>(cols.size())) {
        tk::bell(interp);
        return;
    }
    const CompetitionColumn& column = cols[static_cast<size_t>(button)];
    // The style shown before the change decides the direction of the toggle, so it is read before
    // any record is touched.
    std::string style = tcl::eval(interp, {"skating::Table::buttons:getStyle", t, row, button}).str();
    Record gui = guiRecord(interp);
    // Raised for the duration of the toggles and lowered on both ways out, including the catch
    // block, so that an exception cannot leave it at 1.
    gui.set("v:inEvent", 1);
    // Asks buttonStyle again instead of assuming the outcome, so the cell shows what the engine
    // recorded.
    auto redraw = [&](size_t i) {
        tcl::eval(interp, {"skating::Table::buttons:setStyle", t, row, static_cast<int>(i),
                           buttonStyle(interp, cols[i], judge, true)});
    };
    auto toggle = [&](const std::string& record, bool in) {
        Record rec = folderRecord(interp, record);
        return engine::manageJudgesToggleJudge(rec, judge, "ALL", 0, in, true);
    };
    try {
        if (column.ten) {
            Record parent = folderRecord(interp, column.folder);
            // Compact: an ON cell takes the adjudicator from every dance, else gives it to all;
            // the "All" cell always gives it to every dance.
            bool in = !(compact(interp) && style == "ON");
            for (const auto& dance : parent.getList("dances")) toggle(subFolderId(column.folder, dance), in);
            // Every column of the same folder is redrawn, because one press here can change
            // several dances, each of which may have its own column.
            for (size_t i = 0; i < cols.size(); ++i)
                if (cols[i].folder == column.folder) redraw(i);
        } else {
            // Only "OFF" selects the adjudicator; any other style on the cell leads to removal.
            bool in = style == "OFF";
            toggle(column.record, in);
            redraw(static_cast<size_t>(button));
        }
    } catch (...) {
        gui.set("v:inEvent", 0);
        throw;
    }
    gui.set("v:inEvent", 0);
}

// An empty argument means the current row. Row 0 is the heading and does not count, so without a
// usable row the bell rings and nothing is removed.
void removeJudge(Tcl_Interp* interp, std::string judge) {
    const std::string t = tablePath(interp);
    if (judge.empty()) {
        int row = tk::integer(interp, {"skating::Table::get:currentRow", t});
        if (row >= 1) judge = rowJudge(interp, row);
    }
    if (judge.empty()) {
        tk::bell(interp);
        return;
    }
    // The model goes first: a refusal leaves the table untouched, and canDeleteIndex answers 1
    // only once the letter has left the event's list.
    if (auto refused = model::removeJudge(interp, judge)) {
        warn(interp, *refused);
        return;
    }
    panelsNeedRebuild(interp);
    int row = rowOf(interp, judge);
    if (row < 0) return;
    // deleteCurrent takes no row number, so the row found by its key must be made the current one
    // first.
    tcl::eval(interp, {"skating::Table::select", t, cellIndex(row, 0)});
    tcl::eval(interp, {"skating::Table::deleteCurrent", t});
    // After the last adjudicator is gone, display puts the placeholder row back.
    if (eventRecord(interp).getList("judges").empty()) display(interp);
}

// Returns true only after the paste has succeeded and the table has been redrawn. On false nothing
// has been redrawn, which the clear-and-paste command relies on to know that it must do so itself.
bool fromClipboard(Tcl_Interp* interp) {
    if (!validateCurrentEdit(interp)) return false;
    auto text = tk::clipboardGet(interp);
    if (!text) {
        helpLineError(interp, helpPath(interp), "help:judges:paste1");
        return false;
    }
    if (auto refused = model::pasteJudges(interp, *text)) {
        helpLineErrorText(interp, helpPath(interp), *refused);
        return false;
    }
    panelsNeedRebuild(interp);
    display(interp);
    return true;
}

// Each control is packed below the previous one, so the order of the calls in reinit is the order
// on screen.
void button(Tcl_Interp* interp, const std::string& path, const std::string& textKey, const std::string& command) {
    tk::call(interp, {"button", path, "-text", msg(interp, textKey), "-bd", 1, "-pady", 1, "-command", command});
    tk::call(interp, {"pack", path, "-side", "top", "-fill", "x", "-pady", 1});
}
void gap(Tcl_Interp* interp, const std::string& path, int pixels) {
    tk::call(interp, {"frame", path, "-height", pixels});
    tk::call(interp, {"pack", path, "-side", "top"});
}

// event:judges:reinit: builds (or rebuilds) the whole tab.
void reinit(Tcl_Interp* interp) {
    const std::string frame = tabFrame(interp, "judges");
    Record gui = guiRecord(interp);
    // The widget paths below are fixed and Tk refuses to create a widget whose path exists, so the
    // old children must go first.
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", frame}))) tk::destroy(interp, child);
    gui.set("v:tab:judges:pendingReinit", 0);
    const std::string sw = frame + ".sw", t = sw + ".t", ctl = frame + ".ctl", help = frame + ".help";
    const std::string menu = frame + ".menu";
    // Stored before display runs, as display and the table's callbacks find the widgets through
    // these two entries.
    gui.set("w:event:judges", t);
    gui.set("w:event:judgesHelp", help);
    // Set only when absent, so a rebuild keeps the number the user entered.
    if (!gui.has("t:judges:nb")) gui.set("t:judges:nb", 5);

    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    tcl::setVar(interp, "::skating::Table::data(" + t + ":upperCaseInColumn0)", Obj(1));
    // The pattern accepts an empty cell, one capital, or a capital followed by a capital or digit:
    // "A", "AB" and "A1" match, "1A" and "ABC" do not. The callbacks are passed by name and must
    // match the commands registered at the end of the file. The menu is also passed by path and is
    // created just after.
    tcl::eval(interp, {"skating::Table::create", t, kData, 1, 0, menu, "^([A-Z]?|[A-Z][A-Z0-9]?)$", 0,
                       "skating::event:judges:buttons:display", "skating::event:judges:buttons:handle",
                       "skating::event:judges:buttons:tip", "skating::event:judges:getIndex",
                       "skating::event:judges:validateIndex", "skating::event:judges:modify",
                       "skating::event:judges:completion", "skating::event:judges:canDeleteIndex"});
    tk::call(interp, {sw, "setwidget", t});
    tk::call(interp, {"menu", menu, "-tearoff", 0, "-bd", 1});
    // Building the command as a Tcl list quotes the table path properly, so it arrives as a single
    // word.
    tk::call(interp, {menu, "add", "command", "-label", msg(interp, "insert:before"), "-command",
                      tcl::list({"skating::Table::insert:before", t}).str()});
    tk::call(interp, {menu, "add", "command", "-label", msg(interp, "insert:after"), "-command",
                      tcl::list({"skating::Table::insert:after", t}).str()});
    tk::call(interp, {menu, "add", "separator"});
    tk::call(interp, {menu, "add", "command", "-label", msg(interp, "remove"), "-command", "skating::event:judges:remove"});

    tk::call(interp, {"frame", ctl});
    button(interp, ctl + ".remove", "remove", "skating::event:judges:remove");
    button(interp, ctl + ".removeall", "removeall", "skating::event:judges:removeall");
    gap(interp, ctl + ".g1", 20);
    button(interp, ctl + ".before", "insert:before", tcl::list({"skating::Table::insert:before", t}).str());
    button(interp, ctl + ".after", "insert:after", tcl::list({"skating::Table::insert:after", t}).str());
    gap(interp, ctl + ".g2", 20);
    button(interp, ctl + ".redisplay", "redisplay2", "skating::event:judges:redisplay");
    gap(interp, ctl + ".g3", 35);
    button(interp, ctl + ".copy", "toclip", "skating::event:judges:toClipboard");
    button(interp, ctl + ".paste", "fromclip", "skating::event:judges:fromClipboard");
    button(interp, ctl + ".paste2", "fromclip2", "skating::event:judges:clear&fromClipboard");
    gap(interp, ctl + ".g4", 35);
    std::string row = ctl + ".nb";
    tk::call(interp, {"frame", row});
    tk::call(interp, {"label", row + ".l", "-text", msg(interp, "Nb"), "-width", 5, "-anchor", "w"});
    // The spinbox is tied to the gui record entry itself, so quickCreate reads the number from
    // there and not from the widget.
    tk::call(interp, {"spinbox", row + ".s", "-from", 1, "-to", 500, "-width", 4, "-bd", 1, "-background", "gray95",
                      "-textvariable", tk::recordVar("gui", "t:judges:nb")});
    bindEntry(interp, row + ".s", {}, true);
    tk::call(interp, {"pack", row + ".l", "-side", "left"});
    tk::call(interp, {"pack", row + ".s", "-side", "left", "-fill", "x", "-expand", 1});
    tk::call(interp, {"pack", row, "-side", "top", "-fill", "x", "-pady", 1});
    button(interp, ctl + ".create", "create", "skating::event:judges:quickCreate");

    helpLineCreate(interp, help, "help:judges:edit");
    tk::call(interp, {"grid", sw, "-row", 0, "-column", 0, "-sticky", "nsew"});
    tk::call(interp, {"grid", ctl, "-row", 0, "-column", 1, "-rowspan", 2, "-sticky", "n", "-padx", Obj("10 0")});
    tk::call(interp, {"grid", help, "-row", 1, "-column", 0, "-sticky", "ew"});
    // Row 0 and column 0 take all the spare space, so the table grows with the window while the
    // controls and the help line keep their size.
    tk::call(interp, {"grid", "rowconfigure", frame, 0, "-weight", 1});
    tk::call(interp, {"grid", "columnconfigure", frame, 0, "-weight", 1});
    display(interp);
    tk::call(interp, {"focus", t});
}

}  // namespace

void registerEventJudgesCommands(Tcl_Interp* interp) {
    defineUi(interp, "event:judges:init", [interp](const auto&) {
        reinit(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:reinit", [interp](const auto&) {
        reinit(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:refresh", [interp](const auto&) {
        Record gui = guiRecord(interp);
        // Rebuilds only if a rebuild was requested and the table exists; a tab that was not built
        // yet is left to init.
        if (gui.getInt("v:tab:judges:pendingReinit") == 1 && tk::exists(interp, gui.get("w:event:judges"))) reinit(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:display", [interp](const auto&) {
        display(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:redisplay", [interp](const auto&) {
        if (validateCurrentEdit(interp)) display(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:getIndex", [interp](const tcl::Args& a) {
        // Two call forms: with more than two arguments the third is the letter above and there is
        // none below; otherwise the first two are above and below. A "0" stands for no neighbour,
        // so ("B", "0") asks for a letter after B with nothing following.
        std::string above = a.size() > 2 ? a[2] : a.at(0), below = a.size() > 2 ? "" : a.at(1);
        if (above == "0") above.clear();
        if (below == "0") below.clear();
        auto proposal = model::proposeJudgeLetter(interp, above, below);
        // The bells are only a signal; the proposed letter is returned either way.
        if (proposal.bells) {
            tk::bell(interp);
            tk::bell(interp);
        }
        return Obj(proposal.id);
    });
    defineUi(interp, "event:judges:validateIndex", [interp](const tcl::Args& a) {
        auto judges = eventRecord(interp).getList("judges");
        // Refuses a malformed letter as well as one already in the event, since letters identify
        // the adjudicators and their name entries.
        if (!id::isJudgeId(a.at(0)) || std::find(judges.begin(), judges.end(), a[0]) != judges.end()) {
            helpLineError(interp, helpPath(interp), "help:judges:error");
            return Obj(0);
        }
        return Obj(1);
    });
    defineUi(interp, "event:judges:modify", [interp](const tcl::Args& a) {
        return modify(interp, a.integer(0), a.integer(1), a.at(2), a.at(3), a.at(4));
    });
    defineUi(interp, "event:judges:completion", [interp](const tcl::Args& a) {
        int col = a.integer(2);
        // Letters are not completed, only names. A missing preference means completion is on.
        if (col == 0 || guiRecord(interp).getInt("pref:completion:judges", 1) == 0) return Obj(0);
        auto names = model::databaseCompletion(interp, "judges", a.at(1));
        if (names.empty()) return Obj(0);
        // The first argument is used as a widget command, and all the matches are added with a
        // single insert at its end. The result is 1 only when something was inserted.
        std::vector<Obj> words{a.at(0), "insert", "end"};
        words.insert(words.end(), names.begin(), names.end());
        tk::call(interp, words);
        return Obj(1);
    });
    defineUi(interp, "event:judges:canDeleteIndex", [interp](const tcl::Args& a) {
        auto judges = eventRecord(interp).getList("judges");
        // A row may go only when its letter is no longer in the event, so an adjudicator must be
        // removed through the model before the row.
        return Obj(std::find(judges.begin(), judges.end(), a.at(0)) == judges.end() ? 1 : 0);
    });
    defineUi(interp, "event:judges:buttons:display", [interp](const tcl::Args& a) {
        // Passing false draws the row without asking the engine about an adjudicator it may not
        // know.
        drawButtons(interp, tablePath(interp), {{a.integer(0), a.at(1)}}, false);
        return Obj();
    });
    defineUi(interp, "event:judges:buttons:handle", [interp](const tcl::Args& a) {
        buttonHandle(interp, a.at(0), a.integer(2), a.integer(3));
        return Obj();
    });
    defineUi(interp, "event:judges:buttons:tip", [interp](const tcl::Args& a) {
        auto cols = columns(interp);
        int b = a.integer(0);
        if (b < 0 || b >= static_cast<int>(cols.size())) return Obj("");
        return Obj(columnTip(interp, cols[static_cast<size_t>(b)], eventRecord(interp).get(id::nameKey(a.at(1)))));
    });
    defineUi(interp, "event:judges:remove", [interp](const tcl::Args& a) {
        removeJudge(interp, a.empty() ? std::string() : a[0]);
        return Obj();
    });
    defineUi(interp, "event:judges:removeall", [interp](const auto&) {
        // The redraw below happens after a refusal too. After a successful removal the list is
        // empty, so display brings back the placeholder.
        if (auto refused = model::removeAllJudges(interp)) warn(interp, *refused);
        panelsNeedRebuild(interp);
        display(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:toClipboard", [interp](const auto&) {
        // The text comes from the model, not from the cells, so a pending edit has to be accepted
        // first to be part of the copy.
        if (validateCurrentEdit(interp)) tk::clipboardSet(interp, model::judgesClipboardText(interp));
        return Obj();
    });
    defineUi(interp, "event:judges:fromClipboard", [interp](const auto&) {
        fromClipboard(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:clear&fromClipboard", [interp](const auto&) {
        // If clearing is refused, nothing is pasted. If the paste fails, the list has already been
        // cleared and the table must be redrawn to show it; a successful paste has done its own
        // redraw.
        if (auto refused = model::removeAllJudges(interp)) {
            warn(interp, *refused);
            display(interp);
        } else if (!fromClipboard(interp)) {
            display(interp);
        }
        return Obj();
    });
    defineUi(interp, "event:judges:quickCreate", [interp](const auto&) {
        // The fallback of 5 matches the value reinit puts in the entry.
        if (auto refused = model::quickCreateJudges(interp, guiRecord(interp).getInt("t:judges:nb", 5), false))
            warn(interp, *refused);
        panelsNeedRebuild(interp);
        display(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:error", [interp](const tcl::Args& a) {
        helpLineError(interp, helpPath(interp), a.at(0));
        return Obj();
    });
}

}  // namespace qz::ui
