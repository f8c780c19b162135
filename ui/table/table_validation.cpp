// What may be typed into a table and what happens when an edited cell is left: the key column's
// pattern, the editor's validation of a key, applying the text through `modify`, and the
// completion list shown under the cell while typing.
#include "ui/table/table_state.hpp"
#include "model/preference.hpp"

#include "model/record.hpp"

namespace qz::ui::table {

using tcl::Obj;

// Every text typed into the key column must match the table's pattern (when it uses a key).
bool inputAccepted(Tcl_Interp* interp, const std::string& t, int c, const std::string& text) {
    if (c != 0 || setting(interp, t, "useIndex", 1) != 1) return true;
    const std::string& pattern = state(interp, t).pattern;
    if (pattern.empty()) return true;
    return tk::str(interp, {"regexp", "--", pattern, text}) == "1";
}

// A changed key must not be empty (unless allowed) and must pass validateIndex; then modify
// decides. A refusal puts the previous text back and keeps the table in edit mode.
bool validateEntry(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    if (!s.editing) return true;
    std::string typed = tk::str(interp, {t, "curvalue"});
    if (typed == s.stored) return true;
    std::string oldIndex = "0";
    if (s.col == 0 && setting(interp, t, "useIndex", 1) == 1) {
        bool empty = typed.empty() && setting(interp, t, "allowEmpty", 0) != 1;
        if (empty || (s.cb.validateIndex && !s.cb.validateIndex(typed))) {
            tk::bell(interp);
            return false;
        }
        if (!s.stored.empty()) oldIndex = s.stored;
    }
    std::string previous = s.stored;
    setCell(interp, t, s.row, s.col, typed);
    std::string index = cellText(interp, t, s.row, 0);
    bool ok = !s.cb.modify || s.cb.modify(s.row, s.col, index, oldIndex, typed);
    if (!ok) {
        setCell(interp, t, s.row, s.col, previous);
        tk::call(interp, {t, "curvalue", previous});
        return false;
    }
    s.stored = typed;
    return true;
}

std::string completionList(const std::string& t) {
    // One completion window per container of the table.
    std::string parent = t.substr(0, t.rfind('.'));
    return parent + ".qzCompletion";
}

void completionHide(Tcl_Interp* interp, const std::string& t) {
    std::string w = completionList(t);
    if (tk::exists(interp, w)) tk::call(interp, {"wm", "withdraw", w});
}

// Places the list under the cell being edited, as wide as the cell.
void completionPlace(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    if (!s.cb.completion) return;
    std::string w = completionList(t);
    if (!tk::exists(interp, w)) return;
    int box[4];
    if (!cellBox(interp, t, s.row, s.col, box)) return;
    int x = tk::integer(interp, {"winfo", "rootx", t}) + box[0];
    int y = tk::integer(interp, {"winfo", "rooty", t}) + box[1] + box[3];
    int width = box[2];
    int height = tk::integer(interp, {"winfo", "reqheight", w});
    tk::call(interp, {"wm", "geometry", w, std::to_string(width) + "x" + std::to_string(height) + "+" +
                                              std::to_string(x) + "+" + std::to_string(y)});
}

// Asks the editor's completion callback for the entries that fit the typed text; shows the
// list when it has some.
void completionFill(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    if (!s.cb.completion || !s.editing) return;
    std::string w = completionList(t);
    if (!tk::exists(interp, w)) return;
    std::string list = w + ".sw.list";
    tk::call(interp, {list, "delete", 0, "end"});
    bool show = s.cb.completion(list, tk::str(interp, {t, "curvalue"}), s.col);
    if (show) {
        completionPlace(interp, t);
        tk::call(interp, {"wm", "deiconify", w});
        tk::call(interp, {"raise", w});
    } else {
        tk::call(interp, {"wm", "withdraw", w});
    }
}

// The list is a borderless toplevel: a click or Return copies the entry (Return and a double
// click also validate it), Escape and Up from the first entry go back to the table.
void completionInit(Tcl_Interp* interp, const std::string& t) {
    std::string w = completionList(t);
    if (tk::exists(interp, w)) return;
    tk::call(interp, {"toplevel", w, "-bd", 0});
    tk::call(interp, {"wm", "overrideredirect", w, 1});
    tk::call(interp, {"wm", "withdraw", w});
    tk::call(interp, {"ScrolledWindow", w + ".sw", "-auto", "both"});
    tk::call(interp, {"listbox", w + ".sw.list", "-height", 8, "-selectmode", "browse", "-font",
                      tk::cget(interp, t, "-font"), "-background", tk::cget(interp, t, "-background"),
                      "-selectbackground", preference(interp, "color:selection"), "-exportselection", 0});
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

void completionSelect(Tcl_Interp* interp, const std::string& t, bool commit) {
    std::string list = completionList(t) + ".sw.list";
    std::vector<std::string> sel = tcl::splitList(tk::str(interp, {list, "curselection"}));
    if (sel.empty()) return;
    std::string text = tk::str(interp, {list, "get", sel.front()});
    tk::call(interp, {t, "curvalue", text});
    tk::call(interp, {t, "icursor", "end"});
    if (commit) {
        tk::call(interp, {"focus", t});
        onKey(interp, t, "Return", "\r", 0);
    }
}

}  // namespace qz::ui::table
