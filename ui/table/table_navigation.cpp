// The Table layer's two modes and the moves between cells. In navigation mode a cell is
// selected as the anchor and the title cell 0,0 is Tk's active cell; in edit mode the cell is
// Tk's active cell and its text is being typed. Rows are inserted here with a proposed key and
// dropped again when their key was never validated.
#include "ui/table/table_state.hpp"

#include <algorithm>

namespace qz::ui::table {

void selectCell(Tcl_Interp* interp, const std::string& t, int r, int c) {
    TableState& s = state(interp, t);
    if (s.editing) tk::call(interp, {t, "curvalue", cellText(interp, t, s.row, s.col)});
    s.editing = false;
    s.row = r;
    s.col = c;
    tk::call(interp, {t, "activate", "0,0"});
    tk::call(interp, {t, "selection", "clear", "all"});
    tk::call(interp, {t, "selection", "set", cellIndex(r, c)});
    tk::call(interp, {t, "selection", "anchor", cellIndex(r, c)});
    // A button cell keeps its style (ON, OFF, ...): the selection colour shows over it.
    if (!isButton(interp, t, c)) tk::call(interp, {t, "tag", "cell", "", cellIndex(r, c)});
    completionHide(interp, t);
}

void activateCell(Tcl_Interp* interp, const std::string& t, int r, int c, bool keepText) {
    TableState& s = state(interp, t);
    tk::call(interp, {t, "selection", "clear", "all"});
    s.editing = true;
    s.row = r;
    s.col = c;
    s.stored = cellText(interp, t, r, c);
    tk::call(interp, {t, "activate", cellIndex(r, c)});
    if (!keepText) tk::call(interp, {t, "curvalue", ""});
    tk::call(interp, {t, "icursor", "end"});
    // A new cell starts with the list hidden and placed under it; typing fills and shows it.
    completionHide(interp, t);
    completionPlace(interp, t);
}

void select(Tcl_Interp* interp, const std::string& t, int row, int col) { selectCell(interp, t, row, col); }

void activate(Tcl_Interp* interp, const std::string& t, int row, int col) {
    state(interp, t).editing = false;
    activateCell(interp, t, row, col);
}

void insertRow(Tcl_Interp* interp, const std::string& t, int at, const std::string& above, const std::string& below,
               const std::string& last) {
    TableState& s = state(interp, t);
    tk::call(interp, {t, "insert", "rows", at - 1, 1});
    std::string proposal = s.cb.getIndex ? s.cb.getIndex(above, below, last) : std::string();
    // The proposal is only the edit's starting text: the row holds no key until it is
    // validated, so that validating the proposal as it stands adds it like a typed key.
    setCell(interp, t, at, 0, "");
    setCell(interp, t, at, -1, "");
    if (s.cb.buttonDisplay) s.cb.buttonDisplay(at, proposal);
    s.editing = false;
    activateCell(interp, t, at, 0);
    tk::call(interp, {t, "curvalue", proposal});
    tk::call(interp, {t, "icursor", "end"});
}

void insert(Tcl_Interp* interp, const std::string& t, bool before) {
    TableState& s = state(interp, t);
    if (s.editing && !validateEntry(interp, t)) return;
    int r = s.row;
    int at = before ? r : r + 1;
    std::string above = at - 1 >= 1 ? cellText(interp, t, at - 1, 0) : "0";
    std::string below = at <= rowCount(interp, t) - 1 ? cellText(interp, t, at, 0) : "0";
    insertRow(interp, t, at, above, below, "");
}

void insertBefore(Tcl_Interp* interp, const std::string& t) { insert(interp, t, true); }
void insertAfter(Tcl_Interp* interp, const std::string& t) { insert(interp, t, false); }

// Moves the anchor (or the edit) by dy rows and dx columns. Moving right past the last column
// goes on at column 0 of the next row; in a table that expands, moving forward past the last
// row while editing appends a row with a proposed key.
void moveCell(Tcl_Interp* interp, const std::string& t, int dy, int dx, bool activate) {
    TableState& s = state(interp, t);
    bool wasEditing = s.editing;
    int r = s.row, c = s.col;
    if (!wasEditing && r == 1 && c == 0 && (dy < 0 || dx < 0)) return;
    int nRows = rowCount(interp, t);
    int last = lastCol(interp, t);
    bool expand = setting(interp, t, "expand", 0) == 1;
    bool endInEdit = wasEditing && activate;
    r += dy;
    c += dx;
    bool forward = dy > 0 || (dx > 0 && s.row == nRows - 1 && s.col >= last);
    if (expand && r > nRows - 1 && forward && !isButton(interp, t, s.col)) {
        r = nRows - 1;
        c = last + 1;
        endInEdit = true;
    }
    if (c > last) {
        c = 0;
        r += 1;
        if (!expand) {
            endInEdit = false;
            if (r > nRows - 1) r = nRows - 1;
        } else if (endInEdit && r > nRows - 1) {
            std::string above = cellText(interp, t, nRows - 1, 0);
            insertRow(interp, t, nRows, "0", "0", above);
            tk::call(interp, {t, "see", cellIndex(nRows, 0)});
            return;
        }
    }
    if (isButton(interp, t, c)) endInEdit = false;
    if (c < 0) {
        r -= 1;
        c = last;
        if (isButton(interp, t, c)) endInEdit = false;
    }
    r = std::clamp(r, 1, std::max(1, nRows - 1));
    if (endInEdit) {
        s.editing = false;
        activateCell(interp, t, r, c);
    } else {
        selectCell(interp, t, r, c);
    }
    tk::call(interp, {t, "see", cellIndex(r, c)});
    if (isButton(interp, t, c)) showButtonTip(interp, t, r, c);
}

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
    int nRows = rowCount(interp, t);
    int r = s.row, c = s.col;
    if (c == 0 && r == nRows - 1 && setting(interp, t, "expand", 0) == 1 && r != 1 && s.cb.canDelete &&
        s.cb.canDelete(cellText(interp, t, r, 0))) {
        s.editing = false;
        tk::call(interp, {t, "activate", "0,0"});
        deleteRow(interp, t, r);
        selectCell(interp, t, r - 1, 0);
        return;
    }
    selectCell(interp, t, r, c);
}

void deleteCurrent(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    int r = s.row, c = s.col;
    s.editing = false;
    tk::call(interp, {t, "activate", "0,0"});
    if (rowCount(interp, t) > 2) deleteRow(interp, t, r);
    else
        for (int col = -1; col <= lastCol(interp, t); ++col) setCell(interp, t, 1, col, "");
    selectCell(interp, t, std::min(r, rowCount(interp, t) - 1), c);
}

}  // namespace qz::ui::table
