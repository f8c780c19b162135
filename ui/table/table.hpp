// The Table layer: a Tktable grid turned into an editable list of records (a key column, data
// columns and button columns), with navigation and edit modes, validation, completion, button
// tooltips and a private clipboard. The behaviour comes from callbacks.
//
// New windows describe their grids with kit::Grid (ui/kit/grid.hpp), which builds on this
// layer; the event editor's tables call this interface directly, and the interpreter commands
// Table::* (for plug-ins and scripts) are thin wrappers over it.
//
// Cells are addressed row,col: row 0 is the title row, rows 1 .. rowCount-1 the records; the
// title column -1 shows each row's key, the index column 0 is the key as the user edits it,
// data columns 1 .. D-1, button columns D .. D+B-1 (numbered 0 .. B-1 for the callbacks).
//
// In navigation mode the current cell is the selected anchor; in edit mode it is the cell being
// typed into, whose text becomes the cell's only when validated (validateEntry). Every text
// typed into the key column must match the pattern; a changed key must also be non-empty unless
// allowed and pass validateIndex; then modify decides, and a refusal puts the previous text back.
//
// Per-table settings live in the array ::skating::Table::data as <table>:<setting>:
// upperCaseInColumn0 (0), useIndex (1), allowEmpty (0) and returnToCol (1) may be set before
// create and keep their value; cols, colsButton, expand, resize and popup are set by create.
// Everything else of a table (mode, current cell, callbacks) is kept per interpreter and
// dropped, with the settings and the cells, when the table is destroyed.
#pragma once

#include "ui/tk.hpp"

#include <functional>
#include <string>

namespace qz::ui::table {

// The editors' callbacks (any may be empty).
struct Callbacks {
    // Draws the button cells of a newly inserted row.
    std::function<void(int row, const std::string& index)> buttonDisplay;
    // A key was pressed on a button cell (its key name), or "space" for a double click.
    std::function<void(const std::string& key, const std::string& index, int row, int button)> buttonHandle;
    // The tooltip of a button cell.
    std::function<std::string(int button, const std::string& index)> buttonTip;
    // A key for a new row between two rows ("0" for a missing neighbour); last is the key of the
    // last row when a row is appended at the end, else empty.
    std::function<std::string(const std::string& above, const std::string& below, const std::string& last)> getIndex;
    // True when the key may be used (the callback shows its own error).
    std::function<bool(const std::string& key)> validateIndex;
    // Applies an edited cell; false refuses it (the previous text is put back). oldIndex is the
    // previous key when column 0 of an existing row changed, else "0".
    std::function<bool(int row, int col, const std::string& index, const std::string& oldIndex,
                       const std::string& text)> modify;
    // Fills the completion list (a listbox path) with the entries beginning with stem; true to show it.
    std::function<bool(const std::string& list, const std::string& stem, int col)> completion;
    // True when a last row holding this key may be dropped on Escape.
    std::function<bool(const std::string& key)> canDelete;
};

struct Options {
    int dataColumns = 1;            // D: the index column and the data columns
    int buttonColumns = 0;          // B
    bool expand = false;            // rows are added by moving past the last row
    int resize = 0;                 // column borders right of this column can be dragged
    std::string popup;              // context menu posted by the right button
    std::string pattern;            // regular expression typed keys must match
};

// Builds the table at path (replacing a window of that path) and returns the path.
std::string create(Tcl_Interp* interp, const std::string& path, const Options& options, Callbacks callbacks);
bool isTable(Tcl_Interp* interp, const std::string& path);

// Navigation mode with the cell as anchor; edit mode on the cell.
void select(Tcl_Interp* interp, const std::string& t, int row, int col);
void activate(Tcl_Interp* interp, const std::string& t, int row, int col);
bool editing(Tcl_Interp* interp, const std::string& t);
int currentRow(Tcl_Interp* interp, const std::string& t);
int currentCol(Tcl_Interp* interp, const std::string& t);
std::string currentIndex(Tcl_Interp* interp, const std::string& t);
int rowCount(Tcl_Interp* interp, const std::string& t);  // including the title row
std::string cellText(Tcl_Interp* interp, const std::string& t, int row, int col);
void setCell(Tcl_Interp* interp, const std::string& t, int row, int col, const std::string& text);
// Writes many cells at once: pairs of index ("row,col") and text. The table reads its cells
// from an array only as it draws them; while the cells are written it is pointed at another
// array, so a table of 60,000 cells is not redrawn 60,000 times but reads only what it shows.
void setCells(Tcl_Interp* interp, const std::string& t, const std::vector<tcl::Obj>& indexAndText);
// Gives every cell of `cells` the tag; clearCellTags removes the cell tags of every cell from
// the index `from` on ("1,-1": every row but the titles), and does nothing to a table whose
// cells the layer never tagged (clearing walks every cell of the range).
void tagCells(Tcl_Interp* interp, const std::string& t, const std::string& tag, const std::vector<tcl::Obj>& cells);
void clearCellTags(Tcl_Interp* interp, const std::string& t, const std::string& from);
// Validates the cell in edit mode; true when the table may leave it.
bool validateEntry(Tcl_Interp* interp, const std::string& t);
void moveCell(Tcl_Interp* interp, const std::string& t, int dy, int dx, bool activate);
void insertBefore(Tcl_Interp* interp, const std::string& t);
void insertAfter(Tcl_Interp* interp, const std::string& t);
void deleteCurrent(Tcl_Interp* interp, const std::string& t);
// Button cell styles ON, PARTIAL, OFF, BUTTON, DISABLED, BUTTON_DISABLED.
void setButtonStyle(Tcl_Interp* interp, const std::string& t, int row, int button, const std::string& style);
std::string buttonStyle(Tcl_Interp* interp, const std::string& t, int row, int button);

void registerCommands(Tcl_Interp* interp);

}  // namespace qz::ui::table
