// The preview's back-end of the page engine: a composed page drawn on a Tk canvas, item for
// item, with the same coordinates (times the zoom) and the same PostScript font families at the
// same sizes in pixels, so that what the preview shows is what the paper gets.
#pragma once

#include "output/print/page.hpp"

#include <tcl.h>

#include <string>

namespace qz::ui {

// Deletes the canvas' items and draws the page on it at `zoom` (1 = one page unit per pixel);
// sets the scroll region to the page.
void drawPageOnCanvas(Tcl_Interp* interp, const std::string& canvas, const print::Page& page, double zoom = 1.0);

// The toolkit font that shows a print font at a zoom: {family -pixels weight slant}, the family
// being the installed face of the PostScript font (Nimbus Sans for Helvetica ...) when present.
std::string canvasFont(Tcl_Interp* interp, const print::FontSpec& font, double zoom);

}  // namespace qz::ui
