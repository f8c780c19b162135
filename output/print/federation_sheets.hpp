// The federation's two printed documents of a competition (or of one dance of a ten-dance
// competition): the competition report and the table of results, drawn from the same cells as
// the published pages (scoring/records/federation.hpp).
#pragma once

#include "output/print/sheets.hpp"

namespace qz::print {

// print:ps:idsf:report: attributes block, the final's adjudicators, the finalists and the
// statistics of the rounds. A competition whose final cannot be placed gets a page saying so.
void printIdsfReport(Composer& c, const SheetContext& s);
// print:ps:idsf:table: every adjudicator's crosses for every couple in every round, the totals,
// the final's sums of places and each couple's "Place from" / "to", a page-wide group of couples
// at a time. A competition whose final cannot be placed gets a page saying so.
void printIdsfTable(Composer& c, const SheetContext& s);

}  // namespace qz::print
