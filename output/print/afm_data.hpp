// Font metrics generated at build time from the Type 1 fonts' .afm files (fonts-urw-base35):
// the advance width of every code of the print encoding, and the extent of those glyphs above
// and below the baseline. Internal to the page engine; use font_metrics.hpp.
#pragma once

#include <cstdint>

namespace qz::print::afm {

// Families: 0 sans (Helvetica), 1 serif (Times), 2 monospace (Courier); styles 0 regular,
// 1 bold, 2 italic, 3 bold italic. Index = family * 4 + style.
inline constexpr int kFontCount = 12;

struct FontData {
    const char* postScriptName;  // the standard name printers and Ghostscript know
    int16_t ascent;              // 1/1000 em above the baseline, over the encoded glyphs
    int16_t descent;             // 1/1000 em below the baseline (positive)
    uint16_t widths[256];        // advance widths in 1/1000 em by code; 0 where no glyph
};

extern const FontData kFonts[kFontCount];

}  // namespace qz::print::afm
