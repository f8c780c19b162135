// What a file must hold for the event it opens to be saved again. A damaged or hand-edited file
// may name a competition it has no record for, or lack a key the writer needs (a competition's
// mode, label, panels, a round setting of its plan). Reading completes each with its default and
// says once what it completed; whatever still could not be written refuses the file with the
// reason, so an event that opens can always be saved.
//
//   std::vector<std::string> repaired = qz::file::repairForSaving(interp);  // after conversions
//   if (!repaired.empty()) ui.showInfo(title, repairedText(interp, repaired));
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

namespace qz::file {

// Completes the records of the event in the interpreter, one line (catalogue texts
// repair:*) per completion, in the order of `folders`.
// Reads/writes: event(folders); every competition's label, mode, dances, levels,
//   round:generation, round:explicitNames, round:use50%rule, panels, judges:requested,
//   round:<r>:use|split|name, round:<r>.2:name; the ten-dance sub-competition records.
std::vector<std::string> repairForSaving(Tcl_Interp* interp);

// The box text msg(dlg:repaired) listing the completions (at most 12 lines, then "...").
std::string repairedText(Tcl_Interp* interp, const std::vector<std::string>& repairs);

}  // namespace qz::file
