/*
 * Registers nothing: the function body is empty, so calling it adds no commands.
 */
#include "ui/editor.hpp"

namespace qz::ui {

void registerManageCouplesCommands(Tcl_Interp*) {}

}  // namespace qz::ui
