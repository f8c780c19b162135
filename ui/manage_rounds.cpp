/*
 * Provides a callable registration function whose empty body defines no commands.
 */
#include "ui/editor.hpp"

namespace qz::ui {

void registerManageRoundsCommands(Tcl_Interp*) {}

}  // namespace qz::ui
