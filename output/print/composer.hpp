// The page engine: composes the pages of a print job from the preferences of the interface
// record — page geometry from the paper and orientation, the configurable header, the footer
// with the page number running through the job, text measuring and fitting, marks with raised
// totals, and the blocks many sheets share (adjudicators, couples and dances lists, attributes
// block, signature boxes).
//
//   qz::print::Job job;
//   qz::print::Composer c(interp, job);            // fonts, colours and margins from gui(pref:*)
//   c.setup();                                     // print:ps:setup
//   c.setFolder("folder3");                        // the competition the headers speak of
//   qz::print::Cursor at = c.newPage("folder3", Orientation::Portrait, HeaderMode::Header,
//                                    c.text("prt:summary"));
//   double h = c.rowHeight("print:normal", 1.1);
//   c.textInBox(*at.page, "Couple name", c.layout().l, c.layout().l + 200, at.y, "print:normal");
//   at.y += h;
//   if (at.y + h > c.layout().max) at = c.newPage(...);   // page flow: the sheet decides
//   qz::print::writePostScript(out, job);
//
// Reads:  gui(pref:print:paper, pref:print:margin:*, pref:font:print:*, pref:format:text:*,
//         pref:format:font:*, pref:format:block:*, pref:print:color, color:print:dark|light,
//         pref:print:sign), msg(prt:*), event and competition records for the placeholders
// Writes: gui(t:w, t:h, t:m:l|r|t|b, t:l, t:r, t:t, t:b, t:y, t:max, v:print:width,
//         v:print:height, v:page)
#pragma once

#include "output/print/page.hpp"

#include <tcl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qz::print {

enum class HeaderMode { Header, BlockHeader, None };
enum class Justify { Center, Left, Right };

// Geometry of the newest page (the t:* keys).
struct Layout {
    double w = 0, h = 0;                // page width and height
    double ml = 0, mr = 0, mt = 0, mb = 0;  // margins for the orientation
    double l = 0, r = 0, t = 0, b = 0;  // content edges; the footer stands on b
    double y = 0;                       // first free y below the header of the newest page
    double max = 0;                     // lowest y content may reach (5 above the footer)
    double contentWidth() const { return r - l; }
};

// Where a sheet draws next: the page and the y on it. Blocks that start new pages hand the
// new page back through it.
struct Cursor {
    Page* page = nullptr;
    double y = 0;
};

class Composer {
public:
    Composer(Tcl_Interp* interp, Job& job);

    Tcl_Interp* interp() const { return interp_; }
    Job& job() { return job_; }
    const Layout& layout() const { return layout_; }

    // print:ps:setup: an empty job, the next page is number 1.
    void setup();
    // print:ps:set:margins.
    void setMargins(Orientation orientation);

    // The competition, round and dance the headers' placeholders speak of.
    void setFolder(const std::string& folder) { folder_ = folder; }
    const std::string& folder() const { return folder_; }
    void setRound(const std::string& round) { round_ = round; }
    void setDance(const std::string& dance) { dance_ = dance; }

    // print:ps:newpage: a new page with its frame (tag `back`), header, subtitles and footer;
    // the cursor is at the first free y.
    Cursor newPage(const std::string& folder, Orientation orientation, HeaderMode mode,
                   const std::string& subtitle = {}, const std::string& subtitle2 = {});
    // The same page kind again (for page flow), keeping the given subtitle.
    int nextPageNumber() const { return nextPage_; }

    // print:ps:header: the header lines of style "header" or "blockheader"; the y below them.
    double header(const std::string& folder, Page& page, const std::string& style, bool boxed,
                  const std::string& subtitle = {});
    // print:ps:footer: the footer with the page number when above 0; gives t:max.
    double footer(Page& page, int number);

    // Fonts: a named print font ("print:normal", from pref:font:print:normal) or a toolkit
    // font description; "print:normal:italic" is the italic form of a named font.
    const FontSpec& font(const std::string& name);
    // A row height: the integer part of factor × the font's line spacing.
    int rowHeight(const std::string& fontName, double factor);
    int lineSpacing(const std::string& fontName) { return lineSpace(font(fontName)); }

    // print:ps:textWidth.
    double textWidth(const std::string& text, const std::string& fontName);
    // print:ps:textInBox / fullTextInBox: the text fitted between x1 and x2; anchor "left" (at
    // x1 + 5), "right" (at x2 − 5) or "center". A text too wide is made smaller, a unit at a
    // time: a centred text (a number, a place, a heading) until it fits, a text at the left or
    // right (a name) down to three quarters of its size and then cut from its end. Returns the
    // item, which records the box (Item::cell).
    size_t textInBox(Page& page, const std::string& text, double x1, double x2, double y,
                     const std::string& fontName, const std::string& anchor = "left", bool trim = true,
                     std::vector<std::string> tags = {});
    // A text drawn as it is.
    size_t drawText(Page& page, double x, double y, const std::string& text, const std::string& fontName,
                    Anchor anchor, std::vector<std::string> tags = {}, double wrapWidth = 0);
    // The same within a cell of known height (the item records the whole cell).
    size_t placeInCell(Page& page, const std::string& text, const Box& cell, double y, const std::string& fontName,
                       const std::string& anchor = "left", std::vector<std::string> tags = {});
    // The font `fontName` made smaller, a whole unit at a time, until `text` is at most `width`
    // wide, but not below minScale × its size.
    FontSpec fittingFont(const std::string& fontName, const std::string& text, double width, double minScale);
    // A table cell: a rectangle with a black outline of width 1, filled or not.
    void cell(Page& page, double x1, double y1, double x2, double y2, const std::string& fill = {});
    // A cell with a text centred horizontally and at top + h/2 + 1 vertically (fitted).
    void textCell(Page& page, double x1, double y1, double x2, double y2, const std::string& text,
                  const std::string& fontName, const std::string& fill = {});

    // print:ps:mark: a majority count centred at x with its raised total (nothing for −1, nor
    // for 0 when skipZeros). Given the cell's left and right borders x1 < x2, the pair stays
    // inside the cell: moved left, and made smaller when it is wider than the cell.
    void mark(Page& page, bool skipZeros, double mark, double total, double x, double y, double h, double x1 = 0,
              double x2 = 0);
    // The same with the count and its sum already formatted (nothing for an empty count, no
    // raised sum for an empty one).
    void mark(Page& page, const std::string& count, const std::string& raised, double x, double y, double h,
              double x1 = 0, double x2 = 0);

    // print:ps:attributesBlock: the block pref:format:block:<name> at the cursor's y.
    void attributesBlock(const std::string& folder, Cursor& at, const std::string& block);
    // print:ps:signatures: the signature boxes below the caller's table (pref:print:sign 1).
    void signatures(const std::string& folder, Orientation orientation, Cursor& at);

    // The shared list blocks. They draw at the cursor, advance it and may start new pages.
    struct ListPlacement {
        std::string rowFont = "print:normal";
        std::string titleFont = "print:bold";
        double offset = 0;  // from t:l
        double width = 0;   // W
        Justify justify = Justify::Center;
        double scale = 0.975;
        int split = 0;           // 0 all, 1 first half, 2 second half
        double hNormal = 0;      // row height; 0: print:normal × 1.1
        double hBold = 0;        // title height; 0: print:bold × 1.25
        Page* continuation = nullptr;  // a page the caller already holds for an overflowing half
    };
    // Adjudicators: `set` an explicit list (sorted), empty (all of the event) or {"-"}, {"1"},
    // {"2"} (extended form with one column per round of the current competition).
    void judgesBlock(Orientation orientation, std::vector<std::string> set, Cursor& at, ListPlacement p);
    // Couples in the order given; withPlaces > 0 adds a place column, the place printed in the
    // title font while it is ≤ withPlaces.
    void couplesBlock(const std::string& folder, const std::vector<std::string>& couples, Cursor& at,
                      ListPlacement p, int withPlaces = -1);
    // The competition's dances; a dance not danced in a round other than the final is marked
    // "(skipped)".
    void dancesBlock(const std::string& folder, const std::string& round, Cursor& at, ListPlacement p);

    // Catalogue text (the built-in English text when the catalogue lacks it).
    std::string text(const std::string& key) const;
    // A format text with its placeholders expanded for the current competition.
    std::string expand(const std::string& folder, const std::string& format, const std::string& header = {}) const;
    // gui(pref:...) as text and whole number, the table of defaults' value where gui lacks it
    // (model/preference.hpp).
    std::string pref(const std::string& key) const;
    int prefInt(const std::string& key) const;
    // A size or count of the page layout, gui(pref:...) within [lo, hi]. A value that is no
    // number, not finite or out of range (qz.pref edited by hand or damaged) gives the key's
    // default of the table of defaults, so that a bad preference never draws off the page.
    double prefNumber(const std::string& key, double lo, double hi) const;
    // The most a vertical skip between blocks may be (pref:print:<size>:skipY).
    static constexpr int kMaxSkip = 200;
    int prefInt(const std::string& key, int lo, int hi) const;
    // The margins in use (left, right, top and bottom of the portrait page), after the checks of
    // setMargins.
    struct Margins {
        double left, right, top, bottom;
    };
    const Margins& margins() const { return margins_; }

    // The table fills: empty while the job prints without colours.
    const std::string& dark() const { return dark_; }
    const std::string& light() const { return light_; }

    // Where the last competition sheet ended (the adjudicators' enrollment table continues there).
    Cursor lastSheetEnd;

    // Called after each new page (the progress dialog's page counter).
    std::function<void(int page)> onNewPage;

    // Draws `text` anchored at the left (W, NW), right (E, NE) or middle (Center, N) of the
    // room [x1, x2], made smaller until it fits or reaches minScale of its size, then cut from
    // its end; records `cell` as the item's box.
    size_t fitText(Page& page, const std::string& text, double x1, double x2, double y, const std::string& fontName,
                   Anchor anchor, double minScale, const Box& cell, std::vector<std::string> tags = {});
    // A line of three zones (left, centre, right texts in their fonts) between `from` and `to`,
    // the centre text centred on `mid`; y is the line's top (atTop) or middle. Each text gets
    // its own part of the line and is made smaller, and at last cut, to stay in it.
    struct ZoneLine {
        std::string text[3], font[3];
    };
    void zoneLine(Page& page, const ZoneLine& z, double from, double to, double mid, double y, bool atTop,
                  const std::vector<std::string>& tags = {});

    // The smallest a name may be made (then it is cut) and a header text.
    static constexpr double kNameMinScale = 0.75;
    static constexpr double kTitleMinScale = 0.4;
    // The height of a box whose height is unknown (a text placed between two borders only).
    static constexpr double kNoHeight = 1e9;

private:
    void headerLine(const std::string& folder, Page& page, const std::string& zone, double padX, double y,
                    const std::string& tag, const std::string& subtitle);
    void storeLayout();
    void continueOnPage(Cursor& at, Page* continuation, const std::string& folder, Orientation orientation);
    template <typename Title, typename Row>
    void flowList(Cursor& at, const ListPlacement& p, const std::string& folder, Orientation orientation,
                  const std::vector<std::string>& entries, Title title, Row row);

    Tcl_Interp* interp_;
    Job& job_;
    Layout layout_;
    Margins margins_{};
    Orientation orientation_ = Orientation::Portrait;
    int nextPage_ = 1;
    std::string folder_, round_, dance_;
    std::string dark_, light_;
    std::map<std::string, FontSpec> fonts_;
};

// Number as the sheets print it: whole numbers without decimals ("3", "2.5").
std::string formatNumber(double value);

}  // namespace qz::print
