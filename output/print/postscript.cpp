/*
 * Turns composed pages into one PostScript document. A page handed to page() becomes a
 * self-contained block of operators at once, kept in memory or sent to the spool, while the
 * standard fonts and system-font characters it uses are collected in members that the pages share.
 * finish() writes the header, then the prolog defining those fonts, then the stored pages, so it
 * has to come after the last page() call. Within a page, writeItem draws the items in order
 * through a PageState that remembers what the output has already set.
 */
#include "output/print/postscript.hpp"

#include "output/print/system_glyphs.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace qz::print {

namespace {

// Rounds to three decimals, then prints at most six significant digits without trailing zeros:
// 0.30000001 gives "0.3" and 1234.567 gives "1234.57".
std::string num(double v) {
    char buf[32];
    double r = std::round(v * 1000) / 1000;
    if (r == 0) r = 0;  // no "-0"
    std::snprintf(buf, sizeof buf, "%g", r);
    return buf;
}

// A PostScript string literal of encoded bytes.
std::string psString(const std::string& bytes) {
    std::string out = "(";
    for (unsigned char c : bytes) {
        // An unbalanced parenthesis would end the literal early or run it on, and a backslash
        // would start an escape, so all three are escaped.
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // The octal escape has three digits each time, so a digit that follows in the text is
            // not read as part of it: byte 0xE9 followed by "1" becomes \3511, which is \351 and
            // then "1".
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + ")";
}

// The re-encoded font's name: "QzHelvetica-Bold".
std::string encodedName(const FontSpec& f) { return "Qz" + f.postScriptName(); }

// Declared ahead because writeProlog calls it and the definition needs the naming helpers further
// down.
void writeSystemFonts(std::ostream& out, const SystemCodes& used);

void writeProlog(std::ostream& out, const std::set<std::string>& fonts,
                 const SystemCodes& systemGlyphs) {
    out << "%%BeginProlog\n/QzEncoding [\n";
    // One glyph name per byte value, so the codes that psString writes select the same characters
    // in every re-encoded font.
    for (int i = 0; i < 256; ++i) out << "/" << glyphName(static_cast<unsigned char>(i)) << ((i % 8 == 7) ? "\n" : " ");
    // QzReencode copies a font's entries except FID, which a font dictionary must not bring along
    // into definefont. QzText moves the origin to the text's start and flips y back, since the
    // page's own y axis runs downwards and the glyphs would otherwise stand on their heads.
    out << "] def\n"
           "/QzReencode { % newname basename\n"
           "  findfont dup length dict begin\n"
           "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
           "  /Encoding QzEncoding def currentdict end definefont pop } bind def\n"
           "% x y (text): draws the text with its baseline at y in the page's y-down units\n"
           "/QzText { gsave 3 1 roll translate 1 -1 scale 0 0 moveto show grestore } bind def\n"
           "%%EndProlog\n%%BeginSetup\n";
    for (const std::string& base : fonts) out << "/Qz" << base << " /" << base << " QzReencode\n";
    writeSystemFonts(out, systemGlyphs);
    out << "%%EndSetup\n";
}

// The graphics state already set on the page, so that a colour, line width or font is written
// only when it changes (a page of tables repeats the same few hundreds of times).
struct PageState {
    // These starting values must agree with the "0 setgray 1 setlinewidth" that page() writes
    // before the first item; otherwise the first black line or line of width 1 would be drawn with
    // whatever was set instead.
    std::string colour = "black";
    double lineWidth = 1;
    // Empty at first, so the first text on a page selects its font; page() sets none.
    std::string font;
    // The characters drawn from system fonts and their numbers, for the prolog's fonts.
    SystemCodes* systemCodes = nullptr;
};

// The glyph name of a character drawn from a system font: uni0416, u1F600.
std::string systemGlyphName(int cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, cp > 0xFFFF ? "u%05X" : "uni%04X", static_cast<unsigned>(cp));
    return buf;
}

// The style of the system font a text's other characters come from: family class × 2 + bold.
int systemStyle(const FontSpec& f) { return f.familyClass() * 2 + (f.bold ? 1 : 0); }
// Each system font holds 255 characters (codes 1 to 255); the n-th character met in a style
// is code n % 255 + 1 of font n / 255.
std::string systemFontName(int style, int n) { return "QzSystem" + std::to_string(style) + "-" + std::to_string(n / 255); }
// Number 254 is code 255 of font 0, and number 255 is code 1 of font 1. Code 0 is not handed out
// and stays /.notdef.
int systemCode(int n) { return n % 255 + 1; }

// The fonts of the characters that the standard fonts lack: Type 3 fonts whose glyphs are the
// system fonts' outlines, named after their Unicode value (and listed for Ghostscript's PDF
// writer) so that text extraction reads them back.
void writeSystemFonts(std::ostream& out, const SystemCodes& used) {
    // The numbering is per style and in the order met; here it is regrouped by font name, so that
    // each group of up to 255 characters becomes one font definition.
    std::map<std::string, std::vector<std::pair<int, int>>> fonts;  // name -> (code, character)
    std::map<std::string, int> styleOf;
    for (const auto& [key, n] : used.numbers) {
        const std::string name = systemFontName(key.first, n);
        fonts[name].push_back({systemCode(n), key.second});
        styleOf[name] = key.first;
    }
    for (const auto& [name, chars] : fonts) {
        // Takes systemStyle apart again: style 3 is family class 1 in bold.
        const int style = styleOf[name];
        // A character without a system glyph is left out of both lists, which must stay parallel.
        // Its code keeps the /.notdef entry, so it advances by 500 units and paints nothing.
        std::vector<std::pair<int, const glyphs::SystemGlyph*>> list;  // (code, glyph)
        std::vector<int> cps;
        for (const auto& [code, cp] : chars)
            if (const glyphs::SystemGlyph* g = glyphs::systemGlyph(cp, style / 2, style % 2 == 1)) {
                list.push_back({code, g});
                cps.push_back(cp);
            }
        // The 13 places are the entries defined below: type, matrix, box, encoding, the four path
        // shorthands, Widths, CharProcs, FontInfo, BuildGlyph and BuildChar. The matrix makes 1000
        // glyph units one unit of font size.
        out << "13 dict begin\n/FontType 3 def\n/FontMatrix [0.001 0 0 0.001 0 0] def\n"
               "/FontBBox [-1000 -1000 2000 2000] def\n/Encoding 256 array def\n"
               "0 1 255 { Encoding exch /.notdef put } for\n";
        for (size_t i = 0; i < list.size(); ++i)
            out << "Encoding " << list[i].first << " /" << systemGlyphName(cps[i]) << " put\n";
        // The shorthands live in the font's own dictionary, which BuildGlyph puts on the
        // dictionary stack before it runs a glyph's procedure, so their names are found there.
        // Widths has one place more than the list, for /.notdef.
        out << "/m { moveto } bind def /l { lineto } bind def /c { curveto } bind def /h { closepath } bind def\n"
               "/Widths " << list.size() + 1 << " dict def Widths begin /.notdef 500 def\n";
        for (size_t i = 0; i < list.size(); ++i) out << "/" << systemGlyphName(cps[i]) << " " << list[i].second->advance << " def\n";
        out << "end\n/CharProcs " << list.size() + 1 << " dict def CharProcs begin /.notdef { } def\n";
        for (size_t i = 0; i < list.size(); ++i)
            out << "/" << systemGlyphName(cps[i]) << " { " << list[i].second->path << " fill } bind def\n";
        out << "end\n/FontInfo 1 dict def FontInfo begin /GlyphNames2Unicode " << list.size() + 1 << " dict def\n"
               "GlyphNames2Unicode begin\n";
        for (int cp : cps) out << "/" << systemGlyphName(cp) << " " << cp << " def\n";
        // The two ends close GlyphNames2Unicode and FontInfo. BuildGlyph replaces an unknown name
        // by /.notdef, reports the width and box through setcachedevice and then fills the
        // outline; a cached glyph takes the colour current at show, so setColour works for these
        // fonts too. BuildChar turns a code into its name and passes it on to BuildGlyph.
        out << "end end\n"
               "/BuildGlyph { exch begin Widths 1 index known not { pop /.notdef } if\n"
               "  Widths 1 index get 0 -1000 -1000 2000 2000 setcachedevice\n"
               "  newpath CharProcs exch get exec end } bind def\n"
               "/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } bind def\n"
               "currentdict end /" << name << " exch definefont pop\n";
    }
}

void setColour(std::ostream& out, PageState& state, const std::string& colour) {
    // The names are compared as they stand: "black" after "#000" is written again, which costs a
    // few bytes and changes nothing on paper.
    if (colour == state.colour) return;
    state.colour = colour;
    double rgb[3];
    // A colour that colourRgb reports as none is drawn in black here; the rectangle case tests for
    // none before it calls this.
    if (!colourRgb(colour, rgb)) rgb[0] = rgb[1] = rgb[2] = 0;
    if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) out << num(rgb[0]) << " setgray\n";
    else out << num(rgb[0]) << " " << num(rgb[1]) << " " << num(rgb[2]) << " setrgbcolor\n";
}

void setLineWidth(std::ostream& out, PageState& state, double width) {
    if (width == state.lineWidth) return;
    state.lineWidth = width;
    out << num(width) << " setlinewidth\n";
}

void writeItem(std::ostream& out, PageState& state, const Item& it) {
    switch (it.kind) {
        case Item::Kind::Line: {
            // A line needs two points, that is four numbers. The loop below takes whole pairs, so
            // an odd number at the end is ignored.
            if (it.coords.size() < 4) return;
            setColour(out, state, it.fill);
            setLineWidth(out, state, it.width);
            out << "newpath " << num(it.coords[0]) << " " << num(it.coords[1]) << " moveto";
            for (size_t i = 2; i + 1 < it.coords.size(); i += 2)
                out << " " << num(it.coords[i]) << " " << num(it.coords[i + 1]) << " lineto";
            out << " stroke\n";
            break;
        }
        case Item::Kind::Rectangle: {
            // rectfill and rectstroke take a corner with width and height, so the corners are
            // sorted first: (50, 80)-(10, 20) becomes 10 20 40 60.
            double x1 = std::min(it.coords[0], it.coords[2]), x2 = std::max(it.coords[0], it.coords[2]);
            double y1 = std::min(it.coords[1], it.coords[3]), y2 = std::max(it.coords[1], it.coords[3]);
            std::string path = num(x1) + " " + num(y1) + " " + num(x2 - x1) + " " + num(y2 - y1);
            double rgb[3];
            // An empty fill means no filling. The filling comes before the outline, whose inner
            // half it would otherwise cover.
            if (colourRgb(it.fill, rgb)) {
                setColour(out, state, it.fill);
                out << path << " rectfill\n";
            }
            if (colourRgb(it.outline, rgb) && it.width > 0) {
                setColour(out, state, it.outline);
                setLineWidth(out, state, it.width);
                out << path << " rectstroke\n";
            }
            break;
        }
        case Item::Kind::Text: {
            if (it.text.empty()) return;
            std::vector<std::string> lines = itemLines(it);
            Box box = textBox(it);
            double blockWidth = box.x2 - box.x1;
            int ascent = fontAscent(it.font), ls = lineSpace(it.font);
            setColour(out, state, it.fill);
            std::string font = "/" + encodedName(it.font) + " " + std::to_string(it.font.pixelSize()) + " selectfont\n";
            // Name and size are compared together, so the same font in another size is selected
            // anew.
            if (font != state.font) {
                out << font;
                state.font = font;
            }
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].empty()) continue;
                double x = box.x1;
                // Lines of a wrapped block are justified like the anchor's side.
                double w = textWidth(it.font, lines[i]);
                if (lines.size() > 1) {
                    if (it.anchor == Anchor::N || it.anchor == Anchor::Center || it.anchor == Anchor::S)
                        x += (blockWidth - w) / 2;
                    else if (it.anchor == Anchor::NE || it.anchor == Anchor::E || it.anchor == Anchor::SE)
                        x += blockWidth - w;
                }
                const std::vector<TextRun> runs = textRuns(it.font, lines[i]);
                // With the box's top at 100, a line space of 14 and an ascent of 11, the second
                // line's baseline is at 125.
                const double baseline = box.y1 + static_cast<double>(i) * ls + ascent;
                // The short form relies on the font selected above and applies only when the whole
                // line is one run in the standard font.
                if (runs.size() == 1 && !runs[0].system) {
                    out << num(x) << " " << num(baseline) << " " << psString(runs[0].encoded) << " QzText\n";
                    continue;
                }
                // Characters of other scripts come from the system fonts' glyphs, each run
                // continuing where the one before it ended.
                out << "gsave " << num(x) << " " << num(baseline) << " translate 1 -1 scale 0 0 moveto\n";
                const std::string size = std::to_string(it.font.pixelSize());
                // Each show leaves the current point at the end of its run, which is where the
                // next one starts. The fonts selected here end with the grestore, so state.font
                // still tells the truth for the next text.
                for (const TextRun& run : runs) {
                    if (!run.system) {
                        out << "/" << encodedName(it.font) << " " << size << " selectfont " << psString(run.encoded)
                            << " show\n";
                        continue;
                    }
                    // The run in pieces of one system font each.
                    const int style = systemStyle(it.font);
                    std::string font, codes;
                    // Ends the piece collected so far. The first call comes before any code was
                    // collected and writes nothing.
                    auto flush = [&] {
                        if (!codes.empty()) out << "/" << font << " " << size << " selectfont " << psString(codes) << " show\n";
                        codes.clear();
                    };
                    for (int cp : run.chars) {
                        // A character met before, on this page or an earlier one, keeps its
                        // number; a new one gets the next of its style.
                        int n = state.systemCodes ? state.systemCodes->number(style, cp) : 0;
                        // Numbers 254 and 255 lie in different fonts, so even neighbours of one
                        // style can need a new piece.
                        if (systemFontName(style, n) != font) {
                            flush();
                            font = systemFontName(style, n);
                        }
                        codes.push_back(static_cast<char>(systemCode(n)));
                    }
                    flush();
                }
                out << "grestore\n";
            }
            break;
        }
    }
}

}  // namespace

// Returns false for an empty colour and for a # value whose digits do not divide into three equal
// groups. Any other unknown name counts as black and returns true, so that the item is still
// drawn.
bool colourRgb(const std::string& colour, double rgb[3]) {
    if (colour.empty()) return false;
    std::string c;
    for (char ch : colour)
        if (ch != ' ') c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (c[0] == '#') {
        // Each channel has n digits and is divided by its largest value: "#f80" has n = 1 and
        // gives 15/15, 8/15, 0; "#ff8800" has n = 2 and divides by 255. "#fff8" has four digits
        // and is refused.
        size_t n = (c.size() - 1) / 3;
        if (n == 0 || c.size() != 1 + 3 * n) return false;
        for (int i = 0; i < 3; ++i) {
            unsigned long v = std::strtoul(c.substr(1 + i * n, n).c_str(), nullptr, 16);
            rgb[i] = v / (std::pow(16.0, static_cast<double>(n)) - 1);
        }
        return true;
    }
    // "gray75" gives 0.75 in all three channels. A bare "gray" is not longer than four characters
    // and goes on to the table.
    if ((c.rfind("gray", 0) == 0 || c.rfind("grey", 0) == 0) && c.size() > 4) {
        rgb[0] = rgb[1] = rgb[2] = std::atoi(c.c_str() + 4) / 100.0;
        return true;
    }
    static const std::map<std::string, std::array<double, 3>> named = {
        {"black", {0, 0, 0}},        {"white", {1, 1, 1}},          {"gray", {0.745, 0.745, 0.745}},
        {"grey", {0.745, 0.745, 0.745}}, {"red", {1, 0, 0}},        {"green", {0, 1, 0}},
        {"blue", {0, 0, 1}},         {"yellow", {1, 1, 0}},         {"lightyellow", {1, 1, 0.878}},
        {"lightgray", {0.827, 0.827, 0.827}}, {"lightgrey", {0.827, 0.827, 0.827}},
        {"darkgray", {0.663, 0.663, 0.663}},  {"darkgrey", {0.663, 0.663, 0.663}},
    };
    auto it = named.find(c);
    if (it == named.end()) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return true;
    }
    for (int i = 0; i < 3; ++i) rgb[i] = it->second[i];
    return true;
}

void PostScriptWriter::page(const Job& job, int number, const Page& page) {
    // A negative end means up to the last page.
    if (number < from_ || (to_ >= 0 && number > to_)) return;
    // The prolog can define only the fonts collected here, so this has to cover every text before
    // finish() runs.
    for (const Item& it : page.items())
        if (it.kind == Item::Kind::Text) fonts_.insert(it.font.postScriptName());
    const Paper& paper = paperOf(job.paper);
    const double cx = paper.paperWidth / 2, cy = paper.paperHeight / 2;
    bool landscape = page.orientation() == Orientation::Landscape;
    // The scale comes from the width alone. With paper 595 by 842, a page 1000 wide is scaled by
    // 0.595, or by 0.842 when it is landscape.
    double scale = (landscape ? paper.paperHeight : paper.paperWidth) / page.width();
    std::ostringstream out;
    // The second number of %%Page is the position in the document: page 5 of a document that
    // starts at page 3 is written "5 3". The transformation is built from the paper's centre and
    // ends with a shift by half the page, so the two centres meet; the negative y scale makes y
    // run downwards.
    out << "%%Page: " << number << " " << (number - from_ + 1) << "\n%%PageOrientation: "
        << (landscape ? "Landscape" : "Portrait") << "\nsave\n"
        << num(cx) << " " << num(cy) << " translate" << (landscape ? " 90 rotate" : "") << " " << num(scale) << " "
        << num(-scale) << " scale " << num(-page.width() / 2) << " " << num(-page.height() / 2) << " translate\n"
        << "0 setlinejoin 0 setlinecap 0 setgray 1 setlinewidth\n";
    PageState state;
    // The numbering belongs to the writer and not to the page, so a character has the same font
    // and code throughout the document.
    state.systemCodes = &systemCodes_;
    for (const Item& it : page.items()) writeItem(out, state, it);
    out << "restore showpage\n";
    if (spool_) *spool_ << out.str();
    else body_ += out.str();
}

void PostScriptWriter::finish(std::ostream& out, const Job& job, std::istream* spooled) const {
    int n = static_cast<int>(job.pages.size());
    int to = to_ < 0 || to_ > n ? n : to_;
    const Paper& paper = paperOf(job.paper);
    // A job of 10 pages taken from page 3 with no end gives 8; a start beyond the last page gives
    // 0. The count rests on job.pages, so the job must keep an entry for each page even when the
    // page itself was freed.
    int count = std::max(0, to - from_ + 1);
    out << "%!PS-Adobe-3.0\n%%Creator: Qzware\n%%Title: " << encodeText(job.label) << "\n%%Pages: " << count
        << "\n%%BoundingBox: 0 0 " << std::lround(paper.paperWidth) << " " << std::lround(paper.paperHeight)
        << "\n%%DocumentMedia: " << paper.name << " " << num(paper.paperWidth) << " " << num(paper.paperHeight)
        << " 0 () ()\n%%EndComments\n";
    // The fonts are known only once the pages have been taken, yet they must be defined ahead of
    // them; that is why the pages are held back until now.
    writeProlog(out, fonts_, systemCodes_);
    // (Streaming an empty buffer would mark `out` failed.)
    if (spooled) {
        if (spooled->peek() != std::char_traits<char>::eof()) out << spooled->rdbuf();
    }
    else out << body_;
    out << "%%Trailer\n%%EOF\n";
}

void writePostScript(std::ostream& out, const Job& job, int from, int to) {
    PostScriptWriter writer(from, to);
    int n = static_cast<int>(job.pages.size());
    if (to < 0 || to > n) to = n;
    // Entries of the job that hold no page are passed over.
    for (int p = std::max(from, 1); p <= to; ++p)
        if (job.pages[p - 1]) writer.page(job, p, *job.pages[p - 1]);
    writer.finish(out, job);
}

}  // namespace qz::print
