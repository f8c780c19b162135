/*
 * Hands one interpreter to seven registration functions, one for each area of the preliminary
 * rounds, each declared in its own header; a command added to one of those areas needs no change
 * here.
 */
#include "engine/round_commands.hpp"

#include "engine/folder_result.hpp"
#include "engine/round_edit.hpp"
#include "engine/round_heats.hpp"
#include "engine/round_plan.hpp"
#include "engine/round_prefinale.hpp"
#include "engine/round_result.hpp"
#include "engine/selection_round.hpp"

namespace qz::engine {

void registerPrelimCommands(Tcl_Interp* interp) {
    registerRoundPlanCommands(interp);
    registerRoundEditCommands(interp);
    registerPrefinaleCommands(interp);
    registerRoundResultCommands(interp);
    registerSelectionCommands(interp);
    registerFolderResultCommands(interp);
    registerHeatsCommands(interp);
}

}  // namespace qz::engine
