#include "output/print/pdf.hpp"

#include "model/file_writer.hpp"
#include "output/print/jobs.hpp"
#include "output/print/encoding_glyphs.hpp"
#include "output/print/postscript.hpp"
#include "output/print/system_glyphs.hpp"

#include <hpdf.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace qz::print {

namespace {

// The PDF encodings of the standard fonts that together hold every character of the print
// encoding: Western first (most names need nothing else), then Central European and Turkish.
constexpr const char* kEncodings[] = {"WinAnsiEncoding", "CP1250", "CP1254", "ISO8859-2", "ISO8859-9"};
constexpr size_t kEncodingCount = std::size(kEncodings);

// The Unicode character each byte of the print encoding stands for ('?' for unused codes, as
// the PostScript shows them).
const std::array<unsigned, 256>& unicodeOfCode() {
    static const std::array<unsigned, 256> table = [] {
        std::array<unsigned, 256> t;
        t.fill('?');
        for (const Glyph& g : kGlyphs) t[static_cast<unsigned char>(g.code)] = static_cast<unsigned>(g.unicode);
        return t;
    }();
    return table;
}

// One Unicode character as UTF-8.
std::string utf8Of(int cp) {
    std::string out;
    const unsigned c = static_cast<unsigned>(cp);
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    else if (c < 0x10000)
        out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    else
        out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    return out;
}

}  // namespace

struct PdfWriter::State {
    HPDF_Doc doc = nullptr;
    int from = 1, to = -1;
    std::string error;
    std::map<std::pair<std::string, size_t>, HPDF_Font> fonts;
    // For each encoding, the byte of each Unicode character it holds.
    std::array<std::unordered_map<unsigned, unsigned char>, kEncodingCount> bytes;

    static void onError(HPDF_STATUS code, HPDF_STATUS detail, void* self) {
        auto* s = static_cast<State*>(self);
        if (!s->error.empty()) return;
        char buf[96];
        std::snprintf(buf, sizeof buf, "the PDF library failed (error 0x%04X, detail %u)", static_cast<unsigned>(code),
                      static_cast<unsigned>(detail));
        s->error = buf;
    }

    bool failed() const { return !error.empty() || doc == nullptr; }

    void loadEncodings() {
        for (size_t e = 0; e < kEncodingCount; ++e) {
            HPDF_Encoder encoder = HPDF_GetEncoder(doc, kEncodings[e]);
            if (!encoder) continue;
            for (unsigned code = 0x20; code < 256; ++code) {
                HPDF_UNICODE u = HPDF_Encoder_GetUnicode(encoder, static_cast<HPDF_UINT16>(code));
                if (u != 0 && !bytes[e].count(u)) bytes[e][u] = static_cast<unsigned char>(code);
            }
        }
    }

    // A TrueType font of the system for characters the encodings lack, embedded with the UTF-8
    // encoder; null when it cannot be loaded.
    std::map<std::string, HPDF_Font> systemFonts;
    HPDF_Font systemFont(const glyphs::FontFile& file) {
        const std::string key = file.path + "#" + std::to_string(file.index);
        auto it = systemFonts.find(key);
        if (it != systemFonts.end()) return it->second;
        const bool collection = file.path.size() > 4 && file.path.compare(file.path.size() - 4, 4, ".ttc") == 0;
        const std::string saved = error;
        const char* name = collection ? HPDF_LoadTTFontFromFile2(doc, file.path.c_str(), static_cast<HPDF_UINT>(file.index), HPDF_TRUE)
                                      : HPDF_LoadTTFontFromFile(doc, file.path.c_str(), HPDF_TRUE);
        HPDF_Font f = name ? HPDF_GetFont(doc, name, "UTF-8") : nullptr;
        if (!f) {
            // A font the library cannot read leaves the characters as "?", not the PDF failed.
            error = saved;
            HPDF_ResetError(doc);
        }
        systemFonts.emplace(key, f);
        return f;
    }

    HPDF_Font font(const std::string& postScriptName, size_t encoding) {
        auto key = std::make_pair(postScriptName, encoding);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        HPDF_Font f = HPDF_GetFont(doc, postScriptName.c_str(), kEncodings[encoding]);
        fonts.emplace(key, f);
        return f;
    }
};

PdfWriter::PdfWriter(int from, int to) : s_(std::make_unique<State>()) {
    s_->from = std::max(from, 1);
    s_->to = to;
    s_->doc = HPDF_New(&State::onError, s_.get());
    if (!s_->doc) {
        s_->error = "the PDF library could not start";
        return;
    }
    HPDF_SetCompressionMode(s_->doc, HPDF_COMP_ALL);
    HPDF_SetInfoAttr(s_->doc, HPDF_INFO_CREATOR, "Qzware");
    HPDF_UseUTFEncodings(s_->doc);
    s_->loadEncodings();
}

PdfWriter::~PdfWriter() {
    if (s_->doc) HPDF_Free(s_->doc);
}

const std::string& PdfWriter::error() const { return s_->error; }

namespace {

struct Colour {
    double rgb[3] = {0, 0, 0};
    bool operator==(const Colour& o) const { return rgb[0] == o.rgb[0] && rgb[1] == o.rgb[1] && rgb[2] == o.rgb[2]; }
};

// The colour, line width, font and text position already set on the page, written only when
// they change: a page of tables repeats the same few hundreds of times, and every number costs.
struct PdfPageState {
    explicit PdfPageState(HPDF_Page p) : page(p) {}
    HPDF_Page page;
    Colour colour;
    double lineWidth = 1;
    bool inText = false;      // consecutive texts share one text object
    HPDF_Font font = nullptr;
    HPDF_REAL fontSize = 0;
    double lineX = 0, lineY = 0;  // where the text object's current line starts

    void beginText() {
        if (inText) return;
        HPDF_Page_BeginText(page);
        // Text space y runs upwards while the page's y runs downwards: the text matrix turns it
        // back, once per text object; later texts move relative to the last one.
        HPDF_Page_SetTextMatrix(page, 1, 0, 0, -1, 0, 0);
        lineX = lineY = 0;
        inText = true;
    }
    void endText() {
        if (!inText) return;
        HPDF_Page_EndText(page);
        inText = false;
    }
    void show(HPDF_Font f, HPDF_REAL size, double x, double y, const std::string& run) {
        beginText();
        if (f != font || size != fontSize) {
            HPDF_Page_SetFontAndSize(page, f, size);
            font = f;
            fontSize = size;
        }
        HPDF_Page_MoveTextPos(page, static_cast<HPDF_REAL>(x - lineX), static_cast<HPDF_REAL>(lineY - y));
        lineX = x;
        lineY = y;
        HPDF_Page_ShowText(page, run.c_str());
    }

    // A glyph of a system font drawn as its outline (system_glyphs.hpp: 1/1000 em, y upwards)
    // with its origin at (x, y) of the page, `size` units to the em.
    void outline(const std::string& path, double x, double y, double size) {
        endText();
        std::istringstream in(path);
        std::vector<double> nums;
        auto px = [&](size_t i) { return real(x + nums[i] * size / 1000); };
        auto py = [&](size_t i) { return real(y - nums[i] * size / 1000); };
        for (std::string word; in >> word;) {
            if (word == "m" && nums.size() >= 2) HPDF_Page_MoveTo(page, px(0), py(1));
            else if (word == "l" && nums.size() >= 2) HPDF_Page_LineTo(page, px(0), py(1));
            else if (word == "c" && nums.size() >= 6) HPDF_Page_CurveTo(page, px(0), py(1), px(2), py(3), px(4), py(5));
            else if (word == "h") HPDF_Page_ClosePath(page);
            else {
                nums.push_back(std::atof(word.c_str()));
                continue;
            }
            nums.clear();
        }
        HPDF_Page_Fill(page);
    }
    static HPDF_REAL real(double v) { return static_cast<HPDF_REAL>(v); }

    void setColour(const std::string& name) {
        Colour c;
        if (!colourRgb(name, c.rgb)) c = Colour{};
        if (c == colour) return;
        colour = c;
        HPDF_Page_SetRGBFill(page, static_cast<HPDF_REAL>(c.rgb[0]), static_cast<HPDF_REAL>(c.rgb[1]),
                             static_cast<HPDF_REAL>(c.rgb[2]));
        HPDF_Page_SetRGBStroke(page, static_cast<HPDF_REAL>(c.rgb[0]), static_cast<HPDF_REAL>(c.rgb[1]),
                               static_cast<HPDF_REAL>(c.rgb[2]));
    }
    void setLineWidth(double w) {
        if (w == lineWidth) return;
        lineWidth = w;
        HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(w));
    }
};

HPDF_REAL real(double v) { return static_cast<HPDF_REAL>(v); }

}  // namespace

void PdfWriter::page(const Job& job, int number, const Page& page) {
    if (number < s_->from || (s_->to >= 0 && number > s_->to) || s_->failed()) return;
    HPDF_Page pg = HPDF_AddPage(s_->doc);
    if (!pg) return;
    // A landscape page gets landscape paper, so that readers show it upright; the mapping of
    // the page's units onto the paper is the PostScript writer's.
    const Paper& paper = paperOf(job.paper);
    const bool landscape = page.orientation() == Orientation::Landscape;
    const double pw = landscape ? paper.paperHeight : paper.paperWidth;
    const double ph = landscape ? paper.paperWidth : paper.paperHeight;
    HPDF_Page_SetWidth(pg, real(pw));
    HPDF_Page_SetHeight(pg, real(ph));
    const double scale = pw / page.width();
    // x' = pw/2 + scale (x - w/2), y' = ph/2 - scale (y - h/2): y runs downwards on the page.
    HPDF_Page_Concat(pg, real(scale), 0, 0, real(-scale), real(pw / 2 - scale * page.width() / 2),
                     real(ph / 2 + scale * page.height() / 2));
    HPDF_Page_SetLineJoin(pg, HPDF_MITER_JOIN);
    HPDF_Page_SetLineCap(pg, HPDF_BUTT_END);
    HPDF_Page_SetLineWidth(pg, 1);
    PdfPageState state(pg);
    const auto& unicodeOf = unicodeOfCode();

    for (const Item& it : page.items()) {
        switch (it.kind) {
            case Item::Kind::Line: {
                if (it.coords.size() < 4) break;
                state.endText();
                state.setColour(it.fill);
                state.setLineWidth(it.width);
                HPDF_Page_MoveTo(pg, real(it.coords[0]), real(it.coords[1]));
                for (size_t i = 2; i + 1 < it.coords.size(); i += 2)
                    HPDF_Page_LineTo(pg, real(it.coords[i]), real(it.coords[i + 1]));
                HPDF_Page_Stroke(pg);
                break;
            }
            case Item::Kind::Rectangle: {
                if (it.coords.size() < 4) break;
                state.endText();
                double x1 = std::min(it.coords[0], it.coords[2]), x2 = std::max(it.coords[0], it.coords[2]);
                double y1 = std::min(it.coords[1], it.coords[3]), y2 = std::max(it.coords[1], it.coords[3]);
                double rgb[3];
                if (colourRgb(it.fill, rgb)) {
                    state.setColour(it.fill);
                    HPDF_Page_Rectangle(pg, real(x1), real(y1), real(x2 - x1), real(y2 - y1));
                    HPDF_Page_Fill(pg);
                }
                if (colourRgb(it.outline, rgb) && it.width > 0) {
                    state.setColour(it.outline);
                    state.setLineWidth(it.width);
                    HPDF_Page_Rectangle(pg, real(x1), real(y1), real(x2 - x1), real(y2 - y1));
                    HPDF_Page_Stroke(pg);
                }
                break;
            }
            case Item::Kind::Text: {
                if (it.text.empty()) break;
                std::vector<std::string> lines = itemLines(it);
                Box box = textBox(it);
                const double blockWidth = box.x2 - box.x1;
                const int ascent = fontAscent(it.font), ls = lineSpace(it.font);
                const std::string psName = it.font.postScriptName();
                const HPDF_REAL size = real(it.font.pixelSize());
                state.setColour(it.fill);
                for (size_t i = 0; i < lines.size(); ++i) {
                    if (lines[i].empty()) continue;
                    double x = box.x1;
                    std::vector<double> widths = prefixWidths(it.font, lines[i]);
                    const double w = widths.back();
                    if (lines.size() > 1) {
                        if (it.anchor == Anchor::N || it.anchor == Anchor::Center || it.anchor == Anchor::S)
                            x += (blockWidth - w) / 2;
                        else if (it.anchor == Anchor::NE || it.anchor == Anchor::E || it.anchor == Anchor::SE)
                            x += blockWidth - w;
                    }
                    const double y = box.y1 + static_cast<double>(i) * ls + ascent;
                    // Characters no encoding holds that a system font has (Cyrillic, Greek,
                    // Chinese) are drawn one by one from an embedded TrueType font of the system,
                    // each where the page engine measured it.
                    const std::string encoded = encodeText(lines[i]);
                    std::vector<int> systemChar(encoded.size(), 0);
                    {
                        size_t k = 0;
                        for (const TextRun& run : textRuns(it.font, lines[i])) {
                            if (!run.system) {
                                k += run.encoded.size();
                                continue;
                            }
                            for (int cp : run.chars) {
                                if (k < systemChar.size()) systemChar[k] = cp;
                                ++k;
                            }
                        }
                    }
                    // Runs of characters that one PDF encoding holds, each placed where the
                    // page engine measured it.
                    size_t start = 0;
                    while (start < encoded.size()) {
                        if (systemChar[start] != 0) {
                            const int cp = systemChar[start];
                            const glyphs::FontFile file = glyphs::trueTypeFile(cp, it.font.familyClass(), it.font.bold);
                            HPDF_Font f = file.path.empty() ? nullptr : s_->systemFont(file);
                            const double at = x + (start < widths.size() ? widths[start] : w);
                            // The glyph is drawn from its outline, as the PostScript draws it
                            // (embedded subsets lose some composite glyphs); the embedded font's
                            // character stays under it, invisible, for text extraction.
                            const glyphs::SystemGlyph* g =
                                glyphs::systemGlyph(cp, it.font.familyClass(), it.font.bold);
                            if (g) state.outline(g->path, at, y, size);
                            if (f) {
                                state.beginText();
                                HPDF_Page_SetTextRenderingMode(pg, HPDF_INVISIBLE);
                                state.show(f, size, at, y, utf8Of(cp));
                                HPDF_Page_SetTextRenderingMode(pg, HPDF_FILL);
                            } else if (!g) {
                                if (HPDF_Font q = s_->font(psName, 0)) state.show(q, size, at, y, "?");
                            }
                            ++start;
                            continue;
                        }
                        auto encodingOf = [&](size_t k) {
                            unsigned u = unicodeOf[static_cast<unsigned char>(encoded[k])];
                            for (size_t e = 0; e < kEncodingCount; ++e)
                                if (s_->bytes[e].count(u)) return e;
                            return kEncodingCount;
                        };
                        size_t enc = encodingOf(start);
                        size_t end = start + 1;
                        while (end < encoded.size() && systemChar[end] == 0 && (enc == kEncodingCount ? encodingOf(end) == kEncodingCount
                                                                              : s_->bytes[enc].count(unicodeOf[static_cast<unsigned char>(encoded[end])]) > 0))
                            ++end;
                        std::string run;
                        for (size_t k = start; k < end; ++k) {
                            unsigned u = unicodeOf[static_cast<unsigned char>(encoded[k])];
                            run += enc == kEncodingCount ? '?' : static_cast<char>(s_->bytes[enc].at(u));
                        }
                        HPDF_Font f = s_->font(psName, enc == kEncodingCount ? 0 : enc);
                        if (f) state.show(f, size, x + (start < widths.size() ? widths[start] : w), y, run);
                        start = end;
                    }
                }
                break;
            }
        }
    }
    state.endText();
}

std::string PdfWriter::bytes(const Job& job) {
    if (s_->failed()) return {};
    if (!job.label.empty()) HPDF_SetInfoAttr(s_->doc, HPDF_INFO_TITLE, encodeText(job.label).c_str());
    if (HPDF_SaveToStream(s_->doc) != HPDF_OK) return {};
    std::string out;
    out.resize(HPDF_GetStreamSize(s_->doc));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size());
    HPDF_ResetStream(s_->doc);
    const std::string before = s_->error;
    HPDF_STATUS read = HPDF_ReadFromStream(s_->doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    // Reaching the stream's end is reported like an error, and is none.
    if (read == HPDF_STREAM_EOF) {
        s_->error = before;
        HPDF_ResetError(s_->doc);
    } else if (read != HPDF_OK) {
        return {};
    }
    out.resize(size);
    return s_->failed() ? std::string() : out;
}

std::string PdfWriter::finish(const Job& job, const std::string& path) {
    std::string pdf = bytes(job);
    if (pdf.empty()) return s_->error.empty() ? "the PDF could not be made" : s_->error;
    try {
        file::writeFileAtomically(path, pdf);
    } catch (const file::WriteError& e) {
        return e.opening() ? std::string(e.what()) : std::string(kWriteFailed);  // most likely a full disk
    }
    return {};
}

}  // namespace qz::print
