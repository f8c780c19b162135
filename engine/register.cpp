// The interpreter commands of the scoring engine: one registration per adapter file.
#include "engine/register.hpp"

#include "engine/dances_edit.hpp"
#include "engine/final_dance.hpp"
#include "engine/final_result.hpp"
#include "engine/round_commands.hpp"
#include "engine/selection_edit.hpp"
#include "engine/ten_dance.hpp"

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
