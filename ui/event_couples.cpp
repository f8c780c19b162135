// The event editor's couples tab: the table of couples (number, name, school and one button
// column per competition), the controls on its right and the help line under it.
#include "model/couples.hpp"
#include "model/database.hpp"
#include "model/identifiers.hpp"
#include "scoring/records/round_edit.hpp"
#include "scoring/records/round_plan.hpp"
#include "scoring/records/selection_edit.hpp"
#include "ui/dialogs.hpp"
#include "ui/editor.hpp"
#include "ui/window.hpp"

#include <algorithm>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

// Competition columns start right after these, so competition i is table column 3 + i and button 0
// is column 3. The title column at -1 is not counted.
constexpr int kData = 3;  // number, name, school

// init stores both paths before it creates the widgets. Functions that may run without the tab
// test the table's existence first.
std::string tablePath(Tcl_Interp* interp) { return guiRecord(interp).get("w:event:couples"); }
std::string helpPath(Tcl_Interp* interp) { return guiRecord(interp).get("w:event:couplesHelp"); }

std::string cellIndex(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }

// Just the local copy is sorted; the list in the event record keeps its own order.
std::vector<std::string> sortedCouples(Tcl_Interp* interp) {
    auto couples = eventRecord(interp).getList("couples");
    id::sortCouples(couples);
    return couples;
}

// The style of one couple's cell in one competition column.
std::string buttonStyle(Tcl_Interp* interp, const CompetitionColumn& column, const std::string& couple, bool known) {
    // The order of the tests matters. A column with ten set has no state and is a plain button,
    // disabled for an alias. An alias is also barred from single-dance columns. A couple not yet
    // known is drawn as off without asking the engine, and the rest depends on the selection in
    // the column's record.
    const bool alias = id::isAlias(couple);
    if (column.ten) return alias ? "BUTTON_DISABLED" : "BUTTON";
    if (alias && !column.dance.empty()) return "DISABLED";
    if (!known) return "OFF";
    return engine::manageCouplesIsSelected(folderRecord(interp, column.record), couple) ? "ON" : "OFF";
}

// The rows are pairs of table row and couple number, so one function serves both the full display
// and a single row. Passing false for known skips the selection lookup for a row whose couple is
// still being entered.
void drawButtons(Tcl_Interp* interp, const std::string& t, const std::vector<std::pair<int, std::string>>& rows,
                 bool known) {
    drawButtonCells(interp, t, kData, competitionColumns(interp), rows,
                    [&](const CompetitionColumn& column, const std::string& couple) {
                        return buttonStyle(interp, column, couple, known);
                    });
}

// Writing starts at column 0 and leaves the title column's heading alone. The third word depends
// on useCountry, so this runs again when that option is switched.
void setHeadings(Tcl_Interp* interp, const std::string& t) {
    Record event = eventRecord(interp);
    std::vector<Obj> words{msg(interp, "number"), msg(interp, "name"),
                           msg(interp, event.getInt("useCountry") == 1 ? "country" : "schoolClub")};
    for (const auto& column : competitionColumns(interp)) words.push_back(column.heading);
    tk::call(interp, {t, "set", "row", "0,0", tcl::list(words)});
}

// event:couples:display: one row per couple in numeric order; an event without couples gets
// couple 1 with an empty name and school, its number in edit mode.
void display(Tcl_Interp* interp) {
    const std::string t = tablePath(interp);
    if (!tk::exists(interp, t)) return;
    Record event = eventRecord(interp);
    Record gui = guiRecord(interp);
    bool placeholder = false;
    if (event.getList("couples").empty()) {
        // Adding the placeholder couple goes through the model like any other addition, so the
        // modified flag is saved and put back. Just looking at an empty event then does not count
        // as a change.
        const std::string modified = gui.get("v:modified", "0");
        model::addCouple(interp, "1");
        gui.set("v:modified", modified);
        placeholder = true;
    }
    auto couples = sortedCouples(interp);
    auto columns = competitionColumns(interp);
    // The widget's column count includes the title column, the count kept for the Table code does
    // not: with 4 competitions they are 8 and 7. The two have to be changed together.
    tk::call(interp, {t, "configure", "-rows", static_cast<int>(couples.size()) + 1, "-cols",
                      1 + kData + static_cast<int>(columns.size())});
    tcl::setVar(interp, "::skating::Table::data(" + t + ":cols)", Obj(kData + static_cast<int>(columns.size())));
    // Tags are cleared from the first body row on, because rows may now hold other couples and
    // would otherwise keep the former button styles.
    tk::call(interp, {t, "clear", "tags", "1,-1", "end"});
    setHeadings(interp, t);
    std::vector<std::pair<int, std::string>> rows;
    for (size_t i = 0; i < couples.size(); ++i) {
        int row = static_cast<int>(i) + 1;
        const std::string& c = couples[i];
        // The number is written twice. The title cell holds the stored number, by which rowCouple
        // identifies the row, while column 0 is the one the user edits; during an edit the title
        // still tells which couple is meant.
        tk::call(interp, {t, "set", "row", cellIndex(row, -1),
                          tcl::list({c, c, event.get(id::nameKey(c)), event.get(id::schoolKey(c))})});
        rows.emplace_back(row, c);
    }
    drawButtons(interp, t, rows, true);
    // The list alternates column and width, beginning with the title column at -1, and gets one
    // more pair for each competition before it is sent in a single call.
    std::vector<Obj> widths{t, "width", -1, 5, 0, 5, 1, 46, 2, 20};
    for (size_t i = 0; i < columns.size(); ++i) {
        widths.push_back(kData + static_cast<int>(i));
        widths.push_back(5);
    }
    tk::call(interp, widths);
    // The placeholder's number is opened for editing, so that typing replaces it; an ordinary
    // table just gets its first row selected.
    if (placeholder) tcl::eval(interp, {"skating::Table::activate", t, "1,0"});
    else tcl::eval(interp, {"skating::Table::select", t, "1,0"});
}

void redisplayTable(Tcl_Interp* interp) {
    const std::string t = tablePath(interp);
    if (!tk::exists(interp, t)) return;
    // The open cell has to pass validation before the redraw, which would overwrite what is being
    // typed. If it fails, the table stays as it is.
    if (tcl::eval(interp, {"skating::Table::validate:entry", t}).str() != "1") return;
    display(interp);
}

// The couple of a table row: the number in the title column (empty for a row not yet added).
std::string rowCouple(Tcl_Interp* interp, int row) {
    return tk::str(interp, {tablePath(interp), "get", cellIndex(row, -1)});
}

// The search compares title cells from row 1 down, row 0 being the heading, and gives -1 if no row
// shows the couple.
int rowOf(Tcl_Interp* interp, const std::string& couple) {
    const std::string t = tablePath(interp);
    int rows = tk::integer(interp, {t, "cget", "-rows"});
    for (int r = 1; r < rows; ++r)
        if (rowCouple(interp, r) == couple) return r;
    return -1;
}

std::string currentCouple(Tcl_Interp* interp) {
    const std::string t = tablePath(interp);
    int row = tk::integer(interp, {"skating::Table::get:currentRow", t});
    // A current row below 1 means that no couple is current, and the result is empty.
    return row >= 1 ? rowCouple(interp, row) : std::string();
}

// A tab that is not built has no edit to check and counts as valid. A failed check leaves its
// message on the help line, so callers just stop.
bool validateCurrentEdit(Tcl_Interp* interp) {
    const std::string t = tablePath(interp);
    if (!tk::exists(interp, t)) return true;
    if (tcl::eval(interp, {"skating::Table::validate:entry", t}).str() == "1") return true;
    helpLineError(interp, helpPath(interp), "help:couples:error");
    return false;
}

void warn(Tcl_Interp* interp, const std::string& text) {
    tk::messageBox(interp, {msg(interp, "dlg:information"), text, "warning", "ok", "", topWindow(interp)});
}

// The Table code calls this when an edited cell is to be stored, and the result decides: 1 accepts
// the text, 0 refuses it. Column 0 adds or renumbers a couple, column 1 is the name, column 2 the
// school or country.
Obj modify(Tcl_Interp* interp, int row, int col, const std::string& index, const std::string& old,
           const std::string& text) {
    const std::string t = tablePath(interp);
    Record event = eventRecord(interp);
    if (col == 0) {
        // A number that cannot be normalized is passed on as typed, which leaves it to the model
        // to accept or refuse it with a message.
        std::string number = id::normalizeCoupleNumber(index).value_or(index);
        // An old value of 0 or an empty title cell marks a row whose couple is not yet in the
        // event, so the number creates a couple. In other rows the same edit renumbers the
        // existing one.
        if (old == "0" || rowCouple(interp, row).empty()) {
            if (auto refused = model::addCouple(interp, number)) {
                helpLineErrorText(interp, helpPath(interp), *refused);
                return Obj(0);
            }
            // The whole row is written, so the title cell and column 0 both show the normalized
            // number and not the raw text. From here on rowCouple finds the couple.
            tk::call(interp, {t, "set", "row", cellIndex(row, -1),
                              tcl::list({number, number, event.get(id::nameKey(number)), event.get(id::schoolKey(number))})});
            drawButtons(interp, t, {{row, number}}, true);
            return Obj(1);
        }
        std::string from = rowCouple(interp, row);
        if (auto refused = model::renumberCouple(interp, from, number)) {
            helpLineErrorText(interp, helpPath(interp), *refused);
            return Obj(0);
        }
        // Title and number change together; were the title left behind, the next edit of this row
        // would address the old number.
        tk::call(interp, {t, "set", cellIndex(row, -1), number, cellIndex(row, 0), number});
        return Obj(1);
    }
    std::string couple = rowCouple(interp, row);
    // Name and school are stored under the couple's number, so they are refused until the row has
    // one.
    if (couple.empty()) return Obj(0);
    if (col == 1) {
        // The old name is read before it is overwritten, because the database call needs both to
        // replace one by the other.
        std::string previous = event.get(id::nameKey(couple));
        event.set(id::nameKey(couple), text);
        model::databaseReplaceName(interp, "couples", previous, text);
    } else if (col == 2) {
        event.set(id::schoolKey(couple), text);
        model::databaseAddSchool(interp, text);
    }
    model::markModified(interp);
    return Obj(1);
}

// event:couples:buttons:handle: a double click or the space bar flips a competition cell.
void buttonHandle(Tcl_Interp* interp, const std::string& key, const std::string& index, int row, int button) {
    if (key != "space") return;
    const std::string t = tablePath(interp);
    std::string couple = rowCouple(interp, row);
    auto columns = competitionColumns(interp);
    // A row without a couple, or a button outside the competitions, gets the bell. This check also
    // guards the index into the columns below.
    if (couple.empty() || button < 0 || button >= static_cast<int>(columns.size())) {
        tk::bell(interp);
        return;
    }
    (void)index;
    const CompetitionColumn& column = columns[static_cast<size_t>(button)];
    // Buttons count from 0 after the data columns, so button 2 is read from column 5. A cell
    // showing --- cannot be toggled.
    std::string cellText = tk::str(interp, {t, "get", cellIndex(row, kData + button)});
    if (cellText == "---") {
        tk::bell(interp);
        return;
    }
    Record gui = guiRecord(interp);
    // The flag is raised for the duration of the toggles and lowered on both ways out; the catch
    // block lowers it before passing the exception on, so that it cannot stay set after an error.
    gui.set("v:inEvent", 1);
    // Just the touched cell is restyled, from the state now in the record, which avoids redrawing
    // the table and losing the current cell.
    auto redraw = [&](size_t i) {
        std::string style = buttonStyle(interp, columns[i], couple, true);
        tcl::eval(interp, {"skating::Table::buttons:setStyle", t, row, static_cast<int>(i), style});
    };
    try {
        if (column.ten) {
            // The combined column only adds. It goes through the single-dance columns of the same
            // folder and toggles those where the couple is missing: a couple in 2 of 5 dances is
            // added to the other 3, and a second press changes nothing.
            for (size_t i = 0; i < columns.size(); ++i) {
                if (columns[i].folder != column.folder || columns[i].dance.empty()) continue;
                Record sub = folderRecord(interp, columns[i].record);
                if (engine::manageCouplesIsSelected(sub, couple)) continue;
                if (engine::manageCouplesToggle(sub, couple)) redraw(i);
            }
        } else {
            Record rec = folderRecord(interp, column.record);
            // A single column flips the couple in or out. If the engine refuses, the cell keeps
            // its style and the bell sounds.
            if (engine::manageCouplesToggle(rec, couple)) redraw(static_cast<size_t>(button));
            else tk::bell(interp);
        }
    } catch (...) {
        gui.set("v:inEvent", 0);
        throw;
    }
    gui.set("v:inEvent", 0);
}

std::string buttonTip(Tcl_Interp* interp, int button, const std::string& index) {
    auto columns = competitionColumns(interp);
    if (button < 0 || button >= static_cast<int>(columns.size())) return {};
    const CompetitionColumn& column = columns[static_cast<size_t>(button)];
    // The index is normalized to match the form in which couples are stored, or used as it is if
    // that fails.
    std::string couple = id::normalizeCoupleNumber(index).value_or(index);
    std::string tip = columnTip(interp, column, eventRecord(interp).get(id::nameKey(couple)));
    // A combined column has no record of its own to ask. For the others, the starting round is
    // added to the tip when the couple is selected and a round is found.
    if (!column.ten) {
        Record rec = folderRecord(interp, column.record);
        if (engine::manageCouplesIsSelected(rec, couple)) {
            std::string start = engine::startRoundGet(rec, id::startNumber(couple), true);
            if (!start.empty()) tip += "\n\n" + msg(interp, "startIn") + engine::roundsGetName(rec, start);
        }
    }
    return tip;
}

void removeCouple(Tcl_Interp* interp, std::string couple) {
    // Without an argument, as from the button and the menu, the couple of the current row is
    // meant.
    if (couple.empty()) couple = currentCouple(interp);
    if (couple.empty()) {
        tk::bell(interp);
        return;
    }
    // The model goes first, and a refusal leaves the table untouched. The order also matters for
    // the row's deletion, as event:couples:canDeleteIndex answers 1 only once the number has left
    // the event.
    if (auto refused = model::removeCouple(interp, couple)) {
        warn(interp, *refused);
        return;
    }
    int row = rowOf(interp, couple);
    const std::string t = tablePath(interp);
    // The couple may have no row in the table, and then there is nothing to take out.
    if (row < 0) return;
    // deleteCurrent works on the current row, so the couple's row is selected first; it need not
    // be the one the user was on.
    tcl::eval(interp, {"skating::Table::select", t, cellIndex(row, 0)});
    tcl::eval(interp, {"skating::Table::deleteCurrent", t});
    // Removing the last couple would leave the table without a row to type in, so display is
    // called to put couple 1 back.
    if (eventRecord(interp).getList("couples").empty()) display(interp);
}

void removeAll(Tcl_Interp* interp) {
    if (auto refused = model::removeAllCouples(interp)) warn(interp, *refused);
    // The table is redrawn after a refusal too. If the event is now empty, this brings the
    // placeholder row.
    display(interp);
}

void toClipboard(Tcl_Interp* interp) {
    // The copied text is built from the event and not from the cells, so an edit still open has to
    // be validated first or the copy is not made.
    if (!validateCurrentEdit(interp)) return;
    tk::clipboardSet(interp, model::couplesClipboardText(interp));
}

// The result tells whether couples were pasted and the table redrawn. On the three ways to false,
// an invalid edit, no clipboard text or a refusal by the model, a message goes to the help line
// and the table is not redrawn.
bool fromClipboard(Tcl_Interp* interp) {
    if (!validateCurrentEdit(interp)) return false;
    auto text = tk::clipboardGet(interp);
    if (!text) {
        helpLineError(interp, helpPath(interp), "help:couples:paste1");
        return false;
    }
    if (auto refused = model::pasteCouples(interp, *text)) {
        helpLineErrorText(interp, helpPath(interp), *refused);
        return false;
    }
    display(interp);
    return true;
}

void clearAndPaste(Tcl_Interp* interp) {
    if (auto refused = model::removeAllCouples(interp)) {
        warn(interp, *refused);
        display(interp);
        return;
    }
    // A successful paste has already drawn the table. After a failed one it still shows the
    // couples removed above, so it is drawn here.
    if (!fromClipboard(interp)) display(interp);
}

void quickCreate(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    // The range defaults to 1 to 10 when the record has no values. A refusal is shown as a warning
    // and the table is redrawn either way.
    int from = gui.getInt("t:couples:from", 1), to = gui.getInt("t:couples:to", 10);
    if (auto refused = model::quickCreateCouples(interp, from, to, false)) warn(interp, *refused);
    display(interp);
}

// From and To keep From <= To: raising From raises To, lowering To lowers From.
void fromToChanged(Tcl_Interp* interp, bool fromMoved) {
    Record gui = guiRecord(interp);
    int from = gui.getInt("t:couples:from", 1), to = gui.getInt("t:couples:to", 10);
    if (from <= to) return;
    // The field just changed keeps its value and the other follows: with 1 to 10, setting From to
    // 12 makes To 12, while setting To to 5 with From at 8 makes From 5.
    if (fromMoved) gui.set("t:couples:to", from);
    else gui.set("t:couples:from", to);
}

// Each button is packed under the previous one, so the order of the calls in init is the order on
// screen; gap works the same way.
void button(Tcl_Interp* interp, const std::string& path, const std::string& textKey, const std::string& command) {
    tk::call(interp, {"button", path, "-text", msg(interp, textKey), "-bd", 1, "-pady", 1, "-command", command});
    tk::call(interp, {"pack", path, "-side", "top", "-fill", "x", "-pady", 1});
}
void gap(Tcl_Interp* interp, const std::string& path, int pixels) {
    tk::call(interp, {"frame", path, "-height", pixels});
    tk::call(interp, {"pack", path, "-side", "top"});
}

// event:couples:init: builds the tab once.
void init(Tcl_Interp* interp) {
    const std::string frame = tabFrame(interp, "couples");
    Record gui = guiRecord(interp);
    const std::string sw = frame + ".sw", t = sw + ".t", ctl = frame + ".ctl", help = frame + ".help";
    const std::string menu = frame + ".menu";
    gui.set("w:event:couples", t);
    gui.set("w:event:couplesHelp", help);
    // Values from an earlier build of the tab are kept; the defaults apply the first time only.
    if (!gui.has("t:couples:from")) gui.set("t:couples:from", 1);
    if (!gui.has("t:couples:to")) gui.set("t:couples:to", 10);

    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    // The pattern limits what can be typed as a number and also has to accept unfinished input: an
    // empty cell, 12, 12. and 12.5 match, while 12.55 does not. The command names after it are the
    // callbacks defined in registerEventCouplesCommands, and their order is fixed by the Table
    // code.
    tcl::eval(interp, {"skating::Table::create", t, kData, 1, 0, menu, "^\\d{0,4}\\.?\\d?$", 0,
                       "skating::event:couples:buttons:display", "skating::event:couples:buttons:handle",
                       "skating::event:couples:buttons:tip", "skating::event:couples:getIndex",
                       "skating::event:couples:validateIndex", "skating::event:couples:modify",
                       "skating::event:couples:completion", "skating::event:couples:canDeleteIndex"});
    tk::call(interp, {sw, "setwidget", t});
    tk::call(interp, {"menu", menu, "-tearoff", 0, "-bd", 1});
    std::string insertBefore = msg(interp, "insert:before");
    // The same text serves the button, where it may break over lines; a menu entry is one line, so
    // the breaks become spaces.
    std::replace(insertBefore.begin(), insertBefore.end(), '\n', ' ');
    tk::call(interp, {menu, "add", "command", "-label", insertBefore, "-command",
                      tcl::list({"skating::Table::insert:before", t}).str()});
    tk::call(interp, {menu, "add", "command", "-label", msg(interp, "insert:after"), "-command",
                      tcl::list({"skating::Table::insert:after", t}).str()});
    tk::call(interp, {menu, "add", "separator"});
    tk::call(interp, {menu, "add", "command", "-label", msg(interp, "remove"), "-command", "skating::event:couples:remove"});

    tk::call(interp, {"frame", ctl});
    button(interp, ctl + ".remove", "remove", "skating::event:couples:remove");
    button(interp, ctl + ".removeall", "removeall", "skating::event:couples:removeall");
    gap(interp, ctl + ".g1", 15);
    button(interp, ctl + ".before", "insert:before", tcl::list({"skating::Table::insert:before", t}).str());
    button(interp, ctl + ".after", "insert:after", tcl::list({"skating::Table::insert:after", t}).str());
    gap(interp, ctl + ".g2", 15);
    button(interp, ctl + ".groups", "numberSorting", "skating::event:couples:grouping:dialog");
    button(interp, ctl + ".redisplay", "redisplay", "skating::event:couples:redisplay");
    gap(interp, ctl + ".g3", 25);
    button(interp, ctl + ".copy", "toclip", "skating::event:couples:toClipboard");
    button(interp, ctl + ".paste", "fromclip", "skating::event:couples:fromClipboard");
    button(interp, ctl + ".paste2", "fromclip2", "skating::event:couples:clear&fromClipboard");
    gap(interp, ctl + ".g4", 35);
    for (const auto& [name, key] : std::vector<std::pair<std::string, std::string>>{{"from", "from"}, {"to", "to"}}) {
        std::string row = ctl + "." + name;
        tk::call(interp, {"frame", row});
        tk::call(interp, {"label", row + ".l", "-text", msg(interp, key), "-width", 10, "-anchor", "w"});
        // The spinbox writes straight into the gui record through its text variable, where
        // quickCreate and fromToChanged read it. Its command runs for the arrows alone, so typed
        // digits are caught by the key binding below.
        tk::call(interp, {"spinbox", row + ".s", "-from", 1, "-to", 1000, "-width", 4, "-textvariable",
                          tk::recordVar("gui", "t:couples:" + name), "-command",
                          tcl::list({"skating::event:couples:fromTo", name}).str(), "-bd", 1, "-background", "gray95"});
        tk::call(interp, {"pack", row + ".l", "-side", "left"});
        tk::call(interp, {"pack", row + ".s", "-side", "left", "-fill", "x", "-expand", 1});
        tk::call(interp, {"pack", row, "-side", "top", "-fill", "x", "-pady", 1});
        bindEntry(interp, row + ".s", {}, true);
        tk::bindScript(interp, row + ".s", "<KeyRelease>", tcl::list({"skating::event:couples:fromTo", name}).str());
    }
    // Return in the To field creates the couples at once, like the button below it.
    tk::bindScript(interp, ctl + ".to.s", "<Return>", "skating::event:couples:quickCreate");
    button(interp, ctl + ".create", "create", "skating::event:couples:quickCreate");
    gap(interp, ctl + ".g5", 10);
    // The box is tied to the event record's own variable, so the option is already stored when the
    // command runs.
    tk::call(interp, {"checkbutton", ctl + ".country", "-text", msg(interp, "useCountry"), "-justify", "left",
                      "-variable", tk::recordVar("event", "useCountry"), "-command", "skating::event:couples:useCountry"});
    tk::call(interp, {"pack", ctl + ".country", "-side", "top", "-anchor", "w"});

    helpLineCreate(interp, help, "help:couples:edit");
    tk::call(interp, {"grid", sw, "-row", 0, "-column", 0, "-sticky", "nsew"});
    tk::call(interp, {"grid", ctl, "-row", 0, "-column", 1, "-rowspan", 2, "-sticky", "n", "-padx", Obj("10 0")});
    tk::call(interp, {"grid", help, "-row", 1, "-column", 0, "-sticky", "ew"});
    // Row 0 and column 0 take all extra space, so the table grows with the window while the
    // controls and the help line keep their size.
    tk::call(interp, {"grid", "rowconfigure", frame, 0, "-weight", 1});
    tk::call(interp, {"grid", "columnconfigure", frame, 0, "-weight", 1});
    // Filled once the display is idle, with the keyboard focus on the table.
    tk::afterIdle(interp, [interp, t] {
        if (!tk::exists(interp, t)) return;
        display(interp);
        tk::call(interp, {"focus", t});
    });
}

}  // namespace

void registerEventCouplesCommands(Tcl_Interp* interp) {
    defineUi(interp, "event:couples:init", [interp](const auto&) {
        init(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:display", [interp](const auto&) {
        display(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:redisplay", [interp](const auto&) {
        redisplayTable(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:getIndex", [interp](const tcl::Args& a) {
        // With more than two arguments the third is the number above and there is none below;
        // otherwise the first two are the neighbours above and below. A 0 stands for no neighbour
        // and is emptied before the model proposes a number.
        std::string above = a.size() > 2 ? a[2] : a.at(0), below = a.size() > 2 ? "" : a.at(1);
        if (above == "0") above.clear();
        if (below == "0") below.clear();
        auto proposal = model::proposeCoupleNumber(interp, above, below);
        if (proposal.bells) {
            tk::bell(interp);
            tk::bell(interp);
        }
        return Obj(proposal.id);
    });
    // The answer is 1 for a number that can be added; a refusal gives 0 and puts the model's
    // reason on the help line.
    defineUi(interp, "event:couples:validateIndex", [interp](const tcl::Args& a) {
        if (auto refused = model::validateNewCouple(interp, a.at(0))) {
            helpLineErrorText(interp, helpPath(interp), *refused);
            return Obj(0);
        }
        return Obj(1);
    });
    defineUi(interp, "event:couples:modify", [interp](const tcl::Args& a) {
        return modify(interp, a.integer(0), a.integer(1), a.at(2), a.at(3), a.at(4));
    });
    defineUi(interp, "event:couples:completion", [interp](const tcl::Args& a) {
        const std::string& list = a.at(0);
        int col = a.integer(2);
        // Numbers are not completed, and the user can switch completion off. The result 0 means
        // that there is nothing to offer, 1 that the words were put in the list.
        if (col == 0 || guiRecord(interp).getInt("pref:completion:couples", 1) == 0) return Obj(0);
        auto names = model::databaseCompletion(interp, col == 1 ? "couples" : "schools", a.at(1));
        if (names.empty()) return Obj(0);
        std::vector<Obj> words{list, "insert", "end"};
        words.insert(words.end(), names.begin(), names.end());
        tk::call(interp, words);
        return Obj(1);
    });
    // A row may go only if its couple is not in the event, so an unfinished row can be dropped
    // freely while an existing couple has to leave through removeCouple.
    defineUi(interp, "event:couples:canDeleteIndex", [interp](const tcl::Args& a) {
        auto couples = eventRecord(interp).getList("couples");
        std::string n = id::normalizeCoupleNumber(a.at(0)).value_or(a.at(0));
        return Obj(std::find(couples.begin(), couples.end(), n) == couples.end() ? 1 : 0);
    });
    defineUi(interp, "event:couples:buttons:display", [interp](const tcl::Args& a) {
        // Passing false draws the row's buttons as off without looking the couple up, since it may
        // not be in the event yet.
        drawButtons(interp, tablePath(interp), {{a.integer(0), a.at(1)}}, false);
        return Obj();
    });
    defineUi(interp, "event:couples:buttons:handle", [interp](const tcl::Args& a) {
        buttonHandle(interp, a.at(0), a.at(1), a.integer(2), a.integer(3));
        return Obj();
    });
    defineUi(interp, "event:couples:buttons:tip", [interp](const tcl::Args& a) {
        return Obj(buttonTip(interp, a.integer(0), a.at(1)));
    });
    defineUi(interp, "event:couples:remove", [interp](const tcl::Args& a) {
        removeCouple(interp, a.empty() ? std::string() : a[0]);
        return Obj();
    });
    defineUi(interp, "event:couples:removeall", [interp](const auto&) {
        removeAll(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:toClipboard", [interp](const auto&) {
        toClipboard(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:fromClipboard", [interp](const auto&) {
        fromClipboard(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:clear&fromClipboard", [interp](const auto&) {
        clearAndPaste(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:quickCreate", [interp](const auto&) {
        quickCreate(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:fromTo", [interp](const tcl::Args& a) {
        // An argument other than "from" counts as a move of the To field.
        fromToChanged(interp, a.at(0) == "from");
        return Obj();
    });
    defineUi(interp, "event:couples:useCountry", [interp](const auto&) {
        // The option has been changed by the checkbutton itself, so what is left is to mark the
        // event as modified and to rename the third heading. The rows need no redraw, as they hold
        // the same text under either word.
        model::markModified(interp);
        const std::string t = tablePath(interp);
        if (tk::exists(interp, t)) setHeadings(interp, t);
        return Obj();
    });
    defineUi(interp, "event:couples:error", [interp](const tcl::Args& a) {
        helpLineError(interp, helpPath(interp), a.at(0));
        return Obj();
    });
}

}  // namespace qz::ui
