// The host's error box: a Tk message box when Tk is loaded in the interpreter, otherwise a line
// on the standard error stream (qzcli, tests). Tests replace it with a recorder.
#pragma once

#include <tcl.h>

#include <functional>
#include <string>

namespace qz::host {

// Receives the title and text of an error box instead of showing it.
using ErrorBoxHook = std::function<void(const std::string& title, const std::string& text)>;

// Installs (or, with an empty hook, removes) the recorder. Returns the previous hook.
ErrorBoxHook setErrorBoxHook(ErrorBoxHook hook);

// Shows an error box with one OK button and waits until it is closed.
void errorBox(Tcl_Interp* interp, const std::string& title, const std::string& text);

// True when the Tk package is loaded in the interpreter and its main window exists.
bool hasTk(Tcl_Interp* interp);

}  // namespace qz::host
