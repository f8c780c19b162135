// Pieces of the competition pages shared by ordinary and ten-dance competitions.
#pragma once

#include "model/tcl.hpp"
#include "output/html_page.hpp"

#include <string>
#include <vector>

namespace qz::output::html {

using Items = std::vector<std::vector<std::string>>;

// Whether the final of `folder` can be placed (class:dances gives 1); sets dances:finale to
// all dances first, as every publication of the final's results does.
bool finalPlaceable(Tcl_Interp* interp, const std::string& folder);
// The items of a list of lists.
Items splitItems(const tcl::Obj& list);
// class:folder: the complete ranking {couple first round last place}, in order of place.
Items classFolder(Tcl_Interp* interp, const std::string& folder);

// The overview page C.html of an ordinary competition.
void pageOverview(Site& site, const std::string& folder);
// The table of the simple result page.
std::string simpleResult(Tcl_Interp* interp, const std::string& folder, const Items& ranking);
// print:html:summary:extended: details by place ("place") or by couple ("couple").
void summaryExtended(Site& site, const std::string& folder, Items ranking, const std::string& order,
                     const std::string& file);

}  // namespace qz::output::html
