// What the federation's two documents show, taken from the results model: the competition
// report (final panel, finalists, round statistics) and the table of results (every
// adjudicator's crosses for every couple in every round, the totals, the final's sums of places
// and each couple's place range). The printed sheets and the published pages draw the same
// cells from here; nothing is computed twice and nothing is written.
//
//     qz::CompetitionResults r = qz::competitionResults(interp, "folder3");
//     qz::FederationTable t = qz::federationTable(r);
//     for (const qz::FederationRound& round : t.rounds)
//         if (!round.final) print(round.name, round.judges, round.cells, round.totals);
#pragma once

#include "engine/results_model.hpp"

#include <tcl.h>

#include <string>
#include <vector>

namespace qz {

// One round of the table, every list of cells parallel to FederationTable::couples.
struct FederationRound {
    std::string id;     // "quarter", "quarter.2", "finale"
    std::string name;   // round:<r>:name, else the id
    bool final = false;
    // The "Couples set" row printed before every round but the first: the couple's number when
    // it danced the main round of this one (the round itself for an ordinary round), else "-".
    std::vector<std::string> set;
    // Preliminary round: its adjudicators in stored order and, per adjudicator and couple, "+"
    // (prequalified for the round), "-" (neither in the round nor in its main round), "*" (in the
    // main round but not dancing this second-chance round) or the number of crosses the
    // adjudicator gave over the round's dances; `totals` the crosses summed over the
    // adjudicators, or the couple's sign.
    std::vector<std::string> judges;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> totals;
    // Final: each finalist's sum of places ("-" for the others), and each couple's lowest
    // place ("Place from") and highest place ("to", "-" when the couple holds one place alone).
    std::vector<std::string> sums, placeFrom, placeTo;
};

struct FederationTable {
    std::vector<std::string> couples;  // every ranked couple, numeric order (aliases after their base)
    std::vector<FederationRound> rounds;
};

// The table; empty (no couples, no rounds) while the final cannot be placed.
FederationTable federationTable(const CompetitionResults& results);

// One row of the report's statistics.
struct FederationStatistic {
    std::string round, name;
    std::size_t couples = 0;  // couples in the round
    std::string set;          // second-chance round: couples selected in its main round; else "-"
};

struct FederationReport {
    std::vector<std::string> judges;       // the final's adjudicators, sorted, once each
    std::vector<scoring::RankingItem> finalists;  // in order of place
    std::vector<FederationStatistic> statistics;  // in round order
};

// The report's data.
// Reads:  round:<main>:nbSelected of each second-chance round's main round; the results model
// Writes: nothing
FederationReport federationReport(Tcl_Interp* interp, const CompetitionResults& results);

// The couples of a round of the results (the final's couples for "finale").
const std::vector<std::string>& federationRoundCouples(const CompetitionResults& results, const std::string& round);

}  // namespace qz
