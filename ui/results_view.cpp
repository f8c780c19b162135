/*
 * Defines a command registration whose body is empty, so calling it registers nothing.
 */
#include "ui/entry.hpp"
namespace qz::ui {
void registerResultsViewCommands(Tcl_Interp*) {}
}
