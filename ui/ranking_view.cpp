/*
 * Answers false for each competition and registers no ranking commands.
 */
#include "ui/entry.hpp"
namespace qz::ui {
bool rankingCheck(Tcl_Interp*, const std::string&) { return false; }
void registerRankingCommands(Tcl_Interp*) {}
}
