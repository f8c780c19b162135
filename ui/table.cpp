// The Table layer: a Tktable grid turned into an editable list of records (a key column, data
// columns and button columns), with navigation and edit modes, validation, completion,
// button tooltips and a private clipboard. The editors give the behaviour as callbacks.
//
// Cells are addressed row,col with the title column -1, the index column 0, data columns
// 1 .. D-1 and button columns D .. D+B-1. Per-table settings live in the array
// ::skating::Table::data as <table>:<setting> (upperCaseInColumn0, useIndex, allowEmpty,
// returnToCol, cols, colsButton, expand, resize, popup).
#include "ui/table.hpp"

#include "model/command.hpp"
#include "ui/dialogs.hpp"
#include "ui/window.hpp"

#include <algorithm>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

// The state kept here for one table path. `create` stores a fresh one and the `destroyed` command
// erases it; between the two, `editing` decides how the rest is read: in navigation mode `stored`
// has no meaning.
struct TableState {
    // A Tcl regular expression for the texts allowed in the key column; when empty,
    // `inputAccepted` lets everything through.
    std::string pattern;
    table::Callbacks cb;
    bool editing = false;
    int row = 1, col = 0;      // the active cell (edit mode) or the anchor (navigation mode)
    // The reference for "has the user changed anything": `validateEntry` compares the edited text
    // with it and `escape` goes back to it. It moves forward once a change has been accepted.
    std::string stored;        // the cell's text when edit mode started
};

// Everything the layer keeps, per interpreter: the tables, the clipboard they share, the one
// tooltip and the table whose context menu is posted.
struct Layer {
    // A std::map keeps references to its elements valid while other tables are added, and the
    // functions here hold a TableState& across callbacks that may do so. Erasing the table's own
    // entry ends such a reference.
    std::map<std::string, TableState> tables;
    // Filled by Ctrl+C and read by Ctrl+V, so a text can be carried from one table to another
    // without touching the system clipboard.
    std::string clipboard;
    // Names the cell last handled as "table:row,col", so that pointer motion inside one cell does
    // not rebuild its tip. It is also set for a cell whose tip text is empty.
    std::string lastTipCell;
    // The pending timer that takes the tip down, empty when none is running.
    std::string tipTimer;
    // Set by a right click before the menu is posted, and still set after the menu closes, so that
    // a menu entry can ask through `popup:table` which table it was opened on.
    std::string popupTable;
};

constexpr const char* kLayerKey = "qz::ui::table";

// The layer is made at its first use and belongs to the interpreter from then on: the function
// given to Tcl_SetAssocData deletes it when the interpreter goes.
Layer& layer(Tcl_Interp* interp) {
    auto* l = static_cast<Layer*>(Tcl_GetAssocData(interp, kLayerKey, nullptr));
    if (!l) {
        l = new Layer;
        Tcl_SetAssocData(interp, kLayerKey, [](ClientData d, Tcl_Interp*) { delete static_cast<Layer*>(d); }, l);
    }
    return *l;
}

// Throws for a path without an entry. Looking it up with operator[] would quietly make an empty
// table state for a mistyped or destroyed path.
TableState& state(Tcl_Interp* interp, const std::string& t) {
    auto& tables = layer(interp).tables;
    auto it = tables.find(t);
    if (it == tables.end()) throw tcl::Error("unknown table \"" + t + "\"");
    return it->second;
}

// For table .f.t and setting cols this gives ::skating::Table::data(.f.t:cols), the element that
// scripts can set as well.
std::string dataVar(const std::string& t, const std::string& setting) {
    return "::skating::Table::data(" + t + ":" + setting + ")";
}
// The fallback stands for a missing or empty setting. A text that is not a number is read by atoi
// as 0 and does not fall back.
int setting(Tcl_Interp* interp, const std::string& t, const std::string& name, int fallback) {
    std::string v = tcl::getVar(interp, dataVar(t, name), "");
    if (v.empty()) return fallback;
    return std::atoi(v.c_str());
}
std::string settingText(Tcl_Interp* interp, const std::string& t, const std::string& name) {
    return tcl::getVar(interp, dataVar(t, name), "");
}

std::string cell(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }
// The count includes the title row 0, so the last record is at rows - 1 and a table with one
// record has 2 rows.
int rows(Tcl_Interp* interp, const std::string& t) { return tk::integer(interp, {t, "cget", "-rows"}); }
// The setting cols counts data and button columns but not the title column -1. With 4 data and 2
// button columns it is 6: the last column is 5 and the first button column is 4.
int lastCol(Tcl_Interp* interp, const std::string& t) { return setting(interp, t, "cols", 1) - 1; }
int firstButton(Tcl_Interp* interp, const std::string& t) { return setting(interp, t, "colsButton", 1); }
bool isButton(Tcl_Interp* interp, const std::string& t, int c) { return c >= firstButton(interp, t); }

// Reads the cell's stored text. What is being typed in the active cell is held apart from it and
// is read with the widget's `curvalue`.
std::string cellText(Tcl_Interp* interp, const std::string& t, int r, int c) {
    return tk::str(interp, {t, "get", cell(r, c)});
}
void setCell(Tcl_Interp* interp, const std::string& t, int r, int c, const std::string& v) {
    tk::call(interp, {t, "set", cell(r, c), v});
}

// Table .a.b gets .a.qzCompletion. For a table directly under the main window, such as .t, the
// last full stop is at position 0, the parent is empty and the window is .qzCompletion.
std::string completionList(const std::string& t) {
    // One completion window per container of the table.
    std::string parent = t.substr(0, t.rfind('.'));
    if (parent.empty()) parent = "";
    return parent + ".qzCompletion";
}

// The window is withdrawn and not destroyed, so its list and bindings are there for the next use.
void completionHide(Tcl_Interp* interp, const std::string& t) {
    std::string w = completionList(t);
    if (tk::exists(interp, w)) tk::call(interp, {"wm", "withdraw", w});
}

// Puts the list window directly under the active cell and gives it the cell's width. It neither
// fills nor shows the list, so it can be called while the window is withdrawn.
void completionPlace(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    if (!s.cb.completion) return;
    std::string w = completionList(t);
    if (!tk::exists(interp, w)) return;
    // The widget answers with x, y, width and height inside the table, or with nothing when the
    // cell is scrolled out of view; the window then stays where it was.
    std::vector<std::string> box = tcl::splitList(tk::str(interp, {t, "bbox", cell(s.row, s.col)}));
    if (box.size() != 4) return;
    int x = tk::integer(interp, {"winfo", "rootx", t}) + std::stoi(box[0]);
    // The list starts at the cell's lower edge: a table at screen position 100,200 and a box of 40
    // 60 80 20 give x = 140 and y = 200 + 60 + 20 = 280, with a width of 80.
    int y = tk::integer(interp, {"winfo", "rooty", t}) + std::stoi(box[1]) + std::stoi(box[3]);
    int width = std::stoi(box[2]);
    // The requested height is used because the real one is not known before the window has been
    // shown.
    int height = tk::integer(interp, {"winfo", "reqheight", w});
    tk::call(interp, {"wm", "geometry", w, std::to_string(width) + "x" + std::to_string(height) + "+" +
                                              std::to_string(x) + "+" + std::to_string(y)});
}

// Called after a character was inserted or deleted. The callback puts the entries for the current
// text into the list itself, and its answer decides whether the list is seen.
void completionFill(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    if (!s.cb.completion || !s.editing) return;
    std::string w = completionList(t);
    if (!tk::exists(interp, w)) return;
    std::string list = w + ".sw.list";
    // The callback starts from an empty list, so entries for the previous text do not stay among
    // the new ones.
    tk::call(interp, {list, "delete", 0, "end"});
    bool show = s.cb.completion(list, tk::str(interp, {t, "curvalue"}), s.col);
    if (show) {
        // Placed before it is shown, so that it does not appear for a moment under an earlier
        // cell.
        completionPlace(interp, t);
        tk::call(interp, {"wm", "deiconify", w});
        tk::call(interp, {"raise", w});
    } else {
        tk::call(interp, {"wm", "withdraw", w});
    }
}

// Builds the list window once and leaves it withdrawn. A second call for the same container finds
// the window and returns.
void completionInit(Tcl_Interp* interp, const std::string& t) {
    std::string w = completionList(t);
    if (tk::exists(interp, w)) return;
    Record gui = guiRecord(interp);
    tk::call(interp, {"toplevel", w, "-bd", 0});
    // The window manager leaves such a window without frame or title, so the list sits exactly
    // where `completionPlace` puts it.
    tk::call(interp, {"wm", "overrideredirect", w, 1});
    tk::call(interp, {"wm", "withdraw", w});
    tk::call(interp, {"ScrolledWindow", w + ".sw", "-auto", "both"});
    // With -exportselection 0 the list keeps its highlighted entry when text is selected in
    // another widget.
    tk::call(interp, {"listbox", w + ".sw.list", "-height", 8, "-selectmode", "browse", "-font",
                      tk::cget(interp, t, "-font"), "-background", tk::cget(interp, t, "-background"),
                      "-selectbackground", gui.get("color:selection", "lightblue"), "-exportselection", 0});
    tk::call(interp, {w + ".sw", "setwidget", w + ".sw.list"});
    tk::call(interp, {"pack", w + ".sw", "-fill", "both", "-expand", 1});
    std::string list = w + ".sw.list";
    // Choosing an entry only copies it into the cell, and editing goes on. The double click and
    // Return below pass 1 as well, which also commits the text.
    tk::bindScript(interp, list, "<<ListboxSelect>>", tcl::list({"skating::Table::completion:select", t}).str());
    tk::bindScript(interp, list, "<Double-Button-1>",
                   tcl::list({"skating::Table::completion:select", t, 1}).str() + "; break");
    tk::bindScript(interp, list, "<Return>", tcl::list({"skating::Table::completion:select", t, 1}).str() + "; break");
    // Escape in the list gives the focus back and is then sent to the table, so it ends the edit
    // just as it would have done there.
    tk::bindScript(interp, list, "<Escape>",
                   tcl::list({"focus", t}).str() + "; " + tcl::list({"event", "generate", t, "<Escape>"}).str() + "; break");
    // This binding runs before the listbox's own one, so curselection still tells where the key
    // was pressed: on the first entry, or with none selected, Up returns to the table, and
    // elsewhere it moves in the list.
    tk::bindScript(interp, list, "<Up>",
                   "if {[%W curselection] eq {0} || [%W curselection] eq {}} {" + tcl::list({"focus", t}).str() + "; break}");
}

// Forgetting the cell lets the same cell show its tip again, and cancelling the timer keeps an old
// one from closing a tip that is opened later.
void hideTip(Tcl_Interp* interp) {
    tk::destroy(interp, ".qzTableTip");
    layer(interp).lastTipCell.clear();
    tk::afterCancel(interp, layer(interp).tipTimer);
    layer(interp).tipTimer.clear();
}

// Shows the tooltip of a button cell 13 pixels left of its left edge and 10 above its bottom.
void showButtonTip(Tcl_Interp* interp, const std::string& t, int r, int c) {
    TableState& s = state(interp, t);
    // The title row, a data column or a table without tips takes down whatever tip is open; moving
    // the pointer off the buttons relies on this.
    if (r < 1 || !isButton(interp, t, c) || !s.cb.buttonTip) {
        hideTip(interp);
        return;
    }
    std::string key = t + ":" + cell(r, c);
    // The key outlives the tip itself: when the timer has closed the tip, further motion in the
    // same cell does not bring it back, but going to another cell and returning does.
    if (key == layer(interp).lastTipCell) return;
    hideTip(interp);
    layer(interp).lastTipCell = key;
    // Callbacks count buttons from 0: column 5 in a table whose first button column is 4 is button
    // 1. The row is named by its key from column 0.
    std::string text = s.cb.buttonTip(c - firstButton(interp, t), cellText(interp, t, r, 0));
    if (text.empty()) return;
    std::vector<std::string> box = tcl::splitList(tk::str(interp, {t, "bbox", cell(r, c)}));
    if (box.size() != 4) return;
    int x = tk::integer(interp, {"winfo", "rootx", t}) + std::stoi(box[0]) - 13;
    int y = tk::integer(interp, {"winfo", "rooty", t}) + std::stoi(box[1]) + std::stoi(box[3]) - 10;
    tk::call(interp, {"toplevel", ".qzTableTip", "-bd", 1, "-background", "black"});
    tk::call(interp, {"wm", "overrideredirect", ".qzTableTip", 1});
    tk::call(interp, {"label", ".qzTableTip.l", "-text", text, "-background", "#ffffc0", "-font", "tips",
                      "-justify", "left"});
    tk::call(interp, {"pack", ".qzTableTip.l"});
    // The shift to the left could put the tip outside the screen: a cell whose left edge is at 5
    // gives 5 - 13 = -8, which becomes 0.
    tk::call(interp, {"wm", "geometry", ".qzTableTip", "+" + std::to_string(std::max(0, x)) + "+" + std::to_string(y)});
    layer(interp).lastTipCell = key;
    // Once it has fired, the timer's id is of no more use and is cleared before the window goes.
    // The cell's key is left alone on purpose of the check above.
    layer(interp).tipTimer = tk::after(interp, 5000, [interp] {
        layer(interp).tipTimer.clear();
        tk::destroy(interp, ".qzTableTip");
    });
}

// Navigation mode with the cell as anchor; the title cell 0,0 is the active cell meanwhile.
void selectCell(Tcl_Interp* interp, const std::string& t, int r, int c) {
    // Leaves edit mode without validating. Callers that want to keep what was typed run
    // `validateEntry` first, which writes it into the cell; otherwise it is dropped here.
    TableState& s = state(interp, t);
    // The edit buffer gets the cell's own text back before the active cell moves away, so that no
    // unvalidated text goes with it. This has to come before row and col change, as they still
    // name the old cell.
    if (s.editing) tk::call(interp, {t, "curvalue", cellText(interp, t, s.row, s.col)});
    s.editing = false;
    s.row = r;
    s.col = c;
    tk::call(interp, {t, "activate", "0,0"});
    tk::call(interp, {t, "selection", "clear", "all"});
    tk::call(interp, {t, "selection", "set", cell(r, c)});
    tk::call(interp, {t, "selection", "anchor", cell(r, c)});
    // A button cell keeps its style (ON, OFF, ...): the selection colour shows over it.
    if (!isButton(interp, t, c)) tk::call(interp, {t, "tag", "cell", "", cell(r, c)});
    completionHide(interp, t);
}

// Opens a cell for editing. The caller has dealt with the cell being left; this function does not
// validate it.
void activateCell(Tcl_Interp* interp, const std::string& t, int r, int c, bool keepText = true) {
    TableState& s = state(interp, t);
    tk::call(interp, {t, "selection", "clear", "all"});
    s.editing = true;
    s.row = r;
    s.col = c;
    // Taken from the cell before the buffer can be emptied. When typing replaces the text, Escape
    // therefore still finds the old one and `validateEntry` sees a change.
    s.stored = cellText(interp, t, r, c);
    tk::call(interp, {t, "activate", cell(r, c)});
    if (!keepText) tk::call(interp, {t, "curvalue", ""});
    tk::call(interp, {t, "icursor", "end"});
    // A new cell starts with the list hidden and placed under it; typing fills and shows it.
    completionHide(interp, t);
    completionPlace(interp, t);
}

// Tests a text while it is being typed, for the key column and only when useIndex is 1. The
// pattern also meets half-finished keys, so it has to accept those: with ^[0-9]*$ the text 12
// passes and 12a does not.
bool inputAccepted(Tcl_Interp* interp, const std::string& t, int c, const std::string& text) {
    if (c != 0 || setting(interp, t, "useIndex", 1) != 1) return true;
    const std::string& pattern = state(interp, t).pattern;
    if (pattern.empty()) return true;
    // The -- ends the options, so a pattern that begins with a hyphen is not taken for one.
    return tk::str(interp, {"regexp", "--", pattern, text}) == "1";
}

// Validates the cell in edit mode; true when the table may leave it.
bool validateEntry(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    if (!s.editing) return true;
    std::string typed = tk::str(interp, {t, "curvalue"});
    // Leaving a cell without a change runs no callback, so walking through a table in edit mode
    // does not count as modifying it.
    if (typed == s.stored) return true;
    // An oldIndex of "0" tells `modify` that no key was replaced: either a data column was edited,
    // or the row had no key before.
    std::string oldIndex = "0";
    if (s.col == 0 && setting(interp, t, "useIndex", 1) == 1) {
        // An empty key is refused unless the table sets allowEmpty to 1. The callback
        // `validateIndex` is not asked in that case.
        bool empty = typed.empty() && setting(interp, t, "allowEmpty", 0) != 1;
        if (empty || (s.cb.validateIndex && !s.cb.validateIndex(typed))) {
            // On refusal the table stays in edit mode with the typed text in place, so that the
            // user can correct it.
            tk::bell(interp);
            return false;
        }
        if (!s.stored.empty()) oldIndex = s.stored;
    }
    std::string previous = s.stored;
    // Written before the callback runs, so that `modify` finds the new text in the grid and the
    // index read next is the new key. Changing key 12 to 15 calls modify(row, 0, "15", "12",
    // "15").
    setCell(interp, t, s.row, s.col, typed);
    std::string index = cellText(interp, t, s.row, 0);
    bool ok = !s.cb.modify || s.cb.modify(s.row, s.col, index, oldIndex, typed);
    // A refused change is undone in both places, the cell and the edit buffer. Restoring just one
    // would leave them different.
    if (!ok) {
        setCell(interp, t, s.row, s.col, previous);
        tk::call(interp, {t, "curvalue", previous});
        return false;
    }
    // A second validation of the same text finds no difference and does not call `modify` again.
    s.stored = typed;
    return true;
}

// A new row at `at` with the proposed key in column 0, in edit mode.
void insertRow(Tcl_Interp* interp, const std::string& t, int at, const std::string& above, const std::string& below,
               const std::string& last) {
    TableState& s = state(interp, t);
    // The widget inserts after the row it is given, so at - 1 makes the new row land on `at`; for
    // at = 1 that is just below the title row.
    tk::call(interp, {t, "insert", "rows", at - 1, 1});
    std::string proposal = s.cb.getIndex ? s.cb.getIndex(above, below, last) : std::string();
    // The proposal is only the edit's starting text: the row holds no key until it is
    // validated, so that validating the proposal as it stands adds it like a typed key.
    setCell(interp, t, at, 0, "");
    setCell(interp, t, at, -1, "");
    // The buttons are drawn for the proposed key, although the key cell is still empty at this
    // point.
    if (s.cb.buttonDisplay) s.cb.buttonDisplay(at, proposal);
    s.editing = false;
    // This takes the empty cell as the stored text. The proposal is put into the buffer
    // afterwards, so it differs from it and will be validated.
    activateCell(interp, t, at, 0);
    tk::call(interp, {t, "curvalue", proposal});
    tk::call(interp, {t, "icursor", "end"});
}

// Moves by dy rows and dx columns, wrapping at the row ends and adding a row where the table may
// grow. `activate` keeps edit mode if the table was in it. The keys that leave an edited cell
// validate it before they come here.
void moveCell(Tcl_Interp* interp, const std::string& t, int dy, int dx, bool activate) {
    TableState& s = state(interp, t);
    bool wasEditing = s.editing;
    int r = s.row, c = s.col;
    // In navigation mode the first cell is the end of the way back; without this, Left would wrap
    // and Up would still redo the selection.
    if (!wasEditing && r == 1 && c == 0 && (dy < 0 || dx < 0)) return;
    int nRows = rows(interp, t);
    int last = lastCol(interp, t);
    bool expand = setting(interp, t, "expand", 0) == 1;
    bool endInEdit = wasEditing && activate;
    r += dy;
    c += dx;
    bool forward = dy > 0 || (dx > 0 && s.row == nRows - 1 && s.col >= last);
    // Going down past the last record is turned into stepping off its last column, so one branch
    // below adds the row for both. With 4 rows, from row 3 down: r = 3, c = last + 1, then c = 0,
    // r = 4, and a row is inserted at 4. This also starts editing from navigation mode.
    if (expand && r > nRows - 1 && forward && !isButton(interp, t, s.col)) {
        r = nRows - 1;
        c = last + 1;
        endInEdit = true;
    }
    // Wraps to the key column of the next row. A table that cannot grow drops to navigation mode
    // here, and on its last row it stays on that row.
    if (c > last) {
        c = 0;
        r += 1;
        if (!expand) {
            endInEdit = false;
            if (r > nRows - 1) r = nRows - 1;
        } else if (endInEdit && r > nRows - 1) {
            // The last key goes along as the third argument, with "0" for both neighbours, so that
            // `getIndex` can propose a successor for a row added at the end.
            std::string above = cellText(interp, t, nRows - 1, 0);
            insertRow(interp, t, nRows, "0", "0", above);
            tk::call(interp, {t, "see", cell(nRows, 0)});
            return;
        }
    }
    // Button columns have no text to edit, so arriving on one ends edit mode.
    if (isButton(interp, t, c)) endInEdit = false;
    // Stepping back from column 0 goes to the last column of the row above. From row 1 this gives
    // row 0, which the clamp below turns into row 1 again.
    if (c < 0) {
        r -= 1;
        c = last;
        if (isButton(interp, t, c)) endInEdit = false;
    }
    // The inner max keeps the upper limit from falling below 1 when there is no record row;
    // std::clamp needs its limits in order.
    r = std::clamp(r, 1, std::max(1, nRows - 1));
    if (endInEdit) {
        s.editing = false;
        activateCell(interp, t, r, c);
    } else {
        selectCell(interp, t, r, c);
    }
    tk::call(interp, {t, "see", cell(r, c)});
    // Reaching a button with the keyboard shows its tip as the pointer would.
    if (isButton(interp, t, c)) showButtonTip(interp, t, r, c);
}

// The callers first clear `editing` and make 0,0 the active cell, so that no edit is open on the
// row that goes. Afterwards they select a row that is still there.
void deleteRow(Tcl_Interp* interp, const std::string& t, int r) {
    tk::call(interp, {t, "delete", "rows", r, 1});
}

// Escape in edit mode: the typed text goes; a fresh last row that the event does not know is
// dropped (never row 1).
void escape(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    completionHide(interp, t);
    if (!s.editing) return;
    tk::call(interp, {t, "curvalue", s.stored});
    int nRows = rows(interp, t);
    int r = s.row, c = s.col;
    // The row is dropped only when the edit is in its key column, the table can grow and
    // `canDelete` agrees. That callback gets the stored key, which is empty for a row just added.
    if (c == 0 && r == nRows - 1 && setting(interp, t, "expand", 0) == 1 && r != 1 && s.cb.canDelete &&
        s.cb.canDelete(cellText(interp, t, r, 0))) {
        // Has to be off before `selectCell`, which in edit mode reads the text of the old cell,
        // and that row is deleted by then.
        s.editing = false;
        tk::call(interp, {t, "activate", "0,0"});
        deleteRow(interp, t, r);
        selectCell(interp, t, r - 1, 0);
        return;
    }
    selectCell(interp, t, r, c);
}

void typeChar(Tcl_Interp* interp, const std::string& t, const std::string& ch, const std::string& keysym) {
    TableState& s = state(interp, t);
    if (!s.editing) {
        // On a button a key is a command to the editor and not text: the callback gets its name,
        // the row's key, the row and the button number.
        if (isButton(interp, t, s.col)) {
            if (s.cb.buttonHandle)
                s.cb.buttonHandle(keysym, cellText(interp, t, s.row, 0), s.row, s.col - firstButton(interp, t));
            return;
        }
        // The first character typed in navigation mode replaces the cell's text; F2 or a double
        // click keeps it for editing.
        activateCell(interp, t, s.row, s.col, false);
    }
    std::string c = ch;
    // Done before the test, so the pattern sees the letter as it will be stored.
    if (s.col == 0 && setting(interp, t, "upperCaseInColumn0", 0) == 1) c = tk::str(interp, {"string", "toupper", c});
    std::string current = tk::str(interp, {t, "curvalue"});
    int cursor = tk::integer(interp, {t, "icursor"});
    // The result is worked out before the widget is touched. Tcl's string commands count
    // characters, as the cursor does, where std::string would count bytes: typing B in AC with the
    // cursor at 1 gives A + B + C.
    std::string candidate = tk::str(interp, {"string", "cat", tk::str(interp, {"string", "range", current, 0, cursor - 1}), c,
                                 tk::str(interp, {"string", "range", current, cursor, "end"})});
    if (!inputAccepted(interp, t, s.col, candidate)) {
        tk::bell(interp);
        return;
    }
    tk::call(interp, {t, "insert", "active", "insert", c});
    completionFill(interp, t);
}

// Works in edit mode alone: BackSpace and Delete do not clear a cell in navigation mode.
void deleteChar(Tcl_Interp* interp, const std::string& t, bool before) {
    TableState& s = state(interp, t);
    if (!s.editing) return;
    int cursor = tk::integer(interp, {t, "icursor"});
    std::string current = tk::str(interp, {t, "curvalue"});
    // BackSpace takes the character before the cursor, Delete the one at it. With the cursor at 0,
    // BackSpace gives -1 and there is nothing to remove.
    int first = before ? cursor - 1 : cursor;
    if (first < 0) return;
    std::string candidate = tk::str(interp, {"string", "replace", current, first, first});
    // A deletion can break the pattern just as typing can, so what remains is tested too.
    if (!inputAccepted(interp, t, s.col, candidate)) {
        tk::bell(interp);
        return;
    }
    tk::call(interp, {t, "delete", "active", first});
    completionFill(interp, t);
}

// The clipboard replaces the cell's whole text whatever the cursor's position. The paste is still
// an open edit: leaving the cell validates it, and Escape brings the old text back.
void paste(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    const std::string& text = layer(interp).clipboard;
    if (text.empty() || isButton(interp, t, s.col)) return;
    if (!inputAccepted(interp, t, s.col, text)) {
        tk::bell(interp);
        return;
    }
    if (!s.editing) activateCell(interp, t, s.row, s.col);
    tk::call(interp, {t, "curvalue", text});
    tk::call(interp, {t, "icursor", "end"});
}

// A key on the table. Every Ctrl or Alt combination but Ctrl+C and Ctrl+V is swallowed.
void onKey(Tcl_Interp* interp, const std::string& t, const std::string& keysym, const std::string& ch, int modifiers) {
    TableState& s = state(interp, t);
    // The modifiers are the bits of Tk's %s field, so several can be set in one event.
    const bool control = (modifiers & 4) != 0;
    const bool alt = (modifiers & 8) != 0;
    const bool shift = (modifiers & 1) != 0;
    if (control || alt) {
        // During an edit the text copied is the one on screen, validated or not. Both letter cases
        // are compared because Shift or Caps Lock changes the key's name.
        if (control && (keysym == "c" || keysym == "C")) layer(interp).clipboard = s.editing ? tk::str(interp, {t, "curvalue"})
                                                                                     : cellText(interp, t, s.row, s.col);
        else if (control && (keysym == "v" || keysym == "V")) paste(interp, t);
        return;
    }
    // With returnToCol set, Return and Tab walk along the row; without it they walk down the
    // column. In a table with 4 data columns, Return while editing column 3 calls moveCell with 1
    // and -3, which is column 0 of the next row.
    const bool returnToCol = setting(interp, t, "returnToCol", 1) == 1;
    if (keysym == "Return" || keysym == "KP_Enter" || keysym == "Tab" || keysym == "ISO_Left_Tab") {
        // X11 reports Shift+Tab under a key name of its own, while other platforms send Tab with
        // the Shift bit.
        bool back = keysym == "ISO_Left_Tab" || (keysym == "Tab" && shift);
        bool wasEditing = s.editing;
        // A refused entry stops the move, and the user stays in the cell.
        if (s.editing && !validateEntry(interp, t)) return;
        bool isReturn = keysym == "Return" || keysym == "KP_Enter";
        // Return in edit mode wraps from the last data column to column 0 of the next row.
        if (returnToCol && isReturn && wasEditing && s.col == firstButton(interp, t) - 1)
            moveCell(interp, t, 1, -s.col, true);
        else if (returnToCol) moveCell(interp, t, 0, back ? -1 : 1, true);
        else moveCell(interp, t, back ? -1 : 1, 0, true);
        return;
    }
    if (keysym == "Escape") {
        escape(interp, t);
        return;
    }
    if (keysym == "F2") {
        if (!s.editing && !isButton(interp, t, s.col)) activateCell(interp, t, s.row, s.col);
        return;
    }
    if (keysym == "BackSpace" || keysym == "Delete") {
        deleteChar(interp, t, keysym == "BackSpace");
        return;
    }
    // A page is one row less than the table's height, so one row stays in view as a guide: a
    // height of 50 moves by 49. It is at least 1, or the key would not move at all.
    const int page = std::max(1, tk::integer(interp, {t, "cget", "-height"}) - 1);
    if (keysym == "Up" || keysym == "Prior") {
        if (s.editing) {
            int nRows = rows(interp, t);
            if (setting(interp, t, "expand", 0) == 1 && s.col == 0 && s.row == nRows - 1 && s.row != 1) {
                int r = s.row;
                s.editing = false;
                tk::call(interp, {t, "activate", "0,0"});
                deleteRow(interp, t, r);
                selectCell(interp, t, r - 1, 0);
            }
            return;
        }
        moveCell(interp, t, keysym == "Up" ? -1 : -page, 0, false);
        return;
    }
    if (keysym == "Down" || keysym == "Next") {
        if (s.editing) {
            std::string w = completionList(t);
            // Down enters the completion list when it is on the screen; in other cases the key
            // does nothing during an edit.
            if (keysym == "Down" && tk::exists(interp, w) && tk::str(interp, {"wm", "state", w}) == "normal") {
                std::string list = w + ".sw.list";
                tk::call(interp, {"focus", list});
                tk::call(interp, {list, "selection", "clear", 0, "end"});
                // Selecting from a program does not raise <<ListboxSelect>>, so the typed text
                // stays until the user picks an entry.
                tk::call(interp, {list, "selection", "set", 0});
                tk::call(interp, {list, "activate", 0});
            }
            return;
        }
        moveCell(interp, t, keysym == "Down" ? 1 : page, 0, keysym == "Down");
        return;
    }
    if (keysym == "Left" || keysym == "Right") {
        if (s.editing) {
            int cursor = tk::integer(interp, {t, "icursor"});
            tk::call(interp, {t, "icursor", keysym == "Left" ? std::max(0, cursor - 1) : cursor + 1});
        } else {
            moveCell(interp, t, 0, keysym == "Left" ? -1 : 1, false);
        }
        return;
    }
    // During an edit these keys move the cursor within the text. In navigation mode they go to the
    // first and the last cell of the whole table, not of the row.
    if (keysym == "Home" || keysym == "End") {
        if (s.editing) tk::call(interp, {t, "icursor", keysym == "Home" ? Obj(0) : Obj("end")});
        else if (keysym == "Home") selectCell(interp, t, 1, 0);
        else selectCell(interp, t, rows(interp, t) - 1, lastCol(interp, t));
        return;
    }
    // Control characters and DEL are not text, and keys without a character arrive with an empty
    // `ch`. The cast matters for letters outside ASCII: their first UTF-8 byte is above 127 and
    // would be negative as a signed char.
    if (!ch.empty() && static_cast<unsigned char>(ch[0]) >= 32 && ch != "\x7f") typeChar(interp, t, ch, keysym);
}

// The widget answers row,col for a point, title cells included: "0,-1" becomes {0, -1}. Callers
// therefore check for row 0 and column -1.
std::pair<int, int> cellAt(Tcl_Interp* interp, const std::string& t, int x, int y) {
    std::string index = tk::str(interp, {t, "index", "@" + std::to_string(x) + "," + std::to_string(y)});
    size_t comma = index.find(',');
    return {std::atoi(index.substr(0, comma).c_str()), std::atoi(index.substr(comma + 1).c_str())};
}

void bindTable(Tcl_Interp* interp, const std::string& t) {
    // The table's own tag replaces the toolkit's Table class bindings and the tag "all", so the
    // window-wide shortcuts do not fire while a table has the focus.
    const std::string tag = "QzTable";
    // The order counts: bindings of the table itself run first, then the shared tag, then the
    // window. A break in the shared tag keeps the event from the window.
    tk::call(interp, {"bindtags", t, tcl::list({t, tag, tk::str(interp, {"winfo", "toplevel", t})})});
    // The bindings belong to the tag and are shared by the tables; %W tells the command which one
    // is meant, so setting them again for another table changes nothing.
    tk::bindScript(interp, tag, "<KeyPress>", "skating::Table::key %W %K %A %s; break");
    tk::bindScript(interp, tag, "<ButtonPress-1>", "skating::Table::click %W %x %y 1; break");
    tk::bindScript(interp, tag, "<Double-ButtonPress-1>", "skating::Table::click %W %x %y 2; break");
    tk::bindScript(interp, tag, "<ButtonPress-3>", "skating::Table::click %W %x %y 3 %X %Y; break");
    tk::bindScript(interp, tag, "<B1-Motion>", "skating::Table::drag %W %x %y; break");
    // One wheel notch of 120 gives -4 units, upwards, and -120 gives 4. On X11 the wheel comes as
    // buttons 4 and 5 instead.
    tk::bindScript(interp, tag, "<MouseWheel>", "%W yview scroll [expr {-%D/120*4}] units; break");
    tk::bindScript(interp, tag, "<Button-4>", "%W yview scroll -5 units; break");
    tk::bindScript(interp, tag, "<Button-5>", "%W yview scroll 5 units; break");
    // The focus follows the pointer, so keys go to the table under it without a click.
    tk::bindScript(interp, tag, "<Enter>", "focus %W");
    tk::bindScript(interp, tag, "<Map>", "focus %W");
    tk::bindScript(interp, tag, "<Leave>", "skating::Table::hideTip");
    tk::bindScript(interp, tag, "<Motion>", "skating::Table::motion %W %x %y");
    // The completion list is a window of its own and would stay on the screen when the table's
    // page is hidden.
    tk::bindScript(interp, tag, "<Unmap>", "skating::Table::completion:stop %W");
}

// Runs a callback given to Table::create as a command prefix with the arguments appended.
Obj callPrefix(Tcl_Interp* interp, const std::vector<std::string>& prefix, std::vector<Obj> args) {
    std::vector<Obj> words(prefix.begin(), prefix.end());
    words.insert(words.end(), args.begin(), args.end());
    return tcl::eval(interp, words);
}
// A result that is not a boolean, an empty one included, counts as false and leaves no error
// message. A script's `modify` must thus return true, or the change is undone.
bool truthy(const Obj& o) {
    int b = 0;
    if (!o || Tcl_GetBooleanFromObj(nullptr, o.get(), &b) != TCL_OK) return false;
    return b != 0;
}

// The callbacks of a script's table: each prefix becomes a function that evaluates it.
table::Callbacks prefixCallbacks(Tcl_Interp* interp, const tcl::Args& a) {
    auto prefix = [&](size_t i) { return a.has(i) ? a.list(i) : std::vector<std::string>{}; };
    table::Callbacks cb;
    if (auto p = prefix(7); !p.empty())
        cb.buttonDisplay = [interp, p](int row, const std::string& index) { callPrefix(interp, p, {row, index}); };
    if (auto p = prefix(8); !p.empty())
        cb.buttonHandle = [interp, p](const std::string& key, const std::string& index, int row, int button) {
            callPrefix(interp, p, {key, index, row, button});
        };
    if (auto p = prefix(9); !p.empty())
        cb.buttonTip = [interp, p](int button, const std::string& index) {
            return callPrefix(interp, p, {button, index}).str();
        };
    if (auto p = prefix(10); !p.empty())
        cb.getIndex = [interp, p](const std::string& above, const std::string& below, const std::string& last) {
            std::vector<Obj> args{above, below};
            // The script gets a third argument when a row is added at the end after a row with a
            // key, and two when a row is inserted next to the current one.
            if (!last.empty()) args.emplace_back(last);
            return callPrefix(interp, p, args).str();
        };
    if (auto p = prefix(11); !p.empty())
        cb.validateIndex = [interp, p](const std::string& key) { return truthy(callPrefix(interp, p, {key})); };
    if (auto p = prefix(12); !p.empty())
        cb.modify = [interp, p](int row, int col, const std::string& index, const std::string& oldIndex,
                                const std::string& text) {
            return truthy(callPrefix(interp, p, {row, col, index, oldIndex, text}));
        };
    if (auto p = prefix(13); !p.empty())
        cb.completion = [interp, p](const std::string& list, const std::string& stem, int col) {
            return truthy(callPrefix(interp, p, {list, stem, col}));
        };
    if (auto p = prefix(14); !p.empty())
        cb.canDelete = [interp, p](const std::string& key) { return truthy(callPrefix(interp, p, {key})); };
    return cb;
}

std::pair<int, int> parseCell(const std::string& index) {
    size_t comma = index.find(',');
    if (comma == std::string::npos) throw tcl::Error("bad cell \"" + index + "\": should be row,col");
    // std::stoi throws both for text that is not a number and for one too large; either way the
    // script gets the same message as for a missing comma.
    try {
        return {std::stoi(index.substr(0, comma)), std::stoi(index.substr(comma + 1))};
    } catch (const std::exception&) {
        throw tcl::Error("bad cell \"" + index + "\": should be row,col");
    }
}

// An open edit has to pass validation first; if it is refused, no row is added.
void insert(Tcl_Interp* interp, const std::string& t, bool before) {
    TableState& s = state(interp, t);
    if (s.editing && !validateEntry(interp, t)) return;
    int r = s.row;
    // Inserting before takes over the current row number and pushes that row down. From row 3,
    // before gives position 3 between the keys of rows 2 and 3, and after gives position 4 between
    // those of rows 3 and 4. "0" stands for a neighbour that does not exist.
    int at = before ? r : r + 1;
    std::string above = at - 1 >= 1 ? cellText(interp, t, at - 1, 0) : "0";
    std::string below = at <= rows(interp, t) - 1 ? cellText(interp, t, at, 0) : "0";
    insertRow(interp, t, at, above, below, "");
}

}  // namespace

namespace table {

// Builds the widget, its settings and its state, in an order that matters: the old table goes
// first, the new state is stored next, and selecting the first cell comes last because it needs
// both widget and state.
std::string create(Tcl_Interp* interp, const std::string& t, const Options& o, Callbacks callbacks) {
    // Creating a table again under the same path starts from empty cells.
    tk::call(interp, {"array", "unset", "::skating::Table::cells_" + t});
    // If a table was there, its <Destroy> binding erases the old state now, before the new one is
    // stored below.
    tk::destroy(interp, t);
    Record gui = guiRecord(interp);
    // The grid starts with the title row and one empty record. One column is added for the titles,
    // and the origins 0 and -1 give it the number -1, so that data columns count from 0.
    tk::call(interp, {"table", t, "-rows", 2, "-cols", 1 + o.dataColumns + o.buttonColumns, "-titlerows", 1, "-titlecols", 1,
                      "-roworigin", 0, "-colorigin", -1, "-variable", "::skating::Table::cells_" + t,
                      "-background", "gray95", "-borderwidth", 1, "-highlightthickness", 0, "-resizeborders",
                      "col", "-colstretchmode", "none", "-rowstretchmode", "none", "-maxheight", 5000,
                      "-maxwidth", 5000, "-height", 50, "-width", 50, "-selectmode", "extended", "-cursor",
                      "arrow", "-bordercursor", "sb_h_double_arrow", "-multiline", 0, "-anchor", "w",
                      "-selecttitle", 0, "-exportselection", 0, "-rowheight", 1});
    tk::call(interp, {t, "tag", "configure", "title", "-relief", "raised", "-anchor", "center", "-foreground",
                      "black", "-background", tk::cget(interp, ".", "-background"), "-font", "bold"});
    tk::call(interp, {t, "tag", "configure", "active", "-relief", "solid", "-borderwidth", 1, "-background",
                      "white", "-anchor", "w", "-foreground", "black"});
    tk::call(interp, {t, "tag", "configure", "sel", "-background", gui.get("color:selection", "lightblue"),
                      "-foreground", gui.get("color:selectionFG", "black")});
    tk::call(interp, {t, "tag", "configure", "left", "-anchor", "w"});
    tk::call(interp, {t, "tag", "col", "left", 1, 2});
    std::string disabled = "gray50";
    // The names from here on are the styles that `setButtonStyle` accepts; a new style needs its
    // tag here and its text there.
    tk::call(interp, {t, "tag", "configure", "ON", "-background", "aquamarine", "-relief", "sunken", "-anchor", "center"});
    tk::call(interp, {t, "tag", "configure", "PARTIAL", "-background", "lightyellow", "-relief", "sunken", "-anchor", "center"});
    tk::call(interp, {t, "tag", "configure", "OFF", "-relief", "raised", "-anchor", "center"});
    tk::call(interp, {t, "tag", "configure", "BUTTON", "-relief", "raised", "-anchor", "center", "-background",
                      tk::cget(interp, ".", "-background")});
    tk::call(interp, {t, "tag", "configure", "DISABLED", "-relief", "raised", "-anchor", "center", "-foreground", disabled});
    tk::call(interp, {t, "tag", "configure", "BUTTON_DISABLED", "-relief", "raised", "-anchor", "center",
                      "-foreground", disabled, "-background", tk::cget(interp, ".", "-background")});
    // These follow from the options and are written anew at each creation: 4 data and 2 button
    // columns give cols 6 and colsButton 4.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"cols", std::to_string(o.dataColumns + o.buttonColumns)}, {"colsButton", std::to_string(o.dataColumns)},
             {"expand", o.expand ? "1" : "0"}, {"resize", std::to_string(o.resize)}, {"popup", o.popup}}) {
        tcl::setVar(interp, dataVar(t, key), Obj(value));
    }
    // Defaults fill in only what is missing, so a script can set these before it creates the
    // table.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"upperCaseInColumn0", "0"}, {"useIndex", "1"}, {"allowEmpty", "0"}, {"returnToCol", "1"}})
        if (tcl::getVar(interp, dataVar(t, key), "").empty()) tcl::setVar(interp, dataVar(t, key), Obj(value));
    TableState s;
    s.pattern = o.pattern;
    s.cb = std::move(callbacks);
    layer(interp).tables[t] = std::move(s);
    if (layer(interp).tables[t].cb.completion) completionInit(interp, t);
    bindTable(interp, t);
    // Appended to the table's <Destroy> bindings: other owners may have bound theirs.
    tk::call(interp, {"bind", t, "<Destroy>", "+" + tcl::list({"::skating::Table::destroyed", "%W", t}).str()});
    selectCell(interp, t, 1, 0);
    return t;
}

bool isTable(Tcl_Interp* interp, const std::string& t) { return layer(interp).tables.count(t) != 0; }
// Neither this nor `activate` validates the cell being left. Call `validateEntry` before them when
// its text has to reach the callbacks.
void select(Tcl_Interp* interp, const std::string& t, int row, int col) {
    state(interp, t);
    selectCell(interp, t, row, col);
}
void activate(Tcl_Interp* interp, const std::string& t, int row, int col) {
    state(interp, t).editing = false;
    activateCell(interp, t, row, col);
}
bool editing(Tcl_Interp* interp, const std::string& t) { return state(interp, t).editing; }
int currentRow(Tcl_Interp* interp, const std::string& t) { return state(interp, t).row; }
int currentCol(Tcl_Interp* interp, const std::string& t) { return state(interp, t).col; }
// While the key itself is being edited this is the typed text, which may not have been validated
// yet; otherwise it is the row's stored key.
std::string currentIndex(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    if (s.editing && s.col == 0) return tk::str(interp, {t, "curvalue"});
    return qz::ui::cellText(interp, t, s.row, 0);
}
int rowCount(Tcl_Interp* interp, const std::string& t) { return rows(interp, t); }
std::string cellText(Tcl_Interp* interp, const std::string& t, int row, int col) {
    // The qualified name reaches the layer's own function. Without it this function would call
    // itself without end.
    return qz::ui::cellText(interp, t, row, col);
}
void setCell(Tcl_Interp* interp, const std::string& t, int row, int col, const std::string& text) {
    qz::ui::setCell(interp, t, row, col, text);
}
bool validateEntry(Tcl_Interp* interp, const std::string& t) { return qz::ui::validateEntry(interp, t); }
void moveCell(Tcl_Interp* interp, const std::string& t, int dy, int dx, bool activate) {
    qz::ui::moveCell(interp, t, dy, dx, activate);
}
void insertBefore(Tcl_Interp* interp, const std::string& t) { insert(interp, t, true); }
void insertAfter(Tcl_Interp* interp, const std::string& t) { insert(interp, t, false); }

// Changes the grid alone: no callback runs, so removing the record from the data is up to the
// caller. An open edit is dropped.
void deleteCurrent(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    int r = s.row, c = s.col;
    s.editing = false;
    tk::call(interp, {t, "activate", "0,0"});
    // With more than one record the row is removed. The last one left is emptied instead, titles
    // and buttons included, so that there is still a cell to select.
    if (rows(interp, t) > 2) deleteRow(interp, t, r);
    else
        for (int col = -1; col <= lastCol(interp, t); ++col) qz::ui::setCell(interp, t, 1, col, "");
    // After the bottom row is deleted the selection moves up: with 5 rows and r = 4, 4 rows remain
    // and min(4, 3) selects row 3.
    selectCell(interp, t, std::min(r, rows(interp, t) - 1), c);
}

// A style is kept as a text and a tag: the tag gives the look, and `buttonStyle` reads the text.
// An unknown style throws before the cell is changed.
void setButtonStyle(Tcl_Interp* interp, const std::string& t, int row, int button, const std::string& style) {
    int c = firstButton(interp, t) + button;
    std::string text;
    if (style == "ON" || style == "PARTIAL") text = msg(interp, "yes");
    else if (style == "OFF") text = msg(interp, "no");
    else if (style == "BUTTON") text = msg(interp, "all");
    else if (style == "DISABLED" || style == "BUTTON_DISABLED") text = "---";
    else throw tcl::Error("unknown button style \"" + style + "\"");
    qz::ui::setCell(interp, t, row, c, text);
    // One style per cell: the previous one goes first.
    tk::call(interp, {t, "tag", "cell", "", cell(row, c)});
    tk::call(interp, {t, "tag", "cell", style, cell(row, c)});
}

// Works back from the cell's text in the interface language. Styles that share a text cannot be
// told apart: PARTIAL comes back as ON, and both disabled styles, shown as ---, come back empty.
std::string buttonStyle(Tcl_Interp* interp, const std::string& t, int row, int button) {
    std::string text = qz::ui::cellText(interp, t, row, firstButton(interp, t) + button);
    if (text == msg(interp, "yes")) return "ON";
    if (text == msg(interp, "no")) return "OFF";
    if (text == msg(interp, "all")) return "BUTTON";
    return "";
}

void registerCommands(Tcl_Interp* interp) {
    using tcl::Args;
    // The namespace and its variables must exist before commands and settings are put into them.
    // Here `data` is made an array at once, while `cells` is only declared.
    tcl::evalScript(interp, "namespace eval ::skating::Table { variable data; array set data {}; variable cells }");
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) {
        tcl::define(interp, "::skating::Table::" + name, std::move(fn));
    };
    def("create", [](const Args& a) {
        // The arguments are positional: the callbacks start at 7, and `can-delete` is optional so
        // that 14 arguments are enough. Without it, Escape does not drop a new row.
        a.expect(14, 15, "path D expand resize popup pattern B button-display button-handle button-tip "
                         "get-index validate-index modify completion ?can-delete?");
        Options o;
        o.dataColumns = a.integer(1, "D");
        o.buttonColumns = a.integer(6, "B");
        o.expand = a.booleanOr(2, false, "expand");
        o.resize = a.integerOr(3, 0, "resize");
        o.popup = a[4];
        o.pattern = a[5];
        return Obj(create(a.interp(), a[0], o, prefixCallbacks(a.interp(), a)));
    });
    def("destroyed", [](const Args& a) {
        if (a.size() == 2 && a[0] == a[1]) layer(a.interp()).tables.erase(a[1]);
        return Obj();
    });
    def("select", [](const Args& a) {
        a.expect(2, 2, "table cell");
        auto [r, c] = parseCell(a[1]);
        select(a.interp(), a[0], r, c);
        return Obj();
    });
    def("activate", [](const Args& a) {
        a.expect(2, 2, "table cell");
        auto [r, c] = parseCell(a[1]);
        activate(a.interp(), a[0], r, c);
        return Obj();
    });
    def("get:currentIndex", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(currentIndex(a.interp(), a[0]));
    });
    def("get:currentRow", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(currentRow(a.interp(), a[0]));
    });
    def("get:currentCol", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(currentCol(a.interp(), a[0]));
    });
    def("get:mode", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(editing(a.interp(), a[0]) ? "edit" : "navigation");
    });
    def("get:clipboard", [](const Args& a) { return Obj(layer(a.interp()).clipboard); });
    // Writes straight into the widget: neither the pattern nor a callback is involved, so the
    // editors can fill a table with it without reporting changes to themselves.
    def("setValue", [](const Args& a) {
        a.expect(3, 3, "table cell value");
        tk::call(a.interp(), {a[0], "set", a[1], a[2]});
        return Obj();
    });
    def("deleteCurrent", [](const Args& a) {
        a.expect(1, 1, "table");
        deleteCurrent(a.interp(), a[0]);
        return Obj();
    });
    def("insert:before", [](const Args& a) {
        a.expect(1, 1, "table");
        insertBefore(a.interp(), a[0]);
        return Obj();
    });
    def("insert:after", [](const Args& a) {
        a.expect(1, 1, "table");
        insertAfter(a.interp(), a[0]);
        return Obj();
    });
    def("validate:entry", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(validateEntry(a.interp(), a[0]) ? 1 : 0);
    });
    def("validate:input", [](const Args& a) {
        a.expect(3, 3, "table col text");
        return Obj(inputAccepted(a.interp(), a[0], a.integer(1, "col"), a[2]) ? 1 : 0);
    });
    def("moveCell", [](const Args& a) {
        a.expect(3, 4, "table dy dx ?activate?");
        moveCell(a.interp(), a[0], a.integer(1, "dy"), a.integer(2, "dx"), a.booleanOr(3, false, "activate"));
        return Obj();
    });
    // The layer's own bindings (bindTable) call these with Tk's %-fields.
    def("key", [](const Args& a) {
        Tcl_Interp* interp = a.interp();
        // An event for a path without state is ignored, where `state` would throw.
        if (layer(interp).tables.count(a.at(0)))
            onKey(interp, a[0], a.at(1), a.strOr(2, ""), a.integerOr(3, 0, "state"));
        return Obj();
    });
    def("click", [](const Args& a) {
        Tcl_Interp* interp = a.interp();
        const std::string t = a.at(0);
        if (!layer(interp).tables.count(t)) return Obj();
        TableState& s = state(interp, t);
        // `clicks` is 1 for a single and 2 for a double click of the left button, and 3 for the
        // right button.
        int x = a.integer(1, "x"), y = a.integer(2, "y"), clicks = a.integer(3, "clicks");
        if (clicks == 1) {
            // A click on a column border right of the `resize` column drags that border.
            std::string border = tk::str(interp, {t, "border", "mark", x, y});
            if (!border.empty()) {
                std::vector<std::string> rc = tcl::splitList(border);
                // The mark is left in place and the click ends here, so the drag that follows
                // moves the border and an open edit is not disturbed.
                if (rc.size() == 2 && !rc[1].empty() && std::atoi(rc[1].c_str()) >= setting(interp, t, "resize", 0))
                    return Obj();
                // A border that may not be moved is given up by marking a point far outside the
                // table, so the drag that follows finds no border.
                tk::call(interp, {t, "border", "mark", -1000, -1000});
            }
        }
        // A refused entry makes the click ineffective, and the user stays in the cell being
        // edited.
        if (!validateEntry(interp, t)) return Obj();
        auto [r, c] = cellAt(interp, t, x, y);
        // A click on a title ends an edit but keeps the current cell.
        if (r < 1 || c < 0) {
            selectCell(interp, t, s.row, s.col);
            return Obj();
        }
        if (clicks == 2) {
            // Tk sends a single click before the double one, so the first has usually selected
            // this button already. The second then acts like the space bar on it.
            if (isButton(interp, t, c) && isButton(interp, t, s.col)) {
                if (s.cb.buttonHandle) s.cb.buttonHandle("space", qz::ui::cellText(interp, t, r, 0), r, c - firstButton(interp, t));
                return Obj();
            }
            s.editing = false;
            activateCell(interp, t, r, c);
            return Obj();
        }
        // A right click selects the cell first, so that the menu's commands work on the row under
        // the pointer.
        selectCell(interp, t, r, c);
        if (clicks == 3) {
            std::string popup = settingText(interp, t, "popup");
            if (!popup.empty() && tk::exists(interp, popup)) {
                // Both records of the table are set before the menu is posted, because its entries
                // may read them as soon as it is open.
                layer(interp).popupTable = t;
                tcl::setVar(interp, "::skating::Table::current", Obj(t));
                tk::call(interp, {"tk_popup", popup, a.at(4), a.at(5)});
            }
        } else if (isButton(interp, t, c)) {
            showButtonTip(interp, t, r, c);
        }
        return Obj();
    });
    def("drag", [](const Args& a) {
        try {
            // Motion with the button held is reported wherever the press began. An error from the
            // widget is dropped here and not reported for each movement.
            tk::call(a.interp(), {a.at(0), "border", "dragto", a.at(1), a.at(2)});
        } catch (const tcl::Error&) {
        }
        return Obj();
    });
    // Leaves the decision to `showButtonTip`, which also closes the tip when the pointer is over a
    // title or a data cell.
    def("motion", [](const Args& a) {
        Tcl_Interp* interp = a.interp();
        const std::string t = a.at(0);
        if (!layer(interp).tables.count(t)) return Obj();
        auto [r, c] = cellAt(interp, t, a.integer(1, "x"), a.integer(2, "y"));
        showButtonTip(interp, t, r, c);
        return Obj();
    });
    def("hideTip", [](const Args& a) {
        hideTip(a.interp());
        return Obj();
    });
    def("showButtonTip", [](const Args& a) {
        Tcl_Interp* interp = a.interp();
        const std::string t = a.at(0);
        TableState& s = state(interp, t);
        showButtonTip(interp, t, s.row, s.col);
        return Obj();
    });
    def("completion:init", [](const Args& a) {
        completionInit(a.interp(), a.at(0));
        return Obj();
    });
    def("completion:start", [](const Args& a) {
        completionPlace(a.interp(), a.at(0));
        return Obj();
    });
    def("completion:fill", [](const Args& a) {
        completionFill(a.interp(), a.at(0));
        return Obj();
    });
    def("completion:stop", [](const Args& a) {
        if (layer(a.interp()).tables.count(a.at(0))) completionHide(a.interp(), a.at(0));
        return Obj();
    });
    // Takes the highlighted entry into the cell in place of the typed text. The pattern is not
    // tested here; the key is checked when the cell is left.
    def("completion:select", [](const Args& a) {
        Tcl_Interp* interp = a.interp();
        const std::string t = a.at(0);
        std::string list = completionList(t) + ".sw.list";
        std::vector<std::string> sel = tcl::splitList(tk::str(interp, {list, "curselection"}));
        if (sel.empty()) return Obj();
        std::string text = tk::str(interp, {list, "get", sel.front()});
        tk::call(interp, {t, "curvalue", text});
        tk::call(interp, {t, "icursor", "end"});
        // Committing is handed on as a Return key, so an entry from the list is validated and
        // moves on just like a typed one. The focus goes back first, so that the next keys reach
        // the table.
        if (a.booleanOr(1, false, "commit")) {
            tk::call(interp, {"focus", t});
            onKey(interp, t, "Return", "\r", 0);
        }
        return Obj();
    });
    def("buttons:setStyle", [](const Args& a) {
        a.expect(4, 4, "table row button style");
        setButtonStyle(a.interp(), a[0], a.integer(1, "row"), a.integer(2, "button"), a[3]);
        return Obj();
    });
    def("buttons:getStyle", [](const Args& a) {
        a.expect(3, 3, "table row button");
        return Obj(buttonStyle(a.interp(), a[0], a.integer(1, "row"), a.integer(2, "button")));
    });
    def("popup:table", [](const Args& a) { return Obj(layer(a.interp()).popupTable); });
}

}  // namespace table

void registerTableCommands(Tcl_Interp* interp) { table::registerCommands(interp); }

}  // namespace qz::ui
