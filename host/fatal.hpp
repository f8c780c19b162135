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
// characters) goes to a message box titled kFatalTitle when a display can be reached, to the
// standard error stream otherwise; then the process ends with status 1.
void installPanicHandler();

// The interpreter's error trace (`errorInfo`), or its result text when no trace exists.
std::string errorTrace(Tcl_Interp* interp);

// Shows a start-up failure: a Tk error box when Tk is loaded in `interp`; with a null `interp`
// (it could not be created) a box from a fresh interpreter when a display can be reached; the
// standard error stream otherwise. Does not end the process.
void reportStartupFailure(Tcl_Interp* interp, const std::string& title, const std::string& text);

}  // namespace qz::host
