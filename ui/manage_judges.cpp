/*
 * Supplies a registration function that does nothing and ignores its interpreter argument.
 */
#include "ui/editor.hpp"

namespace qz::ui {

void registerManageJudgesCommands(Tcl_Interp*) {}

}  // namespace qz::ui
