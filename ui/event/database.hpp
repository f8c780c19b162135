// The names database in the window: reading it at start (with a warning when the file is
// unreadable), writing it at exit, exchanging it with the clipboard and choosing another file.
// The options dialog's database page calls these.
#pragma once

#include <tcl.h>

namespace qz::ui {

// event:database:start: reads the file of pref:db; a failure is shown once the program is idle.
void databaseStart(Tcl_Interp* interp);
// event:database:save: writes the file; a failure shows msg(dlg:saveDBFailed).
void databaseSave(Tcl_Interp* interp);
// At exit: while gui(v:db:modified) is 1, asks msg(dlg:modifiedDB) (Yes, No) and saves on Yes.
void databaseSaveAtExit(Tcl_Interp* interp);
// event:database:export: the database on the system clipboard.
void databaseExport(Tcl_Interp* interp);
// event:database:import: the database replaced by the clipboard's text (a bell when the
// clipboard holds no text; a question, default No, before non-empty lists are replaced).
void databaseImport(Tcl_Interp* interp);
// options:database:setFile: pending changes are saved or dropped first (question), then a save
// dialog chooses the file, which is read and completed with the current event's names.
void databaseSetFile(Tcl_Interp* interp);

void registerDatabaseCommands(Tcl_Interp* interp);

}  // namespace qz::ui
