// The overall result of a ten-dance competition on the records.
#pragma once

#include "model/record.hpp"

#include <string>
#include <vector>

namespace qz::engine {

// One item of the overall result: {couple, overall place, sum of places, places}.
using OverallItem = std::vector<std::string>;

// Computes the overall result of a ten-dance parent record and gives its items sorted by
// place. The complete ranking of each counted dance comes from classFolderNormal on the dance's
// sub-competition; `progress` (a command prefix, may be null) goes to class:result.
// Reads:  dances, v:overall:dances, each sub-competition <competition>.<dance> (through classFolderNormal
//         and class:result)
// Writes: v:overall:dances (when absent), v:results:<dance>, v:results, couples:names, couples:all,
//         couples:finale, places:<couple>; removes every prt: and t: key; then the keys of class:result
std::vector<OverallItem> classFolderTen(Record& competition, const tcl::Obj& progress = {});

// A dance's check box on the overall page: with v:overall:<dance> set (or, when the flag is
// missing, for a dance not counted) the dance is counted, otherwise it is left out, except that
// the last counted dance stays (its flag is set again). v:overall:dances keeps the order of
// dances. Returns whether the dance is counted afterwards.
// Reads:  dances, v:overall:dances, v:overall:<dance>
// Writes: v:overall:dances, v:overall:<dance>
bool tenOverallToggleDance(Record& competition, const std::string& dance);

// Defines class:folder:ten and ten:overall:toggleDance (the records' part of the check box;
// the overall page redraws after it).
void registerTenDanceCommands(Tcl_Interp* interp);

}  // namespace qz::engine
