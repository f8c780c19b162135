// The clipboard the tables of one interpreter share. It is the layer's own, not the system's:
// Ctrl+C and Ctrl+V in a table copy cell texts between tables without touching what other
// programs see, and a pasted text is only ever a cell's text.
#include "ui/table/table_state.hpp"

namespace qz::ui::table {

void copy(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    layer(interp).clipboard = s.editing ? tk::str(interp, {t, "curvalue"}) : cellText(interp, t, s.row, s.col);
}

// Pastes into a data cell (never a button cell) when the text may be typed there; in navigation
// mode the cell goes into edit mode with the pasted text.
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

std::string clipboard(Tcl_Interp* interp) { return layer(interp).clipboard; }

}  // namespace qz::ui::table
