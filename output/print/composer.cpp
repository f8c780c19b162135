/*
 * Builds printed sheets as pages of drawn items, owned by the job and measured in a layout worked
 * out from paper, orientation and margins. newPage recomputes that layout, draws frame, header and
 * footer, and hands back a cursor at the first free y; the block methods draw at the cursor, move
 * it down and, where they test for room, go on to another page when a row would pass layout_.max.
 * Cell, header and subtitle text goes through fitText, which shrinks it before cutting it. Layout
 * and page list are mirrored in the GUI record, so a changed layout_ has to be stored again.
 */
#include "output/print/composer.hpp"
#include "model/preference.hpp"

#include "host/preferences.hpp"
#include "i18n/catalogue.hpp"
#include "model/attributes.hpp"
#include "model/catalogue_keys.hpp"
#include "model/couples.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "engine/round_plan.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

namespace qz::print {

namespace {

// The product name printed in the footer.
constexpr const char* kProduct = "Qzware";

// Strips blanks, tabs and line ends from both ends. A text made only of these gives the empty
// string, which the early return needs because there is then no first character to cut from.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\n\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\n\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

// A value within 1e-9 of a whole number is written without decimals, so 595.0 gives "595"; others
// take the stream's default of six significant digits, so 12.34567 gives "12.3457". A whole value
// has to fit a long long.
std::string formatNumber(double value) {
    if (std::fabs(value - std::round(value)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(value)));
    std::ostringstream out;
    out << value;
    return out.str();
}

// Keeps a reference to the job, which must therefore outlive the composer. The paper has to be
// stored before setMargins, which looks it up. Shades are read only when colour printing is on;
// otherwise dark_ and light_ keep their initial values. The portrait layout set here lets callers
// measure before the first page exists.
Composer::Composer(Tcl_Interp* interp, Job& job) : interp_(interp), job_(job) {
    job_.paper = preference(interp, "pref:print:paper");
    if (preferenceInt(interp, "pref:print:color") != 0) {
        dark_ = preference(interp, "color:print:dark");
        light_ = preference(interp, "color:print:light");
    }
    setMargins(Orientation::Portrait);
}

// Looks in the loaded messages first, then in the built-in texts, and at last returns the key
// itself, so an unknown key shows up on the sheet instead of stopping the print.
std::string Composer::text(const std::string& key) const {
    if (auto v = msgRecord(interp_).find(key)) return *v;
    for (const i18n::CatalogueText& t : i18n::builtinTexts())
        if (t.key == key) return std::string(t.text);
    return key;
}

std::string Composer::pref(const std::string& key) const { return preference(interp_, key); }

int Composer::prefInt(const std::string& key) const { return preferenceInt(interp_, key); }

namespace {

// Both bounds are allowed values. The null interpreter keeps a failed parse from leaving an error
// message behind, and isfinite is needed because Tcl reads "Inf" as a number.
std::optional<double> numberWithin(const std::string& text, double lo, double hi) {
    tcl::Obj o(text);
    double d = 0;
    if (Tcl_GetDoubleFromObj(nullptr, o.get(), &d) != TCL_OK || !std::isfinite(d) || d < lo || d > hi)
        return std::nullopt;
    return d;
}

}  // namespace

// A value out of range is replaced, not clamped: with the range 0 to 100, a stored "120" gives the
// table's default, not 100. If the default is unusable too, the result is lo, so callers get a
// number within their range in every case.
double Composer::prefNumber(const std::string& key, double lo, double hi) const {
    if (auto v = guiRecord(interp_).find(key))
        if (auto d = numberWithin(*v, lo, hi)) return *d;
    if (auto d = numberWithin(tableDefault(key), lo, hi)) return *d;
    return lo;
}

// Rounds down, so 2.9 gives 2. As lo is whole, rounding cannot take the result below it.
int Composer::prefInt(const std::string& key, int lo, int hi) const {
    return static_cast<int>(std::floor(prefNumber(key, lo, hi)));
}

// A format without a percent sign is returned as it stands and skips the parser. Otherwise the
// result also depends on round_ and dance_, which must be set for the sheet being drawn before
// this is called.
std::string Composer::expand(const std::string& folder, const std::string& format, const std::string& header) const {
    if (format.find('%') == std::string::npos) return format;
    return model::attributesParseFormat(interp_, folder, format, round_, dance_, header);
}

// Starts the job over. Clearing the list destroys the pages, so page pointers and cursors obtained
// earlier must not be used afterwards. The record's page number and lists are reset together with
// nextPage_ because newPage appends to them.
void Composer::setup() {
    job_.pages.clear();
    lastSheetEnd = {};  // its page is gone
    nextPage_ = 1;
    Record gui = guiRecord(interp_);
    gui.set("v:page", 1);
    gui.set("v:print:pages", "");
    gui.set("v:print:pages:orientation", "");
}

// Copies the layout into the GUI record for readers of the t: and v:print: keys. The drawing code
// here works from layout_ itself, so a change to layout_ stays invisible in the record until this
// runs again.
void Composer::storeLayout() {
    Record gui = guiRecord(interp_);
    auto put = [&](const char* key, double v) { gui.set(key, formatNumber(v)); };
    put("t:w", layout_.w);
    put("t:h", layout_.h);
    put("t:m:l", layout_.ml);
    put("t:m:r", layout_.mr);
    put("t:m:t", layout_.mt);
    put("t:m:b", layout_.mb);
    put("t:l", layout_.l);
    put("t:r", layout_.r);
    put("t:t", layout_.t);
    put("t:b", layout_.b);
    put("t:y", layout_.y);
    put("t:max", layout_.max);
    put("v:print:width", layout_.w);
    put("v:print:height", layout_.h - 1);
}

void Composer::setMargins(Orientation orientation) {
    orientation_ = orientation;
    const Paper& paper = paperOf(job_.paper);
    // Left and right lie along the paper's short side, top and bottom along its long side, in
    // either orientation. A pair that leaves less than an eighth of its side to the page's
    // content is no layout anybody chose: both take their defaults. (Narrow but real layouts
    // stay, and the marks sheets refuse those they cannot fill.)
    auto pair = [&](const char* first, const char* second, double side) {
        // A side of 800 gives a limit of 700: margins of 400 and 300 are kept, while 400 and 350
        // send both to their defaults. A single margin above 700 has already been replaced by its
        // own default in prefNumber, before the sum is tested.
        const double max = side - side / 8;
        double a = prefNumber(first, 0, max), b = prefNumber(second, 0, max);
        if (a + b > max) {
            a = numberWithin(host::preferenceDefault(first), 0, max).value_or(0);
            b = numberWithin(host::preferenceDefault(second), 0, max).value_or(0);
        }
        return std::pair{a, b};
    };
    const auto [left, right] = pair("pref:print:margin:left", "pref:print:margin:right", paper.surfaceWidth);
    const auto [top, bottom] = pair("pref:print:margin:top", "pref:print:margin:bottom", paper.surfaceHeight);
    // margins_ keeps the paper's own sense of left, right, top and bottom in both orientations;
    // only layout_ is turned.
    margins_ = {left, right, top, bottom};
    Layout& L = layout_;
    if (orientation == Orientation::Portrait) {
        L.w = paper.surfaceWidth;
        L.h = paper.surfaceHeight;
        L.ml = left, L.mr = right, L.mt = top, L.mb = bottom;
    } else {
        // The margins turn with the paper.
        L.w = paper.surfaceHeight;
        L.h = paper.surfaceWidth;
        // On paper of 600 by 800 with left 20 and top 40, the landscape page is 800 wide and 600
        // high, with a top margin of 20 and a left margin of 40.
        L.mt = left, L.mb = right, L.ml = top, L.mr = bottom;
    }
    // ml, mr, mt and mb are distances from the paper's edges; l, r, t and b are page coordinates,
    // with y growing downwards. y and max are not touched here and keep the values of the last
    // page until newPage sets them.
    L.l = L.ml;
    L.r = L.w - L.mr;
    L.t = L.mt;
    L.b = L.h - L.mb;
    storeLayout();
}

// Resolves a name once and then serves it from fonts_, so a font preference changed later has no
// effect while the entry stays. A name with the italic suffix takes its base font, a name with a
// stored preference takes that, and anything else is parsed as a font description.
const FontSpec& Composer::font(const std::string& name) {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second;
    FontSpec f;
    static const std::string kItalic = ":italic";
    // The name must be longer than the suffix, so ":italic" alone is not split into an empty base
    // name. The base font is copied into f before the slant is set, which leaves its own cached
    // entry upright.
    if (name.size() > kItalic.size() && name.compare(name.size() - kItalic.size(), kItalic.size(), kItalic) == 0) {
        f = font(name.substr(0, name.size() - kItalic.size()));
        f.italic = true;
    } else if (auto v = guiRecord(interp_).find(id::fontKey(name))) {
        f = FontSpec::parse(*v);
        // A size that is no number, zero or beyond any page: the font's default.
        if (!f.usableSize()) f = FontSpec::parse(host::preferenceDefault(id::fontKey(name)));
        if (!f.usableSize()) f.size = FontSpec{}.size;
    } else {
        f = FontSpec::parse(name);
    }
    return fonts_.emplace(name, f).first->second;
}

// Cuts to a whole unit: a line space of 17 with factor 1.1 gives 18.7 and so 18. The small addend
// keeps a product that lands just below a whole number through rounding from losing a unit.
int Composer::rowHeight(const std::string& fontName, double factor) {
    return static_cast<int>(factor * lineSpace(font(fontName)) + 1e-9);
}

double Composer::textWidth(const std::string& text, const std::string& fontName) {
    return print::textWidth(font(fontName), text);
}

size_t Composer::drawText(Page& page, double x, double y, const std::string& text, const std::string& fontName,
                          Anchor anchor, std::vector<std::string> tags, double wrapWidth) {
    return page.text(x, y, text, font(fontName), anchor, std::move(tags), fontName, wrapWidth);
}

// Returns a font no smaller than minScale times the named one, rounded up, and never below size 1.
// The result may still be too wide for the text, so a caller that must stay inside the width has
// to cut, as fitText does. With no width at all the font comes back unchanged.
FontSpec Composer::fittingFont(const std::string& fontName, const std::string& text, double width, double minScale) {
    const FontSpec& f = font(fontName);
    const int size = f.pixelSize();
    if (print::textWidth(f, text) <= width + 1e-9 || width <= 0) return f;
    // Widths grow with the size: the largest whole size that fits, found from the ratio and
    // checked downwards (the font system rounds sizes to whole units).
    const int floorSize = std::max(1, static_cast<int>(std::ceil(size * minScale)));
    FontSpec g = f;
    // Size 20 with a text 160 wide and room for 100 starts at 12 + 1 = 13 and tries downwards.
    // With minScale 0.75 the floor is 15, the loop does not run, and 15 is returned. The division
    // is sound because the text is known here to be wider than a positive width.
    int s = std::min(size - 1, static_cast<int>(size * width / print::textWidth(f, text)) + 1);
    for (; s > floorSize; --s) {
        // Sizes are set as negative numbers, Tk's way of giving a font height in pixels rather
        // than points.
        g.size = -s;
        if (print::textWidth(g, text) <= width + 1e-9) return g;
    }
    g.size = -floorSize;
    return g;
}

size_t Composer::fitText(Page& page, const std::string& text, double x1, double x2, double y,
                         const std::string& fontName, Anchor anchor, double minScale, const Box& cell,
                         std::vector<std::string> tags) {
    const FontSpec f = fittingFont(fontName, text, x2 - x1, minScale);
    // Still too wide at the smallest size allowed: characters go from the end. The empty text
    // always fits.
    std::vector<double> widths = prefixWidths(f, text);
    // widths[n] belongs to the first n characters, with entry 0 for the empty text, so the last
    // index is the character count. Counting characters and not bytes keeps a cut from splitting a
    // UTF-8 sequence.
    size_t n = widths.size() - 1;
    while (n > 0 && widths[n] > x2 - x1 + 1e-9) --n;
    const std::string shown = text.substr(0, utf8Prefix(text, n));
    const bool atRight = anchor == Anchor::E || anchor == Anchor::NE || anchor == Anchor::SE;
    const bool atLeft = anchor == Anchor::W || anchor == Anchor::NW || anchor == Anchor::SW;
    const double x = atRight ? x2 : atLeft ? x1 : (x1 + x2) / 2;
    // The item is drawn with the fitted font but also carries the name that was asked for, which
    // the smaller size alone would no longer reveal.
    size_t item = page.text(x, y, shown, f, anchor, std::move(tags), fontName);
    page.setCell(item, cell);
    return item;
}

// For callers that know only the left and right borders: the cell is given no vertical limits, so
// y alone decides the height at which the text stands.
size_t Composer::textInBox(Page& page, const std::string& text, double x1, double x2, double y,
                           const std::string& fontName, const std::string& anchor, bool trimFirst,
                           std::vector<std::string> tags) {
    return placeInCell(page, trimFirst ? trim(text) : text, {x1, -kNoHeight, x2, kNoHeight}, y, fontName, anchor,
                       std::move(tags));
}

size_t Composer::placeInCell(Page& page, const std::string& text, const Box& cell, double y,
                             const std::string& fontName, const std::string& anchor, std::vector<std::string> tags) {
    // A text that does not fit its cell is made smaller before it is cut: a number or a label
    // centred in its cell as far as it takes (cutting would change what it says), a name at the
    // left or right down to three quarters of its size and then cut from its end. A centred text
    // keeps one unit from each border, a text at the left starts 5 in and a text at the right
    // ends 5 in, as the sheets were laid out.
    const double x1 = cell.x1, x2 = cell.x2;
    // Any anchor other than "center" and "right" counts as left. For a cell from 100 to 200,
    // centred text gets 101 to 199, right-aligned text ends at 195 and left-aligned text starts at
    // 105. Scale 0 lets centred text shrink to size 1 before a character is lost.
    if (anchor == "center")
        return fitText(page, text, x1 + 1, x2 - 1, y, fontName, Anchor::Center, 0, cell, std::move(tags));
    if (anchor == "right")
        return fitText(page, text, x1 + 1, x2 - 5, y, fontName, Anchor::E, kNameMinScale, cell, std::move(tags));
    return fitText(page, text, x1 + 5, x2 - 1, y, fontName, Anchor::W, kNameMinScale, cell, std::move(tags));
}

void Composer::cell(Page& page, double x1, double y1, double x2, double y2, const std::string& fill) {
    page.rectangle(x1, y1, x2, y2, fill, "black", 1);
}

// Draws the box first so that the text lies on top of its fill. The text is centred one unit below
// the middle: a cell from 100 to 117 puts it at 100 + 8 + 1 = 109. An empty text adds no item,
// only the box.
void Composer::textCell(Page& page, double x1, double y1, double x2, double y2, const std::string& text,
                        const std::string& fontName, const std::string& fill) {
    cell(page, x1, y1, x2, y2, fill);
    if (!text.empty())
        placeInCell(page, trim(text), {x1, y1, x2, y2}, y1 + std::floor((y2 - y1) / 2) + 1, fontName, "center");
}

// Expands the three formats stored for a zone, under its name with _l, _c and _r, and sets them on
// one line. The subtitle is not drawn as such; it only appears where a format asks for it. A zone
// without a stored font uses print:normal.
void Composer::headerLine(const std::string& folder, Page& page, const std::string& zone, double padX, double y,
                          const std::string& tag, const std::string& subtitle) {
    Record gui = guiRecord(interp_);
    ZoneLine z;
    const char* parts[] = {"_l", "_c", "_r"};
    for (int i = 0; i < 3; ++i) {
        z.text[i] = expand(folder, gui.get(id::formatTextKey(zone + parts[i])), subtitle);
        z.font[i] = gui.get(id::formatFontKey(zone + parts[i]), "print:normal");
    }
    // The centre text stands in the middle of the paper, not of the margins.
    zoneLine(page, z, layout_.l + padX, layout_.r - padX, layout_.w / 2, y, true, {tag});
}

void Composer::zoneLine(Page& page, const ZoneLine& z, double from, double to, double mid, double y, bool atTop,
                        const std::vector<std::string>& tags) {
    // Each zone gets its own part of the line, so that long texts are made smaller (and at
    // last cut) instead of running into each other or off the paper; the centre text keeps at
    // least half of the room around the middle.
    const std::string &left = z.text[0], &centre = z.text[1], &right = z.text[2];
    const double gap = 10;
    const double lw = left.empty() ? 0 : textWidth(left, z.font[0]);
    const double rw = right.empty() ? 0 : textWidth(right, z.font[2]);
    // Each side text may at first use the whole line; the branches below narrow these limits only
    // where another text competes for the room.
    double leftEnd = to, rightStart = from;
    const double top = atTop ? y : -kNoHeight;
    if (!centre.empty()) {
        const double half = std::max(0.0, std::min(mid - from, to - mid));
        const double side = std::max(lw, rw);
        // On a line from 0 to 600 with its middle at 300, a side text 100 wide leaves the centre
        // 300 - 100 - 10 = 190 each way. One 200 wide would leave 90, so the centre takes its
        // guaranteed 150. The wider side counts for both directions, which keeps the centre
        // symmetrical.
        const double allowed = side > 0 ? std::max(half - side - gap, half / 2) : half;
        size_t c = fitText(page, centre, mid - allowed, mid + allowed, y, z.font[1], atTop ? Anchor::N : Anchor::Center,
                           kTitleMinScale, {mid - allowed, top, mid + allowed, kNoHeight}, tags);
        // The centre has to be drawn first: its measured box, often narrower than what it was
        // allowed, decides how much the side texts get.
        const Box b = page.bbox(c);
        leftEnd = b.x1 - gap;
        rightStart = b.x2 + gap;
    } else if (lw + rw + gap > to - from && lw > 0 && rw > 0) {
        // Left and right share the line: the shorter keeps its width up to half of the line,
        // the longer takes the rest.
        const double room = to - from - gap;
        // With 590 to share, widths 100 and 700 give 100 and 490. Widths 400 and 500 both exceed
        // half, so each gets 295.
        const double shorter = std::min(std::min(lw, rw), room / 2);
        leftEnd = from + (lw <= rw ? shorter : room - shorter);
        rightStart = leftEnd + gap;
    }
    // The centre's box plus the gap can reach past either end of the line. The side then has no
    // width left, and fitText reduces its text to nothing instead of drawing over the centre.
    leftEnd = std::max(from, leftEnd);
    rightStart = std::min(to, rightStart);
    if (!left.empty())
        fitText(page, left, from, leftEnd, y, z.font[0], atTop ? Anchor::NW : Anchor::W, kTitleMinScale,
                {from, top, leftEnd, kNoHeight}, tags);
    if (!right.empty())
        fitText(page, right, rightStart, to, y, z.font[2], atTop ? Anchor::NE : Anchor::E, kTitleMinScale,
                {rightStart, top, to, kNoHeight}, tags);
}

// Draws up to four title lines, optionally framed, then up to two general lines, and returns the y
// where the page's content may begin. The first title line is always tried; the others need a
// stored left format, which may itself be empty. Each line is placed below the measured bottom of
// the one before, since font sizes differ.
double Composer::header(const std::string& folder, Page& page, const std::string& style, bool boxed,
                        const std::string& subtitle) {
    Record gui = guiRecord(interp_);
    const double padX = boxed ? 5 : 0;
    const double gapBefore = 10, gapAfter = 5;
    double y = layout_.t + gapBefore;
    auto lowestTitle = [&](size_t from) {
        double bottom = -1;
        for (size_t i = from; i < page.items().size(); ++i)
            if (page.items()[i].hasTag("title")) bottom = std::max(bottom, page.bbox(i).y2);
        return bottom;
    };
    for (int n = 1; n <= 4; ++n) {
        std::string zone = style + std::to_string(n);
        if (n > 1 && !gui.has(id::formatTextKey(zone + "_l"))) continue;
        size_t before = page.items().size();
        headerLine(folder, page, zone, padX, y, "title", subtitle);
        // The item count is compared because a zone may be configured and still expand to nothing;
        // y must then stay where it is.
        if (page.items().size() == before) continue;  // all three zones empty: no height
        y = lowestTitle(0) + (n == 1 ? gapAfter : 5);
    }
    if (boxed) {
        // The frame can only be drawn now, as its lower edge depends on the title lines actually
        // placed.
        page.rectangle(layout_.l, layout_.t, layout_.r, y, "", "black", 1.5);
        y += 15;
    }
    for (int n = 1; n <= 2; ++n) {
        std::string zone = "general" + std::to_string(n);
        if (!gui.has(id::formatTextKey(zone + "_l"))) continue;
        // A tag for each general line lets bboxOfTag measure that line alone.
        std::string tag = "gen" + std::to_string(n);
        size_t before = page.items().size();
        headerLine(folder, page, zone, padX, y, tag, subtitle);
        if (page.items().size() == before) continue;
        y = page.bboxOfTag(tag).y2 + 3;
    }
    return y + 5;
}

// Returns the lowest y that content may reach, which newPage stores as layout_.max. Both texts
// stand on the bottom margin and grow upwards, so the higher top counts: tops at 788 and 790 give
// 783. A number of zero or less draws nothing and leaves only the 5 units of clearance.
double Composer::footer(Page& page, int number) {
    if (number <= 0) return layout_.b - 5;
    size_t a = drawText(page, layout_.l, layout_.b, text("prt:produced") + " " + kProduct, "print:subscript",
                        Anchor::SW, {"footer"});
    size_t b = drawText(page, layout_.r, layout_.b, text("prt:page") + " " + std::to_string(number),
                        "print:subscript", Anchor::SE, {"footer"});
    return std::min(page.bbox(a).y1, page.bbox(b).y1) - 5;
}

// The job owns the page and the cursor only points to it; holding pages by unique_ptr keeps that
// address valid as the list grows. setMargins must come first, because page size, header and
// footer are all taken from the layout it sets.
Cursor Composer::newPage(const std::string& folder, Orientation orientation, HeaderMode mode,
                         const std::string& subtitle, const std::string& subtitle2) {
    setMargins(orientation);
    job_.pages.push_back(std::make_unique<Page>(layout_.w, layout_.h, orientation));
    Page& page = *job_.pages.back();
    page.rectangle(0, 0, layout_.w - 1, layout_.h - 1, "white", "black", 1, {"back"});
    Layout& L = layout_;
    if (mode == HeaderMode::Header) L.y = header(folder, page, "header", true, subtitle);
    else if (mode == HeaderMode::BlockHeader) L.y = header(folder, page, "blockheader", true, subtitle);
    else L.y = L.t;
    // A block header receives the subtitle through its formats only, so it is not drawn again
    // below, and subtitle2 has no effect in that mode.
    if (mode != HeaderMode::BlockHeader) {
        bool drawn = false;
        // Subtitles are made smaller to stay between the margins.
        const Box between{L.l, -kNoHeight, L.r, kNoHeight};
        if (!subtitle.empty()) {
            fitText(page, subtitle, L.l, L.r, L.y + 10, "print:subtitle", Anchor::W, kTitleMinScale, between,
                    {"subtitle"});
            // Advances by the spacing of the named font, even when the text had to be made
            // smaller, so the content below starts at the same height for long and short
            // subtitles.
            L.y += lineSpacing("print:subtitle");
            drawn = true;
        }
        if (!subtitle2.empty()) {
            fitText(page, subtitle2, L.l, L.r, L.y + 10, "print:normal", Anchor::W, kTitleMinScale, between,
                    {"subtitle"});
            L.y += lineSpacing("print:normal");
            drawn = true;
        }
        if (drawn) L.y += 20;
    }
    // A page without header gets no footer but still uses up a number: if it is the second page,
    // the next one prints 3.
    int number = mode == HeaderMode::None ? 0 : nextPage_;
    L.max = footer(page, number);
    ++nextPage_;
    // Stored a second time because y and max are known only after header and footer are drawn;
    // setMargins stored the old ones.
    storeLayout();
    Record gui = guiRecord(interp_);
    gui.set("v:page", nextPage_);
    // The page's name comes from its position in the job, counted from 1, not from the printed
    // number.
    gui.lappend("v:print:pages", "page" + std::to_string(job_.pages.size()));
    gui.lappend("v:print:pages:orientation", orientationName(orientation));
    // Called once layout and record describe the new page, so a listener can already draw on it or
    // read its measures.
    if (onNewPage) onNewPage(static_cast<int>(job_.pages.size()));
    return {&page, L.y};
}

namespace {
// The raised sum starts a unit right of its count: close enough to read as one figure, apart
// enough that text extraction (pdftotext) gives the count and the sum as two words.
constexpr double kSumGap = 1;
}  // namespace

// A mark of -1 stands for no mark and draws nothing; a zero is left out only on request. A total
// below 1 drops the raised sum. The call needs this-> because the parameter hides the method's
// name.
void Composer::mark(Page& page, bool skipZeros, double mark, double total, double x, double y, double h, double x1,
                    double x2) {
    if (mark == -1 || (skipZeros && mark == 0)) return;
    this->mark(page, formatNumber(mark), total >= 1 ? formatNumber(total) : std::string(), x, y, h, x1, x2);
}

// Draws the count centred on x and the sum raised at its right. Borders with x1 below x2 turn on
// the fitting; without them the pair keeps its size and place, and no cell is recorded.
void Composer::mark(Page& page, const std::string& m, const std::string& t, double x, double y, double h, double x1,
                    double x2) {
    if (m.empty()) return;
    FontSpec mf = font("print:normal"), tf = font("print:subscript");
    const bool inCell = x1 < x2;
    if (inCell) {
        // The count and its raised sum stay inside the cell: the pair moves left within the cell
        // when the sum would cross its right border, and both are made smaller, a unit at a time,
        // when even that is not enough. One unit stays free at each border.
        const double room = x2 - x1 - 2;
        auto pairWidth = [&] { return print::textWidth(mf, m) + (t.empty() ? 0 : print::textWidth(tf, t) + kSumGap); };
        // The count sets the end of the loop: at size 1 it stops even if the pair is still too
        // wide. The sum, usually the smaller of the two, stops shrinking earlier.
        while (pairWidth() > room && mf.pixelSize() > 1) {
            mf.size = -(mf.pixelSize() - 1);
            if (tf.pixelSize() > 1) tf.size = -(tf.pixelSize() - 1);
        }
        const double mw = print::textWidth(mf, m), half = std::floor(mw / 2);
        // In a cell from 100 to 130 with x at 115, a count 14 wide and a sum 12 wide make a pair
        // of 27. It would end at 115 - 7 + 27 = 135, so x moves left by 6 to 109 and the pair runs
        // from 102 to 129.
        const double right = x - half + pairWidth();
        if (right > x2 - 1) x -= right - (x2 - 1);
        // Tested after the right border, so when both cannot be kept the left one wins and the
        // count stays readable.
        if (x - half < x1 + 1) x = x1 + 1 + half;
    }
    const Box cellBox{x1, y, x2, y + h};
    size_t a = page.text(x, y + 1 + std::floor(h / 2), m, mf, Anchor::Center, {"mark"}, "print:normal");
    if (inCell) page.setCell(a, cellBox);
    if (!t.empty()) {
        // Placed from the measured right edge of the count, which already includes any shrinking
        // and shift.
        size_t b = page.text(page.bbox(a).x2 + kSumGap, y + 2, t, tf, Anchor::NW, {"markTotal"}, "print:subscript");
        if (inCell) page.setCell(b, cellBox);
    }
}

// Lays out the attributes named in the block's preference, one printed row for each text line. It
// reads and measures everything before drawing, since a column's width depends on all rows of its
// section. No page break is made here, so the cursor's page must have room for the whole block.
void Composer::attributesBlock(const std::string& folder, Cursor& at, const std::string& block) {
    Page& page = *at.page;
    std::vector<std::vector<std::vector<std::string>>> sections(1);  // section -> line -> items
    std::vector<std::pair<int, std::vector<std::string>>> lines;     // (section, items); items empty: rule
    // Runs parallel to lines: both get one entry for each line read and must be extended together.
    std::vector<bool> isRule;
    {
        std::istringstream in(pref(id::formatBlockKey(block)));
        std::string line;
        int section = 0;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::vector<std::string> items;
            for (std::string w; words >> w;) items.push_back(w);
            // A lone dash draws a rule and starts a new section, whose columns are measured
            // afresh. An empty line also draws a rule, but the rows after it stay aligned with
            // those before.
            if (items.size() == 1 && items[0] == "-") {
                lines.push_back({section, {}});
                isRule.push_back(true);
                ++section;
                sections.emplace_back();
                continue;
            }
            lines.push_back({section, items});
            isRule.push_back(items.empty());
            if (!items.empty()) sections[section].push_back(items);
        }
    }
    // Column widths per section and item position: the widest label and the widest value.
    std::vector<std::vector<double>> size(sections.size()), size2(sections.size());
    for (size_t i = 0; i < sections.size(); ++i)
        for (const auto& items : sections[i])
            for (size_t j = 0; j < items.size(); ++j) {
                if (size[i].size() <= j) size[i].resize(j + 1, 0), size2[i].resize(j + 1, 0);
                std::string label = model::attributesGetLabel(interp_, items[j]);
                size[i][j] = std::max(size[i][j], textWidth(label + ": ", "print:bold"));
                size2[i][j] = std::max(size2[i][j], textWidth(expand(folder, items[j]) + ": ", "print:normal"));
            }
    const int hBold = rowHeight("print:bold", 1.25);
    auto rule = [&] {
        page.line({layout_.l, at.y + 3, layout_.r, at.y + 3});
        at.y += 7;
    };
    rule();
    for (size_t k = 0; k < lines.size(); ++k) {
        if (isRule[k]) {
            rule();
            continue;
        }
        int i = lines[k].first;
        double x = layout_.l;
        double ty = at.y + std::floor(hBold / 2.0) + 1;
        for (size_t j = 0; j < lines[k].second.size(); ++j) {
            const std::string& item = lines[k].second[j];
            drawText(page, x, ty, model::attributesGetLabel(interp_, item) + ":", "print:bold", Anchor::W);
            drawText(page, x + size[i][j] + 10, ty, expand(folder, item), "print:normal", Anchor::W);
            // With a label column of 60 and a value column of 90, the next item starts 60 + 10 +
            // 90 + 50 = 210 further right in every row of the section, whatever this row's own
            // texts measure.
            x += size[i][j] + 10 + size2[i][j] + 50;
        }
        at.y += hBold;
    }
    page.line({layout_.l, at.y + 3, layout_.r, at.y + 3});
    at.y += 10;
}

// Draws nothing unless the preference is exactly 1. The boxes go to the bottom of the current page
// if they fit below the cursor, otherwise to the top of a new page, and the cursor ends below
// them.
void Composer::signatures(const std::string& folder, Orientation orientation, Cursor& at) {
    if (prefInt("pref:print:sign") != 1) return;
    const int hNormal = rowHeight("print:normal", 1.1), hBold = rowHeight("print:bold", 1.25);
    at.y += hNormal + 10;
    double boxHeight = 100;
    // With max at 700, the cursor at 590 and a title of 20, height 100 would end at 715 and 90 at
    // 705; 80 ends at 695 and is taken. The height stops at 60, and if that does not fit either, a
    // new page is begun with boxes of 60.
    while (boxHeight > 60) {
        if (at.y + hBold + boxHeight + 5 < layout_.max) break;
        boxHeight -= 10;
    }
    double block = hBold + boxHeight + 5;
    double top;
    if (at.y + block >= layout_.max) {
        at = newPage(folder, orientation, HeaderMode::Header);
        top = at.y;
    } else {
        top = layout_.max - 5 - block;
    }
    // The free width is split into three equal gaps: a content width of 520 gives gaps of 40, with
    // boxes starting 40 and 280 from the left margin.
    const double w = 200, gap = (layout_.contentWidth() - 2 * w) / 3;
    const char* titles[] = {"prt:scrutineer", "prt:chairman"};
    for (int k = 0; k < 2; ++k) {
        double x = layout_.l + gap + k * (w + gap);
        textCell(*at.page, x, top, x + w, top + hBold, text(titles[k]), "print:bold", light_);
        cell(*at.page, x, top + hBold, x + w, top + hBold + boxHeight);
    }
    at.y = top + block;
}

namespace {

// The x where a block of width `width` starts inside the area [l + offset, l + offset + W].
double placeX(double l, double offset, double areaWidth, double width, Justify j) {
    // In an area of 500, a block 301 wide starts 0, 199 or 99 units after the offset for left,
    // right and centre. The centre is rounded down to stay on whole units.
    switch (j) {
        case Justify::Left: return l + offset;
        case Justify::Right: return l + offset + areaWidth - width;
        default: return l + offset + std::floor((areaWidth - width) / 2);
    }
}

// Half k (1 or 2) of a list: indices ((n+1)(k-1))/2 to ((n+1)k)/2 − 1, the first half taking
// the extra entry.
template <typename T>
std::vector<T> halfOf(const std::vector<T>& list, int split) {
    // Any split other than 1 or 2 means the whole list.
    if (split != 1 && split != 2) return list;
    size_t n = list.size();
    // Five entries give 0 to 2 for the first half and 3 to 4 for the second; four give two each.
    // The second half begins where the first ends, so no entry is lost or printed twice.
    size_t from = ((n + 1) * (split - 1)) / 2, to = std::min(n, ((n + 1) * split) / 2);
    return std::vector<T>(list.begin() + static_cast<long>(std::min(from, n)), list.begin() + static_cast<long>(to));
}

}  // namespace

// An overflowing list continues on the page the caller already holds (the other half's
// overflow page), else on a new page with header.
void Composer::continueOnPage(Cursor& at, Page* continuation, const std::string& folder, Orientation orientation) {
    // Once the cursor is on the continuation page, a further overflow takes the other branch and
    // begins a new page. layout_.y is the content start of the page begun last, so the
    // continuation page must share that start.
    if (continuation && continuation != at.page) {
        at.page = continuation;
        at.y = layout_.y;
    } else {
        at = newPage(folder, orientation, HeaderMode::Header);
    }
}

// The page flow of the adjudicators and dances blocks: the title bar is tested together with
// the first row; a row that would pass t:max continues the list elsewhere and repeats the title.
template <typename Title, typename Row>
void Composer::flowList(Cursor& at, const ListPlacement& p, const std::string& folder, Orientation orientation,
                        const std::vector<std::string>& entries, Title title, Row row) {
    // title and row move the cursor themselves through their own reference, so they must have
    // captured the same cursor that is passed here. The bar is drawn even when there are no
    // entries.
    if (at.y + p.hBold + p.hNormal > layout_.max) continueOnPage(at, p.continuation, folder, orientation);
    title();
    for (const std::string& entry : entries) {
        // A row that ends exactly at max still fits. After a change of page the row is drawn
        // without a second test, so the loop moves on even if the space there is short.
        if (at.y + p.hNormal > layout_.max) {
            continueOnPage(at, p.continuation, folder, orientation);
            title();
        }
        row(entry);
    }
}

void Composer::judgesBlock(Orientation orientation, std::vector<std::string> set, Cursor& at, ListPlacement p) {
    // Heights of zero or less ask for the ones derived from the standard fonts; callers pass their
    // own to align neighbouring lists.
    if (p.hNormal <= 0) p.hNormal = rowHeight("print:normal", 1.1);
    if (p.hBold <= 0) p.hBold = rowHeight("print:bold", 1.25);
    Record event = eventRecord(interp_);
    std::vector<std::string> rounds;
    // A set holding just "-", "1" or "2" is a request, not a judge: it lists everyone on the
    // folder's panels with a column for each round, either whole or as that half.
    bool extended = set.size() == 1 && (set[0] == "-" || set[0] == "1" || set[0] == "2");
    if (extended) {
        if (set[0] != "-") p.split = std::stoi(set[0]);
        Record f = folderRecord(interp_, folder_);
        std::vector<std::string> all;
        for (const std::string& r : f.getList("levels")) {
            std::vector<std::string> js = f.getList(id::judgesKey(r));
            // A round with neither judges nor a couples entry gets no column; one with couples but
            // no panel yet keeps an empty column.
            if (js.empty() && !f.has(id::couplesKey(r))) continue;
            rounds.push_back(r);
            all.insert(all.end(), js.begin(), js.end());
        }
        set = all;
    }
    // An empty set stands for all judges of the event, in their stored order. The extended form is
    // excluded, so a folder without panels gives an empty list and not the whole event.
    if (set.empty() && !extended) {
        set = event.getList("judges");
    } else {
        id::sortJudges(set);
        // unique removes only neighbouring duplicates, so the sort must come first. Halving
        // follows, otherwise a judge serving in several rounds could appear in both halves.
        set.erase(std::unique(set.begin(), set.end()), set.end());
    }
    set = halfOf(set, p.split);
    Record f = folderRecord(interp_, folder_);
    const double W = p.width;
    // A width of 500 gives a letter column of 37; below 400 it stays at 30, and from 667 upwards
    // at 50.
    const double letterW = std::clamp(std::floor(0.075 * W), 30.0, 50.0);
    // The round columns of the extended form take the right end of the name column.
    const double roundsW = 28.0 * static_cast<double>(rounds.size());
    // With a width of 500, scale 0.5 and three rounds, the name column gets 250 - 37 - 84 = 129.
    // Many rounds can use it up; it then stops at 0 and the table grows beyond the scaled width.
    const double nameW = std::max(0.0, std::floor(p.scale * W) - letterW - roundsW);
    const double total = letterW + nameW + roundsW;
    const double x0 = placeX(layout_.l, p.offset, W, total, p.justify);
    auto titleBar = [&] {
        Page& page = *at.page;
        cell(page, x0, at.y, x0 + letterW + nameW, at.y + p.hBold, dark_);
        textInBox(page, text("prt:judges"), x0, x0 + letterW + nameW, at.y + std::floor(p.hBold / 2) + 1, p.titleFont,
                  "center");
        for (size_t k = 0; k < rounds.size(); ++k) {
            double x = x0 + letterW + nameW + 28.0 * static_cast<double>(k);
            textCell(page, x, at.y, x + 28, at.y + p.hBold, engine::roundsGetShortName(folderRecord(interp_, folder_), rounds[k]), p.titleFont, dark_);
        }
        at.y += p.hBold;
    };
    flowList(at, p, folder_, orientation, set, titleBar, [&](const std::string& j) {
        Page& page = *at.page;
        textCell(page, x0, at.y, x0 + letterW, at.y + p.hNormal, j, p.rowFont, light_);
        cell(page, x0 + letterW, at.y, x0 + letterW + nameW, at.y + p.hNormal);
        textInBox(page, event.get(id::nameKey(j)), x0 + letterW, x0 + letterW + nameW,
                  at.y + std::floor(p.hNormal / 2) + 1, p.rowFont);
        for (size_t k = 0; k < rounds.size(); ++k) {
            double x = x0 + letterW + nameW + 28.0 * static_cast<double>(k);
            std::vector<std::string> panel = f.getList(id::judgesKey(rounds[k]));
            bool in = std::find(panel.begin(), panel.end(), j) != panel.end();
            textCell(page, x, at.y, x + 28, at.y + p.hNormal, in ? "X" : "", p.rowFont);
        }
        at.y += p.hNormal;
    });
}

// A negative withPlaces leaves out the place column. Otherwise the first withPlaces rows show
// their position in the list, so the couples must come in order of rank, and later rows get an
// empty place cell.
void Composer::couplesBlock(const std::string& folder, const std::vector<std::string>& couples, Cursor& at,
                            ListPlacement p, int withPlaces) {
    if (p.hNormal <= 0) p.hNormal = rowHeight("print:normal", 1.1);
    if (p.hBold <= 0) p.hBold = rowHeight("print:bold", 1.25);
    const double W = p.width;
    const bool places = withPlaces >= 0;
    double placeW = places ? std::floor(0.05 * W) : 0;
    double numW = std::floor(0.07 * W);
    double nameW = std::floor((places ? 0.60 : 0.55) * W);
    double schoolW = std::floor((places ? 0.28 : 0.38) * W);
    // Without places the number column is limited to four row heights and the name gains the rest:
    // at width 1000 and row height 15, 70 becomes 60 and the name grows from 550 to 560. The total
    // stays the same.
    if (!places && numW > 4 * p.hNormal) {
        nameW += numW - 4 * p.hNormal;
        numW = 4 * p.hNormal;
    }
    const double total = placeW + numW + nameW + schoolW;
    const double x0 = placeX(layout_.l, p.offset, W, total, p.justify);
    // Pages added for overflow follow the orientation preference, not the page the list began on.
    const Orientation orient = parseOrientation(pref("pref:print:orientation"));
    auto titleBar = [&] {
        textCell(*at.page, x0, at.y, x0 + total, at.y + p.hBold, text("prt:couples"), p.titleFont, dark_);
        at.y += p.hBold;
    };
    titleBar();
    int place = 0;
    for (const std::string& c : couples) {
        ++place;
        // A long list goes straight to a new page with header and does not use the caller's
        // continuation page.
        if (at.y + p.hNormal > layout_.max) {
            at = newPage(folder, orient, HeaderMode::Header);
            titleBar();
        }
        Page& page = *at.page;
        double x = x0, ty = at.y + std::floor(p.hNormal / 2) + 1;
        if (places) {
            textCell(page, x, at.y, x + placeW, at.y + p.hNormal, place <= withPlaces ? std::to_string(place) : "",
                     p.titleFont);
            x += placeW;
        }
        textCell(page, x, at.y, x + numW, at.y + p.hNormal, c, p.rowFont, light_);
        x += numW;
        cell(page, x, at.y, x + nameW, at.y + p.hNormal);
        textInBox(page, model::coupleName(interp_, folder, c), x, x + nameW, ty, p.rowFont);
        x += nameW;
        cell(page, x, at.y, x + schoolW, at.y + p.hNormal);
        textInBox(page, model::coupleSchool(interp_, folder, c), x, x + schoolW, ty, p.rowFont);
        at.y += p.hNormal;
    }
}

void Composer::dancesBlock(const std::string& folder, const std::string& round, Cursor& at, ListPlacement p) {
    if (p.hNormal <= 0) p.hNormal = rowHeight("print:normal", 1.1);
    if (p.hBold <= 0) p.hBold = rowHeight("print:bold", 1.25);
    Record f = folderRecord(interp_, folder);
    std::vector<std::string> dances = halfOf(f.getList("dances"), p.split);
    // Unset means that nothing is known about a selection, so no dance is marked. A stored but
    // empty list is different: it marks every dance as skipped. The finale is not looked up and
    // shows all dances as danced.
    std::optional<std::vector<std::string>> danced;
    if (round != "finale" && f.has(id::dancesKey(round))) danced = f.getList(id::dancesKey(round));
    const double width = std::floor(p.scale * p.width);
    const double x0 = placeX(layout_.l, p.offset, p.width, width, p.justify);
    const Orientation orient = parseOrientation(pref("pref:print:orientation"));
    auto titleBar = [&] {
        textCell(*at.page, x0, at.y, x0 + width, at.y + p.hBold, text("prt:dances"), p.titleFont, dark_);
        at.y += p.hBold;
    };
    flowList(at, p, folder, orient, dances, titleBar, [&](const std::string& d) {
        Page& page = *at.page;
        cell(page, x0, at.y, x0 + width, at.y + p.hNormal);
        // A skipped dance keeps its row, in italics and with a note, so the list has the same
        // length and order for every round. The italic name is built by suffix and resolved in
        // font().
        bool skipped = danced && std::find(danced->begin(), danced->end(), d) == danced->end();
        if (skipped)
            textInBox(page, d + " (" + text("prt:skipped") + ")", x0, x0 + width, at.y + std::floor(p.hNormal / 2) + 1,
                      p.rowFont + ":italic");
        else
            textInBox(page, d, x0, x0 + width, at.y + std::floor(p.hNormal / 2) + 1, p.rowFont);
        at.y += p.hNormal;
    });
}

}  // namespace qz::print
