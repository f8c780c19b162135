// A printed page as a recorded drawing surface: lines, rectangles and texts at explicit
// coordinates in page units (y grows downwards, origin at the top-left corner of the paper),
// each with tags, colours, a font and an anchor. A job is the ordered list of pages.
//
// The page knows nothing of where it goes: PostScript (postscript.hpp), the preview canvas
// (ui/print/print_canvas.cpp) and the Windows printer layer (windows_printer.hpp) all replay the
// same items, and every text is measured with the PostScript fonts' own metrics.
#pragma once

#include "output/print/font_metrics.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qz::print {

enum class Orientation { Portrait, Landscape };
// "-portrait" / "-landscape"; anything else throws std::invalid_argument("unknow paper orientation").
Orientation parseOrientation(const std::string& text);
std::string orientationName(Orientation o);  // "-portrait" / "-landscape"

enum class Anchor { N, NE, E, SE, S, SW, W, NW, Center };
Anchor parseAnchor(const std::string& name);  // the toolkit's names: n, ne, ..., center
std::string anchorName(Anchor a);

struct Box {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Item {
    enum class Kind { Line, Rectangle, Text };
    Kind kind = Kind::Line;
    std::vector<double> coords;  // line: x1 y1 x2 y2 ...; rectangle: x1 y1 x2 y2; text: x y
    std::vector<std::string> tags;
    std::string fill;     // colour of a line or a text; fill of a rectangle ("" = none)
    std::string outline;  // outline of a rectangle ("" = none)
    double width = 1;     // line width
    // Texts only.
    std::string text;
    std::string fontName;  // the named font it was drawn in ("print:normal"), or empty
    FontSpec font;
    Anchor anchor = Anchor::Center;
    double wrapWidth = 0;  // > 0: broken into lines at blanks to this width
    // The box the page engine fitted the text into (a table cell, a header zone, the room
    // between the margins): the text's box stays inside it horizontally, and vertically when
    // the box has a height (y1 < y2). Texts drawn freely have none.
    bool hasCell = false;
    Box cell;

    bool hasTag(const std::string& tag) const;
};

class Page {
public:
    Page(double width, double height, Orientation orientation);

    double width() const { return width_; }
    double height() const { return height_; }
    Orientation orientation() const { return orientation_; }
    const std::vector<Item>& items() const { return items_; }

    // Each returns the item's index.
    size_t line(std::vector<double> coords, const std::string& fill = "black", double width = 1,
                std::vector<std::string> tags = {});
    size_t rectangle(double x1, double y1, double x2, double y2, const std::string& fill = "",
                     const std::string& outline = "black", double width = 1, std::vector<std::string> tags = {});
    size_t text(double x, double y, const std::string& text, const FontSpec& font, Anchor anchor,
                std::vector<std::string> tags = {}, const std::string& fontName = {}, double wrapWidth = 0);

    // Records the box a text was fitted into (Item::cell).
    void setCell(size_t item, const Box& cell);

    // The bounding box of an item (a text as the PostScript font measures it), and of every
    // item with a tag (all zero when none has it).
    Box bbox(size_t item) const;
    Box bboxOfTag(const std::string& tag) const;

    // The texts of the page in creation order (for tests and text extraction).
    std::vector<std::string> texts() const;

private:
    double width_, height_;
    Orientation orientation_;
    std::vector<Item> items_;
};

// The lines a text item shows (wrapped when it has a wrap width).
std::vector<std::string> itemLines(const Item& item);
// The top-left corner of a text item's block of lines and its size.
Box textBox(const Item& item);

// The paper of pref:print:paper: surface size in page units (portrait) and paper size in
// PostScript points.
struct Paper {
    std::string name;
    double surfaceWidth, surfaceHeight;
    double paperWidth, paperHeight;  // points
};
// a4, letter, legal (looked up in lower case; anything else is A4).
const Paper& paperOf(const std::string& name);

struct Job;

// Where the pages of a job go while it is composed, when they are written to a file rather than
// shown: a back-end that turns each finished page into its output at once, so that a job of
// thousands of pages never holds them all (the page's items take far more room than its
// PostScript or PDF).
class PageSink {
public:
    virtual ~PageSink() = default;
    // Page `number` (1-based, its place in the job) is finished and will not change.
    virtual void page(const Job& job, int number, const Page& page) = 0;
};

// The pages of a print job, in order, with the job's label (the default file name).
struct Job {
    // A page handed to the sink is freed and its slot left empty: pages.size() stays the
    // number of pages composed.
    std::vector<std::unique_ptr<Page>> pages;
    std::string label;
    std::string paper = "a4";
    PageSink* sink = nullptr;  // none: every page stays (the preview shows them all)
    size_t sent = 0;           // pages [0, sent) went to the sink

    // Hands the pages composed since the last call to the sink and frees them; the last page
    // stays when `keepLast` (the next sheet may go on below it). Nothing without a sink.
    void flush(bool keepLast);
};

}  // namespace qz::print
