// The pre-final: an extra round between the semi-final and the final, created from the
// semi-final's result page.
#pragma once

#include "model/record.hpp"

#include <string>

namespace qz::engine {

// result:prefinale:create: after the reset check on the semi-final (the user may decline:
// false), prefinale is inserted before finale in levels with use 1, split 0,
// round:prefinale:nb = round:semi:nb, round:prefinale.2:nb 0, the name msg(round:prefinale)
// and judges:prefinale = judges:semi. Nothing happens when the plan already has a pre-final.
// Reads:  levels, round:semi:nb, judges:semi, couples:<after semi>
// Writes: levels, round:prefinale:use, round:prefinale:split, round:prefinale:nb,
//         round:prefinale.2:nb, round:prefinale:name, judges:prefinale
bool resultPrefinaleCreate(Record& folder);

// result:prefinale:remove: does nothing without a pre-final or when `round` is prefinale or
// finale; otherwise removes prefinale from levels, sets round:prefinale:use 0 and removes
// judges:prefinale. Gives whether it was removed.
// Writes: levels, round:prefinale:use, judges:prefinale
bool resultPrefinaleRemove(Record& folder, const std::string& round = {});

void registerPrefinaleCommands(Tcl_Interp* interp);

}  // namespace qz::engine
