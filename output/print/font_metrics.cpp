/*
 * Turns toolkit font descriptions and UTF-8 text into measures, encoded bytes and wrapped lines
 * for printing. Text is decoded by nextChar() and mapped to a print code by codeOf(); a character
 * without a code is looked up among the system glyphs, by the same test for measuring and for
 * splitting into runs, so a text's drawn pieces match its width. Widths are summed as whole 1/1000
 * em units and scaled by pixelSize(), and wrapText() builds its lines on those widths. The lookup
 * maps are built once, on first use, and each FontSpec remembers its family class.
 */
#include "output/print/font_metrics.hpp"

#include "output/print/afm_data.hpp"
#include "output/print/encoding_glyphs.hpp"
#include "output/print/system_glyphs.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace qz::print {

namespace {

// Built on the first call and shared afterwards. emplace() keeps an entry that is already there,
// so if the table lists a character twice the first code wins, and the soft hyphen rule applies
// only if the table has none.
const std::unordered_map<int, unsigned char>& unicodeToCode() {
    static const auto map = [] {
        std::unordered_map<int, unsigned char> m;
        for (const Glyph& g : kGlyphs) m.emplace(g.unicode, static_cast<unsigned char>(g.code));
        m.emplace(0xAD, '-');  // soft hyphen prints as a hyphen
        return m;
    }();
    return map;
}

// Decodes one UTF-8 character at s[i], advancing i; malformed bytes count as one character.
int nextChar(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length. For C3 A9, C3 >> 5 is 6, so two bytes: C3 & 1F is
    // 3, and (3 << 6) | 29 hex gives E9, which is "é".
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is read as a single byte, so the loop never reads
    // past the end and i still moves on.
    if (i + len > s.size()) len = 1;
    int cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

// "?" is both a real character and the mark for "not in the encoding", so callers also check that
// cp is 0x80 or more before they look for a system glyph.
unsigned char codeOf(int cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<unsigned char>(cp);
    if (cp == '\t') return ' ';
    const auto& map = unicodeToCode();
    auto it = map.find(cp);
    return it == map.end() ? '?' : it->second;
}

// A character the print encoding lacks, drawn from a system font: its glyph, else null.
const glyphs::SystemGlyph* systemGlyphOf(int cp, const FontSpec& font) {
    if (cp < 0x80 || codeOf(cp) != '?') return nullptr;
    return glyphs::systemGlyph(cp, font.familyClass(), font.bold);
}

// kFonts holds four styles per family class: plain, bold, italic, bold italic. Serif bold italic
// is 1 * 4 + 3 = entry 7, so the order of that table must follow classify() and this sum.
const afm::FontData& dataOf(const FontSpec& f) {
    int style = (f.bold ? 1 : 0) + (f.italic ? 2 : 0);
    return afm::kFonts[f.familyClass() * 4 + style];
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits a toolkit font description into words, honouring braces.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size()) break;
        if (s[i] == '{') {
            int depth = 1;
            size_t j = i + 1;
            while (j < s.size() && depth > 0) {
                if (s[j] == '{') ++depth;
                if (s[j] == '}') --depth;
                ++j;
            }
            // j stands just past the closing brace, so the length leaves out both braces: for
            // "{ab}" at i = 0, j is 4 and substr(1, 2) gives "ab". Nested braces stay in the word.
            out.push_back(s.substr(i + 1, j - i - 2));
            i = j;
        } else {
            size_t j = i;
            while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
            out.push_back(s.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

// Splits its argument again because a braced style such as {bold italic} arrives as one word.
// Words it does not know change nothing, and a later word overrides an earlier one.
void applyStyle(FontSpec& f, const std::string& styles) {
    for (const std::string& w : words(styles)) {
        std::string s = lower(w);
        if (s == "bold") f.bold = true;
        else if (s == "normal") f.bold = false;
        else if (s == "italic" || s == "oblique") f.italic = true;
        else if (s == "roman") f.italic = false;
    }
}

}  // namespace

FontSpec FontSpec::parse(const std::string& description) {
    FontSpec f;
    std::vector<std::string> w = words(description);
    if (w.empty()) return f;
    if (!w[0].empty() && w[0][0] == '-') {  // option form: -family X -size N -weight bold
        // Options are read in pairs; an option without a value at the end is ignored, as are
        // options other than these.
        for (size_t i = 0; i + 1 < w.size(); i += 2) {
            if (w[i] == "-family") f.family = w[i + 1];
            else if (w[i] == "-size") f.size = std::atof(w[i + 1].c_str());
            else if (w[i] == "-weight" || w[i] == "-slant") applyStyle(f, w[i + 1]);
        }
        return f;
    }
    f.family = w[0];
    if (w.size() > 1) {
        double size = std::atof(w[1].c_str());
        // A size that is zero or not a number leaves the default of 12.
        if (size != 0) f.size = size;
    }
    for (size_t i = 2; i < w.size(); ++i) applyStyle(f, w[i]);
    return f;
}

static int classify(const std::string& family);

std::string FontSpec::describe() const {
    // A family with blanks is braced so that parse() reads it back as one word.
    std::string fam = family.find(' ') == std::string::npos ? family : "{" + family + "}";
    char size[32];
    std::snprintf(size, sizeof size, "%g", this->size);
    std::string out = fam + " " + size;
    if (bold) out += " bold";
    if (italic) out += " italic";
    return out;
}

bool FontSpec::usableSize() const { return std::isfinite(size) && size != 0 && std::fabs(size) <= 200; }

int FontSpec::pixelSize() const {
    // An unusable size falls back to the default 12 points, which also keeps NaN and huge values
    // away from lround(). 12 points are 12.497 units and round to 12; -15 gives 15 units; the
    // result is at least 1.
    const double points = usableSize() ? size : FontSpec{}.size;
    double px = points < 0 ? -points : points * kUnitsPerPoint;
    return std::max(1, static_cast<int>(std::lround(px)));
}

int FontSpec::familyClass() const {
    // The family is a public field that can change at any time, so the remembered class counts
    // only while classOf_ still equals it. Both fields are mutable, so this const method may write
    // them.
    if (familyClass_ >= 0 && classOf_ == family) return familyClass_;
    classOf_ = family;
    familyClass_ = classify(family);
    return familyClass_;
}

// The order of the tests matters: "DejaVu Sans Mono" is caught as monospace first, and "MS Sans
// Serif" is not serif because it also contains "sans".
static int classify(const std::string& family) {
    std::string f = lower(family);
    if (f.find("courier") != std::string::npos || f.find("mono") != std::string::npos ||
        f.find("fixed") != std::string::npos)
        return 2;
    if (f.find("times") != std::string::npos || f.find("roman") != std::string::npos ||
        (f.find("serif") != std::string::npos && f.find("sans") == std::string::npos) ||
        f.find("georgia") != std::string::npos || f.find("garamond") != std::string::npos)
        return 1;
    return 0;  // Helvetica, Arial, Nimbus Sans, Verdana and every other family print as sans
}

std::string FontSpec::postScriptName() const { return dataOf(*this).postScriptName; }

std::string encodeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out.push_back(static_cast<char>(codeOf(nextChar(utf8, i))));
    return out;
}

const char* glyphName(unsigned char code) {
    static const auto names = [] {
        std::array<const char*, 256> n;
        n.fill(".notdef");
        for (const Glyph& g : kGlyphs) n[g.code] = g.name;
        return n;
    }();
    return names[code];
}

namespace {

// The advance of one character in 1/1000 em: the PostScript font's, or the system font's for a
// character the print encoding lacks.
long advanceOf(const afm::FontData& d, const FontSpec& font, int cp) {
    // Only characters that came out as "?" cost a system glyph lookup; without such a glyph the
    // width of "?" itself is used, which is also what gets drawn.
    const unsigned char code = codeOf(cp);
    if (code == '?' && cp >= 0x80)
        if (const glyphs::SystemGlyph* g = systemGlyphOf(cp, font)) return g->advance;
    return d.widths[code];
}

}  // namespace

double textWidth(const FontSpec& font, std::string_view utf8) {
    const afm::FontData& d = dataOf(font);
    long units = 0;
    for (size_t i = 0; i < utf8.size();) units += advanceOf(d, font, nextChar(utf8, i));
    return units * font.pixelSize() / 1000.0;
}

std::vector<double> prefixWidths(const FontSpec& font, std::string_view utf8) {
    const afm::FontData& d = dataOf(font);
    const double scale = font.pixelSize() / 1000.0;
    // Starts with the width of no characters, so the result has one element more than the text has
    // characters, and an empty text gives {0}.
    std::vector<double> out{0};
    long units = 0;
    for (size_t i = 0; i < utf8.size();) {
        units += advanceOf(d, font, nextChar(utf8, i));
        out.push_back(units * scale);
    }
    return out;
}

std::vector<TextRun> textRuns(const FontSpec& font, std::string_view utf8) {
    std::vector<TextRun> runs;
    for (size_t i = 0; i < utf8.size();) {
        const int cp = nextChar(utf8, i);
        const bool system = systemGlyphOf(cp, font) != nullptr;
        // A new run starts only where the kind changes, so neighbouring characters of one kind
        // share a run and the runs keep the text's order.
        if (runs.empty() || runs.back().system != system) runs.push_back({system, {}, {}});
        if (system) runs.back().chars.push_back(cp);
        else runs.back().encoded.push_back(static_cast<char>(codeOf(cp)));
    }
    return runs;
}

// Asking for more characters than the text has gives its whole byte length.
size_t utf8Prefix(std::string_view utf8, size_t chars) {
    size_t i = 0;
    for (size_t n = 0; n < chars && i < utf8.size(); ++n) nextChar(utf8, i);
    return i;
}

int fontAscent(const FontSpec& font) {
    return static_cast<int>(std::ceil(font.pixelSize() * dataOf(font).ascent / 1000.0));
}
int fontDescent(const FontSpec& font) {
    return static_cast<int>(std::ceil(font.pixelSize() * dataOf(font).descent / 1000.0));
}
int lineSpace(const FontSpec& font) { return fontAscent(font) + fontDescent(font); }

std::vector<std::string> wrapText(const FontSpec& font, std::string_view utf8, double width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        // Each round handles one explicit line. An empty text gives one empty line, and a final
        // line break gives an empty last line.
        size_t nl = utf8.find('\n', start);
        std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (width <= 0) {
            lines.emplace_back(para);
        } else {
            // Greedy: the longest run of words that fits; a single word that does not fit is
            // broken between characters.
            std::string current;
            size_t i = 0;
            // "<=" lets a line that ends in a blank, or is empty, give one last empty word.
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
                // Blanks inside a line are kept as empty words joined to it, while blanks at its
                // start vanish because current is still empty.
                if (textWidth(font, candidate) <= width || (current.empty() && word.empty())) {
                    current = candidate;
                } else {
                    if (!current.empty()) lines.push_back(current);
                    std::string w(word);
                    while (textWidth(font, w) > width) {
                        std::vector<double> pw = prefixWidths(font, w);
                        // At least one character is cut each time, so the loop ends even if a
                        // single character is too wide. With prefix widths 0, 5, 10, 15 and a
                        // width of 11, n becomes 2.
                        size_t n = 1;
                        while (n + 1 < pw.size() && pw[n + 1] <= width) ++n;
                        size_t cut = utf8Prefix(w, n);
                        lines.push_back(w.substr(0, cut));
                        w = w.substr(cut);
                    }
                    // The rest of a broken word opens the next line, and following words may still
                    // join it.
                    current = w;
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            lines.push_back(current);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace qz::print
