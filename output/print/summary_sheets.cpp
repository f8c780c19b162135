// Summary sheets: each couple's path through a competition (by place or by couple), and the
// ten-dance overall ranking and summary.
#include "output/print/sheet_data.hpp"
#include "output/print/sheets.hpp"
#include "engine/result_tables.hpp"

#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "engine/round_plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

namespace qz::print {

namespace {

// Rounds down, so box centres derived from whole heights stay whole: half(13) is 6.
double half(double h) { return std::floor(h / 2); }
// Goes through atof, so empty or non-numeric text counts as 0 and raises no error.
double toDouble(const std::string& s) { return std::atof(s.c_str()); }
// An index past the end gives empty text, so a list of marks shorter than the panel yields a blank
// mark and no out-of-range read.
std::string at_(const std::vector<std::string>& l, size_t i) { return i < l.size() ? l[i] : std::string(); }
// The tolerance absorbs floating-point noise. "3.5" is 0.5 from its nearest integer and fails;
// empty text reads as 0 and passes, so a missing mark does not widen a column.
bool whole(const std::string& s) { return std::fabs(toDouble(s) - std::round(toDouble(s))) < 1e-9; }

// One line of a couple's block: a round it danced.
struct PathLine {
    std::string round, shortName;
    std::vector<std::vector<std::string>> marks;  // per dance, per adjudicator of the list given
    // In the final this is the couple's place in the dance; in earlier rounds it is the subtotal
    // of marks, "+" for a prequalified couple, or empty when the dance was not counted.
    std::vector<std::string> results;             // per dance
    // Empty doubles as "not set yet" while couplePath works: a value put in early, such as "+", is
    // kept and the numeric sum is not written over it.
    std::string total;
    bool final = false;
};

// The lines of one couple in a competition's results, latest round first, for the adjudicators
// `judges`; the rounds from the first up to `reached`, keeping those the couple danced.
std::vector<PathLine> couplePath(Tcl_Interp* interp, const CompetitionResults& r, const std::string& couple,
                                 const std::string& reached, const std::vector<std::string>& judges,
                                 bool useLetters, bool withPrequalified) {
    // Walks the rounds in the order of `levels`, collects a line for each one where the couple is
    // found, and turns the list round at the end. If `reached` is not among the levels, nothing
    // stops the walk early and all rounds are looked at.
    std::vector<PathLine> lines;
    for (const std::string& round : r.levels) {
        PathLine line;
        line.round = round;
        line.shortName = engine::roundsGetShortName(folderRecord(interp, r.id), round);
        line.final = round == "finale";
        double total = 0;
        bool danced = false;
        if (line.final) {
            const FinalResults* f = r.finalResults();
            // A missing final result and a couple absent from the final both end as -1, which
            // leaves `danced` false and drops the line.
            int i = f ? f->index(couple) : -1;
            if (i >= 0) {
                danced = true;
                const size_t ci = static_cast<size_t>(i);
                for (const FinalDanceResults& dance : f->dances) {
                    std::vector<std::string> cells;
                    for (const std::string& j : judges) {
                        // The adjudicator is looked up by identifier because `judges` may hold
                        // people who did not judge this round. Not found gives k equal to the
                        // panel size, and the cell is left blank yet still added, so cells stay
                        // aligned with the caller's columns.
                        size_t k = static_cast<size_t>(std::find(f->judges.begin(), f->judges.end(), j) - f->judges.begin());
                        const auto& marks = dance.marks[ci];
                        cells.push_back(k < f->judges.size() && k < marks.size() ? placeText(marks[k]) : std::string());
                    }
                    line.marks.push_back(cells);
                    line.results.push_back(placeText(dance.places[ci]));
                    // In the final the total is the sum of the dance places: places 1, 2 and 1.5
                    // give 4.5.
                    total += dance.places[ci];
                }
            }
        } else if (const RoundResults* rr = r.round(round)) {
            if (const RoundCouple* rc = rr->row(couple)) {
                danced = true;
                // Prequalified couples get "+" only on request; otherwise their row is shown like
                // any other. The call in printTenSummary passes false.
                const bool pre = withPrequalified && rc->prequalified;
                for (size_t di = 0; di < r.dances.size(); ++di) {
                    // Position of the dance among those counted in this round, negative if it was
                    // not counted. Subtotals are indexed by this position, while the marks are
                    // read with `di`, the position among all dances; the two must not be swapped.
                    const int counted = rr->countedIndex(r.dances[di]);
                    std::vector<std::string> cells;
                    for (const std::string& j : judges) {
                        size_t k = static_cast<size_t>(std::find(rr->judges.begin(), rr->judges.end(), j) - rr->judges.begin());
                        // The order of the tests matters: an adjudicator outside this round's
                        // panel stays blank even for a prequalified couple, and an uncounted dance
                        // is settled before any mark is read.
                        if (k >= rr->judges.size()) cells.emplace_back();
                        else if (counted < 0) cells.push_back(pre ? "+" : "-");
                        else if (pre) cells.push_back("+");
                        else cells.push_back(rc->mark(di, k) != 0 ? (useLetters ? j : "X") : ".");
                    }
                    line.marks.push_back(cells);
                    // Stays empty for a dance that was not counted, and such a dance adds nothing
                    // to the total.
                    std::string res;
                    if (pre) res = "+";
                    else if (counted >= 0 && static_cast<size_t>(counted) < rc->subtotals.size()) {
                        res = std::to_string(rc->subtotals[static_cast<size_t>(counted)]);
                        total += static_cast<double>(rc->subtotals[static_cast<size_t>(counted)]);
                    }
                    line.results.push_back(res);
                }
                // Set before the general total below, which fills in only an empty one; otherwise
                // a prequalified couple would show the sum 0.
                if (pre) line.total = "+";
            }
        }
        if (danced) {
            if (line.total.empty()) line.total = placeText(total);
            lines.push_back(std::move(line));
        }
        // Tested after the line has been stored, so the round reached is itself part of the path.
        if (round == reached) break;
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
}

// Every adjudicator of every round, sorted, once.
std::vector<std::string> allJudges(const Record& f) {
    // Panels of different rounds overlap, so the joined list has repeats. It has to be sorted
    // before std::unique, which drops only neighbouring equals.
    std::vector<std::string> all;
    for (const std::string& r : f.getList("levels")) {
        auto js = f.getList(id::judgesKey(r));
        all.insert(all.end(), js.begin(), js.end());
    }
    id::sortJudges(all);
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// Column width of an adjudicator in a dance: 24 for a longer identifier or a non-whole mark of
// the final in that dance, else 12; `widest` is then the widest of the final's marks the
// adjudicator gave in that dance (places of two digits in a final of 10 couples or more), for
// which the column may be widened.
double judgeWidth(Composer& c, const Record& f, const std::string& judge, const std::string& dance, double& widest) {
    // Reset before the early return, so the caller can use `widest` in every case; for an
    // adjudicator outside the final it stays 0 and the base width decides.
    widest = 0;
    double w = judge.size() > 1 ? 24 : 12;
    std::vector<std::string> panel = f.getList(id::judgesKey("finale"));
    auto it = std::find(panel.begin(), panel.end(), judge);
    if (it == panel.end()) return w;
    // The place in the final's panel is also the index into each couple's list of notes, which is
    // kept in panel order.
    size_t k = static_cast<size_t>(it - panel.begin());
    for (const std::string& couple : f.getList(id::couplesKey("finale"))) {
        const std::string mark = at_(f.getList(id::notesKey("finale", couple, dance)), k);
        if (!whole(mark)) w = 24;
        // Measured in the same font the marks are later drawn in; changing one without the other
        // would make the columns fit badly.
        widest = std::max(widest, c.textWidth(mark, "print:normal"));
    }
    return w;
}

// The same for the summary's table: adjudicator j of the summary in dance d, `widest` the width
// of his widest place in that dance of the final.
double judgeWidth(Composer& c, const SummaryTable& t, std::size_t d, std::size_t j, double& widest) {
    widest = 0;
    // Here the summary table already says whether the adjudicator gave half places in this dance,
    // so no mark text is parsed.
    double w = t.judges[j].size() > 1 || t.halfPlaces[d][j] ? 24 : 12;
    // Marks of earlier rounds are left out of the measure; only lines of the final count.
    for (const SummaryRow& row : t.rows)
        for (const SummaryLine& line : row.lines)
            if (line.final) widest = std::max(widest, c.textWidth(line.marks[d][j], "print:normal"));
    return w;
}

// Cells with several lines: one text per line, centred in [x1, x2].
void lineTexts(Composer& c, Page& page, double x1, double x2, double y, double hSmall,
               const std::vector<std::string>& texts, const std::string& font) {
    // Line i is centred at y + hSmall * i + half(hSmall) + 1: with hSmall 12 the lines fall at y +
    // 7, y + 19, y + 31. An empty text still uses up its line, so those after it stay level with
    // the neighbouring cells.
    for (size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].empty())
            c.textInBox(page, texts[i], x1, x2, y + hSmall * static_cast<double>(i) + half(hSmall) + 1, font, "center");
}

// The adjudicators list in two halves above a summary table: the first flush left in the left
// half of the width, the second flush right in the right half (continuing on the page the first
// half overflowed to); the cursor goes 30 below the longer one.
void judgesInHalves(Composer& c, Orientation orient, std::vector<std::string> first, std::vector<std::string> second,
                    Composer::ListPlacement p, Cursor& at) {
    // Within this function the name means half the content width and hides the rounding helper of
    // the same name.
    const double half = std::floor(c.layout().contentWidth() / 2);
    p.width = half;
    p.justify = Justify::Left;
    p.offset = 0;
    // Both halves start from the same point, so each needs its own cursor; sharing one would put
    // the second list below the first.
    Cursor left = at, right = at;
    // Equal lists stand for one list shared between the halves: the left call is marked 1 and the
    // right call 2. With different lists the caller's `split` is left as it came.
    if (first == second) p.split = 1;
    c.judgesBlock(orient, first, left, p);
    p.offset = half;
    p.justify = Justify::Right;
    // Must be set after the left list is drawn, since only then is its last page known.
    p.continuation = left.page;
    if (first == second) p.split = 2;
    c.judgesBlock(orient, second, right, p);
    at.page = right.page;
    // The left height counts only if both lists end on the same page, as a y from another page
    // says nothing here. Left ending at 400 on one page and right at 90 on the next gives 120, not
    // 430.
    at.y = std::max(left.page == right.page ? left.y : 0.0, right.y) + 30;
}

// The dark number cell and the name cell of a two-level summary header ("Name" over
// "School/Club"); gives the x after the name column.
double numberAndNameHeader(Composer& c, Page& page, double x, double y, double numW, double nameW, int hBold,
                           int hNormal, const std::string& schoolKey) {
    // Both cells span the full height of the two header levels; the name column is a single cell
    // holding two texts, the upper centred in the bold part and the lower in the normal part. The
    // number column gets no title.
    const double h2 = hBold + hNormal;
    c.cell(page, x, y, x + numW, y + h2, c.dark());
    x += numW;
    c.cell(page, x, y, x + nameW, y + h2, c.dark());
    c.fitText(page, c.text("prt:name"), x + 3, x + nameW - 1, y + half(hBold) + 1, "print:bold", Anchor::W,
              Composer::kNameMinScale, {x, y, x + nameW, y + hBold});
    c.fitText(page, c.text(schoolKey), x + 3, x + nameW - 1, y + hBold + half(hNormal) + 1, "print:normal", Anchor::W,
              Composer::kNameMinScale, {x, y + hBold, x + nameW, y + h2});
    return x + nameW;
}

}  // namespace

// Competition summary.
// Reads: the ranking (sheet_data), levels, judges:<r>, couples:<r>, dances, notes, places
void printSummarySheet(Composer& c, const SheetContext& s, const std::string& order, const std::string& header) {
    Tcl_Interp* interp = c.interp();
    Record f = folderRecord(interp, s.folder);
    const std::string subtitle = header.empty() ? c.text("prt:summary") : header;
    const Orientation orient = preferredOrientation(c);
    // The page is opened before anything is checked, so that the messages below have a page to
    // stand on.
    Cursor at = c.newPage(s.folder, orient, HeaderMode::Header, subtitle);
    // A summary asked for never comes out as an empty page: it says why it cannot be printed.
    auto notAvailable = [&](const char* key) {
        c.drawText(*at.page, c.layout().l, at.y + 10, c.text(key), "print:bold", Anchor::W);
    };
    // Tested before the results are computed, as a final without couples has its own message,
    // distinct from results that are not available.
    if (f.getList(id::couplesKey("finale")).empty()) return notAvailable("prt:finaleNoCouples");
    const CompetitionResults results = competitionResults(interp, s.folder);
    if (results.ranking.empty()) return notAvailable("prt:finaleNotAvailable");
    const SummaryTable t = summaryTable(interp, results, order == "couple");
    const std::vector<SummaryRow>& rows = t.rows;
    const std::vector<std::string>& judges = t.judges;
    const std::vector<std::string>& dances = t.dances;
    const Layout& L = c.layout();
    const double cw = L.contentWidth();
    const int hSmall = c.lineSpacing("print:normal");
    const int hNormal = c.rowHeight("print:normal", 1.1), hBold = c.rowHeight("print:bold", 1.25);
    const double hBig = 1.25 * c.lineSpacing("print:big");
    // Column widths follow the font: a big line spacing of 16 gives hBig 20 and a number column of
    // floor(31) = 31.
    const double numW = std::floor(1.55 * hBig);
    const double roundW = 30, totalW = 35;
    // The place column grows with the digits a place can need. For a number column of 31 it is 34
    // for up to 10 couples, 49 for up to 100 and 65 beyond.
    const double placeW = std::floor((rows.size() > 100 ? 2.1 : rows.size() > 10 ? 1.6 : 1.1) * numW);
    // A dance alone beside the narrowest name column fits the page.
    const double minNameW = 50, roomyNameW = 150;
    // The total column is taken off for every dance, not just the last, so the widths chosen below
    // hold wherever a dance ends up.
    const double oneDanceRoom = cw - (numW + roundW + placeW + totalW + minNameW);
    // Widths by dance, then adjudicator. Header and rows both step through these same values,
    // which keeps the grid aligned.
    std::vector<std::vector<double>> jw(dances.size());
    std::vector<double> danceW(dances.size());
    double allDances = 0;
    for (size_t d = 0; d < dances.size(); ++d) {
        // Each adjudicator's column holds the widest place given in the final (places of two
        // digits in big finals) when the dance still fits the page; otherwise, and when even
        // the narrow columns do not fit (very many adjudicators), the columns share the room
        // and their texts are made smaller.
        std::vector<double> narrow, wide;
        double narrowSum = 0, wideSum = 0;
        for (size_t j = 0; j < judges.size(); ++j) {
            double widest = 0;
            narrow.push_back(judgeWidth(c, t, d, j, widest));
            // The 4 is room around the text: a widest place of 13.2 gives ceil(17.2) = 18 in place
            // of 12. It is never below the narrow width.
            wide.push_back(std::max(narrow.back(), std::ceil(widest + 4)));
            narrowSum += narrow.back();
            wideSum += wide.back();
        }
        // The 22 here and below is the result column that closes each dance.
        if (22 + wideSum <= oneDanceRoom) jw[d] = wide;
        else if (22 + narrowSum <= oneDanceRoom || narrowSum <= 0) jw[d] = narrow;
        else
            for (double w : narrow) jw[d].push_back(std::floor(w * (oneDanceRoom - 22) / narrowSum * 100) / 100);
        double w = 22;
        for (double x : jw[d]) w += x;
        danceW[d] = w;
        allDances += w;
    }
    // The name column of step 3, unless that leaves a name too narrow to be read (below 80):
    // then the dances go to more chunks and names get at least the roomy width.
    const double spread = cw - (numW + roundW + allDances + placeW + totalW);
    // A remainder of 95 is used as it is; one of 60 is dropped for 150, which makes the chunk loop
    // below place fewer dances side by side.
    const double baseNameW = spread >= 80 ? spread : roomyNameW;
    const bool judgesEach = c.prefInt("pref:print:judgesInSummary") == 1;
    // Rounds without couples are not counted; the number only sets the scale of the adjudicators
    // list above each table.
    int nRounds = 0;
    for (const std::string& r : f.getList("levels"))
        if (!f.getList(id::couplesKey(r)).empty()) ++nRounds;
    c.setFolder(s.folder);
    // Without a list over each table, the adjudicators are printed once on the first page, and the
    // tables start on a fresh one.
    if (!judgesEach) {
        Composer::ListPlacement p;
        p.scale = 1.0;
        p.justify = Justify::Left;
        p.width = orient == Orientation::Landscape ? std::floor(cw / 2) : cw;
        c.judgesBlock(orient, {"-"}, at, p);
        at = c.newPage(s.folder, orient, HeaderMode::Header, subtitle);
    }
    const std::string schoolKey = eventRecord(interp).getInt("useCountry", 0) ? "prt:country" : "prt:school";
    size_t first = 0;
    const size_t nd = dances.size();
    // Each pass prints all couples for the dances from `first` up to but not including `last`. At
    // least one dance is taken per pass, so the loop always ends.
    while (first < nd) {
        // Dances in chunks, as many as fit; the total column counts with the last dance only.
        double nameW = baseNameW;
        double fixed = numW + nameW + roundW + placeW;
        double width = fixed;
        size_t last = first;
        while (last < nd) {
            double add = danceW[last] + (last + 1 == nd ? totalW : 0);
            // The half unit of slack lets a row that fills the page exactly pass despite rounding
            // in the fractional widths.
            if (width + add > cw + 0.5) break;
            width += add;
            ++last;
        }
        // Without this a dance too wide for the page would leave `last` at `first` and the loop
        // would never advance.
        if (last == first) {
            // Not even one dance beside the roomy name column: the name column gives way.
            last = first + 1;
            nameW = std::max(minNameW, cw - (numW + roundW + placeW + danceW[first] + (last == nd ? totalW : 0)));
        }
        // Evens out the chunks when more than half of the dances fit, but not all. With 10 dances
        // of which 8 fit, 8 > 5 cuts the chunk to 5 and leaves 5; with 5 of which 4 fit, 4 > 3
        // cuts it to 2 and leaves 3.
        if (last < nd && (last - first) > (nd + 1) / 2) {
            last = first + nd / 2;
            double dw = 0;
            for (size_t k = first; k < last; ++k) dw += danceW[k];
            nameW = cw - (numW + roundW + placeW + dw) - (nd - last == 1 ? totalW : 0);
        }
        const bool withTotal = last == nd;
        {
            // The name column takes the room the chunk's dances leave, so that names are cut
            // as little as the page allows.
            double dw = 0;
            for (size_t k = first; k < last; ++k) dw += danceW[k];
            nameW = std::max(nameW, cw - (numW + roundW + placeW + dw + (withTotal ? totalW : 0)));
        }
        // Captures by reference, so it works with the current cursor, chunk and name width. It
        // runs again after every page break and leaves at.y just below the header, where the next
        // row starts.
        auto drawHeader = [&] {
            if (judgesEach) {
                // Grows with the number of rounds up to a ceiling: 1 round gives 0.75, 3 give
                // 0.85, 5 or more 0.95.
                double scale = std::min(0.95, 0.7 + 0.05 * nRounds);
                Composer::ListPlacement p;
                p.scale = scale;
                judgesInHalves(c, orient, {"1"}, {"2"}, p, at);
            }
            // Fetched after the adjudicators list, which may have moved the cursor to another
            // page.
            Page& page = *at.page;
            double x = L.l, y = at.y, h2 = hBold + hNormal;
            x = numberAndNameHeader(c, page, x, y, numW, nameW, hBold, hNormal, schoolKey);
            c.textCell(page, x, y, x + roundW, y + h2, c.text("prt:round"), "print:bold", c.dark());
            x += roundW;
            // The order and widths of the columns here must match the row drawing below, as
            // nothing else ties the two together.
            for (size_t d = first; d < last; ++d) {
                c.textCell(page, x, y, x + danceW[d], y + hBold, t.abbreviations[d], "print:bold", c.dark());
                double jx = x;
                for (size_t j = 0; j < judges.size(); ++j) {
                    c.textCell(page, jx, y + hBold, jx + jw[d][j], y + h2, judges[j], "print:normal", c.light());
                    jx += jw[d][j];
                }
                c.textCell(page, jx, y + hBold, jx + 22, y + h2, c.text("prt:resultShort"), "print:normal", c.light());
                x += danceW[d];
            }
            if (withTotal) {
                c.textCell(page, x, y, x + totalW, y + h2, c.text("prt:total"), "print:bold", c.dark());
                x += totalW;
            }
            c.textCell(page, x, y, x + placeW, y + h2, c.text("prt:place"), "print:bold", c.dark());
            at.y = y + h2;
        };
        // Noted before the header is drawn, so a page change caused by the adjudicators list
        // counts as a crossing too.
        Page* startPage = at.page;
        drawHeader();
        for (const SummaryRow& row : rows) {
            const std::vector<SummaryLine>& path = row.lines;
            // Name and school take two lines, so a couple with a single round still gets a block
            // of two: with hSmall 12, 24 for one round and 48 for four.
            const double blockH = std::max<size_t>(path.size(), 2) * static_cast<double>(hSmall);
            // A couple's block is kept whole: if it would pass the bottom limit, it moves to a new
            // page under a repeated header.
            if (at.y + blockH > c.layout().max) {
                at = c.newPage(s.folder, orient, HeaderMode::Header, subtitle);
                drawHeader();
            }
            Page& page = *at.page;
            double x = L.l, y = at.y;
            c.textCell(page, x, y, x + numW, y + blockH, row.couple, "print:big", c.light());
            x += numW;
            c.cell(page, x, y, x + nameW, y + blockH);
            c.textInBox(page, row.name, x, x + nameW, y + half(hSmall) + 1, "print:bold");
            c.textInBox(page, row.school, x, x + nameW, y + hSmall + half(hSmall) + 1, "print:normal");
            x += nameW;
            c.cell(page, x, y, x + roundW, y + blockH);
            std::vector<std::string> names;
            for (const SummaryLine& l : path) names.push_back(l.shortName);
            lineTexts(c, page, x, x + roundW, y, hSmall, names, "print:normal");
            x += roundW;
            for (size_t d = first; d < last; ++d) {
                c.cell(page, x, y, x + danceW[d], y + blockH);
                for (size_t li = 0; li < path.size(); ++li) {
                    // The same formula as in lineTexts, so marks sit level with the round names
                    // and totals drawn by it.
                    double jx = x, ly = y + hSmall * static_cast<double>(li) + half(hSmall) + 1;
                    for (size_t j = 0; j < judges.size(); ++j) {
                        const std::string& m = path[li].marks[d][j];
                        if (!m.empty()) c.textInBox(page, m, jx, jx + jw[d][j], ly, "print:normal", "center");
                        jx += jw[d][j];
                    }
                    // After the loop jx stands at the left edge of the result column, having
                    // passed all adjudicators.
                    const std::string& res = path[li].results[d];
                    if (!res.empty())
                        c.textInBox(page, res, jx, jx + 22, ly, path[li].final ? "print:bold" : "print:normal", "center");
                }
                x += danceW[d];
            }
            if (withTotal) {
                c.cell(page, x, y, x + totalW, y + blockH);
                std::vector<std::string> totals;
                for (const SummaryLine& l : path) totals.push_back(l.total);
                lineTexts(c, page, x, x + totalW, y, hSmall, totals, "print:normal");
                x += totalW;
            }
            c.textCell(page, x, y, x + placeW, y + blockH, row.place, "print:big", c.light());
            at.y += blockH;
        }
        // Gap between this table and the next chunk's, if that follows on the same page.
        at.y += 30;
        bool crossed = at.page != startPage;
        first = last;
        // The next chunk stays on this page only if this table did not run over a page and ends in
        // the upper half. After the last chunk no page is opened, which would otherwise come out
        // empty.
        if (first < nd && (crossed || at.y > c.layout().max / 2))
            at = c.newPage(s.folder, orient, HeaderMode::Header, subtitle);
    }
}

namespace {

// The overall result of a ten-dance competition, or nothing when it cannot be computed.
std::optional<CompetitionResults> tenResult(Tcl_Interp* interp, const std::string& folder) {
    // An empty overall ranking is the sign that there is no result. Callers must test the optional
    // before use.
    CompetitionResults r = competitionResults(interp, folder);
    if (r.overall.empty()) return std::nullopt;
    return r;
}

}  // namespace

// Ten-dance overall ranking (always landscape).
// Reads: the overall result (class:folder:ten), couples' names and schools
void printTenRanking(Composer& c, const SheetContext& s) {
    Tcl_Interp* interp = c.interp();
    const Orientation orient = Orientation::Landscape;
    c.setFolder(s.folder);
    // Opened before the result is known, so that the message for a missing result has a page.
    Cursor at = c.newPage(s.folder, orient, HeaderMode::Header);
    std::optional<CompetitionResults> results = tenResult(interp, s.folder);
    if (!results) {
        c.drawText(*at.page, c.layout().l, at.y + 10, c.text("prt:finaleNotAvailable"), "print:bold", Anchor::W);
        return;
    }
    const OverallTable t = overallTable(interp, *results);
    const Layout& L = c.layout();
    // Truncated to whole units: a line spacing of 12 gives 14.52, so rows of 14; the title row
    // with the same spacing gives 16.5, so 16.
    const int rowH = static_cast<int>(1.1 * 1.1 * c.lineSpacing("print:normal"));
    const int titleH = static_cast<int>(1.1 * 1.25 * c.lineSpacing("print:bold"));
    const double n = static_cast<double>(t.dances.size());
    // What the fixed columns leave: place and couple at the left, 40 per dance, 50 for the sum and
    // 40 for the place repeated at the right. Ten dances use up 570. A change to any width drawn
    // below has to be made here too.
    const double nameW = L.contentWidth() - (2 * 40 + 40 + 40 * n + 50);
    // Reads the page from the cursor at each call, so it can be called again after a page break,
    // and moves the cursor below the title row.
    auto headerRow = [&] {
        Page& page = *at.page;
        double x = L.l;
        // Draws one title and moves x on by its width, so the calls below must stand in column
        // order.
        auto head = [&](double w, const std::string& text) {
            c.textCell(page, x, at.y, x + w, at.y + titleH, text, "print:bold", c.dark());
            x += w;
        };
        head(40, c.text("prt:place"));
        head(40, c.text("prt:couple"));
        head(nameW, c.text("name"));
        for (const std::string& a : t.abbreviations) head(40, a);
        head(50, c.text("prt:tot"));
        head(40, c.text("prt:place"));
        at.y += titleH;
    };
    headerRow();
    for (const OverallTableRow& row : t.rows) {
        if (at.y + rowH > c.layout().max) {
            at = c.newPage(s.folder, orient, HeaderMode::Header);
            headerRow();
        }
        Page& page = *at.page;
        double x = L.l;
        c.textCell(page, x, at.y, x + 40, at.y + rowH, row.place, "print:bold", c.light());
        x += 40;
        c.textCell(page, x, at.y, x + 40, at.y + rowH, row.couple, "print:bold", c.light());
        x += 40;
        c.cell(page, x, at.y, x + nameW, at.y + rowH);
        c.textInBox(page, row.nameWithSchool, x, x + nameW, at.y + half(rowH) + 1, "print:normal");
        x += nameW;
        // One cell per place; the sum and the final place line up with their titles only if the
        // row has as many places as there are dance abbreviations.
        for (const std::string& place : row.dancePlaces) {
            c.textCell(page, x, at.y, x + 40, at.y + rowH, place, "print:normal");
            x += 40;
        }
        c.textCell(page, x, at.y, x + 50, at.y + rowH, row.sum, "print:bold");
        x += 50;
        c.textCell(page, x, at.y, x + 40, at.y + rowH, row.place, "print:bold", c.light());
        at.y += rowH;
    }
}

// Ten-dance summary.
// Reads: the results model of the competition and of each dance's sub-competition
void printTenSummary(Composer& c, const SheetContext& s, const std::string& order) {
    Tcl_Interp* interp = c.interp();
    Record f = folderRecord(interp, s.folder);
    std::optional<CompetitionResults> t = tenResult(interp, s.folder);
    // Returns before any page is opened, so without an overall result this sheet adds nothing to
    // the output.
    if (!t) return;
    const Orientation orient = preferredOrientation(c);
    c.setFolder(s.folder);
    Cursor at = c.newPage(s.folder, orient, HeaderMode::Header);
    const Layout& L = c.layout();
    const double cw = L.contentWidth();
    const bool useLetters = c.prefInt("pref:print:useLetters") == 1;
    std::vector<OverallRow> items = t->overall;
    // Any other order keeps the sequence of the overall ranking. For "couple" the numbers are
    // sorted on their own and the rows gathered in that sequence, which relies on each couple
    // standing once in the ranking.
    if (order == "couple") {
        std::vector<std::string> numbers;
        for (const auto& it : items) numbers.push_back(it.couple);
        id::sortCouples(numbers);
        std::vector<OverallRow> sorted;
        for (const auto& n : numbers)
            for (const auto& it : items)
                if (it.couple == n) sorted.push_back(it);
        items = sorted;
    }
    // The columns of one dance: round, one per adjudicator, result and place. `jw` runs parallel
    // to `judges`. `sub` points into the result held by `t`, which must therefore stay alive and
    // unmoved while the columns are in use.
    struct DanceCols {
        std::string dance;
        const CompetitionResults* sub = nullptr;
        std::vector<std::string> judges, rounds;
        std::vector<double> jw;
        double width = 0;
    };
    std::vector<DanceCols> cols;
    std::vector<std::string> overallJudges;
    for (const std::string& d : t->overallDances) {
        DanceCols dc;
        dc.dance = d;
        for (const CompetitionResults& sub : t->subs)
            if (sub.dance == d) dc.sub = &sub;
        // A dance without a sub-competition gets no columns, so an index into `cols` may differ
        // from the one into `overallDances`.
        if (!dc.sub) continue;
        Record df = folderRecord(interp, dc.sub->id);
        // Covers the panels of all rounds, so the columns suit every line; couplePath leaves
        // blanks where someone did not judge a round.
        dc.judges = allJudges(df);
        overallJudges.insert(overallJudges.end(), dc.judges.begin(), dc.judges.end());
        for (const std::string& r : dc.sub->levels)
            if (!df.getList(id::couplesKey(r)).empty()) dc.rounds.push_back(r);
        // Round, result and place columns of 30 each; the adjudicators' widths are added below.
        // With five of 12 the dance is 150 wide.
        dc.width = 30 + 30 + 30;
        for (const std::string& j : dc.judges) {
            double widest = 0;
            const double narrow = judgeWidth(c, df, j, d, widest);
            dc.jw.push_back(std::max(narrow, std::ceil(widest + 4)));
            dc.width += dc.jw.back();
        }
        cols.push_back(std::move(dc));
    }
    // The panels of the dances were simply joined, so the list is sorted first to bring repeats
    // together for std::unique.
    id::sortJudges(overallJudges);
    overallJudges.erase(std::unique(overallJudges.begin(), overallJudges.end()), overallJudges.end());
    const int hSmall = c.lineSpacing("print:normal");
    const int hNormal = c.rowHeight("print:normal", 1.1), hBold = c.rowHeight("print:bold", 1.25);
    const double hBig = 1.25 * c.lineSpacing("print:big");
    const double numW = std::floor(1.55 * hBig);
    const double placeW = std::floor((items.size() > 100 ? 2.1 : items.size() > 10 ? 1.6 : 1.1) * numW);
    const bool judgesEach = c.prefInt("pref:print:judgesInSummary") == 1;
    const std::string schoolKey = eventRecord(interp).getInt("useCountry", 0) ? "prt:country" : "prt:school";
    if (!judgesEach) {
        Composer::ListPlacement p;
        p.scale = 1.0;
        p.width = std::floor(cw / 2);
        p.justify = Justify::Left;
        c.judgesBlock(orient, overallJudges, at, p);
        at = c.newPage(s.folder, orient, HeaderMode::Header);
    }
    const size_t nd = cols.size();
    size_t first = 0;
    while (first < nd) {
        // The 200 is a provisional name column, used just to decide how many dances fit; the real
        // width is worked out from the chosen chunk.
        double width = numW + 200 + placeW;
        size_t last = first;
        while (last < nd && width + cols[last].width <= cw + 0.5) width += cols[last++].width;
        // Takes one dance even if it does not fit beside that name column, so that the loop
        // advances; the name column then gets whatever is left.
        if (last == first) last = first + 1;
        // Evens out the chunks, with the larger half first: of 9 dances with 7 fitting, 7 > 5 cuts
        // the chunk to 5 and leaves 4.
        if (last < nd && (last - first) > (nd + 1) / 2) last = first + (nd + 1) / 2;
        double dw = 0;
        for (size_t k = first; k < last; ++k) dw += cols[k].width;
        const double nameW = cw - (numW + dw + placeW);  // the table fills the width exactly
        // Called at the start of the chunk and after each page break. It works on the cursor by
        // reference and leaves it below the header.
        auto drawHeader = [&] {
            if (judgesEach) {
                Composer::ListPlacement p;
                p.scale = 0.8;
                judgesInHalves(c, orient, overallJudges, overallJudges, p, at);
            }
            Page& page = *at.page;
            double x = L.l, y = at.y, h2 = hBold + hNormal;
            x = numberAndNameHeader(c, page, x, y, numW, nameW, hBold, hNormal, schoolKey);
            for (size_t d = first; d < last; ++d) {
                const DanceCols& dc = cols[d];
                c.textCell(page, x, y, x + dc.width, y + hBold, model::firstLetters(interp, dc.dance), "print:bold",
                           c.dark());
                double sx = x;
                c.textCell(page, sx, y + hBold, sx + 30, y + h2, c.text("prt:round"), "print:normal", c.light());
                sx += 30;
                for (size_t j = 0; j < dc.judges.size(); ++j) {
                    c.textCell(page, sx, y + hBold, sx + dc.jw[j], y + h2, dc.judges[j], "print:normal", c.light());
                    sx += dc.jw[j];
                }
                c.textCell(page, sx, y + hBold, sx + 30, y + h2, "Re", "print:normal", c.light());
                c.textCell(page, sx + 30, y + hBold, sx + 60, y + h2, c.text("prt:place:short"), "print:normal", c.light());
                x += dc.width;
            }
            c.textCell(page, x, y, x + placeW, y + h2, c.text("prt:place"), "print:bold", c.dark());
            at.y = y + h2;
        };
        Page* startPage = at.page;
        drawHeader();
        for (const auto& item : items) {
            const std::string couple = item.couple;
            std::vector<std::vector<PathLine>> paths(nd);
            size_t lines = 2;
            // Runs over all dances, not just this chunk's, so a couple's block has the same height
            // in every chunk. The paths themselves are built only for the dances about to be
            // drawn.
            for (size_t d = 0; d < nd; ++d) {
                const scoring::RankingItem* reached = cols[d].sub->rankingOf(couple);
                // A couple not ranked in this dance keeps an empty path: its cells are drawn
                // without marks and add no lines.
                if (!reached) continue;
                auto pos = std::find(cols[d].rounds.begin(), cols[d].rounds.end(), reached->round);
                // Rounds are in order from the first, so the position of the round reached gives
                // the lines needed: reaching the third round means index 2 and 3 lines.
                lines = std::max(lines, static_cast<size_t>(pos - cols[d].rounds.begin()) + 1);
                if (d >= first && d < last)
                    paths[d] = couplePath(interp, *cols[d].sub, couple, reached->round, cols[d].judges, useLetters, false);
            }
            const double blockH = static_cast<double>(lines) * hSmall;
            // Blocks are not split; one that would pass the bottom limit starts a new page with
            // the header repeated.
            if (at.y + blockH > c.layout().max) {
                at = c.newPage(s.folder, orient, HeaderMode::Header);
                drawHeader();
            }
            Page& page = *at.page;
            double x = L.l, y = at.y;
            c.textCell(page, x, y, x + numW, y + blockH, couple, "print:big", c.light());
            x += numW;
            c.cell(page, x, y, x + nameW, y + blockH);
            c.textInBox(page, model::coupleName(interp, s.folder, couple), x, x + nameW, y + half(hSmall) + 1, "print:bold");
            c.textInBox(page, model::coupleSchool(interp, s.folder, couple), x, x + nameW, y + hSmall + half(hSmall) + 1,
                        "print:normal");
            x += nameW;
            for (size_t d = first; d < last; ++d) {
                const DanceCols& dc = cols[d];
                const std::vector<PathLine>& path = paths[d];
                c.cell(page, x, y, x + 30, y + blockH);
                std::vector<std::string> names;
                for (const PathLine& l : path) names.push_back(l.shortName);
                lineTexts(c, page, x, x + 30, y, hSmall, names, "print:normal");
                double sx = x + 30;
                // Takes off the three columns of 30, which leaves the sum of the adjudicators'
                // widths.
                double judgesW = dc.width - 90;
                c.cell(page, sx, y, sx + judgesW + 30, y + blockH);
                for (size_t li = 0; li < path.size(); ++li) {
                    double jx = sx, ly = y + hSmall * static_cast<double>(li) + half(hSmall) + 1;
                    for (size_t j = 0; j < dc.judges.size(); ++j) {
                        // Index 0 because the path comes from the sub-competition of a single
                        // dance.
                        const std::string& m = path[li].marks[0][j];
                        if (!m.empty()) c.textInBox(page, m, jx, jx + dc.jw[j], ly, "print:normal", "center");
                        jx += dc.jw[j];
                    }
                    const std::string& res = path[li].results.empty() ? std::string() : path[li].results[0];
                    if (!res.empty())
                        c.textInBox(page, res, jx, jx + 30, ly, path[li].final ? "print:bold" : "print:normal", "center");
                }
                // The couple's place in this dance, as the overall result counts it.
                size_t k = static_cast<size_t>(std::find(t->overallDances.begin(), t->overallDances.end(), dc.dance) -
                                               t->overallDances.begin());
                // One cell over the whole block, as the place belongs to the dance and not to a
                // round; it stays empty if the row has no place at that index.
                c.textCell(page, sx + judgesW + 30, y, sx + judgesW + 60, y + blockH,
                           k < item.places.size() ? placeText(item.places[k]) : "", "print:normal", c.light());
                x += dc.width;
            }
            c.textCell(page, x, y, x + placeW, y + blockH, placeText(item.place), "print:big", c.light());
            at.y += blockH;
        }
        at.y += 30;
        // The next chunk follows on this page only if the table stayed on one page and ended in
        // its upper half.
        bool crossed = at.page != startPage;
        first = last;
        if (first < nd && (crossed || at.y > c.layout().max / 2)) at = c.newPage(s.folder, orient, HeaderMode::Header);
    }
}

}  // namespace qz::print
