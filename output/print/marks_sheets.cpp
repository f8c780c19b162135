// Marks sheets for the adjudicators and the heat list of a round. One sheet per adjudicator and
// dance (or, compact, per adjudicator with every dance), laid out one, two or four to a page in
// portrait or landscape shape, with a box per couple to cross (in the final a row per finalist
// with a box for the place), the sentence saying how many couples to select and a signature
// line. The heat list tells the couples in which heat they dance and lists the adjudicators and
// dances of the round.
#include "output/print/sheet_data.hpp"
#include "model/preference.hpp"
#include "output/print/sheets.hpp"

#include "i18n/format.hpp"
#include "model/command.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "output/print/commands.hpp"
#include "model/record.hpp"
#include "scoring/heats.hpp"
#include "engine/marks_entry.hpp"
#include "engine/round_heats.hpp"
#include "engine/round_plan.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qz::print {

namespace {

// The values of one layout: page, sheets per page, fonts, row heights and gaps.
struct SheetLayout {
    std::string name;
    Orientation page = Orientation::Portrait;
    int perPage = 1;
    bool sideBySide = true;       // two sheets: side by side (else one above the other)
    bool landscapeShape = false;  // the landscape-shaped frame (landscape2, landscape4)
    std::string judgeFont, headFont, footFont;
    double judgeH = 0, headH = 0, footH = 0;
    double gap = 0, bigGap = 0;
    int headLinesInH = 4;  // heading heights taken from the sheet for h
    bool gapInH = true;
};

bool sheetLayout(Composer& c, const std::string& name, SheetLayout& out) {
    SheetLayout s;
    s.name = name;
    double headFactor = 1.25, footFactor = 1.25;
    s.judgeFont = "print:big";
    s.headFont = "print:medium";
    s.footFont = "print:normal";
    s.gap = 10;
    s.bigGap = 50;
    s.headLinesInH = 2;
    s.gapInH = false;
    if (name == "portrait1" || name == "portrait2") {
        s.page = name == "portrait1" ? Orientation::Portrait : Orientation::Landscape;
        s.perPage = name == "portrait1" ? 1 : 2;
        s.gap = 20;
        s.headLinesInH = 4;
        s.gapInH = true;
    } else if (name == "portrait4") {
        s.perPage = 4;
        s.judgeFont = "print:large";
        s.headFont = "print:normal";
        s.footFont = "print:small";
        footFactor = 1.4;
        s.gap = 10;
        s.bigGap = 25;
        s.headLinesInH = 4;
        s.gapInH = true;
    } else if (name == "landscape1") {
        s.page = Orientation::Landscape;
    } else if (name == "landscape2") {
        s.perPage = 2;
        s.sideBySide = false;
        s.landscapeShape = true;
    } else if (name == "landscape4") {
        s.page = Orientation::Landscape;
        s.perPage = 4;
        s.landscapeShape = true;
        s.judgeFont = "print:large";
        s.headFont = "print:normal";
        s.footFont = "print:small";
        headFactor = 1.4;
        footFactor = 1.4;
        s.gap = 5;
        s.bigGap = 25;
    } else {
        return false;
    }
    s.judgeH = c.rowHeight(s.judgeFont, 1.25);
    s.headH = c.rowHeight(s.headFont, headFactor);
    s.footH = c.rowHeight(s.footFont, footFactor);
    out = s;
    return true;
}

// The layout as the print dialog names it ("2/portrait").
std::string layoutLabel(Composer& c, const std::string& layout) {
    if (layout.size() < 2) return layout;
    return layout.substr(layout.size() - 1) + "/" + c.text(layout.substr(0, layout.size() - 1));
}

// What every sheet of the round shares.
struct RoundInfo {
    std::string folder, round;
    bool finale = false;
    bool compact = false;
    std::vector<std::string> dances;   // of the round (the final: the competition's)
    std::vector<std::string> abbreviations;  // of the dances
    std::vector<std::string> couples;  // in heat order, prequalified couples last
    int judged = 0;                    // couples that are not prequalified
    int spare = 0;                     // empty boxes after the couples
    int toSelect = 0;                  // round:<r>:nb less the prequalified couples
    int recall = 0;                    // boxes of the input grid (round:<r>:nb)
    bool heats = false;
    int heatSize = 12;
    std::string heatType = "sub";
};

// Reads: couples:<r>, couples:finale, dances:<r>, dances, levels, startIn:<x>, round:<r>:nb,
//        pref:print:heats:mode|size|type|grouping, pref:print:sheets:spareBoxes|compact
RoundInfo roundInfo(Composer& c, const std::string& folder, const std::string& round,
                    const std::vector<std::string>& dancesOverride) {
    Record f = folderRecord(c.interp(), folder);
    RoundInfo r;
    r.folder = folder;
    r.round = round;
    r.finale = round == "finale";
    r.compact = c.prefInt("pref:print:sheets:compact") == 1;
    r.heats = !r.finale && c.pref("pref:print:heats:mode") == "auto";
    r.heatSize = std::max(1, c.prefInt("pref:print:heats:size"));
    r.heatType = c.pref("pref:print:heats:type");
    engine::HeatSettings hs;
    if (r.heats) hs = {r.heatSize, r.heatType, c.pref("pref:print:heats:grouping")};
    else hs = {1000000, "add", "number"};
    r.couples = r.finale ? numericOrder(f.getList("couples:finale")) : engine::computeHeats(f, round, hs);
    for (const std::string& couple : r.couples)
        if (!engine::isPrequalifiedFor(f, round, couple)) ++r.judged;
    const int prequalified = static_cast<int>(r.couples.size()) - r.judged;
    const std::vector<std::string> levels = f.getList("levels");
    if (!r.finale && !levels.empty() && levels.front() == round)
        r.spare = c.prefInt("pref:print:sheets:spareBoxes", 0, 99);
    r.recall = std::max(0, f.getInt(id::roundKey(round, "nb"), 0));
    r.toSelect = std::max(0, r.recall - prequalified);
    r.dances = dancesOverride;
    if (r.dances.empty()) r.dances = r.finale ? f.getList("dances") : f.getList(id::dancesKey(round));
    if (r.dances.empty()) r.dances = f.getList("dances");
    for (const std::string& d : r.dances) r.abbreviations.push_back(model::firstLetters(c.interp(), d));
    return r;
}

// The largest box font of the print:normal family, 6 to 39 points, whose boxes fit w × h.
struct BoxFit {
    FontSpec font;
    double size = 0;
    int perRow = 0;
};

// What the fitting test needs to know of the sheet's contents.
struct FitQuery {
    int n = 0;       // couples and spare boxes (the final: finalists)
    int recall = 0;  // recall boxes of the input grid
    int dances = 1;
    bool finale = false, compact = false;
    std::vector<std::string> texts;  // what the boxes show: couple numbers (and dance abbreviations)
};

FitQuery fitQuery(const RoundInfo& r) {
    FitQuery q;
    q.n = static_cast<int>(r.couples.size()) + (r.finale ? 0 : r.spare);
    q.recall = r.recall;
    q.dances = static_cast<int>(r.dances.size());
    q.finale = r.finale;
    q.compact = r.compact;
    q.texts = r.couples;
    if (r.finale && r.compact) q.texts.insert(q.texts.end(), r.abbreviations.begin(), r.abbreviations.end());
    return q;
}

// print:ps:marksSheets:boxesSize for one font: boxes per row and the box size, size 0 when the
// boxes do not fit w × h.
std::pair<int, double> boxesSize(const FitQuery& q, const SheetLayout& L, const FontSpec& f, double w, double h,
                                 bool grid) {
    // A box holds "999" and whatever it shows (four-digit numbers, aliases, "CCC").
    double widest = textWidth(f, "999");
    for (const std::string& t : q.texts) widest = std::max(widest, textWidth(f, t));
    const double raw = std::floor(1.1 * widest);
    if (raw <= 0) return {0, 0};
    const int d = q.dances, n = q.n;
    const int perRow = static_cast<int>(w / raw);
    if (perRow < 1) return {0, 0};
    const double size = w / perRow;
    auto rowsOf = [&](int k) { return (k + perRow - 1) / perRow; };
    auto result = [&](bool fits, int boxes, double s) { return fits ? std::pair{boxes, s} : std::pair{0, 0.0}; };
    if (q.finale) {
        if (q.compact) {
            const int rows = static_cast<int>(h / size);
            return result(perRow >= 1 + d && rows >= 1 + n, perRow, size);
        }
        return result(4 * raw + L.bigGap <= w && ((n + 1) / 2) * raw <= h, 4, raw);
    }
    if (q.compact) {
        const double available = grid ? h - 1.5 * L.headH - (size / 5 + 2 * L.headH) * d
                                      : h - 1.5 * L.headH - 2 * L.headH * d;
        const int rows = static_cast<int>(std::floor(available / size));
        return result((rowsOf(n) + (grid ? rowsOf(q.recall) : 0)) * d <= rows, perRow, size);
    }
    if (grid) {
        const int rows = static_cast<int>(std::floor((h - 20 - 1.5 * L.headH) / size));
        return result(rowsOf(n) + rowsOf(q.recall) <= rows, perRow, size);
    }
    const int rows = static_cast<int>(h / size);
    return result(perRow * rows >= n, perRow, size);
}

BoxFit fitBoxes(Composer& c, const RoundInfo& r, const SheetLayout& L, double w, double h, bool grid) {
    BoxFit best;
    FontSpec f = c.font("print:normal");
    f.italic = false;
    const FitQuery q = fitQuery(r);
    for (int pt = 6; pt <= 39; ++pt) {
        f.size = pt;
        const auto [perRow, size] = boxesSize(q, L, f, w, h, grid);
        if (size <= 0) break;
        best.font = f;
        best.size = size;
        best.perRow = perRow;
    }
    return best;
}

// The height the boxes of a sheet in `slot` may take.
double boxesHeight(Composer& c, const SheetLayout& L, double slotHeight) {
    double h = slotHeight - (L.judgeH + L.headLinesInH * L.headH + (L.gapInH ? L.gap : 0));
    if (c.prefInt("pref:print:sheets:sign") == 1) h -= 3 * L.footH;
    return h;
}

// The texts of a zone's left, centre and right parts (or of a single zone) and their fonts, the
// sheet's zone fonts resolved to the layout's.
struct ZoneTexts {
    std::string text[3], font[3];
    bool empty() const { return text[0].empty() && text[1].empty() && text[2].empty(); }
};

std::string zoneFont(const SheetLayout& L, std::string font) {
    if (font == "font:judge") return L.judgeFont;
    if (font == "font:folder") return L.headFont;
    if (font == "font:title") return L.footFont;
    if (font == "font:date") return "print:small";
    return font;
}

ZoneTexts zoneTexts(Composer& c, const SheetLayout& L, const std::string& folder, const std::string& zone,
                    bool single = false) {
    Record gui = guiRecord(c.interp());
    ZoneTexts z;
    const char* parts[] = {"_l", "_c", "_r"};
    for (int k = 0; k < (single ? 1 : 3); ++k) {
        const std::string key = single ? zone : zone + parts[k];
        z.text[k] = c.expand(folder, gui.get(id::formatTextKey(key)));
        z.font[k] = zoneFont(L, gui.get(id::formatFontKey(key), "font:folder"));
    }
    return z;
}

struct Slot {
    double l, t, r, b;
};

// Draws a text centred at (x, y) in a font made smaller, point by point down to 6 points, until
// it is no wider than `width`.
void shrunkText(Composer& c, Page& page, double x, double y, double width, const std::string& text,
                const std::string& fontName, std::vector<std::string> tags) {
    FontSpec f = c.font(fontName);
    const double pt = f.size > 0 ? f.size : -f.size / kUnitsPerPoint;
    f.size = std::floor(pt);
    while (f.size > 6 && textWidth(f, text) > width) f.size -= 1;
    page.text(x, y, text, f, Anchor::Center, std::move(tags), fontName);
}

class MarksSheets {
public:
    MarksSheets(Composer& c, const SheetLayout& L, const RoundInfo& r) : c_(c), L_(L), r_(r) {}

    // One sheet in its slot: the frame of the layout's shape, then the boxes.
    void sheet(Page& page, const Slot& s, const std::string& judge, const std::string& dance, const BoxFit& fit) {
        const double y = frame(page, s, judge, dance, L_.landscapeShape);
        if (fit.size > 0) boxes(page, s, y, fit);
    }

    // The frame (adjudicator bar, heading lines, footer) in either shape; the y where the boxes
    // start.
    double frame(Page& page, const Slot& s, const std::string& judge, const std::string& dance, bool landscapeShape) {
        c_.setDance(dance.empty() ? std::string() : dance + "  ");
        const double y = landscapeShape ? landscapeFrame(page, s, judge) : portraitFrame(page, s, judge);
        return y + L_.gap;
    }

    // The boxes of the round (the final's, the compact ones or the round's) and the signature.
    void boxes(Page& page, const Slot& s, double y, const BoxFit& fit) {
        if (r_.finale) finaleBoxes(page, s, y, fit);
        else if (r_.compact) compactBoxes(page, s, y, fit);
        else roundBoxes(page, s, y, fit);
        if (c_.prefInt("pref:print:sheets:sign") == 1) {
            const double sy = s.b - (L_.headH + L_.footH);
            page.line({(s.l + s.r) / 2, sy, s.r, sy}, "black", 1, {"sign"});
            c_.drawText(page, (s.l + s.r) / 2, sy, c_.text("prt:sign"), "print:small", Anchor::NW, {"sign"});
        }
    }

private:
    // The adjudicator bar from s.l to `right`: the letter in its dark cell, then the name.
    void judgeBar(Page& page, const Slot& s, double right, const std::string& judge) {
        page.rectangle(s.l, s.t, right, s.t + L_.judgeH, c_.dark(), "black", 1.5);
        page.rectangle(s.l, s.t, s.l + 1.3 * L_.judgeH, s.t + L_.judgeH, c_.dark(), "black", 1.5);
        const double mid = s.t + L_.judgeH / 2;
        c_.drawText(page, s.l + 0.65 * L_.judgeH, mid, judge, L_.judgeFont, Anchor::Center, {"judge"});
        const std::string name = eventRecord(c_.interp()).get(id::nameKey(judge));
        c_.textInBox(page, name, s.l + 1.4 * L_.judgeH, right, mid, L_.judgeFont, "left", true, {"judgeName"});
    }

    // Heading lines 1 and 2 of a zone family; a line whose zones are all empty is skipped.
    double headings(Page& page, const Slot& s, double y, const std::string& family, bool framed) {
        for (const char* line : {"1", "2"}) {
            ZoneTexts z = zoneTexts(c_, L_, r_.folder, family + line);
            if (z.empty()) continue;
            if (framed) page.rectangle(s.l, y, s.r, y + L_.headH);
            const double hy = y + L_.headH / 2;
            Composer::ZoneLine zones;
            for (int i = 0; i < 3; ++i) zones.text[i] = z.text[i], zones.font[i] = z.font[i];
            c_.zoneLine(page, zones, s.l + 5, s.r - 5, (s.l + s.r) / 2, hy, false, {"heading"});
            y += L_.headH;
        }
        return y;
    }

    // Adjudicator bar across the sheet, footer at its bottom, framed heading lines.
    double portraitFrame(Page& page, const Slot& s, const std::string& judge) {
        judgeBar(page, s, s.r, judge);
        ZoneTexts foot = zoneTexts(c_, L_, r_.folder, "mark_p_f");
        page.rectangle(s.l, s.b - L_.footH, s.r, s.b, "", "black", 1.5);
        const double fy = s.b - L_.footH / 2;
        // The zones share the footer line: a long title is made smaller before the date is.
        Composer::ZoneLine line;
        for (int i = 0; i < 3; ++i) line.text[i] = foot.text[i], line.font[i] = foot.font[i];
        c_.zoneLine(page, line, s.l + 5, s.r - 5, (s.l + s.r) / 2, fy, false, {"footer"});
        return headings(page, s, s.t + L_.judgeH, "mark_p_h", true);
    }

    // Adjudicator bar over the left two thirds, the title and date box in the right third,
    // unframed heading lines 2 units below.
    double landscapeFrame(Page& page, const Slot& s, const std::string& judge) {
        const double split = s.l + 2 * (s.r - s.l) / 3;
        judgeBar(page, s, split, judge);
        page.rectangle(split, s.t, s.r, s.t + L_.judgeH, "", "black", 1.5);
        ZoneTexts f1 = zoneTexts(c_, L_, r_.folder, "mark_l_f1", true);
        ZoneTexts f2 = zoneTexts(c_, L_, r_.folder, "mark_l_f2", true);
        c_.textInBox(page, f1.text[0], split, s.r, s.t + L_.judgeH / 4, f1.font[0], "center", true, {"footer"});
        c_.textInBox(page, f2.text[0], split, s.r, s.t + 3 * L_.judgeH / 4, f2.font[0], "center", true, {"footer"});
        return headings(page, s, s.t + L_.judgeH + 2, "mark_l_h", false);
    }

    // One square box with a couple number (or empty), shaded and in italics for the odd heats.
    void box(Page& page, double x, double y, double size, const std::string& number, const FontSpec& font,
             bool shaded, const std::string& tag = "couple") {
        page.rectangle(x, y, x + size, y + size, shaded ? c_.light() : "", "black", 1, {"box"});
        if (number.empty()) return;
        FontSpec f = font;
        f.italic = shaded;
        page.setCell(page.text(x + size / 2, y + size / 2, number, f, Anchor::Center, {tag}), {x, y, x + size, y + size});
    }

    // Boxes row by row from the sheet's left edge; a row ends when the next box would start at
    // or beyond 99% of the width. Gives the y below the last row.
    double grid(const Slot& s, double y, const BoxFit& fit, int count,
                const std::function<void(int, double, double)>& draw) {
        const double limit = s.l + 0.99 * (s.r - s.l);
        double x = s.l;
        for (int k = 0; k < count; ++k) {
            if (x >= limit) {
                x = s.l;
                y += fit.size;
            }
            draw(k, x, y);
            x += fit.size;
        }
        return count > 0 ? y + fit.size : y;
    }

    // The couples' boxes (odd heats shaded), then the spare boxes.
    double coupleBoxes(Page& page, const Slot& s, double y, const BoxFit& fit) {
        const int n = static_cast<int>(r_.couples.size());
        return grid(s, y, fit, n + r_.spare, [&](int k, double x, double by) {
            if (k >= n) return box(page, x, by, fit.size, {}, fit.font, false);
            bool shaded = r_.heats && k < r_.judged &&
                          scoring::inHeat(r_.judged, r_.heatSize, r_.heatType, k) % 2 == 1;
            box(page, x, by, fit.size, r_.couples[k], fit.font, shaded);
        });
    }

    double recallBoxes(Page& page, const Slot& s, double y, const BoxFit& fit) {
        return grid(s, y, fit, r_.recall,
                    [&](int, double x, double by) { box(page, x, by, fit.size, {}, fit.font, false); });
    }

    void roundBoxes(Page& page, const Slot& s, double y, const BoxFit& fit) {
        y = coupleBoxes(page, s, y, fit);
        double sentenceY = y + L_.headH;
        if (c_.prefInt("pref:print:inputGrid") == 1) {
            const double p = y + c_.prefInt("pref:print:small:skipY", 0, Composer::kMaxSkip);
            sentenceY = p + 0.5 * L_.headH;
            recallBoxes(page, s, p + 1.5 * L_.headH, fit);
        }
        selectSentence(page, s, sentenceY);
    }

    // Every dance of the round on one sheet: its name, its boxes and its recall grid.
    void compactBoxes(Page& page, const Slot& s, double y, const BoxFit& fit) {
        const bool withGrid = c_.prefInt("pref:print:inputGrid") == 1;
        for (const std::string& dance : r_.dances) {
            c_.drawText(page, s.l, y + 0.5 * L_.headH, dance, L_.headFont, Anchor::W, {"dance"});
            y += 1.2 * L_.headH;
            y = coupleBoxes(page, s, y, fit);
            if (withGrid) y = recallBoxes(page, s, y + fit.size / 5, fit);
            y += 0.8 * L_.headH;
        }
        selectSentence(page, s, y + L_.headH);
    }

    // One row per finalist: the number and an empty box for the place (compact: one per dance,
    // under a header row of the dances' abbreviations); two columns when one does not fit.
    void finaleBoxes(Page& page, const Slot& s, double y, const BoxFit& fit) {
        const int n = static_cast<int>(r_.couples.size());
        const int d = static_cast<int>(r_.dances.size());
        const double w = s.r - s.l, size = fit.size;
        const int cols = r_.compact ? 1 + d : 2;
        const int rows = n + (r_.compact ? 1 : 0);
        const bool twoColumns = y + rows * size > s.b - L_.footH;
        const int firstColumn = twoColumns ? (n + 1) / 2 : n;
        const double x0 = twoColumns ? s.l + (w - 2 * cols * size - L_.bigGap) / 2 : s.l + (w - cols * size) / 2;
        const double x1 = x0 + cols * size + L_.bigGap;
        if (r_.compact) {
            for (double x : twoColumns ? std::vector<double>{x0, x1} : std::vector<double>{x0})
                for (int j = 0; j < d; ++j)
                    box(page, x + (1 + j) * size, y, size, model::firstLetters(c_.interp(), r_.dances[j]), fit.font,
                        false, "danceHead");
            y += size;
        }
        for (int k = 0; k < n; ++k) {
            const double x = k < firstColumn ? x0 : x1;
            const double by = y + (k < firstColumn ? k : k - firstColumn) * size;
            box(page, x, by, size, r_.couples[k], fit.font, false);
            for (int j = 1; j < cols; ++j) box(page, x + j * size, by, size, {}, fit.font, false);
        }
    }

    // "Select 10 couples among the 24 competing" ("Keep ... remaining" for a second-chance
    // round): the prequalified couples are not to be selected, but their boxes are on the sheet.
    void selectSentence(Page& page, const Slot& s, double y) {
        const bool rescue = r_.round.find('.') != std::string::npos;
        const std::string text = c_.text(rescue ? "rescue" : "select") + " " + std::to_string(r_.toSelect) + " " +
                                 c_.text("among") + " " + std::to_string(r_.couples.size()) + " " +
                                 c_.text(rescue ? "remaining" : "competing");
        shrunkText(c_, page, (s.l + s.r) / 2, y, s.r - s.l - 10, text, L_.headFont, {"select"});
    }

    Composer& c_;
    const SheetLayout& L_;
    const RoundInfo& r_;
};

// The slots of a page of the layout.
std::vector<Slot> slotsOf(const SheetLayout& L, const Layout& P) {
    std::vector<Slot> slots;
    if (L.perPage == 1) {
        slots.push_back({P.ml, P.mt, P.w - P.mr, P.h - P.mb});
    } else if (L.perPage == 2 && L.sideBySide) {
        const double m = P.w / 2;
        slots.push_back({P.ml, P.mt, m - P.mr, P.h - P.mb});
        slots.push_back({m + P.ml, P.mt, P.w - P.mr, P.h - P.mb});
    } else if (L.perPage == 2) {
        const double m = P.h / 2;
        slots.push_back({P.ml, P.mt, P.w - P.mr, m - P.mb});
        slots.push_back({P.ml, m + P.mt, P.w - P.mr, P.h - P.mb});
    } else {
        const double mx = P.w / 2, my = P.h / 2;
        for (double top : {0.0, my})
            for (double left : {0.0, mx})
                slots.push_back({left + P.ml, top + P.mt, left + mx - P.mr, top + my - P.mb});
    }
    return slots;
}

// A box of the heat list: label cell (light) with its two lines, then the couples' boxes.
struct HeatBlock {
    std::string title, count;
    std::vector<std::string> couples;
};

}  // namespace

LayoutTooSmall::LayoutTooSmall(const std::string& message) : std::runtime_error(message) {}

// Reads: couples:<r>, startIn:<x>, levels, round:<r>:nb, round:<r>.2:nb, round:<r>:split,
//        round:<next>:name
std::string textNbToSelect(Composer& c, const std::string& folder, const std::string& round) {
    Record f = folderRecord(c.interp(), folder);
    const std::vector<std::string> couples = f.getList(id::couplesKey(round));
    int prequalified = 0;
    for (const std::string& couple : couples)
        if (engine::isPrequalifiedFor(f, round, couple)) ++prequalified;
    const int all = static_cast<int>(couples.size());
    const int n = all - prequalified;
    if (round == "finale") return std::to_string(n) + " " + c.text("prt:couples2");
    const bool rescue = round.find('.') != std::string::npos;
    const int nb = f.getInt(id::roundKey(round, "nb"), 0);
    std::string out = c.text(rescue ? "rescue" : "select") + " " + std::to_string(std::max(0, nb - prequalified)) +
                      " " + c.text("among") + " " + std::to_string(n) + " " + c.text("competing");
    if (prequalified > 0 && !rescue) {
        const std::vector<std::string> levels = f.getList("levels");
        const bool split = std::find(levels.begin(), levels.end(), round + ".2") != levels.end();
        const int nb2 = split ? f.getInt(id::roundKey(id::secondChanceId(round), "nb"), 0) : 0;
        const std::string next = engine::roundsNext(f, round);
        const std::string nextName = f.get(id::roundKey(next, "name"), next);
        const std::vector<std::string> args = {std::to_string(prequalified), std::to_string(nb),
                                               std::to_string(nb2),          std::to_string(nb + nb2),
                                               std::to_string(all),          nextName};
        out += " " + i18n::format(c.text(split ? "prt:explainPrequalifSplit" : "prt:explainPrequalif"), args);
    }
    return out;
}

// Reads: couples:<r>, startIn:<x>, round:<r>:name, judges:<r>, dances, dances:<r>,
//        pref:print:heats:mode|size|type|grouping|lists; event name:<letter>
void printHeatList(Composer& c, const SheetContext& sc, const std::string& round, Orientation orientation,
                   bool computed) {
    Record f = folderRecord(c.interp(), sc.folder);
    c.setFolder(sc.folder);
    c.setRound(round);
    const bool rescue = round.find('.') != std::string::npos;
    std::string subtitle = c.text("prt:heats") + " '" + f.get(id::roundKey(round, "name"), round) + "'";
    if (sc.subten) subtitle += " (" + sc.danceHeader + ")";
    Cursor at = c.newPage(sc.folder, orientation, HeaderMode::Header, subtitle, textNbToSelect(c, sc.folder, round));
    auto nextPage = [&] { at = c.newPage(sc.folder, orientation, HeaderMode::Header, subtitle); };

    // The couples: heats of the planner (or one group), the prequalified couples apart.
    engine::HeatSettings hs{std::max(1, c.prefInt("pref:print:heats:size")), c.pref("pref:print:heats:type"),
                            c.pref("pref:print:heats:grouping")};
    if (!computed) hs = {1000000, "add", "number"};
    std::vector<std::string> couples =
        round == "finale" ? numericOrder(f.getList("couples:finale")) : engine::computeHeats(f, round, hs);
    std::vector<std::string> judged, prequalified;
    for (const std::string& couple : couples)
        (engine::isPrequalifiedFor(f, round, couple) ? prequalified : judged).push_back(couple);

    const Layout& P = c.layout();
    const int perRow = orientation == Orientation::Portrait ? 12 : 18;
    const double labelW = 100;
    const double side = std::floor((P.contentWidth() - labelW) / perRow);
    auto rowsOf = [&](size_t k) { return static_cast<int>((k + perRow - 1) / perRow); };
    // One block: the label cell over the block's height, the couples in rows of boxes.
    auto block = [&](const HeatBlock& b) {
        Page& page = *at.page;
        const int rows = std::max(1, rowsOf(b.couples.size()));
        const double h = rows * side;
        c.cell(page, P.l, at.y, P.l + labelW, at.y + h, c.light());
        // Texts too wide for their box (a long label, numbers of five digits) are made smaller.
        shrunkText(c, page, P.l + labelW / 2, at.y + h / 3, labelW - 6, b.title, "print:medium", {"heatLabel"});
        shrunkText(c, page, P.l + labelW / 2, at.y + 3 * h / 4, labelW - 6, b.count, "print:normal", {"heatCount"});
        for (size_t k = 0; k < b.couples.size(); ++k) {
            const double x = P.l + labelW + static_cast<double>(k % perRow) * side;
            const double y = at.y + static_cast<double>(k / perRow) * side;
            c.cell(page, x, y, x + side, y + side);
            shrunkText(c, page, x + side / 2, y + side / 2, side - 6, b.couples[k], "print:big", {"heatCouple"});
        }
        at.y += h;
    };
    const std::string couplesWord = c.text("prt:couples2");
    if (computed) {
        const scoring::HeatSizes sizes = scoring::computeHeatsSize(static_cast<int>(judged.size()), hs.size, hs.type);
        size_t k = 0;
        int number = 0;
        for (int g = 0; g < 2; ++g) {
            const int count = g == 0 ? sizes.nb1 : sizes.nb2, size = g == 0 ? sizes.size1 : sizes.size2;
            for (int i = 0; i < count && k < judged.size(); ++i) {
                HeatBlock b;
                b.title = c.text("prt:Heat") + " " + std::to_string(++number);
                for (int j = 0; j < size && k < judged.size(); ++j) b.couples.push_back(judged[k++]);
                b.count = std::to_string(b.couples.size()) + " " + couplesWord;
                if (at.y + rowsOf(b.couples.size()) * side > P.max) nextPage();
                block(b);
                at.y += 10;
            }
        }
    } else {
        // One block, continued on new pages with as many couples as the first page holds.
        const int rowsPerPage = std::max(1, static_cast<int>((P.max - at.y) / side));
        const size_t perPage = static_cast<size_t>(rowsPerPage) * perRow;
        size_t k = 0;
        do {
            if (k > 0) nextPage();
            HeatBlock b;
            b.title = c.text("prt:couples");
            b.count = std::to_string(judged.size()) + " " + couplesWord;
            const size_t end = std::min(judged.size(), k + perPage);
            b.couples.assign(judged.begin() + static_cast<long>(k), judged.begin() + static_cast<long>(end));
            block(b);
            k = end;
        } while (k < judged.size());
        at.y += 10;
    }
    if (!prequalified.empty() && !rescue) {
        at.y += 40;
        if (at.y + rowsOf(prequalified.size()) * side > P.max) nextPage();
        block({c.text("prt:prequalified"), std::to_string(prequalified.size()) + " " + couplesWord, prequalified});
        at.y += 10;
    }

    // The lists of adjudicators and dances under the heats.
    const int lists = c.prefInt("pref:print:heats:lists", 0, 3);
    if (lists == 0) return;
    const bool withJudges = (lists & 1) != 0, withDances = (lists & 2) != 0, both = withJudges && withDances;
    const std::vector<std::string> judges = f.getList(id::judgesKey(round));
    const std::vector<std::string> allDances = f.getList("dances");
    const double hNormal = c.rowHeight("print:normal", 1.1), hBold = c.rowHeight("print:bold", 1.25);
    auto h1of = [&](size_t n) { return hBold + hNormal * static_cast<double>(n) + 30 + 10; };
    auto h2of = [&](size_t n) { return hBold + hNormal * static_cast<double>(n + 1) / 2 + 40; };
    double h1 = 0, h2 = 0;
    if (both) h1 = h2 = std::max(h1of(judges.size()), h1of(allDances.size()));
    else if (withJudges) h1 = h1of(judges.size()), h2 = h2of(judges.size());
    else h1 = h1of(allDances.size()), h2 = h2of(allDances.size());
    bool twoColumns = false;
    if (at.y + h1 > P.max) {
        if (at.y + h2 > P.max) nextPage();
        else twoColumns = !both;
    } else {
        twoColumns = !both && ((withJudges && judges.size() >= 10) || (withDances && allDances.size() >= 10));
        at.y = P.max - (twoColumns ? h2 : h1);
        at.y += 30;
    }
    const double half = P.contentWidth() / 2;
    Composer::ListPlacement p;
    p.scale = 0.95;
    p.hNormal = hNormal;
    p.hBold = hBold;
    p.width = half;
    const Cursor top = at;
    auto place = [&](bool judgesList, double offset, Justify justify, int split) {
        Composer::ListPlacement q = p;
        q.offset = offset;
        q.justify = justify;
        q.split = split;
        Cursor cur = top;
        if (judgesList) c.judgesBlock(orientation, judges, cur, q);
        else c.dancesBlock(sc.folder, round, cur, q);
        return cur;
    };
    if (twoColumns) {
        Cursor a = place(withJudges, 0, Justify::Left, 1);
        p.continuation = a.page != top.page ? a.page : nullptr;
        place(withJudges, half, Justify::Right, 2);
    } else {
        if (withJudges) place(true, 0, Justify::Left, 0);
        if (withDances) place(false, both ? half : 0, both ? Justify::Right : Justify::Left, 0);
    }
}

// Reads: couples:<r>, judges:<r>, dances:<r> (dances for the final), round:<r>:nb, levels,
//        startIn:<x>, event name:<letter>, pref:print:heats:*, pref:print:sheets:*,
//        pref:print:inputGrid, pref:print:margin:*
bool printMarksSheets(Composer& c, const SheetContext& sc, const std::string& round, const std::string& layout,
                      const std::vector<std::string>& dances) {
    SheetLayout L;
    if (round.empty() || round == "__result__" || !sheetLayout(c, layout, L)) return false;
    const RoundInfo r = roundInfo(c, sc.folder, round, dances);
    Record f = folderRecord(c.interp(), sc.folder);
    const std::vector<std::string> judges = f.getList(id::judgesKey(round));
    const bool withSheets = c.prefInt("pref:print:heats:withSheets") != 0;
    const bool withList = c.prefInt("pref:print:heats:print") == 1;
    if (!withSheets && !withList) return false;

    c.setFolder(sc.folder);
    c.setRound(round);
    c.setMargins(L.page);
    const std::vector<Slot> slots = slotsOf(L, c.layout());
    const Layout P = c.layout();
    const Slot& first = slots.front();
    const bool grid = c.prefInt("pref:print:inputGrid") == 1;
    const double h = boxesHeight(c, L, first.b - first.t);
    BoxFit fit;
    if (withSheets) {
        fit = fitBoxes(c, r, L, first.r - first.l, h, grid);
        // Sheets without room for 6-point numbers would be handed out empty: say so instead.
        if (fit.size <= 0 && !judges.empty())
            throw LayoutTooSmall(i18n::format(
                c.text("dlg:print:layoutTooSmall"),
                {layoutLabel(c, layout), formatNumber(c.margins().left), formatNumber(c.margins().right),
                 formatNumber(c.margins().top), formatNumber(c.margins().bottom)}));
    }
    if (withList) {
        const bool computed = !r.finale && c.pref("pref:print:heats:mode") == "auto";
        printHeatList(c, sc, round, layout.rfind("landscape", 0) == 0 ? Orientation::Landscape : Orientation::Portrait,
                      computed);
    }
    if (!withSheets) return true;

    // One sheet per adjudicator (round order) and dance group, slot by slot over the job.
    std::vector<std::string> groups = r.dances;
    if (r.compact) groups = {std::string()};
    MarksSheets sheets(c, L, r);
    const bool newOnJudge = c.prefInt("pref:print:sheets:newOnJudge") == 1;
    int i = 0;
    Page* page = nullptr;
    for (const std::string& judge : judges) {
        for (const std::string& dance : groups) {
            const int pos = i % L.perPage;
            if (pos == 0) {
                page = c.newPage(sc.folder, L.page, HeaderMode::None).page;
                if (L.perPage == 4 || (L.perPage == 2 && L.sideBySide)) page->line({P.w / 2, 0, P.w / 2, P.h - 1});
                if (L.perPage == 4 || (L.perPage == 2 && !L.sideBySide)) page->line({0, P.h / 2, P.w - 1, P.h / 2});
            }
            sheets.sheet(*page, slots[pos], judge, dance, fit);
            ++i;
        }
        if (newOnJudge) i = (i + L.perPage - 1) / L.perPage * L.perPage;
    }
    c.setDance({});
    return true;
}

// The pieces of a sheet, for plug-ins that lay out sheets of their own.

double drawMarksSheetFrame(Composer& c, Page& page, const MarksSheetPiece& piece, bool landscapeShape,
                           const std::string& judge, const std::string& dance, const Box& slot) {
    SheetLayout L;
    if (!sheetLayout(c, piece.layout, L)) throw std::invalid_argument("unknown layout \"" + piece.layout + "\"");
    const RoundInfo r = roundInfo(c, piece.folder, piece.round, {});
    c.setFolder(piece.folder);
    c.setRound(piece.round);
    MarksSheets sheets(c, L, r);
    const double y = sheets.frame(page, {slot.x1, slot.y1, slot.x2, slot.y2}, judge, dance, landscapeShape);
    c.setDance({});
    return y;
}

double drawMarksSheetBoxes(Composer& c, Page& page, const MarksSheetPiece& piece, const std::string& kind,
                           const Box& slot, double y) {
    SheetLayout L;
    if (!sheetLayout(c, piece.layout, L)) throw std::invalid_argument("unknown layout \"" + piece.layout + "\"");
    RoundInfo r = roundInfo(c, piece.folder, piece.round, {});
    r.compact = kind == "roundsCompact" || (kind == "finale" && r.compact);
    if (kind == "finale" && !r.finale) {
        r.finale = true;
        r.couples = numericOrder(r.couples);
    } else if (kind != "finale") {
        r.finale = false;
    }
    c.setFolder(piece.folder);
    c.setRound(piece.round);
    const BoxFit fit = fitBoxes(c, r, L, slot.x2 - slot.x1, boxesHeight(c, L, slot.y2 - slot.y1),
                                c.prefInt("pref:print:inputGrid") == 1);
    if (fit.size > 0) MarksSheets(c, L, r).boxes(page, {slot.x1, slot.y1, slot.x2, slot.y2}, y, fit);
    return fit.size;
}

std::pair<int, double> marksSheetBoxesSize(Composer& c, const std::string& layout, const std::string& kind, int n,
                                           const std::string& font, double w, double h, bool grid, int recall,
                                           int dances) {
    SheetLayout L;
    if (!sheetLayout(c, layout, L)) throw std::invalid_argument("unknown layout \"" + layout + "\"");
    FitQuery q;
    q.n = n;
    q.recall = recall;
    q.dances = std::max(1, dances);
    q.finale = kind == "finale" || kind == "finaleCompact";
    q.compact = kind == "roundsCompact" || kind == "finaleCompact";
    return boxesSize(q, L, c.font(font), w, h, grid);
}

namespace {

SheetContext contextFor(const std::string& folder) {
    SheetContext s;
    s.folder = folder;
    s.subten = folder.find('.') != std::string::npos;
    if (s.subten) s.danceHeader = folder.substr(folder.find('.') + 1);
    return s;
}

// A competition and round of the event named by a command (the selected ones when omitted).
std::pair<std::string, std::string> roundArgs(Tcl_Interp* interp, const tcl::Args& a, std::size_t at) {
    Record gui = guiRecord(interp);
    const std::string folder = a.strOr(at, gui.get("v:folder"));
    const std::string round = a.strOr(at + 1, gui.get("v:round"));
    const Record f = folderRecord(interp, folder);
    const std::vector<std::string> levels = f.getList("levels");
    if (!f.exists() || std::find(levels.begin(), levels.end(), round) == levels.end())
        throw tcl::Error(a.command() + ": no round \"" + round + "\" in \"" + folder + "\"");
    return {folder, round};
}

Box slotArgs(const tcl::Args& a, std::size_t at) {
    return {a.real(at, "x1"), a.real(at + 1, "y1"), a.real(at + 2, "x2"), a.real(at + 3, "y2")};
}

}  // namespace

void registerMarksSheetsCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "print:ps:marksSheets", [interp](const tcl::Args& a) {
        a.expect(3, 4, "competition round layout ?dances?");
        const auto [folder, round] = roundArgs(interp, a, 0);
        const std::vector<std::string> dances = a.has(3) ? a.list(3) : std::vector<std::string>{};
        return tcl::Obj(printMarksSheets(currentComposer(interp), contextFor(folder), round, a[2], dances) ? 1 : 0);
    });
    tcl::defineSkating(interp, "print:ps:marksSheets:listHeats", [interp](const tcl::Args& a) {
        a.expect(1, 4, "computed ?competition? ?round? ?orientation?");
        const auto [folder, round] = roundArgs(interp, a, 1);
        std::string orientation = a.strOr(3, "");
        if (orientation.empty())
            orientation = preference(interp, "pref:print:sheetsMode").find("landscape") != std::string::npos
                              ? "-landscape"
                              : "-portrait";
        printHeatList(currentComposer(interp), contextFor(folder), round, parseOrientation(orientation),
                      a.boolean(0, "computed"));
        return tcl::Obj();
    });
    tcl::defineSkating(interp, "print:ps:textNbToSelect", [interp](const tcl::Args& a) {
        a.expect(0, 2, "?competition? ?round?");
        const auto [folder, round] = roundArgs(interp, a, 0);
        return tcl::Obj(textNbToSelect(currentComposer(interp), folder, round));
    });
    for (const char* shape : {"portrait", "landscape"}) {
        const bool landscape = std::string(shape) == "landscape";
        tcl::defineSkating(interp, std::string("print:ps:marksSheets:") + shape + ":panel",
                           [interp, landscape](const tcl::Args& a) {
                               a.expect(10, 10, "page competition round layout judge dance x1 y1 x2 y2");
                               const auto [folder, round] = roundArgs(interp, a, 1);
                               Composer& c = currentComposer(interp);
                               return tcl::Obj(drawMarksSheetFrame(c, printPage(interp, a[0]), {folder, round, a[3]},
                                                                   landscape, a[4], a[5], slotArgs(a, 6)));
                           });
    }
    for (const char* kind : {"rounds", "roundsCompact", "finale"}) {
        const std::string k = kind;
        tcl::defineSkating(interp, "print:ps:marksSheets:both:" + k, [interp, k](const tcl::Args& a) {
            a.expect(9, 9, "page competition round layout x1 y1 x2 y2 y");
            const auto [folder, round] = roundArgs(interp, a, 1);
            Composer& c = currentComposer(interp);
            return tcl::Obj(drawMarksSheetBoxes(c, printPage(interp, a[0]), {folder, round, a[3]}, k, slotArgs(a, 4),
                                                a.real(8, "y")));
        });
    }
    tcl::defineSkating(interp, "print:ps:marksSheets:boxesSize", [interp](const tcl::Args& a) {
        a.expect(8, 9, "layout kind boxes font w h grid recall ?dances?");
        const std::string kind = a[1];
        if (kind != "rounds" && kind != "roundsCompact" && kind != "finale" && kind != "finaleCompact")
            throw tcl::Error(a.command() + ": expected rounds, roundsCompact, finale or finaleCompact but got \"" +
                             kind + "\"");
        const auto [perRow, size] =
            marksSheetBoxesSize(currentComposer(interp), a[0], kind, a.integer(2, "boxes"), a[3], a.real(4, "w"),
                                a.real(5, "h"), a.boolean(6, "grid"), a.integer(7, "recall"), a.integerOr(8, 1, "dances"));
        return tcl::list(std::vector<tcl::Obj>{tcl::Obj(perRow), tcl::Obj(size)});
    });
}

}  // namespace qz::print
