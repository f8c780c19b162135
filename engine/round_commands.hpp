// Interpreter commands of preliminary rounds, qualification, the round plan and heats.
#pragma once

#include <tcl.h>

namespace qz::engine {

// Defines every command of the preliminary rounds in the namespace `skating`.
void registerPrelimCommands(Tcl_Interp* interp);

}  // namespace qz::engine
