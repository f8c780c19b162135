// What the files of the Table layer share; the rest of the program uses ui/table/table.hpp.
//
//   table.cpp             creation, the per-table state and settings, reading and writing cells
//   table_navigation.cpp  navigation and edit mode: selecting, activating, moving, rows in and out
//   table_input.cpp       the keyboard and the mouse: the layer's bindings and what each event does
//   table_validation.cpp  what may be typed, validating an edited cell, the completion list
//   table_buttons.cpp     button cells (styles, texts) and their tooltips
//   table_clipboard.cpp   the private clipboard the tables share
//   table_commands.cpp    the Table::* interpreter commands, thin wrappers for plug-ins
#pragma once

#include "ui/table/table.hpp"

#include <map>
#include <string>
#include <utility>

namespace qz::ui::table {

// One table: its key pattern, its callbacks and the cell the user is on.
struct TableState {
    std::string pattern;
    Callbacks cb;
    bool editing = false;
    int row = 1, col = 0;      // the active cell (edit mode) or the anchor (navigation mode)
    std::string stored;        // the cell's text when edit mode started
    bool cellTags = false;     // cells were tagged through the layer since the table was made
};

// Everything the layer keeps, per interpreter: the tables, the clipboard they share, the one
// tooltip and the table whose context menu is posted.
struct Layer {
    std::map<std::string, TableState> tables;
    std::string clipboard;
    std::string lastTipCell;
    std::string tipTimer;
    std::string popupTable;
};

Layer& layer(Tcl_Interp* interp);
// The state of table t; raises "unknown table" for a path that is no table of this interpreter.
TableState& state(Tcl_Interp* interp, const std::string& t);
// Drops what the layer keeps of a destroyed table (its state, its tooltip).
void destroyed(Tcl_Interp* interp, const std::string& t);

// The settings of ::skating::Table::data (see ui/table/table.hpp). A setting that is missing, empty
// or not a whole number reads as the fallback.
std::string dataVar(const std::string& t, const std::string& setting);
int setting(Tcl_Interp* interp, const std::string& t, const std::string& name, int fallback);
std::string settingText(Tcl_Interp* interp, const std::string& t, const std::string& name);

// Cells: "row,col" and back (a cell that is not two whole numbers is refused), the last column
// and the first button column.
std::string cellIndex(int r, int c);
std::pair<int, int> parseCell(const std::string& index);
int lastCol(Tcl_Interp* interp, const std::string& t);
int firstButton(Tcl_Interp* interp, const std::string& t);
bool isButton(Tcl_Interp* interp, const std::string& t, int c);
// A cell's box on the table, {x, y, width, height}, from Tk's bbox; false when not shown.
bool cellBox(Tcl_Interp* interp, const std::string& t, int r, int c, int box[4]);

// Navigation and edit mode (table_navigation.cpp).
// Navigation mode with the cell as anchor; the title cell 0,0 is the active cell meanwhile.
void selectCell(Tcl_Interp* interp, const std::string& t, int r, int c);
// Edit mode on the cell; keepText false starts from an empty text.
void activateCell(Tcl_Interp* interp, const std::string& t, int r, int c, bool keepText = true);
// A new row at `at` with the proposed key in column 0, in edit mode.
void insertRow(Tcl_Interp* interp, const std::string& t, int at, const std::string& above, const std::string& below,
               const std::string& last);
void insert(Tcl_Interp* interp, const std::string& t, bool before);
void deleteRow(Tcl_Interp* interp, const std::string& t, int r);
void escape(Tcl_Interp* interp, const std::string& t);

// The keyboard and the mouse (table_input.cpp). modifiers is Tk's %s.
void bindTable(Tcl_Interp* interp, const std::string& t);
void onKey(Tcl_Interp* interp, const std::string& t, const std::string& keysym, const std::string& ch, int modifiers);
// clicks: 1, 2 (double click) or 3 (right button, with the pointer on the screen at X, Y).
void onClick(Tcl_Interp* interp, const std::string& t, int x, int y, int clicks, int X, int Y);
std::pair<int, int> cellAt(Tcl_Interp* interp, const std::string& t, int x, int y);

// What may be typed and the completion list (table_validation.cpp).
bool inputAccepted(Tcl_Interp* interp, const std::string& t, int c, const std::string& text);
std::string completionList(const std::string& t);
void completionInit(Tcl_Interp* interp, const std::string& t);
void completionPlace(Tcl_Interp* interp, const std::string& t);
void completionFill(Tcl_Interp* interp, const std::string& t);
void completionHide(Tcl_Interp* interp, const std::string& t);
// Copies the chosen entry into the cell; commit validates it as Return would.
void completionSelect(Tcl_Interp* interp, const std::string& t, bool commit);

// Tooltips of button cells (table_buttons.cpp).
void showButtonTip(Tcl_Interp* interp, const std::string& t, int r, int c);
void hideTip(Tcl_Interp* interp);
// The tooltip's time is up (it stays hidden until the pointer reaches another cell).
void tipExpired(Tcl_Interp* interp);
// The pointer, now at X, Y on the screen, left the table or the tooltip.
void pointerLeft(Tcl_Interp* interp, int X, int Y);
// A button pressed on the tooltip (which can stand under the pointer): the tooltip goes and the
// press reaches the window under it, at the same place on the screen.
void tipPressed(Tcl_Interp* interp, int X, int Y, int button);

// The private clipboard (table_clipboard.cpp): Ctrl+C copies the cell (or the text being
// edited), Ctrl+V pastes into a data cell.
void copy(Tcl_Interp* interp, const std::string& t);
void paste(Tcl_Interp* interp, const std::string& t);
std::string clipboard(Tcl_Interp* interp);

}  // namespace qz::ui::table
