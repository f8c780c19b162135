// The round plan on the competition records: generating it, naming rounds, adjudicators of new
// rounds, navigation. The arithmetic lives in scoring/round_plan.hpp.
#pragma once

#include "model/record.hpp"

#include <string>
#include <vector>

namespace qz::engine {

// Builds or completes the round plan of a competition after a change.
// mode: create (new competition), auto (couples or dances changed), force (management mode
// changed or the rounds tab shown), io (a file has been read, nothing is displayed).
// A ten-dance competition runs it for each of its dance sub-competitions.
// Reads:  mode, dances, round:generation
// Writes: see manageRoundsGenerateNormal
void manageRoundsGenerate(Tcl_Interp* interp, const std::string& folder, const std::string& mode);

// The plan of one `normal` record.
// In automatic mode (round:generation auto) with create, auto or force: the plan follows the
// number of couples (a validated round keeps its number), the pre-final survives.
// In manual mode with create or force: levels is kept, the final gets an empty adjudicator
// list when it has none.
// With io: only completes the keys every round must have. The plan stored in the file is kept
// as it was saved (validated numbers, a pre-final, names typed by the user): reading a file must
// not change the plan, and opening it in the window regenerates it with `create` anyway. Only a
// record without any `levels` in automatic mode gets its automatic plan.
// Reads:  couples:all, levels, round:generation, round:explicitNames, round:<r>:nbSelected,
//         round:<r>:name, judges:<r>, judges:requested, notes:<r>:*
// Writes: levels, round:<r>:use, round:<r>:split, round:<r>:nb, round:<r>.2:nb, round:<r>:name,
//         round:<r>.2:name (io, split rounds), judges:<r>
void manageRoundsGenerateNormal(Record& folder, const std::string& mode);

// The automatic plan alone (step of manageRoundsGenerateNormal).
void generateAutomaticPlan(Record& folder);

// Completes use, split, nb, .2:nb with 0 and missing names for every round id from 128 to the
// final, the pre-final included.
void completeRoundKeys(Record& folder);

// The display name and the short name of a round of the competition: msg(round:<id>) and
// msg(round:short:<id>) with explicit names, else the id counted back from the end of levels.
// Reads: round:explicitNames, levels
std::string roundsGetName(const Record& folder, const std::string& round);
std::string roundsGetShortName(const Record& folder, const std::string& round);

// The first-chance or second-chance form of a split round: "First chance 1/4 Finale".
std::string chanceName(Tcl_Interp* interp, const std::string& round, bool second);

// Rewrites the names of every main round of levels (and of its second-chance round).
// Reads:  round:explicitNames, levels, round:<r>:split
// Writes: round:<r>:name, round:<r>.2:name
void manageRoundsExplicitNames(Record& folder);

// Adjudicators of a new round: a copy of the next round's list (or an empty list) when the
// round has none; then, while the round has no marks, every missing requested adjudicator.
// Reads:  levels, judges:<next>, judges:requested, notes:<round>:*
// Writes: judges:<round>
void manageRoundsPropagateJudges(Record& folder, const std::string& round);

// Navigation in the fixed order (the pre-final counts unless skipped or absent from levels).
std::string roundsNext(const Record& folder, const std::string& round, bool skipPrefinale = false);
std::string roundsPrevious(const Record& folder, const std::string& round,
                           bool skipPrefinale = false);

// The number of couples entering a main round (manage:rounds:total): all couples for 128 or
// when the round before it in the fixed order is not used, else nb + .2:nb of that round.
// Reads: couples:all, round:<previous>:use, round:<previous>:nb, round:<previous>.2:nb
int manageRoundsTotal(const Record& folder, const std::string& round);

// Registers the interpreter commands of this file.
void registerRoundPlanCommands(Tcl_Interp* interp);

}  // namespace qz::engine
