// What the start-up sequence of qz calls in the graphical layer.
//
// The host creates the interpreter (createInterpreter), loads Tk, BWidget and Tktable, then
// calls these in the start-up order: createImages at the first step, buildMainWindow when the
// main window is due. Both are safe to call more than once.
#pragma once

#include <tcl.h>

namespace qz::ui {

// Installs every interpreter command of the window layer (gui:*, folder:new, folder:delete,
// folder:up, folder:down, folder:add, folder:template, Table::*, centerDialog, progressBar*,
// waitDialog:*, bindEntry, the program's message box ...). Needs Tk in the interpreter.
void registerCommands(Tcl_Interp* interp);

// Creates the named GIF images of the program (imgNew ... imgLogo) from data/images beside the
// executable (or the source tree while developing). Missing pictures become empty images.
void createImages(Tcl_Interp* interp);

// Builds the main window `.top` (`gui:main 0`): toolbar, tree, notebook with the start screen,
// shortcuts; then starts an empty event (`gui:new 0`) and reads the database when its command
// exists. Registers the commands and images first when that was not done yet.
void buildMainWindow(Tcl_Interp* interp);

}  // namespace qz::ui
