// The print encoding: each of its 253 codes with the Unicode character and the glyph name it
// stands for. Shared by the font-metrics build tool and the page engine, so both read one table.
#pragma once

namespace qz::print {

struct Glyph {
    int code;
    int unicode;
    const char* name;
};

inline constexpr Glyph kGlyphs[] = {
#define QZ_GLYPH(code, unicode, name) {code, unicode, name},
#include "encoding_table.inc"
#undef QZ_GLYPH
};

}  // namespace qz::print
