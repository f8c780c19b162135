// The complete ranking of a competition (class:folder).
#pragma once

#include "model/record.hpp"
#include "scoring/ranking.hpp"

#include <optional>
#include <string>

namespace qz::engine {

// class:folder:normal: the couples of the final by their final places, then the couples
// eliminated in each round of levels from the one before the final back to the first
// (second-chance rounds and the pre-final included), each round's result computed with force.
// The final result is computed by classDances, then classResult with the progress callback; nullopt when the final is not complete or has no couples.
// A round that has never been shown (no dances:<r>) counts all dances of the competition,
// without writing dances:<r>, so that a file read from disk ranks every couple.
// Reads:  levels, couples:finale, result, dances, dances:<r>, couples:<r>, judges:<r>,
//         notes:<r>:*, startIn:<r>
// Writes: result:<r> of every preliminary round, and what class:result writes
std::optional<scoring::Ranking> classFolderNormal(Record& folder, const std::string& progress = {});

// The ranking from the records once the final's `result` is known, without computing the final.
scoring::Ranking rankFromFinal(Record& folder);

// Registers class:folder and class:folder:normal.
void registerFolderResultCommands(Tcl_Interp* interp);

}  // namespace qz::engine
