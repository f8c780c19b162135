// Characters the standard PostScript fonts lack (Cyrillic, Greek, Chinese and the other scripts
// outside the print encoding), taken from a font of the system that has them: fontconfig finds
// a sans-serif font holding the character, FreeType reads its advance and its outline. Texts are
// measured with these advances, and PostScript draws the outlines as glyphs of a font of its own
// (postscript.cpp), so a name typed in any script prints as the window shows it.
//
// Without FreeType and fontconfig (or without a system font that has the character) the
// character stays a "?", as before.
#pragma once

#include <string>

namespace qz::print::glyphs {

struct SystemGlyph {
    int advance = 0;   // in 1/1000 em
    std::string path;  // the outline in 1/1000 em, y upwards: PostScript "x y m", "x y l", "x1 y1 x2 y2 x y c", "h"
};

// The glyph of Unicode character `cp` in a system font of the family class (0 sans-serif, 1
// serif, 2 monospace; the clones of Helvetica, Times and Courier first, so that a name looks
// alike in both scripts), bold when asked and the system has one, or null when no font of the
// system has it. Looked up once per character and style.
const SystemGlyph* systemGlyph(int cp, int familyClass, bool bold);

// A TrueType file of the system (and the face's index in it) that holds the character, in the
// same order of families, for writers that embed the font itself (the PDF); empty when none.
struct FontFile {
    std::string path;
    int index = 0;
};
FontFile trueTypeFile(int cp, int familyClass, bool bold);

// Whether this build can look characters up (FreeType and fontconfig were found).
bool systemGlyphsAvailable();

}  // namespace qz::print::glyphs
