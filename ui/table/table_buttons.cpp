// Button cells: their styles (a Tk tag each, with the text that goes with it) and the tooltip
// a button cell shows while the pointer or the anchor is on it.
#include "ui/table/table_state.hpp"

#include "model/record.hpp"

#include <algorithm>

namespace qz::ui::table {

namespace {
constexpr const char* kTip = ".qzTableTip";
constexpr int kTipMilliseconds = 5000;
}  // namespace

void setButtonStyle(Tcl_Interp* interp, const std::string& t, int row, int button, const std::string& style) {
    int c = firstButton(interp, t) + button;
    std::string text;
    if (style == "ON" || style == "PARTIAL") text = msg(interp, "yes");
    else if (style == "OFF") text = msg(interp, "no");
    else if (style == "BUTTON") text = msg(interp, "all");
    else if (style == "DISABLED" || style == "BUTTON_DISABLED") text = "---";
    else throw tcl::Error("unknown button style \"" + style + "\"");
    setCell(interp, t, row, c, text);
    // One style per cell: the previous one goes first.
    tk::call(interp, {t, "tag", "cell", "", cellIndex(row, c)});
    tagCells(interp, t, style, {tcl::Obj(cellIndex(row, c))});
}

std::string buttonStyle(Tcl_Interp* interp, const std::string& t, int row, int button) {
    std::string text = cellText(interp, t, row, firstButton(interp, t) + button);
    if (text == msg(interp, "yes")) return "ON";
    if (text == msg(interp, "no")) return "OFF";
    if (text == msg(interp, "all")) return "BUTTON";
    return "";
}

void hideTip(Tcl_Interp* interp) {
    Layer& l = layer(interp);
    tk::destroy(interp, kTip);
    l.lastTipCell.clear();
    tk::afterCancel(interp, l.tipTimer);
    l.tipTimer.clear();
}

// Shows the tooltip of a button cell 13 pixels left of its left edge and 10 above its bottom,
// for 5 seconds; any other cell hides it.
void showButtonTip(Tcl_Interp* interp, const std::string& t, int r, int c) {
    TableState& s = state(interp, t);
    if (r < 1 || !isButton(interp, t, c) || !s.cb.buttonTip) {
        hideTip(interp);
        return;
    }
    std::string key = t + ":" + cellIndex(r, c);
    if (key == layer(interp).lastTipCell) return;
    hideTip(interp);
    layer(interp).lastTipCell = key;
    std::string text = s.cb.buttonTip(c - firstButton(interp, t), cellText(interp, t, r, 0));
    if (text.empty()) return;
    int box[4];
    if (!cellBox(interp, t, r, c, box)) return;
    int x = tk::integer(interp, {"winfo", "rootx", t}) + box[0] - 13;
    int y = tk::integer(interp, {"winfo", "rooty", t}) + box[1] + box[3] - 10;
    tk::call(interp, {"toplevel", kTip, "-bd", 1, "-background", "black"});
    tk::call(interp, {"wm", "overrideredirect", kTip, 1});
    tk::call(interp, {"label", std::string(kTip) + ".l", "-text", text, "-background", "#ffffc0", "-font", "tips",
                      "-justify", "left"});
    tk::call(interp, {"pack", std::string(kTip) + ".l"});
    tk::bindScript(interp, std::string(kTip) + ".l", "<Leave>", "skating::Table::leave %X %Y");
    // A tooltip never takes a click: going down a column of cells, the next cell may lie under it.
    tk::bindScript(interp, std::string(kTip) + ".l", "<ButtonPress>", "skating::Table::tipPressed %X %Y %b; break");
    tk::call(interp, {"wm", "geometry", kTip, "+" + std::to_string(std::max(0, x)) + "+" + std::to_string(y)});
    // A fixed command, so a timer cancelled by the next tooltip leaves nothing behind.
    layer(interp).tipTimer = tk::afterCommand(interp, kTipMilliseconds, {"::skating::Table::tipExpired"});
}

// The tooltip stands over the lower part of its cell, so it can appear under the pointer: the
// pointer then leaves the table for the tooltip, which must not hide it. It goes once the
// pointer is over neither.
void pointerLeft(Tcl_Interp* interp, int X, int Y) {
    const Layer& l = layer(interp);
    const std::string table = l.lastTipCell.substr(0, l.lastTipCell.rfind(':'));
    if (tk::exists(interp, kTip) && !table.empty()) {
        const std::string at = tk::str(interp, {"winfo", "containing", X, Y});
        if (at.starts_with(kTip) || at == table) return;
    }
    hideTip(interp);
}

void tipPressed(Tcl_Interp* interp, int X, int Y, int button) {
    hideTip(interp);
    const std::string under = tk::str(interp, {"winfo", "containing", X, Y});
    if (under.empty() || under.starts_with(kTip)) return;
    const int x = X - tk::integer(interp, {"winfo", "rootx", under});
    const int y = Y - tk::integer(interp, {"winfo", "rooty", under});
    tk::call(interp, {"event", "generate", under, "<ButtonPress-" + std::to_string(button) + ">", "-x", x, "-y", y,
                      "-rootx", X, "-rooty", Y});
}

void tipExpired(Tcl_Interp* interp) {
    layer(interp).tipTimer.clear();
    tk::destroy(interp, kTip);
}

}  // namespace qz::ui::table
