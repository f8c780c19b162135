/*
 * Records drawing calls as items, measures them on demand and hands finished pages to a sink.
 * Drawing calls append to the page and return an index, which setCell and bbox accept; nothing
 * here removes or reorders items, so an index stays valid. Text extents are not stored: itemLines
 * wraps the string, textBox measures those lines and applies the anchor, and bbox and bboxOfTag
 * build on that. Job::flush then passes pages on in order and frees them.
 */
#include "output/print/page.hpp"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <stdexcept>

namespace qz::print {

Orientation parseOrientation(const std::string& text) {
    // The match is exact, with the leading dash and in lower case: "portrait" throws.
    if (text == "-portrait") return Orientation::Portrait;
    if (text == "-landscape") return Orientation::Landscape;
    throw std::invalid_argument("unknow paper orientation");
}

std::string orientationName(Orientation o) { return o == Orientation::Portrait ? "-portrait" : "-landscape"; }

namespace {
// The order must match enum Anchor, because positions are cast to and from it: "se" at index 3 is
// Anchor::SE. A new anchor also needs the loop bound in parseAnchor raised.
const char* const kAnchorNames[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw", "center"};
}

Anchor parseAnchor(const std::string& name) {
    for (int i = 0; i < 9; ++i)
        if (name == kAnchorNames[i]) return static_cast<Anchor>(i);
    // Unlike parseOrientation, an unknown or empty name is accepted and centres the text.
    return Anchor::Center;
}

std::string anchorName(Anchor a) { return kAnchorNames[static_cast<int>(a)]; }

bool Item::hasTag(const std::string& tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

Page::Page(double width, double height, Orientation orientation)
    : width_(width), height_(height), orientation_(orientation) {
    items_.reserve(256);  // a page of tables holds a few hundred items
}

size_t Page::line(std::vector<double> coords, const std::string& fill, double width, std::vector<std::string> tags) {
    Item it;
    it.kind = Item::Kind::Line;
    it.coords = std::move(coords);
    it.fill = fill;
    it.width = width;
    it.tags = std::move(tags);
    items_.push_back(std::move(it));
    return items_.size() - 1;
}

size_t Page::rectangle(double x1, double y1, double x2, double y2, const std::string& fill, const std::string& outline,
                       double width, std::vector<std::string> tags) {
    Item it;
    it.kind = Item::Kind::Rectangle;
    // Corners are kept as given, in either order; bbox sorts them.
    it.coords = {x1, y1, x2, y2};
    it.fill = fill;
    it.outline = outline;
    it.width = width;
    it.tags = std::move(tags);
    items_.push_back(std::move(it));
    return items_.size() - 1;
}

// (x, y) is the anchor point, not necessarily the top-left corner. The string is stored unwrapped,
// so texts() returns it without the line breaks that itemLines makes.
size_t Page::text(double x, double y, const std::string& text, const FontSpec& font, Anchor anchor,
                  std::vector<std::string> tags, const std::string& fontName, double wrapWidth) {
    Item it;
    it.kind = Item::Kind::Text;
    it.coords = {x, y};
    it.text = text;
    it.font = font;
    it.fontName = fontName;
    it.anchor = anchor;
    it.wrapWidth = wrapWidth;
    it.fill = "black";
    it.tags = std::move(tags);
    items_.push_back(std::move(it));
    return items_.size() - 1;
}

void Page::setCell(size_t item, const Box& cell) {
    // at() throws std::out_of_range for an index that is not on this page.
    Item& it = items_.at(item);
    it.hasCell = true;
    it.cell = cell;
}

std::vector<std::string> itemLines(const Item& item) { return wrapText(item.font, item.text, item.wrapWidth); }

// With anchor Center, x = 100 and a widest line of 51, the left edge is 100 - floor(25.5) = 75 and
// the right edge 126.
Box textBox(const Item& item) {
    std::vector<std::string> lines = itemLines(item);
    double w = 0;
    for (const std::string& l : lines) w = std::max(w, textWidth(item.font, l));
    double h = lineSpace(item.font) * static_cast<double>(lines.size());
    double x = item.coords[0], y = item.coords[1];
    // As the toolkit's canvas places a text block by its anchor (integer halves).
    switch (item.anchor) {
        case Anchor::NW: case Anchor::W: case Anchor::SW: break;
        case Anchor::N: case Anchor::Center: case Anchor::S: x -= std::floor(w / 2); break;
        // NE, E and SE: the point lies on the right edge.
        default: x -= w; break;
    }
    switch (item.anchor) {
        case Anchor::NW: case Anchor::N: case Anchor::NE: break;
        case Anchor::W: case Anchor::Center: case Anchor::E: y -= std::floor(h / 2); break;
        // SW, S and SE: the point lies on the bottom edge.
        default: y -= h; break;
    }
    return {x, y, x + w, y + h};
}

Box Page::bbox(size_t index) const {
    const Item& it = items_.at(index);
    if (it.kind == Item::Kind::Text) return textBox(it);
    // Starts from the first point, since a zero box would stretch every result to the origin. Line
    // points 10 50 30 20 give (10, 20, 30, 50); the line width is not added.
    Box b{it.coords[0], it.coords[1], it.coords[0], it.coords[1]};
    for (size_t i = 0; i + 1 < it.coords.size(); i += 2) {
        b.x1 = std::min(b.x1, it.coords[i]);
        b.x2 = std::max(b.x2, it.coords[i]);
        b.y1 = std::min(b.y1, it.coords[i + 1]);
        b.y2 = std::max(b.y2, it.coords[i + 1]);
    }
    return b;
}

Box Page::bboxOfTag(const std::string& tag) const {
    Box out;
    // Tells "nothing found yet" from a real box, so that the initial zeros never join the union.
    bool any = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].hasTag(tag)) continue;
        Box b = bbox(i);
        if (!any) {
            out = b;
            any = true;
        } else {
            out.x1 = std::min(out.x1, b.x1);
            out.y1 = std::min(out.y1, b.y1);
            out.x2 = std::max(out.x2, b.x2);
            out.y2 = std::max(out.y2, b.y2);
        }
    }
    return out;
}

std::vector<std::string> Page::texts() const {
    std::vector<std::string> out;
    for (const Item& it : items_)
        if (it.kind == Item::Kind::Text) out.push_back(it.text);
    return out;
}

const Paper& paperOf(const std::string& name) {
    // Static, so the returned reference stays valid. Centimetres become points through inches: 21
    // / 2.54 * 72 is about 595.28.
    static const Paper papers[] = {
        {"a4", 724, 1024, 21 / 2.54 * 72, 29.7 / 2.54 * 72},
        {"letter", 744, 962, 8.5 * 72, 11 * 72},
        {"legal", 744, 1225, 8.5 * 72, 14 * 72},
    };
    std::string n = name;
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Paper& p : papers)
        if (p.name == n) return p;
    return papers[0];
}

// With three pages, sent = 1 and keepLast, end is 2: the second page goes out as number 2 and the
// third waits for a later call.
void Job::flush(bool keepLast) {
    if (!sink) return;
    // The empty check keeps the unsigned size from wrapping around at 0 - 1.
    const size_t end = keepLast && !pages.empty() ? pages.size() - 1 : pages.size();
    for (; sent < end; ++sent) {
        // An empty slot is passed over but still counted, so later pages keep their numbers.
        if (!pages[sent]) continue;
        sink->page(*this, static_cast<int>(sent + 1), *pages[sent]);
        // Freed only after the sink returns, so a sink must not keep the reference. If it throws,
        // the page and sent are unchanged and the next flush offers that page again.
        pages[sent].reset();
    }
}

}  // namespace qz::print
