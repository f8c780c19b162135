// Fonts of printed pages and their measures in page units, from the metrics of the standard
// PostScript fonts (not from the screen), so that composing, the preview, PostScript and PDF
// lay a page out identically on any machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qz::print {

// Page units per typographic point: the toolkit's scaling that the program sets at start
// (1.0414104141042 pixels per point), so a 12-point font is 12 units high (12.5 rounded as the
// font system rounds) and the sheets' column widths hold the texts they were laid out for.
inline constexpr double kUnitsPerPoint = 1.0414104141042;

// A font as the toolkit describes it: "Helvetica 12 bold", "{Times New Roman} 11 {bold italic}"
// (sizes in points when positive, in page units when negative).
struct FontSpec {
    std::string family = "Helvetica";
    double size = 12;  // as written: points, or minus page units
    bool bold = false;
    bool italic = false;

    static FontSpec parse(const std::string& description);
    // The size is a number a page can hold: finite, not zero, at most 200 points or units.
    bool usableSize() const;
    // The same font as a toolkit description ("Helvetica 12 bold").
    std::string describe() const;
    // The height of the em in page units (whole units, as the screen's font system rounds).
    int pixelSize() const;
    // Which metrics and PostScript font serve this family: 0 sans, 1 serif, 2 monospace.
    int familyClass() const;
    // The standard PostScript name ("Helvetica-Bold").
    std::string postScriptName() const;
    bool operator==(const FontSpec& o) const {
        return family == o.family && size == o.size && bold == o.bold && italic == o.italic;
    }

private:
    // familyClass() as last worked out, and the family it was worked out for.
    mutable int familyClass_ = -1;
    mutable std::string classOf_;
};

// Measures in page units.
double textWidth(const FontSpec& font, std::string_view utf8);
int fontAscent(const FontSpec& font);
int fontDescent(const FontSpec& font);
int lineSpace(const FontSpec& font);  // ascent + descent

// The characters of a UTF-8 text in the print encoding (one byte per character); a character
// the encoding lacks becomes "?" (it is measured and drawn from a system font when one has it,
// see textRuns).
std::string encodeText(std::string_view utf8);
// A stretch of a text for drawing: characters of the print encoding (encoded, one byte each),
// or characters the encoding lacks that a system font holds (system_glyphs.hpp; their Unicode
// values). Texts are measured with the same split.
struct TextRun {
    bool system = false;
    std::string encoded;
    std::vector<int> chars;
};
std::vector<TextRun> textRuns(const FontSpec& font, std::string_view utf8);

// The glyph name of an encoded byte (".notdef" for unused codes).
const char* glyphName(unsigned char code);

// The widths of each prefix of the text: element i is the width of the first i characters
// (UTF-8 characters, not bytes); the last element is the whole text's width.
std::vector<double> prefixWidths(const FontSpec& font, std::string_view utf8);
// The byte length of the first `chars` characters of a UTF-8 text.
size_t utf8Prefix(std::string_view utf8, size_t chars);

// The lines of a text broken at blanks so that each fits `width` (a word longer than the width
// is broken between characters); explicit line breaks are kept. width <= 0: only the explicit
// breaks.
std::vector<std::string> wrapText(const FontSpec& font, std::string_view utf8, double width);

}  // namespace qz::print
