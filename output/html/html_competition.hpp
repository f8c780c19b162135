// Pieces of the competition pages shared by ordinary and ten-dance competitions.
#pragma once

#include "model/tcl.hpp"
#include "output/html/html_page.hpp"
#include "engine/results_model.hpp"

#include <string>
#include <vector>

namespace qz::output::html {

// The results of a competition as the site publishes them: a ten-dance overall result counts
// every dance, whatever the user chose to count in the window.
CompetitionResults siteResults(Tcl_Interp* interp, const std::string& folder);
// The couples of a round of the results (the final's couples for "finale").
const std::vector<std::string>& roundCouples(const CompetitionResults& results, const std::string& round);
// The name of a round as the pages show it (round:<r>:name, or the id).
std::string roundName(const CompetitionResults& results, const std::string& round);

// The overview page C.html of an ordinary competition.
void pageOverview(Site& site, const std::string& folder);
// The table of the simple result page.
std::string simpleResult(Tcl_Interp* interp, const CompetitionResults& results);
// print:html:summary:extended: details by place ("place") or by couple ("couple").
void summaryExtended(Site& site, const CompetitionResults& results, const std::string& order, const std::string& file);

// The pages of html_site.hpp on results already built.
void folderNormal(Site& site, const CompetitionResults& results);
void pageRound(Site& site, const CompetitionResults& results, const std::string& round);
void pageFinale(Site& site, const CompetitionResults& results);
void summaries(Site& site, const CompetitionResults& results);
void pageIdsfReport(Site& site, const CompetitionResults& results);
void pageIdsfTable(Site& site, const CompetitionResults& results);
// print:html:summary:ten: the overall result pages of a ten-dance competition.
void summaryTen(Site& site, const std::string& folder);
void summaryTen(Site& site, const CompetitionResults& overall);

}  // namespace qz::output::html
