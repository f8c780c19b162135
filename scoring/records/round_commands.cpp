#include "scoring/records/round_commands.hpp"

#include "scoring/records/round_plan.hpp"

namespace qz::engine {

void registerPrelimCommands(Tcl_Interp* interp) {
    registerRoundPlanCommands(interp);
}

}  // namespace qz::engine
