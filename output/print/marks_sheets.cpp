// Marks sheets for the adjudicators: one sheet per adjudicator and dance, laid out one, two or
// four to a page, with a box per couple to cross (or, in the final, a box per finalist for the
// place), the sentence saying how many couples to select and a signature line.
#include "output/print/sheet_data.hpp"
#include "output/print/sheets.hpp"

#include "model/record.hpp"
#include "scoring/heats.hpp"
#include "scoring/records/marks_entry.hpp"
#include "scoring/records/round_heats.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qz::print {

namespace {

// The values of one layout.
struct SheetLayout {
    Orientation page = Orientation::Portrait;
    int perPage = 1;
    bool sideBySide = true;  // two sheets: side by side (else one above the other)
    std::string judgeFont, headFont, footFont;
    double judgeH = 0, headH = 0, footH = 0;
    double gap = 0, bigGap = 0;
};

bool sheetLayout(Composer& c, const std::string& name, SheetLayout& out) {
    SheetLayout s;
    double footFactor = 1.25;
    if (name == "portrait1" || name == "portrait2") {
        s.page = name == "portrait1" ? Orientation::Portrait : Orientation::Landscape;
        s.perPage = name == "portrait1" ? 1 : 2;
        s.judgeFont = "print:big";
        s.headFont = "print:medium";
        s.footFont = "print:normal";
        s.gap = 20;
        s.bigGap = 50;
    } else if (name == "portrait4") {
        s.perPage = 4;
        s.judgeFont = "print:large";
        s.headFont = "print:normal";
        s.footFont = "print:small";
        footFactor = 1.4;
        s.gap = 10;
        s.bigGap = 25;
    } else {
        return false;
    }
    s.judgeH = c.rowHeight(s.judgeFont, 1.25);
    s.headH = c.rowHeight(s.headFont, 1.25);
    s.footH = c.rowHeight(s.footFont, footFactor);
    out = s;
    return true;
}

// What every sheet of the round shares.
struct RoundInfo {
    std::string folder, round;
    bool finale = false;
    std::vector<std::string> couples;  // in heat order, prequalified couples last
    int judged = 0;                    // couples that are not prequalified
    int spare = 0;                     // empty boxes after the couples
    int toSelect = 0;                  // round:<r>:nb less the prequalified couples
    int recall = 0;                    // boxes of the input grid (round:<r>:nb)
    bool heats = false;
    int heatSize = 12;
    std::string heatType = "sub";
};

// The largest box font of the print:normal family, 6 to 39 points, whose boxes fit w × h.
struct BoxFit {
    FontSpec font;
    double size = 0;
};

BoxFit fitBoxes(Composer& c, const RoundInfo& r, const SheetLayout& L, double w, double h, bool grid) {
    BoxFit best;
    const int n = static_cast<int>(r.couples.size()) + r.spare;
    FontSpec f = c.font("print:normal");
    f.italic = false;
    for (int pt = 6; pt <= 39; ++pt) {
        f.size = pt;
        const double raw = std::floor(1.1 * textWidth(f, "999"));
        double size = 0;
        if (raw <= 0) break;
        if (r.finale) {
            if (4 * raw + L.bigGap <= w && ((n + 1) / 2) * raw <= h) size = raw;
        } else {
            const int perRow = static_cast<int>(w / raw);
            if (perRow >= 1) {
                const double s = w / perRow;
                auto rowsOf = [&](int k) { return (k + perRow - 1) / perRow; };
                if (grid) {
                    const int rows = static_cast<int>((h - 20 - 1.5 * L.headH) / s);
                    if (rowsOf(n) + rowsOf(r.recall) <= rows) size = s;
                } else {
                    const int rows = static_cast<int>(h / s);
                    if (perRow * rows >= n) size = s;
                }
            }
        }
        if (size <= 0) break;
        best.font = f;
        best.size = size;
    }
    return best;
}

// The texts of a zone's left, centre and right parts and their fonts (the sheet's zone fonts
// resolved to the layout's).
struct ZoneTexts {
    std::string text[3], font[3];
    bool empty() const { return text[0].empty() && text[1].empty() && text[2].empty(); }
};

ZoneTexts zoneTexts(Composer& c, const SheetLayout& L, const std::string& folder, const std::string& zone) {
    Record gui = guiRecord(c.interp());
    ZoneTexts z;
    const char* parts[] = {"_l", "_c", "_r"};
    for (int k = 0; k < 3; ++k) {
        z.text[k] = c.expand(folder, gui.get("pref:format:text:" + zone + parts[k]));
        std::string font = gui.get("pref:format:font:" + zone + parts[k], "font:folder");
        if (font == "font:judge") font = L.judgeFont;
        else if (font == "font:folder") font = L.headFont;
        else if (font == "font:title") font = L.footFont;
        else if (font == "font:date") font = "print:small";
        z.font[k] = font;
    }
    return z;
}

struct Slot {
    double l, t, r, b;
};

class MarksSheets {
public:
    MarksSheets(Composer& c, const SheetLayout& L, const RoundInfo& r) : c_(c), L_(L), r_(r) {}

    void sheet(Page& page, const Slot& s, const std::string& judge, const std::string& dance, const BoxFit& fit) {
        const double w = s.r - s.l;
        // Adjudicator bar: the letter in its cell, then the name.
        page.rectangle(s.l, s.t, s.r, s.t + L_.judgeH, c_.dark(), "black", 1.5);
        page.rectangle(s.l, s.t, s.l + 1.3 * L_.judgeH, s.t + L_.judgeH, c_.dark(), "black", 1.5);
        const double mid = s.t + L_.judgeH / 2;
        c_.drawText(page, s.l + 0.65 * L_.judgeH, mid, judge, L_.judgeFont, Anchor::Center, {"judge"});
        const std::string name = eventRecord(c_.interp()).get("name:" + judge);
        c_.textInBox(page, name, s.l + 1.4 * L_.judgeH, s.r, mid, L_.judgeFont, "left", true, {"judgeName"});
        // Footer.
        c_.setDance(dance.empty() ? std::string() : dance + "  ");
        ZoneTexts foot = zoneTexts(c_, L_, r_.folder, "mark_p_f");
        page.rectangle(s.l, s.b - L_.footH, s.r, s.b, "", "black", 1.5);
        const double fy = s.b - L_.footH / 2;
        c_.textInBox(page, foot.text[0], s.l, s.l + 0.75 * w, fy, foot.font[0], "left");
        c_.textInBox(page, foot.text[1], s.l, s.r, fy, foot.font[1], "center");
        c_.textInBox(page, foot.text[2], s.r - 0.25 * w, s.r, fy, foot.font[2], "right");
        // Heading lines.
        double y = s.t + L_.judgeH;
        for (const char* zone : {"mark_p_h1", "mark_p_h2"}) {
            ZoneTexts z = zoneTexts(c_, L_, r_.folder, zone);
            if (z.empty()) continue;
            page.rectangle(s.l, y, s.r, y + L_.headH);
            const double hy = y + L_.headH / 2;
            c_.textInBox(page, z.text[0], s.l, s.r, hy, z.font[0], "left", true, {"heading"});
            c_.textInBox(page, z.text[1], s.l, s.r, hy, z.font[1], "center", true, {"heading"});
            c_.textInBox(page, z.text[2], s.l, s.r, hy, z.font[2], "right", true, {"heading"});
            y += L_.headH;
        }
        y += L_.gap;
        if (fit.size > 0) {
            if (r_.finale) finaleBoxes(page, s, y, fit);
            else roundBoxes(page, s, y, fit);
        }
        if (c_.prefInt("pref:print:sheets:sign", 1) == 1) {
            const double sy = s.b - (L_.headH + L_.footH);
            page.line({(s.l + s.r) / 2, sy, s.r, sy}, "black", 1, {"sign"});
            c_.drawText(page, (s.l + s.r) / 2, sy, c_.text("prt:sign"), "print:small", Anchor::NW, {"sign"});
        }
    }

private:
    // One square box with a couple number (or empty), shaded and in italics for the odd heats.
    void box(Page& page, double x, double y, double size, const std::string& number, const FontSpec& font,
             bool shaded) {
        page.rectangle(x, y, x + size, y + size, shaded ? c_.light() : "", "black", 1, {"box"});
        if (number.empty()) return;
        FontSpec f = font;
        f.italic = shaded;
        page.text(x + size / 2, y + size / 2, number, f, Anchor::Center, {"couple"});
    }

    // Boxes row by row from the sheet's left edge; gives the y below the last row.
    double grid(Page& page, const Slot& s, double y, const BoxFit& fit, int count,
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

    void roundBoxes(Page& page, const Slot& s, double y, const BoxFit& fit) {
        const int n = static_cast<int>(r_.couples.size());
        y = grid(page, s, y, fit, n + r_.spare, [&](int k, double x, double by) {
            if (k >= n) return box(page, x, by, fit.size, {}, fit.font, false);
            bool shaded = r_.heats && k < r_.judged &&
                          scoring::inHeat(r_.judged, r_.heatSize, r_.heatType, k) % 2 == 1;
            box(page, x, by, fit.size, r_.couples[k], fit.font, shaded);
        });
        double sentenceY = y + L_.headH;
        if (c_.prefInt("pref:print:inputGrid", 1) == 1) {
            const double p = y + c_.prefInt("pref:print:small:skipY", 20);
            sentenceY = p + 0.5 * L_.headH;
            grid(page, s, p + 1.5 * L_.headH, fit, r_.recall,
                 [&](int, double x, double by) { box(page, x, by, fit.size, {}, fit.font, false); });
        }
        c_.textInBox(page, sentence(), s.l, s.r, sentenceY, L_.headFont, "center", true, {"select"});
    }

    void finaleBoxes(Page& page, const Slot& s, double y, const BoxFit& fit) {
        const int n = static_cast<int>(r_.couples.size());
        const double w = s.r - s.l, size = fit.size;
        const bool twoColumns = y + n * size > s.b - L_.footH;
        const int firstColumn = twoColumns ? (n + 1) / 2 : n;
        double x0 = twoColumns ? s.l + (w - 4 * size - L_.bigGap) / 2 : s.l + (w - 2 * size) / 2;
        for (int k = 0; k < n; ++k) {
            const double x = k < firstColumn ? x0 : x0 + 2 * size + L_.bigGap;
            const double by = y + (k < firstColumn ? k : k - firstColumn) * size;
            box(page, x, by, size, r_.couples[k], fit.font, false);
            box(page, x + size, by, size, {}, fit.font, false);
        }
    }

    std::string sentence() const {
        const bool rescue = r_.round.find('.') != std::string::npos;
        return c_.text(rescue ? "rescue" : "select") + " " + std::to_string(r_.toSelect) + " " + c_.text("among") +
               " " + std::to_string(r_.couples.size()) + " " + c_.text(rescue ? "remaining" : "competing");
    }

    Composer& c_;
    const SheetLayout& L_;
    const RoundInfo& r_;
};

}  // namespace

// Reads: couples:<r>, judges:<r>, dances:<r> (dances for the final), round:<r>:nb, levels,
//        startIn:<x>, event name:<letter>, pref:print:heats:*, pref:print:sheets:*,
//        pref:print:inputGrid
bool printMarksSheets(Composer& c, const SheetContext& sc, const std::string& round, const std::string& layout) {
    SheetLayout L;
    if (round.empty() || round == "__result__" || !sheetLayout(c, layout, L)) return false;
    // Only the heat list is wanted (it is not composed here).
    if (c.prefInt("pref:print:heats:withSheets", 1) == 0) return false;
    Record f = folderRecord(c.interp(), sc.folder);
    RoundInfo r;
    r.folder = sc.folder;
    r.round = round;
    r.finale = round == "finale";
    r.heats = !r.finale && c.pref("pref:print:heats:mode", "auto") == "auto";
    r.heatSize = std::max(1, c.prefInt("pref:print:heats:size", 12));
    r.heatType = c.pref("pref:print:heats:type", "sub");
    engine::HeatSettings hs;
    if (r.heats) {
        hs = {r.heatSize, r.heatType, c.pref("pref:print:heats:grouping", "number")};
    } else {
        hs = {1000000, "add", "number"};
    }
    r.couples = r.finale ? numericOrder(f.getList("couples:finale")) : engine::computeHeats(f, round, hs);
    for (const std::string& couple : r.couples)
        if (!engine::isPrequalifiedFor(f, round, couple)) ++r.judged;
    const int prequalified = static_cast<int>(r.couples.size()) - r.judged;
    const std::vector<std::string> levels = f.getList("levels");
    if (!r.finale && !levels.empty() && levels.front() == round)
        r.spare = std::max(0, c.prefInt("pref:print:sheets:spareBoxes", 0));
    r.recall = std::max(0, f.getInt("round:" + round + ":nb", 0));
    r.toSelect = std::max(0, r.recall - prequalified);

    std::vector<std::string> dances = r.finale ? f.getList("dances") : f.getList("dances:" + round);
    if (dances.empty()) dances = f.getList("dances");
    const std::vector<std::string> judges = f.getList("judges:" + round);

    c.setFolder(sc.folder);
    c.setRound(round);
    c.setMargins(L.page);
    const Layout& P = c.layout();
    // The slot of each position on the page.
    std::vector<Slot> slots;
    if (L.perPage == 1) {
        slots.push_back({P.ml, P.mt, P.w - P.mr, P.h - P.mb});
    } else if (L.perPage == 2) {
        const double m = P.w / 2;
        slots.push_back({P.ml, P.mt, m - P.mr, P.h - P.mb});
        slots.push_back({m + P.ml, P.mt, P.w - P.mr, P.h - P.mb});
    } else {
        const double mx = P.w / 2, my = P.h / 2;
        for (double top : {0.0, my})
            for (double left : {0.0, mx})
                slots.push_back({left + P.ml, top + P.mt, left + mx - P.mr, top + my - P.mb});
    }
    const Slot& first = slots.front();
    const bool grid = c.prefInt("pref:print:inputGrid", 1) == 1;
    double h = (first.b - first.t) - (L.judgeH + 4 * L.headH + L.gap);
    if (c.prefInt("pref:print:sheets:sign", 1) == 1) h -= 3 * L.footH;
    const BoxFit fit = fitBoxes(c, r, L, first.r - first.l, h, grid);

    MarksSheets sheets(c, L, r);
    const bool newOnJudge = c.prefInt("pref:print:sheets:newOnJudge", 1) == 1;
    int i = 0;
    Page* page = nullptr;
    for (const std::string& judge : judges) {
        for (const std::string& dance : dances) {
            const int pos = i % L.perPage;
            if (pos == 0) {
                page = c.newPage(sc.folder, L.page, HeaderMode::None).page;
                if (L.perPage >= 2) page->line({P.w / 2, 0, P.w / 2, P.h - 1});
                if (L.perPage == 4) page->line({0, P.h / 2, P.w - 1, P.h / 2});
            }
            sheets.sheet(*page, slots[pos], judge, dance, fit);
            ++i;
        }
        if (newOnJudge) i = (i + L.perPage - 1) / L.perPage * L.perPage;
    }
    c.setDance({});
    return true;
}

}  // namespace qz::print
