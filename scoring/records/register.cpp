// The interpreter commands of the scoring engine: one registration per adapter file.
#include "scoring/records/register.hpp"

#include "scoring/records/dances_edit.hpp"
#include "scoring/records/final_dance.hpp"
#include "scoring/records/final_result.hpp"
#include "scoring/records/round_commands.hpp"
#include "scoring/records/selection_edit.hpp"
#include "scoring/records/ten_dance.hpp"

namespace qz::engine {

void registerCommands(Tcl_Interp* interp) {
    registerFinalDanceCommands(interp);
    registerFinalResultCommands(interp);
    registerTenDanceCommands(interp);
    registerPrelimCommands(interp);
    registerDanceEditCommands(interp);
    registerSelectionEditCommands(interp);
}

}  // namespace qz::engine
