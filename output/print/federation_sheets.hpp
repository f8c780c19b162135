// The federation's two printed documents of a competition (or of one dance of a ten-dance
// competition): the competition report and the table of results, drawn from the same cells as
// the published pages (engine/federation.hpp).
#pragma once

#include "output/print/sheets.hpp"

namespace qz::print {

// print:ps:idsf:report: attributes block, the final's adjudicators, the finalists and the
// statistics of the rounds. A competition whose final cannot be placed gets a page saying so.
// A header replaces the title "Competition Report" ("Table of Results" for the table).
void printIdsfReport(Composer& c, const SheetContext& s, const std::string& header = {});
// print:ps:idsf:table: every adjudicator's crosses for every couple in every round, the totals,
// the final's sums of places and each couple's "Place from" / "to", a page-wide group of couples
// at a time. A competition whose final cannot be placed gets a page saying so.
void printIdsfTable(Composer& c, const SheetContext& s, const std::string& header = {});

// The sheets as interpreter commands, drawing into the current job (commands.hpp):
// print:ps:idsf:report competition order ?header?, print:ps:idsf:table competition order
// ?header?. The order is not used; a header replaces the document's title.
void registerFederationCommands(Tcl_Interp* interp);

}  // namespace qz::print
