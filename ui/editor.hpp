// Shared pieces of the event editor and of the competition manager's tabs: the help line under
// a grid, the competition button columns of the event editor's tables, and the registrations of
// each tab's commands.
#pragma once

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
