// Installs every interpreter command of the scoring engine in the namespace `skating`.
#pragma once

#include <tcl.h>

namespace qz::engine {

void registerCommands(Tcl_Interp* interp);

}  // namespace qz::engine
