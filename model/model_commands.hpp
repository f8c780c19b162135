// The interpreter commands of the event model (namespace `skating`).
#pragma once

#include <tcl.h>

namespace qz::model {

// Defines every model operation as a command in `skating` and sets the global lists
// `attributesList` and, when missing, `templates` (empty) and `judgesLongMode` (0).
void registerCommands(Tcl_Interp* interp);

}  // namespace qz::model
