// The conversions of competition files written by older versions, applied after reading
// (versions 1 to 14 to the current layout), and the completion of missing round keys.
#pragma once

#include <tcl.h>

#include <map>
#include <string>
#include <utility>

namespace qz::file {

// Judge ids given to the judges that version 3 and 4 files numbered per panel: (panel, old
// number) → new id.
using JudgeRenumbering = std::map<std::pair<std::string, std::string>, std::string>;

// Conversions of the event record by the file's version `version`.
// Reads:  event(panels, judges:<panel>, name:<panel>:<judge>)
// Writes: event(panels, judges, name:<judge>, useCountry); removes judges:<panel>,
//         name:<panel>:<judge>
JudgeRenumbering convertEvent(Tcl_Interp* interp, int version);

// Conversions of one competition (and its ten-dance sub-competitions) by version, in the order
// the versions introduced them, including the completion of the round plan.
// Reads/writes: mode, judges:requested, round:generation, round:explicitNames,
//   round:use50%rule, levels, round:<r>:*, judges, judges:<r>, heats:<r>:*, couples:names,
//   couples:all, select:*, notes:*, panel, startIn:<r>, panels; gui(pref:explicitNames)
void convertCompetition(Tcl_Interp* interp, const std::string& id, int version,
                        const JudgeRenumbering& renumbering);

// Adds the round keys still missing for the round ids 128 ... finale: use, nb, .2:nb and split
// 0, and the round's name (msg(round:<id>) with explicit names or outside `levels`, otherwise
// named by its distance from the end of `levels`).
// Reads:  levels, round:explicitNames
// Writes: round:<r>:use, round:<r>:nb, round:<r>.2:nb, round:<r>:split, round:<r>:name
void completeRoundKeys(Tcl_Interp* interp, const std::string& id);

}  // namespace qz::file
