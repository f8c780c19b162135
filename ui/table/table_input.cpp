// The keyboard and the mouse on a table: the layer's own bindings and what each key and click
// does in either mode.
#include "ui/dialogs.hpp"
#include "ui/table/table_state.hpp"

#include <algorithm>
#include <cctype>

namespace qz::ui::table {

using tcl::Obj;

void bindTable(Tcl_Interp* interp, const std::string& t) {
    // The table's own tag replaces the toolkit's Table class bindings and the tag "all", so the
    // window-wide shortcuts do not fire while a table has the focus.
    const std::string tag = "QzTable";
    tk::call(interp, {"bindtags", t, tcl::list({t, tag, tk::str(interp, {"winfo", "toplevel", t})})});
    tk::bindScript(interp, tag, "<KeyPress>", "skating::Table::key %W %K %A %s; break");
    tk::bindScript(interp, tag, "<ButtonPress-1>", "skating::Table::click %W %x %y 1; break");
    tk::bindScript(interp, tag, "<Double-ButtonPress-1>", "skating::Table::click %W %x %y 2; break");
    tk::bindScript(interp, tag, "<ButtonPress-3>", "skating::Table::click %W %x %y 3 %X %Y; break");
    tk::bindScript(interp, tag, "<B1-Motion>", "skating::Table::drag %W %x %y; break");
    tk::bindScript(interp, tag, "<MouseWheel>", "%W yview scroll [expr {-%D/120*4}] units; break");
    tk::bindScript(interp, tag, "<Button-4>", "%W yview scroll -5 units; break");
    tk::bindScript(interp, tag, "<Button-5>", "%W yview scroll 5 units; break");
    tk::bindScript(interp, tag, "<Enter>", "focus %W");
    tk::bindScript(interp, tag, "<Map>", "focus %W");
    tk::bindScript(interp, tag, "<Leave>", "skating::Table::leave %X %Y");
    tk::bindScript(interp, tag, "<Motion>", "skating::Table::motion %W %x %y");
    tk::bindScript(interp, tag, "<Unmap>", "skating::Table::completion:stop %W");
}

namespace {

// A printable character: on a button cell it is the button's command (its key name goes to
// buttonHandle); on a data cell it starts edit mode from an empty text or is inserted at the
// cursor, if the text stays acceptable.
void typeChar(Tcl_Interp* interp, const std::string& t, const std::string& ch, const std::string& keysym) {
    TableState& s = state(interp, t);
    if (!s.editing) {
        if (isButton(interp, t, s.col)) {
            if (s.cb.buttonHandle)
                s.cb.buttonHandle(keysym, cellText(interp, t, s.row, 0), s.row, s.col - firstButton(interp, t));
            return;
        }
        activateCell(interp, t, s.row, s.col, false);
    }
    std::string c = ch;
    if (s.col == 0 && setting(interp, t, "upperCaseInColumn0", 0) == 1) c = tk::str(interp, {"string", "toupper", c});
    std::string current = tk::str(interp, {t, "curvalue"});
    int cursor = tk::integer(interp, {t, "icursor"});
    std::string candidate = tk::str(interp, {"string", "cat", tk::str(interp, {"string", "range", current, 0, cursor - 1}), c,
                                 tk::str(interp, {"string", "range", current, cursor, "end"})});
    if (!inputAccepted(interp, t, s.col, candidate)) {
        tk::bell(interp);
        return;
    }
    tk::call(interp, {t, "insert", "active", "insert", c});
    completionFill(interp, t);
}

void deleteChar(Tcl_Interp* interp, const std::string& t, bool before) {
    TableState& s = state(interp, t);
    if (!s.editing) return;
    int cursor = tk::integer(interp, {t, "icursor"});
    std::string current = tk::str(interp, {t, "curvalue"});
    int first = before ? cursor - 1 : cursor;
    if (first < 0) return;
    std::string candidate = tk::str(interp, {"string", "replace", current, first, first});
    if (!inputAccepted(interp, t, s.col, candidate)) {
        tk::bell(interp);
        return;
    }
    tk::call(interp, {t, "delete", "active", first});
    completionFill(interp, t);
}

}  // namespace

// A key on the table. Every Ctrl or Alt combination but Ctrl+C and Ctrl+V is swallowed.
void onKey(Tcl_Interp* interp, const std::string& t, const std::string& keysym, const std::string& ch, int modifiers) {
    TableState& s = state(interp, t);
    const bool control = (modifiers & 4) != 0;
    const bool alt = (modifiers & 8) != 0;
    const bool shift = (modifiers & 1) != 0;
    if (control || alt) {
        if (control && (keysym == "c" || keysym == "C")) copy(interp, t);
        else if (control && (keysym == "v" || keysym == "V")) paste(interp, t);
        else if (control && keysym.size() == 1) {
            // A program shortcut the table keeps: the bell says it did nothing.
            std::string lower(1, static_cast<char>(std::tolower(static_cast<unsigned char>(keysym[0]))));
            if (std::find(kProgramShortcutLetters.begin(), kProgramShortcutLetters.end(), lower) !=
                kProgramShortcutLetters.end())
                tk::bell(interp);
        }
        return;
    }
    const bool returnToCol = setting(interp, t, "returnToCol", 1) == 1;
    if (keysym == "Return" || keysym == "KP_Enter" || keysym == "Tab" || keysym == "ISO_Left_Tab") {
        bool back = keysym == "ISO_Left_Tab" || (keysym == "Tab" && shift);
        bool wasEditing = s.editing;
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
    const int page = std::max(1, tk::integer(interp, {t, "cget", "-height"}) - 1);
    if (keysym == "Up" || keysym == "Prior") {
        if (s.editing) {
            // Up from the key of a fresh last row drops that row.
            int nRows = rowCount(interp, t);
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
            // Down while the completion list is shown goes into the list.
            std::string w = completionList(t);
            if (keysym == "Down" && tk::exists(interp, w) && tk::str(interp, {"wm", "state", w}) == "normal") {
                std::string list = w + ".sw.list";
                tk::call(interp, {"focus", list});
                tk::call(interp, {list, "selection", "clear", 0, "end"});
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
    if (keysym == "Home" || keysym == "End") {
        if (s.editing) tk::call(interp, {t, "icursor", keysym == "Home" ? Obj(0) : Obj("end")});
        else if (keysym == "Home") selectCell(interp, t, 1, 0);
        else selectCell(interp, t, rowCount(interp, t) - 1, lastCol(interp, t));
        // The cell is brought into view, so Home shows the number column again after editing a
        // column further right had scrolled it away.
        if (!s.editing) {
            if (keysym == "Home") tk::call(interp, {t, "xview", "moveto", 0});
            tk::call(interp, {t, "see", keysym == "Home" ? "1,0" : cellIndex(rowCount(interp, t) - 1, lastCol(interp, t))});
        }
        return;
    }
    if (!ch.empty() && static_cast<unsigned char>(ch[0]) >= 32 && ch != "\x7f") typeChar(interp, t, ch, keysym);
}

std::pair<int, int> cellAt(Tcl_Interp* interp, const std::string& t, int x, int y) {
    return parseCell(tk::str(interp, {t, "index", "@" + std::to_string(x) + "," + std::to_string(y)}));
}

// A click leaves the cell being edited only when it validates. One click selects (and shows a
// button's tooltip), a double click edits a data cell or presses a button, the right button
// selects and posts the table's context menu.
void onClick(Tcl_Interp* interp, const std::string& t, int x, int y, int clicks, int X, int Y) {
    TableState& s = state(interp, t);
    if (clicks == 1) {
        // A click on a column border right of the `resize` column drags that border.
        std::string border = tk::str(interp, {t, "border", "mark", x, y});
        if (!border.empty()) {
            std::vector<Obj> rc = tcl::elements(Obj(border));
            int col = 0;
            if (rc.size() == 2 && !rc[1].str().empty() && Tcl_GetIntFromObj(nullptr, rc[1].get(), &col) == TCL_OK &&
                col >= setting(interp, t, "resize", 0))
                return;
            tk::call(interp, {t, "border", "mark", -1000, -1000});
        }
    }
    if (!validateEntry(interp, t)) return;
    auto [r, c] = cellAt(interp, t, x, y);
    if (r < 1 || c < 0) {
        selectCell(interp, t, s.row, s.col);
        return;
    }
    if (clicks == 2) {
        if (isButton(interp, t, c) && isButton(interp, t, s.col)) {
            if (s.cb.buttonHandle) s.cb.buttonHandle("space", cellText(interp, t, r, 0), r, c - firstButton(interp, t));
            return;
        }
        s.editing = false;
        activateCell(interp, t, r, c);
        return;
    }
    selectCell(interp, t, r, c);
    if (clicks == 3) {
        std::string popup = settingText(interp, t, "popup");
        if (!popup.empty() && tk::exists(interp, popup)) {
            layer(interp).popupTable = t;
            tcl::setVar(interp, "::skating::Table::current", Obj(t));
            tk::call(interp, {"tk_popup", popup, X, Y});
        }
    } else if (isButton(interp, t, c)) {
        showButtonTip(interp, t, r, c);
    }
}

}  // namespace qz::ui::table
