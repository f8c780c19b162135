// The list of every layer's interpreter commands. Each layer offers one register function;
// this is the only place that knows them all (the graphical layer registers its own in qz).
#include "host/interp.hpp"

namespace qz::host {

void installCore(Tcl_Interp* interp) {
    (void)interp;
}

}  // namespace qz::host
