/*
 * Gathers the registration of all preliminary-round commands behind one call: it runs each
 * module's own registration function in turn on the same interpreter. A registration function not
 * called from here leaves its commands undefined, unless other code calls it.
 */
#include "scoring/records/round_commands.hpp"

#include "scoring/records/folder_result.hpp"
#include "scoring/records/round_edit.hpp"
#include "scoring/records/round_heats.hpp"
#include "scoring/records/round_plan.hpp"
#include "scoring/records/round_prefinale.hpp"
#include "scoring/records/round_result.hpp"
#include "scoring/records/selection_round.hpp"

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
