// The Table layer: a Tktable grid turned into an editable list of records (a key column, data
// columns and button columns), with navigation and edit modes, validation, completion,
// button tooltips and a private clipboard. The editors give the behaviour as callbacks.
//
// Cells are addressed row,col with the title column -1, the index column 0, data columns
// 1 .. D-1 and button columns D .. D+B-1. Per-table settings live in the array
// ::skating::Table::data as <table>:<setting> (upperCaseInColumn0, useIndex, allowEmpty,
// returnToCol, cols, colsButton, expand, resize, popup).
#include "ui/dialogs.hpp"
#include "ui/window.hpp"

#include <algorithm>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

struct TableState {
    std::string pattern;
    std::vector<std::string> buttonDisplay, buttonHandle, buttonTip, getIndex, validateIndex, modify, completion,
        canDelete;
    bool editing = false;
    int row = 1, col = 0;      // the active cell (edit mode) or the anchor (navigation mode)
    std::string stored;        // the cell's text when edit mode started
};
std::map<std::string, TableState>& tables() {
    static std::map<std::string, TableState> t;
    return t;
}
std::string& tableClipboard() {
    static std::string c;
    return c;
}
std::string& lastTipCell() {
    static std::string c;
    return c;
}
std::string& tipTimer() {
    static std::string t;
    return t;
}
std::string& popupTable() {
    static std::string t;
    return t;
}

TableState& state(const std::string& t) {
    auto it = tables().find(t);
    if (it == tables().end()) throw tcl::Error("unknown table \"" + t + "\"");
    return it->second;
}

std::string dataVar(const std::string& t, const std::string& setting) {
    return "::skating::Table::data(" + t + ":" + setting + ")";
}
int setting(Tcl_Interp* interp, const std::string& t, const std::string& name, int fallback) {
    std::string v = tcl::getVar(interp, dataVar(t, name), "");
    if (v.empty()) return fallback;
    return std::atoi(v.c_str());
}
std::string settingText(Tcl_Interp* interp, const std::string& t, const std::string& name) {
    return tcl::getVar(interp, dataVar(t, name), "");
}

std::string cell(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }
int rows(Tcl_Interp* interp, const std::string& t) { return tk::integer(interp, {t, "cget", "-rows"}); }
int lastCol(Tcl_Interp* interp, const std::string& t) { return setting(interp, t, "cols", 1) - 1; }
int firstButton(Tcl_Interp* interp, const std::string& t) { return setting(interp, t, "colsButton", 1); }
bool isButton(Tcl_Interp* interp, const std::string& t, int c) { return c >= firstButton(interp, t); }

std::string cellText(Tcl_Interp* interp, const std::string& t, int r, int c) {
    return tk::str(interp, {t, "get", cell(r, c)});
}
void setCell(Tcl_Interp* interp, const std::string& t, int r, int c, const std::string& v) {
    tk::call(interp, {t, "set", cell(r, c), v});
}

Obj callback(Tcl_Interp* interp, const std::vector<std::string>& prefix, std::vector<Obj> args) {
    if (prefix.empty()) return Obj("");
    std::vector<Obj> words(prefix.begin(), prefix.end());
    words.insert(words.end(), args.begin(), args.end());
    return tcl::eval(interp, words);
}
bool truthy(const Obj& o) {
    int b = 0;
    if (!o || Tcl_GetBooleanFromObj(nullptr, o.get(), &b) != TCL_OK) return false;
    return b != 0;
}

std::string completionList(const std::string& t) {
    // One completion window per container of the table.
    std::string parent = t.substr(0, t.rfind('.'));
    if (parent.empty()) parent = "";
    return parent + ".qzCompletion";
}

void completionHide(Tcl_Interp* interp, const std::string& t) {
    std::string w = completionList(t);
    if (tk::exists(interp, w)) tk::call(interp, {"wm", "withdraw", w});
}

void completionPlace(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(t);
    if (s.completion.empty()) return;
    std::string w = completionList(t);
    if (!tk::exists(interp, w)) return;
    std::vector<std::string> box = tcl::splitList(tk::str(interp, {t, "bbox", cell(s.row, s.col)}));
    if (box.size() != 4) return;
    int x = tk::integer(interp, {"winfo", "rootx", t}) + std::stoi(box[0]);
    int y = tk::integer(interp, {"winfo", "rooty", t}) + std::stoi(box[1]) + std::stoi(box[3]);
    int width = std::stoi(box[2]);
    int height = tk::integer(interp, {"winfo", "reqheight", w});
    tk::call(interp, {"wm", "geometry", w, std::to_string(width) + "x" + std::to_string(height) + "+" +
                                              std::to_string(x) + "+" + std::to_string(y)});
}

void completionFill(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(t);
    if (s.completion.empty() || !s.editing) return;
    std::string w = completionList(t);
    if (!tk::exists(interp, w)) return;
    std::string list = w + ".sw.list";
    tk::call(interp, {list, "delete", 0, "end"});
    bool show = truthy(callback(interp, s.completion, {list, tk::str(interp, {t, "curvalue"}), s.col}));
    if (show) {
        completionPlace(interp, t);
        tk::call(interp, {"wm", "deiconify", w});
        tk::call(interp, {"raise", w});
    } else {
        tk::call(interp, {"wm", "withdraw", w});
    }
}

void completionInit(Tcl_Interp* interp, const std::string& t) {
    std::string w = completionList(t);
    if (tk::exists(interp, w)) return;
    Record gui = guiRecord(interp);
    tk::call(interp, {"toplevel", w, "-bd", 0});
    tk::call(interp, {"wm", "overrideredirect", w, 1});
    tk::call(interp, {"wm", "withdraw", w});
    tk::call(interp, {"ScrolledWindow", w + ".sw", "-auto", "both"});
    tk::call(interp, {"listbox", w + ".sw.list", "-height", 8, "-selectmode", "browse", "-font",
                      tk::cget(interp, t, "-font"), "-background", tk::cget(interp, t, "-background"),
                      "-selectbackground", gui.get("color:selection", "lightblue"), "-exportselection", 0});
    tk::call(interp, {w + ".sw", "setwidget", w + ".sw.list"});
    tk::call(interp, {"pack", w + ".sw", "-fill", "both", "-expand", 1});
    std::string list = w + ".sw.list";
    tk::bindScript(interp, list, "<<ListboxSelect>>", tcl::list({"skating::Table::completion:select", t}).str());
    tk::bindScript(interp, list, "<Double-Button-1>",
                   tcl::list({"skating::Table::completion:select", t, 1}).str() + "; break");
    tk::bindScript(interp, list, "<Return>", tcl::list({"skating::Table::completion:select", t, 1}).str() + "; break");
    tk::bindScript(interp, list, "<Escape>",
                   tcl::list({"focus", t}).str() + "; " + tcl::list({"event", "generate", t, "<Escape>"}).str() + "; break");
    tk::bindScript(interp, list, "<Up>",
                   "if {[%W curselection] eq {0} || [%W curselection] eq {}} {" + tcl::list({"focus", t}).str() + "; break}");
}

void hideTip(Tcl_Interp* interp) {
    tk::destroy(interp, ".qzTableTip");
    lastTipCell().clear();
    tk::afterCancel(interp, tipTimer());
    tipTimer().clear();
}

// Shows the tooltip of a button cell 13 pixels left of its left edge and 10 above its bottom.
void showButtonTip(Tcl_Interp* interp, const std::string& t, int r, int c) {
    TableState& s = state(t);
    if (r < 1 || !isButton(interp, t, c) || s.buttonTip.empty()) {
        hideTip(interp);
        return;
    }
    std::string key = t + ":" + cell(r, c);
    if (key == lastTipCell()) return;
    hideTip(interp);
    lastTipCell() = key;
    std::string text = callback(interp, s.buttonTip, {c - firstButton(interp, t), cellText(interp, t, r, 0)}).str();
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
    tk::call(interp, {"wm", "geometry", ".qzTableTip", "+" + std::to_string(std::max(0, x)) + "+" + std::to_string(y)});
    lastTipCell() = key;
    tipTimer() = tk::after(interp, 5000, [interp] {
        tipTimer().clear();
        tk::destroy(interp, ".qzTableTip");
    });
}

// Navigation mode with the cell as anchor; the title cell 0,0 is the active cell meanwhile.
void selectCell(Tcl_Interp* interp, const std::string& t, int r, int c) {
    TableState& s = state(t);
    if (s.editing) tk::call(interp, {t, "curvalue", cellText(interp, t, s.row, s.col)});
    s.editing = false;
    s.row = r;
    s.col = c;
    tk::call(interp, {t, "activate", "0,0"});
    tk::call(interp, {t, "selection", "clear", "all"});
    tk::call(interp, {t, "selection", "set", cell(r, c)});
    tk::call(interp, {t, "selection", "anchor", cell(r, c)});
    tk::call(interp, {t, "tag", "cell", "", cell(r, c)});
    completionHide(interp, t);
}

void activateCell(Tcl_Interp* interp, const std::string& t, int r, int c, bool keepText = true) {
    TableState& s = state(t);
    tk::call(interp, {t, "selection", "clear", "all"});
    s.editing = true;
    s.row = r;
    s.col = c;
    s.stored = cellText(interp, t, r, c);
    tk::call(interp, {t, "activate", cell(r, c)});
    if (!keepText) tk::call(interp, {t, "curvalue", ""});
    tk::call(interp, {t, "icursor", "end"});
    // A new cell starts with the list hidden and placed under it; typing fills and shows it.
    completionHide(interp, t);
    completionPlace(interp, t);
}

bool inputAccepted(Tcl_Interp* interp, const std::string& t, int c, const std::string& text) {
    if (c != 0 || setting(interp, t, "useIndex", 1) != 1) return true;
    const std::string& pattern = state(t).pattern;
    if (pattern.empty()) return true;
    return tk::str(interp, {"regexp", "--", pattern, text}) == "1";
}

// Validates the cell in edit mode; true when the table may leave it.
bool validateEntry(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(t);
    if (!s.editing) return true;
    std::string typed = tk::str(interp, {t, "curvalue"});
    if (typed == s.stored) return true;
    std::string oldIndex = "0";
    if (s.col == 0 && setting(interp, t, "useIndex", 1) == 1) {
        bool empty = typed.empty() && setting(interp, t, "allowEmpty", 0) != 1;
        if (empty || (!s.validateIndex.empty() && !truthy(callback(interp, s.validateIndex, {typed})))) {
            tk::bell(interp);
            return false;
        }
        if (!s.stored.empty()) oldIndex = s.stored;
    }
    std::string previous = s.stored;
    setCell(interp, t, s.row, s.col, typed);
    std::string index = cellText(interp, t, s.row, 0);
    Obj ok = s.modify.empty() ? Obj(1) : callback(interp, s.modify, {s.row, s.col, index, oldIndex, typed});
    if (!truthy(ok)) {
        setCell(interp, t, s.row, s.col, previous);
        tk::call(interp, {t, "curvalue", previous});
        return false;
    }
    s.stored = typed;
    return true;
}

// A new row at `at` with the proposed key in column 0, in edit mode.
void insertRow(Tcl_Interp* interp, const std::string& t, int at, const std::string& above, const std::string& below,
               const std::vector<Obj>& extra) {
    TableState& s = state(t);
    tk::call(interp, {t, "insert", "rows", at - 1, 1});
    std::vector<Obj> args{above, below};
    args.insert(args.end(), extra.begin(), extra.end());
    std::string proposal = s.getIndex.empty() ? "" : callback(interp, s.getIndex, args).str();
    setCell(interp, t, at, 0, proposal);
    setCell(interp, t, at, -1, "");
    if (!s.buttonDisplay.empty()) callback(interp, s.buttonDisplay, {at, proposal});
    s.editing = false;
    activateCell(interp, t, at, 0);
}

void moveCell(Tcl_Interp* interp, const std::string& t, int dy, int dx, bool activate) {
    TableState& s = state(t);
    bool wasEditing = s.editing;
    int r = s.row, c = s.col;
    if (!wasEditing && r == 1 && c == 0 && (dy < 0 || dx < 0)) return;
    int nRows = rows(interp, t);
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
            insertRow(interp, t, nRows, "0", "0", {above});
            tk::call(interp, {t, "see", cell(nRows, 0)});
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
    tk::call(interp, {t, "see", cell(r, c)});
    if (isButton(interp, t, c)) showButtonTip(interp, t, r, c);
}

void deleteRow(Tcl_Interp* interp, const std::string& t, int r) {
    tk::call(interp, {t, "delete", "rows", r, 1});
}

// Escape in edit mode: the typed text goes; a fresh last row that the event does not know is
// dropped (never row 1).
void escape(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(t);
    completionHide(interp, t);
    if (!s.editing) return;
    tk::call(interp, {t, "curvalue", s.stored});
    int nRows = rows(interp, t);
    int r = s.row, c = s.col;
    if (c == 0 && r == nRows - 1 && setting(interp, t, "expand", 0) == 1 && r != 1 && !s.canDelete.empty() &&
        truthy(callback(interp, s.canDelete, {cellText(interp, t, r, 0)}))) {
        s.editing = false;
        tk::call(interp, {t, "activate", "0,0"});
        deleteRow(interp, t, r);
        selectCell(interp, t, r - 1, 0);
        return;
    }
    selectCell(interp, t, r, c);
}

void typeChar(Tcl_Interp* interp, const std::string& t, const std::string& ch, const std::string& keysym) {
    TableState& s = state(t);
    if (!s.editing) {
        if (isButton(interp, t, s.col)) {
            if (!s.buttonHandle.empty())
                callback(interp, s.buttonHandle,
                         {keysym, cellText(interp, t, s.row, 0), s.row, s.col - firstButton(interp, t)});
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
    TableState& s = state(t);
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

void paste(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(t);
    const std::string& text = tableClipboard();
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
    TableState& s = state(t);
    const bool control = (modifiers & 4) != 0;
    const bool alt = (modifiers & 8) != 0;
    const bool shift = (modifiers & 1) != 0;
    if (control || alt) {
        if (control && (keysym == "c" || keysym == "C")) tableClipboard() = s.editing ? tk::str(interp, {t, "curvalue"})
                                                                                     : cellText(interp, t, s.row, s.col);
        else if (control && (keysym == "v" || keysym == "V")) paste(interp, t);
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
        else selectCell(interp, t, rows(interp, t) - 1, lastCol(interp, t));
        return;
    }
    if (!ch.empty() && static_cast<unsigned char>(ch[0]) >= 32 && ch != "\x7f") typeChar(interp, t, ch, keysym);
}

std::pair<int, int> cellAt(Tcl_Interp* interp, const std::string& t, int x, int y) {
    std::string index = tk::str(interp, {t, "index", "@" + std::to_string(x) + "," + std::to_string(y)});
    size_t comma = index.find(',');
    return {std::atoi(index.substr(0, comma).c_str()), std::atoi(index.substr(comma + 1).c_str())};
}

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
    tk::bindScript(interp, tag, "<Leave>", "skating::Table::hideTip");
    tk::bindScript(interp, tag, "<Motion>", "skating::Table::motion %W %x %y");
    tk::bindScript(interp, tag, "<Unmap>", "skating::Table::completion:stop %W");
}

int intOf(const std::string& s) { return std::atoi(s.c_str()); }

}  // namespace

void registerTableCommands(Tcl_Interp* interp) {
    tcl::evalScript(interp, "namespace eval ::skating::Table { variable data; array set data {}; variable cells }");
    auto def = [interp](const std::string& name, std::function<Obj(const std::vector<std::string>&)> fn) {
        tk::callbackArgs(interp, std::move(fn), "::skating::Table::" + name);
    };
    auto need = [](const std::vector<std::string>& a, size_t n, const char* usage) {
        if (a.size() < n) throw tcl::Error(std::string("wrong # args: should be \"") + usage + "\"");
    };
    def("create", [interp, need](const std::vector<std::string>& a) {
        need(a, 14, "Table::create path D expand resize popup pattern B button-display button-handle button-tip "
                    "get-index validate-index modify completion can-delete");
        const std::string t = a[0];
        int d = intOf(a[1]), b = intOf(a[6]);
        // Creating a table again under the same path starts from empty cells.
        tk::call(interp, {"array", "unset", "::skating::Table::cells_" + t});
        tk::destroy(interp, t);
        Record gui = guiRecord(interp);
        tk::call(interp, {"table", t, "-rows", 2, "-cols", 1 + d + b, "-titlerows", 1, "-titlecols", 1,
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
        tk::call(interp, {t, "tag", "configure", "ON", "-background", "aquamarine", "-relief", "sunken", "-anchor", "center"});
        tk::call(interp, {t, "tag", "configure", "PARTIAL", "-background", "lightyellow", "-relief", "sunken", "-anchor", "center"});
        tk::call(interp, {t, "tag", "configure", "OFF", "-relief", "raised", "-anchor", "center"});
        tk::call(interp, {t, "tag", "configure", "BUTTON", "-relief", "raised", "-anchor", "center", "-background",
                          tk::cget(interp, ".", "-background")});
        tk::call(interp, {t, "tag", "configure", "DISABLED", "-relief", "raised", "-anchor", "center", "-foreground", disabled});
        tk::call(interp, {t, "tag", "configure", "BUTTON_DISABLED", "-relief", "raised", "-anchor", "center",
                          "-foreground", disabled, "-background", tk::cget(interp, ".", "-background")});
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"cols", std::to_string(d + b)}, {"colsButton", std::to_string(d)}, {"expand", a[2]},
                 {"resize", a[3]}, {"popup", a[4]}}) {
            tcl::setVar(interp, dataVar(t, key), Obj(value));
        }
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"upperCaseInColumn0", "0"}, {"useIndex", "1"}, {"allowEmpty", "0"}, {"returnToCol", "1"}})
            if (tcl::getVar(interp, dataVar(t, key), "").empty()) tcl::setVar(interp, dataVar(t, key), Obj(value));
        TableState s;
        s.pattern = a[5];
        s.buttonDisplay = tcl::splitList(a[7]);
        s.buttonHandle = tcl::splitList(a[8]);
        s.buttonTip = tcl::splitList(a[9]);
        s.getIndex = tcl::splitList(a[10]);
        s.validateIndex = tcl::splitList(a[11]);
        s.modify = tcl::splitList(a[12]);
        s.completion = tcl::splitList(a[13]);
        s.canDelete = a.size() > 14 ? tcl::splitList(a[14]) : std::vector<std::string>{};
        tables()[t] = s;
        if (!s.completion.empty()) completionInit(interp, t);
        bindTable(interp, t);
        tk::bind(interp, t, "<Destroy>", [t](const tk::Event& e) {
            if (e.W == t) tables().erase(t);
            return std::string();
        });
        selectCell(interp, t, 1, 0);
        return Obj(t);
    });
    def("select", [interp, need](const std::vector<std::string>& a) {
        need(a, 2, "Table::select table cell");
        size_t comma = a[1].find(',');
        selectCell(interp, a[0], intOf(a[1].substr(0, comma)), intOf(a[1].substr(comma + 1)));
        return Obj();
    });
    def("activate", [interp, need](const std::vector<std::string>& a) {
        need(a, 2, "Table::activate table cell");
        size_t comma = a[1].find(',');
        state(a[0]).editing = false;
        activateCell(interp, a[0], intOf(a[1].substr(0, comma)), intOf(a[1].substr(comma + 1)));
        return Obj();
    });
    def("get:currentIndex", [interp, need](const std::vector<std::string>& a) {
        need(a, 1, "Table::get:currentIndex table");
        TableState& s = state(a[0]);
        if (s.editing && s.col == 0) return Obj(tk::str(interp, {a[0], "curvalue"}));
        return Obj(cellText(interp, a[0], s.row, 0));
    });
    def("get:currentRow", [need](const std::vector<std::string>& a) {
        need(a, 1, "Table::get:currentRow table");
        return Obj(state(a[0]).row);
    });
    def("get:currentCol", [need](const std::vector<std::string>& a) {
        need(a, 1, "Table::get:currentCol table");
        return Obj(state(a[0]).col);
    });
    def("get:mode", [need](const std::vector<std::string>& a) {
        need(a, 1, "Table::get:mode table");
        return Obj(state(a[0]).editing ? "edit" : "navigation");
    });
    def("get:clipboard", [](const std::vector<std::string>&) { return Obj(tableClipboard()); });
    def("setValue", [interp, need](const std::vector<std::string>& a) {
        need(a, 3, "Table::setValue table cell value");
        tk::call(interp, {a[0], "set", a[1], a[2]});
        return Obj();
    });
    def("deleteCurrent", [interp, need](const std::vector<std::string>& a) {
        need(a, 1, "Table::deleteCurrent table");
        const std::string& t = a[0];
        TableState& s = state(t);
        int r = s.row, c = s.col;
        s.editing = false;
        tk::call(interp, {t, "activate", "0,0"});
        if (rows(interp, t) > 2) deleteRow(interp, t, r);
        else
            for (int col = -1; col <= lastCol(interp, t); ++col) setCell(interp, t, 1, col, "");
        selectCell(interp, t, std::min(r, rows(interp, t) - 1), c);
        return Obj();
    });
    auto insert = [interp](const std::string& t, bool before) {
        TableState& s = state(t);
        if (s.editing && !validateEntry(interp, t)) return;
        int r = s.row;
        int at = before ? r : r + 1;
        std::string above = at - 1 >= 1 ? cellText(interp, t, at - 1, 0) : "0";
        std::string below = at <= rows(interp, t) - 1 ? cellText(interp, t, at, 0) : "0";
        insertRow(interp, t, at, above, below, {});
    };
    def("insert:before", [insert, need](const std::vector<std::string>& a) {
        need(a, 1, "Table::insert:before table");
        insert(a[0], true);
        return Obj();
    });
    def("insert:after", [insert, need](const std::vector<std::string>& a) {
        need(a, 1, "Table::insert:after table");
        insert(a[0], false);
        return Obj();
    });
    def("validate:entry", [interp, need](const std::vector<std::string>& a) {
        need(a, 1, "Table::validate:entry table");
        return Obj(validateEntry(interp, a[0]) ? 1 : 0);
    });
    def("validate:input", [interp, need](const std::vector<std::string>& a) {
        need(a, 3, "Table::validate:input table col text");
        return Obj(inputAccepted(interp, a[0], intOf(a[1]), a[2]) ? 1 : 0);
    });
    def("moveCell", [interp, need](const std::vector<std::string>& a) {
        need(a, 3, "Table::moveCell table dy dx ?activate?");
        moveCell(interp, a[0], intOf(a[1]), intOf(a[2]), a.size() > 3 && a[3] != "0");
        return Obj();
    });
    def("key", [interp](const std::vector<std::string>& a) {
        if (tables().count(a.at(0))) onKey(interp, a[0], a.at(1), a.size() > 2 ? a[2] : "", a.size() > 3 ? intOf(a[3]) : 0);
        return Obj();
    });
    def("click", [interp](const std::vector<std::string>& a) {
        const std::string& t = a.at(0);
        if (!tables().count(t)) return Obj();
        TableState& s = state(t);
        int x = intOf(a.at(1)), y = intOf(a.at(2)), clicks = intOf(a.at(3));
        if (clicks == 1) {
            // A click on a column border right of the `resize` column drags that border.
            std::string border = tk::str(interp, {t, "border", "mark", x, y});
            if (!border.empty()) {
                std::vector<std::string> rc = tcl::splitList(border);
                if (rc.size() == 2 && !rc[1].empty() && intOf(rc[1]) >= setting(interp, t, "resize", 0)) return Obj();
                tk::call(interp, {t, "border", "mark", -1000, -1000});
            }
        }
        if (!validateEntry(interp, t)) return Obj();
        auto [r, c] = cellAt(interp, t, x, y);
        if (r < 1 || c < 0) {
            selectCell(interp, t, s.row, s.col);
            return Obj();
        }
        if (clicks == 2) {
            if (isButton(interp, t, c) && isButton(interp, t, s.col)) {
                if (!s.buttonHandle.empty())
                    callback(interp, s.buttonHandle, {"space", cellText(interp, t, r, 0), r, c - firstButton(interp, t)});
                return Obj();
            }
            s.editing = false;
            activateCell(interp, t, r, c);
            return Obj();
        }
        selectCell(interp, t, r, c);
        if (clicks == 3) {
            std::string popup = settingText(interp, t, "popup");
            if (!popup.empty() && tk::exists(interp, popup)) {
                popupTable() = t;
                tcl::setVar(interp, "::skating::Table::current", Obj(t));
                tk::call(interp, {"tk_popup", popup, a.at(4), a.at(5)});
            }
        } else if (isButton(interp, t, c)) {
            showButtonTip(interp, t, r, c);
        }
        return Obj();
    });
    def("drag", [interp](const std::vector<std::string>& a) {
        const std::string& t = a.at(0);
        try {
            tk::call(interp, {t, "border", "dragto", a.at(1), a.at(2)});
        } catch (const tcl::Error&) {
        }
        return Obj();
    });
    def("motion", [interp](const std::vector<std::string>& a) {
        const std::string& t = a.at(0);
        if (!tables().count(t)) return Obj();
        auto [r, c] = cellAt(interp, t, intOf(a.at(1)), intOf(a.at(2)));
        showButtonTip(interp, t, r, c);
        return Obj();
    });
    def("hideTip", [interp](const std::vector<std::string>&) {
        hideTip(interp);
        return Obj();
    });
    def("showButtonTip", [interp](const std::vector<std::string>& a) {
        const std::string& t = a.at(0);
        TableState& s = state(t);
        showButtonTip(interp, t, s.row, s.col);
        return Obj();
    });
    def("completion:init", [interp](const std::vector<std::string>& a) {
        completionInit(interp, a.at(0));
        return Obj();
    });
    def("completion:start", [interp](const std::vector<std::string>& a) {
        completionPlace(interp, a.at(0));
        return Obj();
    });
    def("completion:fill", [interp](const std::vector<std::string>& a) {
        completionFill(interp, a.at(0));
        return Obj();
    });
    def("completion:stop", [interp](const std::vector<std::string>& a) {
        if (tables().count(a.at(0))) completionHide(interp, a.at(0));
        return Obj();
    });
    def("completion:select", [interp](const std::vector<std::string>& a) {
        const std::string& t = a.at(0);
        std::string list = completionList(t) + ".sw.list";
        std::vector<std::string> sel = tcl::splitList(tk::str(interp, {list, "curselection"}));
        if (sel.empty()) return Obj();
        std::string text = tk::str(interp, {list, "get", sel.front()});
        tk::call(interp, {t, "curvalue", text});
        tk::call(interp, {t, "icursor", "end"});
        if (a.size() > 1 && a[1] == "1") {
            tk::call(interp, {"focus", t});
            onKey(interp, t, "Return", "\r", 0);
        }
        return Obj();
    });
    def("buttons:setStyle", [interp, need](const std::vector<std::string>& a) {
        need(a, 4, "Table::buttons:setStyle table row button style");
        const std::string& t = a[0];
        int c = firstButton(interp, t) + intOf(a[2]);
        const std::string& style = a[3];
        std::string text;
        if (style == "ON" || style == "PARTIAL") text = msg(interp, "yes");
        else if (style == "OFF") text = msg(interp, "no");
        else if (style == "BUTTON") text = msg(interp, "all");
        else if (style == "DISABLED" || style == "BUTTON_DISABLED") text = "---";
        else throw tcl::Error("unknown button style \"" + style + "\"");
        setCell(interp, t, intOf(a[1]), c, text);
        tk::call(interp, {t, "tag", "cell", style, cell(intOf(a[1]), c)});
        return Obj();
    });
    def("buttons:getStyle", [interp, need](const std::vector<std::string>& a) {
        need(a, 3, "Table::buttons:getStyle table row button");
        const std::string& t = a[0];
        std::string text = cellText(interp, t, intOf(a[1]), firstButton(interp, t) + intOf(a[2]));
        if (text == msg(interp, "yes")) return Obj("ON");
        if (text == msg(interp, "no")) return Obj("OFF");
        if (text == msg(interp, "all")) return Obj("BUTTON");
        return Obj("");
    });
    def("popup:table", [](const std::vector<std::string>&) { return Obj(popupTable()); });
}

}  // namespace qz::ui
