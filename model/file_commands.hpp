// Interpreter commands of the competition file.
#pragma once

#include <tcl.h>

namespace qz::file {

// Creates, in namespace skating:
//   io:load <file>        → 1 when read, 0 when the file could not be opened (box shown);
//                           an error for a text that is not a competition file
//   io:save <file>        → 1 when written, 0 when the file could not be created (box shown);
//                           an error otherwise, with errorCode {POSIX ENOSPC ...} for a full disk
//   io:saveDirty <event file> → the name of the emergency file written, or ""
//   gui:save ?mode?       → the save sequence (mode 0, 1 or 2; default 1)
//   gui:check:save        → 1 to go on, 0 to stop
//   gui:save:initAutosave → re-arms the automatic save
// Messages, dialogs and timers go through the FileUi installed with setFileUi.
void registerFileCommands(Tcl_Interp* interp);

}  // namespace qz::file
