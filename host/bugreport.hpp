// The handler of unexpected errors (`bgerror`) and the bug report file `qz.bugreport`.
#pragma once

#include <tcl.h>

#include <string>

namespace qz::host {

// The text of the report: "QZ version <version>", a line of 23 hyphens, the interpreter's
// error code (`errorCode`) and the full error trace (`errorInfo`), each followed by a line end.
std::string bugReportText(Tcl_Interp* interp);

// Writes the report to `path` (replacing it, through a temporary file). Returns false when that
// failed.
bool writeBugReport(Tcl_Interp* interp, const std::string& path);

// bgerror: shows msg(dlg:bugReport) in an error box titled msg(dlg:error), then writes
// qz.bugreport in the executable's folder; a failure to write is ignored. The error text itself
// is not written: the trace holds it.
void bgerror(Tcl_Interp* interp, const std::string& errorText);

// Creates the global command `bgerror` (the toolkit calls it for errors in event handlers).
void registerBgerror(Tcl_Interp* interp);

}  // namespace qz::host
