// The final result over all dances on the competition records (rules 9, 10 and 11).
#pragma once

#include "model/record.hpp"
#include "scoring/final_result.hpp"

#include <string>
#include <vector>

namespace qz::engine {

// The places and combined dances of a final as the core needs them.
// normal: Reads couples:finale, judges:finale, dances, places:<couple>, notes:finale:<couple>:<dance>
// ten:    Reads couples:finale, places:<couple>, v:overall:dances and, of each counted dance's
//         sub-competition, couples:finale, judges:finale, notes:finale:<couple>:<dance>
scoring::FinalInput readFinalInput(const Record& competition);

// Computes the final result; `progress` (a command prefix, may be null) is called after each
// rule-9 group with the next place and the number of couples.
// Reads:  as readFinalInput, after running class:dances (which writes places:<couple> in normal mode)
// Writes: totals, result, rules, t:place:<couple>, t:majority, t:<k>+,
//         prt:__<r>__:mark+:<couple>, prt:__<r>__:marktotal:<couple>, notes:finale:<couple>:__<r>__
scoring::FinalResult classResult(Record& competition, const tcl::Obj& progress = {});

// The final result as items {couple place finale}, sorted by place (as real numbers, stable).
// Reads and writes: as classResult.
std::vector<std::vector<std::string>> classFinale(Record& competition);

// Rules 10 and 11 for couples tied by rule 9, from the place following those already placed.
// Reads:  as readFinalInput, t:place:<couple>, rules, prt:__<r>__:mark+:<couple>, prt:__<r>__:marktotal:<couple>
// Writes: t:place:<couple>, rules, t:majority, t:<k>+, the prt:__<r>__ lists, notes:finale:<couple>:__<r>__
void classResultRule10(Record& competition, const std::vector<std::string>& tied);

// The rule-10 tabulation of a group at a column under a rule counter; returns it in the
// records' form. Reads: couples:finale, places:<couple>, t:place:<couple>.
// Writes: prt:<counter>:mark+:<couple> (element column-1, created with -1 when missing).
std::string classResultPlaceOrBetter(Record& competition, const std::vector<std::string>& group,
                                     int column, int counter);

// Defines class:result, class:result:placeOrBetter, class:result:rule10 and class:finale.
void registerFinalResultCommands(Tcl_Interp* interp);

}  // namespace qz::engine
