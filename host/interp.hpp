// Creating the interpreter that holds the event and the program's operations.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

namespace qz::host {

// The application version shown on the start screen and in the bug report.
inline constexpr const char* kVersion = "5.3.6";

// The folder of the running executable (forward slashes, no trailing separator).
std::string executableFolder();

// Creates an interpreter with the namespace `skating`, the globals `argc`, `argv`, `argv0`,
// `pathExecutable` and `version`, and every interpreter command of the non-graphical layers.
// `args` are the user's arguments exactly as typed (after the program name).
// Throws tcl::Error when the interpreter cannot be initialised.
Tcl_Interp* createInterpreter(const char* argv0, const std::vector<std::string>& args);

// Installs the interpreter commands of every non-graphical layer into `skating` (and the
// host's own global commands such as `zip` and `load_plugin`). Called by createInterpreter.
void installCore(Tcl_Interp* interp);

}  // namespace qz::host
