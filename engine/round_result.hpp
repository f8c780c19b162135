// Preliminary rounds on the records: completeness of the crosses and the round result.
#pragma once

#include "model/record.hpp"
#include "scoring/qualification.hpp"
#include "scoring/ranking.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qz::engine {

// The dances that count in a round: dances:<r>, or all of `dances` when absent.
// Reads: dances:<round>, dances
std::vector<std::string> roundDances(const Record& folder, const std::string& round);

// check:round: 1 when every adjudicator gave exactly the required number of crosses in that
// dance (round:<r>:nb; for a second-chance round round:<r>.2:nb), or when the dance does not
// count in the round. A dance without any marks list is incomplete.
// Reads: dances:<round>, dances, couples:<round>, judges:<round>, round:<round>:nb,
//        notes:<round>:<couple>:<dance>
bool checkRound(const Record& folder, const std::string& dance, const std::string& round);

// Whether a round's result rests on marks of its own: every couple of couples:<round> not
// prequalified has a marks list in each counted dance and some adjudicator crossed one of
// them. A round of a plan regenerated after its later rounds were danced has none.
// Reads: dances:<round>, dances, couples:<round>, levels, startIn:<r>, notes:<round>:*
bool roundDanced(const Record& folder, const std::string& round);

// class:round: -1 when the round has no dances:<round>; without force, 0 when a counted dance
// is incomplete (result:<round> is removed); otherwise computes result:<round> and gives 1.
// A missing marks list of a counted dance is created as one 0 per adjudicator.
// Raises "call of 'class:round' in ten mode dance" on a ten-dance parent record.
// Reads:  mode, levels, dances:<round>, couples:<round>, judges:<round>, round:<round>:nb,
//         notes:<round>:<couple>:<dance>, startIn:<r>
// Writes: result:<round>, notes:<round>:<couple>:<dance> (missing lists)
int classRound(Record& folder, const std::string& round, bool force = false);

// class:round with force, giving the result it wrote; nullopt when the round has no
// dances:<round> (then nothing is written). Without force, an incomplete round gives an empty
// result and result:<round> is removed.
std::optional<scoring::RoundResult> classRoundResult(Record& folder, const std::string& round, bool force);

// The round result without touching the records, with the given counted dances.
// Reads: levels, couples:<round>, judges:<round>, notes:<round>:<couple>:<dance>, startIn:<r>
scoring::RoundResult computeRoundResultOf(const Record& folder, const std::string& round,
                                          const std::vector<std::string>& dances);

// result:<round> read back from the record (empty when absent).
scoring::RoundResult readRoundResult(const Record& folder, const std::string& round);
// A round result in its list form: {couple total subtotal...} per couple.
tcl::Obj roundResultObj(const scoring::RoundResult& result);
scoring::RoundResult parseRoundResult(const tcl::Obj& list);

// A ranking in its list form: {couple first round last place} per couple, places written as
// whole numbers when whole.
tcl::Obj rankingObj(const scoring::Ranking& ranking);

// Registers check:round, class:round and class:computePlaces.
void registerRoundResultCommands(Tcl_Interp* interp);

}  // namespace qz::engine
