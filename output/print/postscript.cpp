#include "output/print/postscript.hpp"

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
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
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

void writeProlog(std::ostream& out, const std::set<std::string>& fonts) {
    out << "%%BeginProlog\n/QzEncoding [\n";
    for (int i = 0; i < 256; ++i) out << "/" << glyphName(static_cast<unsigned char>(i)) << ((i % 8 == 7) ? "\n" : " ");
    out << "] def\n"
           "/QzReencode { % newname basename\n"
           "  findfont dup length dict begin\n"
           "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
           "  /Encoding QzEncoding def currentdict end definefont pop } bind def\n"
           "% x y (text): draws the text with its baseline at y in the page's y-down units\n"
           "/QzText { gsave 3 1 roll translate 1 -1 scale 0 0 moveto show grestore } bind def\n"
           "%%EndProlog\n%%BeginSetup\n";
    for (const std::string& base : fonts) out << "/Qz" << base << " /" << base << " QzReencode\n";
    out << "%%EndSetup\n";
}

// The graphics state already set on the page, so that a colour, line width or font is written
// only when it changes (a page of tables repeats the same few hundreds of times).
struct PageState {
    std::string colour = "black";
    double lineWidth = 1;
    std::string font;
};

void setColour(std::ostream& out, PageState& state, const std::string& colour) {
    if (colour == state.colour) return;
    state.colour = colour;
    double rgb[3];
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
            double x1 = std::min(it.coords[0], it.coords[2]), x2 = std::max(it.coords[0], it.coords[2]);
            double y1 = std::min(it.coords[1], it.coords[3]), y2 = std::max(it.coords[1], it.coords[3]);
            std::string path = num(x1) + " " + num(y1) + " " + num(x2 - x1) + " " + num(y2 - y1);
            double rgb[3];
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
                out << num(x) << " " << num(box.y1 + static_cast<double>(i) * ls + ascent) << " "
                    << psString(encodeText(lines[i])) << " QzText\n";
            }
            break;
        }
    }
}

}  // namespace

bool colourRgb(const std::string& colour, double rgb[3]) {
    if (colour.empty()) return false;
    std::string c;
    for (char ch : colour)
        if (ch != ' ') c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (c[0] == '#') {
        size_t n = (c.size() - 1) / 3;
        if (n == 0 || c.size() != 1 + 3 * n) return false;
        for (int i = 0; i < 3; ++i) {
            unsigned long v = std::strtoul(c.substr(1 + i * n, n).c_str(), nullptr, 16);
            rgb[i] = v / (std::pow(16.0, static_cast<double>(n)) - 1);
        }
        return true;
    }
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
    if (number < from_ || (to_ >= 0 && number > to_)) return;
    for (const Item& it : page.items())
        if (it.kind == Item::Kind::Text) fonts_.insert(it.font.postScriptName());
    const Paper& paper = paperOf(job.paper);
    const double cx = paper.paperWidth / 2, cy = paper.paperHeight / 2;
    bool landscape = page.orientation() == Orientation::Landscape;
    double scale = (landscape ? paper.paperHeight : paper.paperWidth) / page.width();
    std::ostringstream out;
    out << "%%Page: " << number << " " << (number - from_ + 1) << "\n%%PageOrientation: "
        << (landscape ? "Landscape" : "Portrait") << "\nsave\n"
        << num(cx) << " " << num(cy) << " translate" << (landscape ? " 90 rotate" : "") << " " << num(scale) << " "
        << num(-scale) << " scale " << num(-page.width() / 2) << " " << num(-page.height() / 2) << " translate\n"
        << "0 setlinejoin 0 setlinecap 0 setgray 1 setlinewidth\n";
    PageState state;
    for (const Item& it : page.items()) writeItem(out, state, it);
    out << "restore showpage\n";
    if (spool_) *spool_ << out.str();
    else body_ += out.str();
}

void PostScriptWriter::finish(std::ostream& out, const Job& job, std::istream* spooled) const {
    int n = static_cast<int>(job.pages.size());
    int to = to_ < 0 || to_ > n ? n : to_;
    const Paper& paper = paperOf(job.paper);
    int count = std::max(0, to - from_ + 1);
    out << "%!PS-Adobe-3.0\n%%Creator: Qzware\n%%Title: " << encodeText(job.label) << "\n%%Pages: " << count
        << "\n%%BoundingBox: 0 0 " << std::lround(paper.paperWidth) << " " << std::lround(paper.paperHeight)
        << "\n%%DocumentMedia: " << paper.name << " " << num(paper.paperWidth) << " " << num(paper.paperHeight)
        << " 0 () ()\n%%EndComments\n";
    writeProlog(out, fonts_);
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
    for (int p = std::max(from, 1); p <= to; ++p)
        if (job.pages[p - 1]) writer.page(job, p, *job.pages[p - 1]);
    writer.finish(out, job);
}

}  // namespace qz::print
