// PostScript of composed pages, written without a display.
//
// Each page's region (0, 0)-(width, height) is scaled uniformly so that its width becomes the
// paper width (a landscape page: the paper height), centred on the paper, and a landscape page
// is turned by 90 degrees so that its x axis runs along the long side of the paper. The pages
// form one document (DSC, one %%Page each, every page self-contained), which viewers, print
// spoolers and Ghostscript all page through.
#pragma once

#include "output/print/page.hpp"

#include <ostream>
#include <string>

namespace qz::print {

// Writes pages [from, to] (1-based, clamped to the job) of the job as PostScript.
void writePostScript(std::ostream& out, const Job& job, int from = 1, int to = -1);

// The colour of a toolkit colour name or #rgb value as r g b in 0..1; false for "" (none).
bool colourRgb(const std::string& colour, double rgb[3]);

}  // namespace qz::print
