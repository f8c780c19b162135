/*
 * Calling this registration function has no effect, since its body is empty.
 */
#include "ui/editor.hpp"

namespace qz::ui {

void registerManageGeneralCommands(Tcl_Interp*) {}

}  // namespace qz::ui
