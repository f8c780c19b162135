/*
 * The registration function has an empty body, so a call changes nothing.
 */
#include "ui/editor.hpp"

namespace qz::ui {

void registerManageDancesCommands(Tcl_Interp*) {}

}  // namespace qz::ui
