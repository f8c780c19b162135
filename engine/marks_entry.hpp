// Entering marks on the records: crosses of a preliminary round and places of a final, with
// the refusals the entry grids and fast entry share. Every change here goes through these
// functions, so the rule (what is refused, which question is asked first) is the same whether
// a mark is clicked, typed in a grid or typed in fast entry.
#pragma once

#include "model/record.hpp"

#include <set>
#include <string>
#include <vector>

namespace qz::engine {

// The outcome of one entry: changed, or refused with the key of the help text that says why
// (empty when the user declined a question: nothing to explain, no bell).
struct EntryOutcome {
    bool changed = false;
    std::string refusal;
    static EntryOutcome ok() { return {true, {}}; }
    static EntryOutcome refused(std::string key) { return {false, std::move(key)}; }
    static EntryOutcome declined() { return {false, {}}; }
};

// ---- Preliminary rounds ------------------------------------------------------------------

// The crosses each adjudicator must give in a dance of the round: round:<r>:nb (a second-chance
// round has its own key round:<r>.2:nb, which is the same pattern).
int requiredCrosses(const Record& folder, const std::string& round);

// The marks list of a couple in a dance, one entry per adjudicator of judges:<round> (missing
// or short lists are read as zeros).
// Reads: judges:<round>, notes:<round>:<couple>:<dance>
std::vector<int> crossesOf(const Record& folder, const std::string& round, const std::string& couple,
                           const std::string& dance);

// The number of crosses an adjudicator (position in judges:<round>) gave over the round's couples.
// Reads: couples:<round>, judges:<round>, notes:<round>:<couple>:<dance>
int judgeCrossCount(const Record& folder, const std::string& round, const std::string& dance, int judge);

// Couples prequalified for the round (they start in a later round).
// Reads: levels, startIn:<x>
bool isPrequalifiedFor(const Record& folder, const std::string& round, const std::string& couple);

// What drawing the grid writes: a couple without a marks list gets zeros; a prequalified
// couple gets a cross from every adjudicator. Gives whether anything was written.
// Writes: notes:<round>:<couple>:<dance>
bool prepareRoundMarks(Record& folder, const std::string& round, const std::string& dance);

// Sets or clears one cross. Refused for a prequalified couple (entry:prequalified), a
// couple not in the round (entry:notInRound) or an adjudicator position out of range;
// when the next round already has couples the reset question comes first (selection:check)
// and a Cancel changes nothing.
// Writes: notes:<round>:<couple>:<dance>, gui(v:modified), and what selectionCheck erases
EntryOutcome toggleCross(Record& folder, const std::string& round, const std::string& dance,
                         const std::string& couple, int judge);

// Inverts every cross of one adjudicator over the round's couples (prequalified couples keep
// theirs), or of one couple over the adjudicators (refused for a prequalified couple).
EntryOutcome invertJudgeCrosses(Record& folder, const std::string& round, const std::string& dance, int judge);
EntryOutcome invertCoupleCrosses(Record& folder, const std::string& round, const std::string& dance,
                                 const std::string& couple);

// ---- Final -------------------------------------------------------------------------------

// Couples excluded from a dance of the final. Reads: exclusion:finale:<dance>
std::vector<std::string> excludedCouples(const Record& folder, const std::string& dance);
bool isExcluded(const Record& folder, const std::string& dance, const std::string& couple);

// The highest place an adjudicator may give in the dance: couples of the final less the
// excluded ones (the places N-E+1 to N belong to the excluded couples).
int highestAllowedPlace(const Record& folder, const std::string& dance);

// The places of a couple in a dance, one per adjudicator of judges:finale (0 = not given).
// An excluded couple's average marks read as their whole part.
std::vector<double> placesOf(const Record& folder, const std::string& couple, const std::string& dance);

// Gives place `place` of adjudicator `judge` (position in judges:finale) to a couple of the
// final; 0 clears it. Refused for an excluded couple (entry:excluded), a place above the
// highest allowed (entry:placeTooHigh), a couple not in the final (entry:notInRound).
// Writes: notes:finale:<couple>:<dance>, gui(v:modified)
EntryOutcome setPlace(Record& folder, const std::string& dance, const std::string& couple, int judge, int place);

// The places an adjudicator gave to more than one couple in the dance (excluded couples left
// out): the conflicts the grids paint.
std::set<int> duplicatePlaces(const Record& folder, const std::string& dance, int judge);


}  // namespace qz::engine
