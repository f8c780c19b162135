// The window's Display (model/display.hpp): the program's message box for the layers below the
// window, the bell, and the tree colours of a competition whose rounds changed.
#pragma once

#include <tcl.h>

namespace qz::ui {

void installDisplay(Tcl_Interp* interp);

}  // namespace qz::ui
