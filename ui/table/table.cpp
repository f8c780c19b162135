// The Table layer: creating a table, the state it keeps per table and per interpreter, its
// settings, and reading and writing its cells. The other jobs are in the files listed in
// ui/table/table_state.hpp.
#include "ui/table/table_state.hpp"
#include "model/preference.hpp"

#include "model/record.hpp"

#include <utility>
#include <vector>

namespace qz::ui::table {

using tcl::Obj;

namespace {
// This key names the interpreter's associated data slot where layer() keeps its Layer pointer, so
// each interpreter gets tables of its own.
constexpr const char* kLayerKey = "qz::ui::table";
// Settings a window may give before create (defaults 0, 1, 0, 1), then those create sets.
constexpr const char* kGivenSettings[] = {"upperCaseInColumn0", "useIndex", "allowEmpty", "returnToCol"};
// Create writes these five under the same names and destroyed() unsets them from this list, so a
// setting added there must be added here too or it outlives its table.
constexpr const char* kCreateSettings[] = {"cols", "colsButton", "expand", "resize", "popup"};
std::string cellsVar(const std::string& t) { return "::skating::Table::cells_" + t; }
}  // namespace

// The Layer is made on first use and owned by the interpreter, whose deletion runs the callback
// that frees it. The returned reference must not be kept beyond that.
Layer& layer(Tcl_Interp* interp) {
    auto* l = static_cast<Layer*>(Tcl_GetAssocData(interp, kLayerKey, nullptr));
    if (!l) {
        l = new Layer;
        Tcl_SetAssocData(interp, kLayerKey, [](ClientData d, Tcl_Interp*) { delete static_cast<Layer*>(d); }, l);
    }
    return *l;
}

// Throws for a path that create has not registered or that destroyed() has already erased; call
// isTable first where the table may be gone. The reference is good only while the entry stays in
// the map, so don't hold it across calls that may destroy the table.
TableState& state(Tcl_Interp* interp, const std::string& t) {
    auto& tables = layer(interp).tables;
    auto it = tables.find(t);
    if (it == tables.end()) throw tcl::Error("unknown table \"" + t + "\"");
    return it->second;
}

// All tables share one Tcl array, with path and setting joined in the element name: table .a and
// setting cols give data(.a:cols).
std::string dataVar(const std::string& t, const std::string& setting) {
    return "::skating::Table::data(" + t + ":" + setting + ")";
}
// An unset, empty or non-integer value gives the fallback rather than an error. The null
// interpreter keeps a failed conversion from leaving a message in the interpreter's result.
int setting(Tcl_Interp* interp, const std::string& t, const std::string& name, int fallback) {
    Obj v(tcl::getVar(interp, dataVar(t, name), ""));
    int n = 0;
    if (Tcl_GetIntFromObj(nullptr, v.get(), &n) != TCL_OK) return fallback;
    return n;
}
std::string settingText(Tcl_Interp* interp, const std::string& t, const std::string& name) {
    return tcl::getVar(interp, dataVar(t, name), "");
}

std::string cellIndex(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }

// Splits at the first comma and needs an integer on both sides: "3,-1" gives row 3 and the title
// column -1, while "1,2,3" throws because "2,3" is not an integer.
std::pair<int, int> parseCell(const std::string& index) {
    size_t comma = index.find(',');
    int r = 0, c = 0;
    if (comma == std::string::npos ||
        Tcl_GetIntFromObj(nullptr, Obj(index.substr(0, comma)).get(), &r) != TCL_OK ||
        Tcl_GetIntFromObj(nullptr, Obj(index.substr(comma + 1)).get(), &c) != TCL_OK)
        throw tcl::Error("bad cell \"" + index + "\": should be row,col");
    return {r, c};
}

// The cols setting leaves out the title column, which is numbered -1, so 3 data and 2 button
// columns give cols 5 and a last column of 4.
int lastCol(Tcl_Interp* interp, const std::string& t) { return setting(interp, t, "cols", 1) - 1; }
// Buttons follow the data columns, which count from 0, so the number of data columns is also the
// first button's index: with 3 data columns, columns from 3 on are buttons.
int firstButton(Tcl_Interp* interp, const std::string& t) { return setting(interp, t, "colsButton", 1); }
bool isButton(Tcl_Interp* interp, const std::string& t, int c) { return c >= firstButton(interp, t); }

// Returns false when the widget gives no box, as it does for a cell scrolled out of view. Use box
// only after true, since a failed conversion can leave it partly filled.
bool cellBox(Tcl_Interp* interp, const std::string& t, int r, int c, int box[4]) {
    std::vector<Obj> values = tcl::elements(tk::call(interp, {t, "bbox", cellIndex(r, c)}));
    if (values.size() != 4) return false;
    for (int i = 0; i < 4; ++i)
        if (Tcl_GetIntFromObj(nullptr, values[i].get(), &box[i]) != TCL_OK) return false;
    return true;
}

std::string create(Tcl_Interp* interp, const std::string& t, const Options& o, Callbacks callbacks) {
    // The settings a window may give before create outlive the table this one replaces.
    std::vector<std::pair<std::string, std::string>> given;
    for (const char* key : kGivenSettings) given.emplace_back(key, tcl::getVar(interp, dataVar(t, key), ""));
    // Creating a table again under the same path starts from empty cells.
    tk::call(interp, {"array", "unset", cellsVar(t)});
    // Destroying an old table runs its <Destroy> binding, which ends in destroyed() and unsets its
    // settings. So the given ones are read before this line and all settings are written after it.
    tk::destroy(interp, t);
    // The extra column is the title column -1. The two rows are title row 0 and a first data row
    // 1.
    tk::call(interp, {"table", t, "-rows", 2, "-cols", 1 + o.dataColumns + o.buttonColumns, "-titlerows", 1, "-titlecols", 1,
                      "-roworigin", 0, "-colorigin", -1, "-variable", cellsVar(t),
                      "-background", "gray95", "-borderwidth", 1, "-highlightthickness", 0, "-resizeborders",
                      "col", "-colstretchmode", "none", "-rowstretchmode", "none", "-maxheight", 5000,
                      "-maxwidth", 5000, "-height", 50, "-width", 50, "-selectmode", "extended", "-cursor",
                      "arrow", "-bordercursor", "sb_h_double_arrow", "-multiline", 0, "-anchor", "w",
                      "-selecttitle", 0, "-exportselection", 0, "-rowheight", 1,
                      // Drawn off screen, then copied. The text of a cell being edited that is
                      // wider than the cell runs past its left edge (X11's font drawing ignores
                      // the table's clipping); drawn straight to the screen, every keystroke
                      // left its own copy there, piling up into an unreadable smear.
                      "-drawmode", "slow"});
    tk::call(interp, {t, "tag", "configure", "title", "-relief", "raised", "-anchor", "center", "-foreground",
                      "black", "-background", tk::cget(interp, ".", "-background"), "-font", "bold"});
    tk::call(interp, {t, "tag", "configure", "active", "-relief", "solid", "-borderwidth", 1, "-background",
                      "white", "-anchor", "w", "-foreground", "black"});
    tk::call(interp, {t, "tag", "configure", "sel", "-background", preference(interp, "color:selection"),
                      "-foreground", preference(interp, "color:selectionFG")});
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
             {"cols", std::to_string(o.dataColumns + o.buttonColumns)}, {"colsButton", std::to_string(o.dataColumns)},
             {"expand", o.expand ? "1" : "0"}, {"resize", std::to_string(o.resize)}, {"popup", o.popup}}) {
        tcl::setVar(interp, dataVar(t, key), Obj(value));
    }
    // These must stay in the order of kGivenSettings, as the loop pairs them by position. An empty
    // value counts as not given and takes the default.
    const char* defaults[] = {"0", "1", "0", "1"};
    for (size_t i = 0; i < given.size(); ++i)
        tcl::setVar(interp, dataVar(t, given[i].first), Obj(given[i].second.empty() ? defaults[i] : given[i].second));
    TableState s;
    s.pattern = o.pattern;
    s.cb = std::move(callbacks);
    // The state is registered before the calls below, because state() throws for an unknown table.
    // The callbacks have been moved from by now, so the next line tests the stored copy.
    layer(interp).tables[t] = std::move(s);
    if (layer(interp).tables[t].cb.completion) completionInit(interp, t);
    bindTable(interp, t);
    // Appended to the table's <Destroy> bindings: other owners may have bound theirs.
    tk::call(interp, {"bind", t, "<Destroy>", "+" + tcl::list({"::skating::Table::destroyed", "%W", t}).str()});
    // Starts on the first data row and first data column; row 0 holds the titles.
    selectCell(interp, t, 1, 0);
    return t;
}

// Erasing the entry first makes a repeated call, or one for an unknown path, return without
// touching anything else.
void destroyed(Tcl_Interp* interp, const std::string& t) {
    Layer& l = layer(interp);
    if (l.tables.erase(t) == 0) return;
    // The colon keeps table .a from matching a tip that belongs to .ab.
    if (l.lastTipCell.starts_with(t + ":")) hideTip(interp);
    if (l.popupTable == t) l.popupTable.clear();
    for (const char* key : kGivenSettings) tk::call(interp, {"unset", "-nocomplain", dataVar(t, key)});
    for (const char* key : kCreateSettings) tk::call(interp, {"unset", "-nocomplain", dataVar(t, key)});
    tk::call(interp, {"array", "unset", cellsVar(t)});
}

bool isTable(Tcl_Interp* interp, const std::string& t) { return layer(interp).tables.count(t) != 0; }

bool editing(Tcl_Interp* interp, const std::string& t) { return state(interp, t).editing; }
int currentRow(Tcl_Interp* interp, const std::string& t) { return state(interp, t).row; }
int currentCol(Tcl_Interp* interp, const std::string& t) { return state(interp, t).col; }
// While column 0 is being edited, its text comes from the widget's active cell, so the caller sees
// what has been typed so far; otherwise the stored cell is read.
std::string currentIndex(Tcl_Interp* interp, const std::string& t) {
    TableState& s = state(interp, t);
    if (s.editing && s.col == 0) return tk::str(interp, {t, "curvalue"});
    return cellText(interp, t, s.row, 0);
}
// Counts the title row too, so a newly created table gives 2.
int rowCount(Tcl_Interp* interp, const std::string& t) { return tk::integer(interp, {t, "cget", "-rows"}); }
std::string cellText(Tcl_Interp* interp, const std::string& t, int row, int col) {
    return tk::str(interp, {t, "get", cellIndex(row, col)});
}
void setCell(Tcl_Interp* interp, const std::string& t, int row, int col, const std::string& text) {
    tk::call(interp, {t, "set", cellIndex(row, col), text});
}

// Takes a flat list of index and text in turn, such as "1,0" "Anna" "1,1" "5". The table watches
// its variable for writes, so it is pointed at a spare array during the fill and does not react to
// every cell.
void setCells(Tcl_Interp* interp, const std::string& t, const std::vector<Obj>& indexAndText) {
    if (indexAndText.size() < 2) return;
    const std::string cells = cellsVar(t), aside = cells + "_filling";
    tk::call(interp, {t, "configure", "-variable", aside});
    try {
        tk::call(interp, {"array", "set", cells, tcl::list(indexAndText)});
    } catch (...) {
        // A failed fill, for instance from a list of odd length, must still give the table its own
        // cells back before the error goes on.
        tk::call(interp, {t, "configure", "-variable", cells});
        throw;
    }
    // Pointed back at its cells, the table reads the active cell's text again and redraws.
    tk::call(interp, {t, "configure", "-variable", cells});
    // Removed only once the table no longer uses it, dropping whatever the widget stored there
    // meanwhile.
    tk::call(interp, {"array", "unset", aside});
}

// Tags all the cells in one widget call and notes in the state that cell tags exist, which
// clearCellTags relies on. Tags set around this function would be missed there.
void tagCells(Tcl_Interp* interp, const std::string& t, const std::string& tag, const std::vector<Obj>& cells) {
    if (cells.empty()) return;
    if (isTable(interp, t)) state(interp, t).cellTags = true;
    std::vector<Obj> words{t, "tag", "cell", tag};
    words.insert(words.end(), cells.begin(), cells.end());
    tk::call(interp, words);
}

// Does nothing for a registered table that never had cells tagged; a widget not created by this
// layer has no such record and is always cleared. The flag stays set afterwards, since cells
// before "from" may still carry tags.
void clearCellTags(Tcl_Interp* interp, const std::string& t, const std::string& from) {
    if (isTable(interp, t) && !state(interp, t).cellTags) return;
    tk::call(interp, {t, "clear", "tags", from, "end"});
}

}  // namespace qz::ui::table
