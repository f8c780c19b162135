// Shared pieces of the event editor and of the competition manager's tabs: the help line under
// a grid, the competition button columns of the event editor's tables, and the registrations of
// each tab's commands.
#pragma once

#include "model/couples.hpp"
#include "model/record.hpp"
#include "ui/tk.hpp"

#include <functional>
#include <string>
#include <vector>

namespace qz::ui {

// Defines ::skating::<name> as a C++ command; its arguments are decoded through tcl::Args, so a
// number argument that is not a number is refused with a message naming the command.
void defineUi(Tcl_Interp* interp, const std::string& name, tcl::ArgsCommand fn);

// The two-line help text under a grid (font tips, flat, tab stop at 125 pixels) showing the
// catalogue's help text `key` (text and style pairs; headings in dark blue).
void helpLineCreate(Tcl_Interp* interp, const std::string& path, const std::string& key);
// The error text msg(errorKey) in red for 2000 ms with a bell; the help text then returns.
void helpLineError(Tcl_Interp* interp, const std::string& path, const std::string& errorKey);
void helpLineErrorText(Tcl_Interp* interp, const std::string& path, const std::string& text);

// One button column of the couples, adjudicators and lower panels tables: a competition, or a
// dance of a ten-dance competition right after it.
struct CompetitionColumn {
    std::string folder;   // folder3
    std::string record;   // folder3, or "folder3.Slow Foxtrot" for a dance column
    std::string dance;    // the dance of a dance column
    bool ten = false;     // the ten-dance competition's own column
    std::string heading;  // "3", or "3.SF"
    std::string tip;      // the label, or "label (dance)"
};
// The columns in the order of event(folders); dance columns follow their ten-dance competition
// unless `withDances` is false.
std::vector<CompetitionColumn> competitionColumns(Tcl_Interp* interp, bool withDances = true);
// The tooltip of a button cell: the column's tip, and with pref:tip:name the row's name.
std::string columnTip(Tcl_Interp* interp, const CompetitionColumn& column, const std::string& rowName);
// The text of a button cell in a style: "yes" for ON and PARTIAL, "no" for OFF, "All" for
// BUTTON, "---" for a cell that is not a button.
std::string buttonStyleText(Tcl_Interp* interp, const std::string& style);
// Draws the button cells of `rows` (table row, row's couple or judge) from column `firstColumn`
// on: one `set` and one `tag cell` per style for the whole batch, so a large event is drawn in a
// handful of calls. `styleOf(column index, row's id)` gives each cell's style.
void drawButtonCells(Tcl_Interp* interp, const std::string& table, int firstColumn,
                     const std::vector<CompetitionColumn>& columns,
                     const std::vector<std::pair<int, std::string>>& rows,
                     const std::function<std::string(const CompetitionColumn&, const std::string&)>& styleOf);

// The couples and adjudicators tabs share one shape: a table of the event's records keyed in
// column 0 (a couple's number, an adjudicator's letter, also shown in the title column), the
// help line under it, a context menu and a column of controls on its right.
struct RecordTab {
    std::string tableKey;   // the interface record's key of the table's path ("w:event:couples")
    std::string helpKey;    // ... of the help line's path ("w:event:couplesHelp")
    std::string errorKey;   // the help text of an edit refused before another action ("help:couples:error")

    std::string table(Tcl_Interp* interp) const;
    std::string help(Tcl_Interp* interp) const;
    // The record of a table row: the key in its title column (empty for a row not yet added).
    std::string rowKey(Tcl_Interp* interp, int row) const;
    // The row showing a record, -1 when none.
    int rowOf(Tcl_Interp* interp, const std::string& key) const;
    // The record of the current row ("" when none).
    std::string currentKey(Tcl_Interp* interp) const;
    // Validates the cell being edited; a refusal shows errorKey on the help line.
    bool validateEdit(Tcl_Interp* interp) const;
    // Drops a record's row from the table (the record is gone already).
    void dropRow(Tcl_Interp* interp, const std::string& key) const;
    // A refusal on the help line.
    void refuse(Tcl_Interp* interp, const std::string& text) const;
};

// Fills a record table: the headings, one row per record (its key, then the data cells), the
// button cells by styleOf, and the widths (title column, then each data column; button
// columns are 5 wide). A placeholder row (the record the table added to an empty event) is put
// in edit mode on its key, else the first row is selected.
struct RecordRows {
    std::vector<std::string> headings;                   // of the data columns
    std::vector<std::vector<std::string>> rows;          // key, data cells
    std::vector<int> widths;                             // title column, data columns
    bool placeholder = false;
};
void fillRecordTable(Tcl_Interp* interp, const std::string& t, const RecordRows& rows,
                     const std::vector<CompetitionColumn>& columns,
                     const std::function<std::string(const CompetitionColumn&, const std::string&)>& styleOf);

// The key proposed for a new row between above and below ("0" when missing), or after last
// when appending: two bells when the proposal had to fall back while appending.
std::string proposeRowKey(Tcl_Interp* interp, const std::string& above, const std::string& below,
                          const std::string& last,
                          const std::function<model::Proposal(const std::string&, const std::string&)>& propose);
// Puts completion entries into a list box; true when there are any.
bool fillCompletion(Tcl_Interp* interp, const std::string& list, const std::vector<std::string>& entries);

// A warning box (title dlg:information) over the main window.
void warnBox(Tcl_Interp* interp, const std::string& text);
// The tab's parts: a control button (border 1, full width, 2 pixels apart), a gap between groups
// of controls, the context menu (Insert before, Insert after, a separator, Remove; line breaks
// of the texts shown as blanks) and the layout (table and help line on the left, the controls
// 10 pixels to their right).
void controlButton(Tcl_Interp* interp, const std::string& path, const std::string& textKey, const std::string& command);
void controlGap(Tcl_Interp* interp, const std::string& path, int pixels);
void recordTableMenu(Tcl_Interp* interp, const std::string& menu, const std::string& t, const std::string& removeCommand);
void layoutRecordTab(Tcl_Interp* interp, const std::string& frame, const std::string& table,
                     const std::string& controls, const std::string& help);

// Each tab's registration.
void registerDatabaseCommands(Tcl_Interp* interp);
void registerEventGeneralCommands(Tcl_Interp* interp);
void registerEventCouplesCommands(Tcl_Interp* interp);
void registerEventGroupingCommands(Tcl_Interp* interp);
void registerEventJudgesCommands(Tcl_Interp* interp);
void registerEventPanelsCommands(Tcl_Interp* interp);
void registerManageGeneralCommands(Tcl_Interp* interp);
void registerManageDancesCommands(Tcl_Interp* interp);
void registerManageRoundsCommands(Tcl_Interp* interp);
void registerManageCouplesCommands(Tcl_Interp* interp);
void registerManageJudgesCommands(Tcl_Interp* interp);

}  // namespace qz::ui
