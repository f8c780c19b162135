// The fatal paths of the process: the interpreter's last-resort stop (panic) and the failures
// of start-up, each shown once and ending the process with exit status 1.
#pragma once

#include <tcl.h>

#include <string>

namespace qz::host {

// Titles of the fatal message boxes.
inline constexpr const char* kFatalTitle = "Fatal Error in Wish";
inline constexpr const char* kEvalErrorTitle = "Tcl Eval Error";
inline constexpr const char* kDecompressionTitle = "Tcl Decompression";

// Installs the panic handler of the interpreter library: the formatted text (at most 1,024
// characters) goes to the standard error stream and, with `withBox` and a display, to a message
// box titled kFatalTitle after a beep; then the process ends with status 1. The handler
// allocates nothing (the interpreter panics when memory runs out): the box is shown by a new
// process image of the program (argv[0] kFatalBoxProgramName, argv[1] the text), which main
// hands to showFatalBox.
void installPanicHandler(bool withBox = true);

// The last chance of unsaved work when the process itself fails (a segmentation fault or an
// abort in some output): the handler of those signals writes the emergency copy of a modified
// event beside its file (`<base>.save<N>.ska`, as after a failed save), names it on the error
// stream and lets the signal end the process as before. The process is broken at that point,
// so this is a best effort bounded by a timer; a second failure ends it at once.
// Reads: gui(v:modified), gui(v:filename), the event's records.
void installCrashSave(Tcl_Interp* interp);

// argv[0] of the process that shows the fatal box; never a name the program is started by.
inline constexpr const char* kFatalBoxProgramName = "qz (fatal error box)";

// The fatal box alone, in a process of its own: returns the exit status (0 when shown).
int showFatalBox(const char* text);

// The interpreter's error trace (`errorInfo`), or its result text when no trace exists.
std::string errorTrace(Tcl_Interp* interp);

// Shows a start-up failure: a Tk error box when Tk is loaded in `interp`; with a null `interp`
// (it could not be created) a box from a fresh interpreter when a display can be reached; the
// standard error stream otherwise. Does not end the process.
void reportStartupFailure(Tcl_Interp* interp, const std::string& title, const std::string& text);

}  // namespace qz::host
