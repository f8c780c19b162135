// Result sheets: the competition sheet, the sheet of a preliminary round and the final sheet
// with its majority tables and the explanation of rules 10 and 11.
#include "output/print/sheet_data.hpp"
#include "model/preference.hpp"
#include "output/print/sheets.hpp"
#include "engine/result_tables.hpp"

#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"

#include <algorithm>
#include <cmath>

namespace qz::print {

// Only the exact value "-landscape", with its dash, selects landscape; anything else, an empty
// preference included, gives portrait. The final sheet does not ask and is portrait throughout.
Orientation preferredOrientation(const Composer& c) {
    return c.pref("pref:print:orientation") == "-landscape" ? Orientation::Landscape
                                                                          : Orientation::Portrait;
}

namespace {

// Rounded down to whole units: a row 17 high gives 8. The callers add 1 to place a text's middle
// line in its row.
double half(double h) { return std::floor(h / 2); }

// The event comment, wrapped between the margins; gives the y below it.
double drawComment(Composer& c, Cursor& at, const std::string& comment) {
    // The height is known only after wrapping, so the lower edge is read back from the item just
    // drawn.
    size_t i = c.drawText(*at.page, c.layout().l, at.y, comment, "print:normal", Anchor::NW, {},
                          c.layout().contentWidth());
    return at.page->bbox(i).y2;
}

}  // namespace

// Competition sheet.
// Reads:  event(general:comment, judges, couples), the results model (ranking), couples:all,
//         levels, judges:<r>
void printEventSheet(Composer& c, const SheetContext& s, bool withResult, const std::string& subtitle) {
    Record f = folderRecord(c.interp(), s.folder);
    std::string sub = subtitle;
    // With results, such a sheet is titled by its first dance, and the subtitle handed in is
    // dropped even when there are no dances.
    if (withResult && s.subten) {
        auto dances = f.getList("dances");
        sub = dances.empty() ? std::string() : dances[0];
    }
    const Orientation orient = preferredOrientation(c);
    Cursor at = c.newPage(s.folder, orient, HeaderMode::Header, sub);
    const Layout& L = c.layout();
    std::string comment = eventRecord(c.interp()).get("general:comment");
    // A printed comment brings its own gap below it. Without one the medium gap is added, except
    // on a subten sheet, which starts right at the cursor.
    if (c.prefInt("pref:print:comment") == 1 && !comment.empty()) {
        at.y = drawComment(c, at, comment) + c.prefInt("pref:print:big:skipY", 0, Composer::kMaxSkip);
    } else if (!s.subten) {
        at.y += c.prefInt("pref:print:medium:skipY", 0, Composer::kMaxSkip);
    }
    // Row heights for the lists of judges and couples at the end. They are set again below when a
    // ranking was printed above them.
    int titleH = c.rowHeight("print:bold", 1.25), rowH = c.rowHeight("print:normal", 1.1);
    bool listsAfterResult = false, allFinalists = false;
    if (withResult && !s.folder.empty()) {
        // No ranking, or an empty one, leads to the plain list of couples in the else branch, so
        // the sheet has content either way.
        std::optional<RankingRows> rows = competitionRanking(c.interp(), competitionResults(c.interp(), s.folder));
        if (rows && !rows->empty()) {
            listsAfterResult = true;
            const int hNormal = c.rowHeight("print:normal", 1.4), hBold = c.rowHeight("print:bold", 1.4);
            const int hOther = c.rowHeight("print:normal", 1.1);
            const double cw = L.contentWidth();
            // 295 is the sum of the four fixed columns, 40 + 40 + 140 + 75, and the name gets nine
            // tenths of the rest. With a content width of 755 that is 414, the table is 709 wide
            // and starts 23 right of the margin.
            const double nameW = std::floor(0.9 * (cw - 295));
            const double widths[] = {40, 40, nameW, 140, 75};
            const double total = 295 + nameW;
            const double x0 = L.l + std::floor((cw - total) / 2);
            c.textCell(*at.page, x0, at.y, x0 + total, at.y + hBold, c.text("prt:final"), "print:bold", c.dark());
            at.y += hBold;
            bool lastWasFinalist = false;
            // Stays true while every row is a finalist's; it decides the row height of the lists
            // below.
            allFinalists = true;
            for (const RankingRow& r : *rows) {
                bool finalist = r.finalist;
                if (!finalist) allFinalists = false;
                // A gap of 5 sets the finalists apart from the couples after them. It is added
                // where a finalist is followed by a non-finalist, before the page check, so that
                // the check sees the true position.
                if (lastWasFinalist && !finalist) at.y += 5;
                lastWasFinalist = finalist;
                const int h = finalist ? hBold : hOther;
                if (at.y + h > c.layout().max) at = c.newPage(s.folder, orient, HeaderMode::Header, sub);
                const std::string font = finalist ? "print:bold" : "print:normal";
                double x = x0;
                const std::string cells[] = {r.placeText, r.couple, r.name, r.school, r.roundName};
                for (int k = 0; k < 5; ++k) {
                    c.cell(*at.page, x, at.y, x + widths[k], at.y + h, k == 0 ? c.light() : std::string());
                    // Place and couple number are centred and follow the row's font; name, school
                    // and round stay in the normal font for finalists too.
                    if (k < 2)
                        c.textInBox(*at.page, cells[k], x, x + widths[k], at.y + half(h) + 1, font, "center");
                    else
                        c.textInBox(*at.page, cells[k], x, x + widths[k], at.y + half(h) + 1, "print:normal");
                    x += widths[k];
                }
                at.y += h;
            }
            // The loop adds the gap only before a following row, so a table that ends with a
            // finalist gets it here.
            if (lastWasFinalist) at.y += 5;
            (void)hNormal;
        } else {
            std::vector<std::string> couples = f.getList("couples:all");
            id::sortCouples(couples);
            Composer::ListPlacement p;
            p.width = L.contentWidth();
            c.couplesBlock(s.folder, couples, at, p);
        }
        at.y += c.prefInt("pref:print:small:skipY", 0, Composer::kMaxSkip);
    }
    // Below a ranking the lists take over its row heights: 1.4 for titles, and for rows 1.4 if
    // everybody was a finalist, else 1.1.
    if (listsAfterResult) {
        titleH = c.rowHeight("print:bold", 1.4);
        rowH = c.rowHeight("print:normal", allFinalists ? 1.4 : 1.1);
    }
    if (c.prefInt("pref:print:names:judges") == 1) {
        at.y += 20;
        // Without a folder the judges follow directly, and the 20 just added are taken back.
        if (s.folder.empty()) at.y -= 20;
        // The title must not stand alone at the foot of a page, so room for it and one row is
        // asked for.
        if (at.y + titleH + rowH > c.layout().max) at = c.newPage(s.folder, orient, HeaderMode::Header, sub);
        Composer::ListPlacement p;
        p.width = c.layout().contentWidth();
        p.hBold = titleH;
        p.hNormal = rowH;
        c.judgesBlock(orient, s.folder.empty() ? std::vector<std::string>{} : std::vector<std::string>{"-"}, at, p);
    }
    if (c.prefInt("pref:print:names:couples") == 1) {
        at.y += 20;
        // Without a folder the sheet covers the whole event and takes the event's couples;
        // otherwise it takes those of the folder.
        std::vector<std::string> couples =
            s.folder.empty() ? eventRecord(c.interp()).getList("couples") : f.getList("couples:all");
        id::sortCouples(couples);
        Composer::ListPlacement p;
        p.width = c.layout().contentWidth();
        p.hBold = titleH;
        p.hNormal = rowH;
        c.couplesBlock(s.folder, couples, at, p);
    }
    // Leaves the end position with the composer for whoever prints next. Of the three sheets here,
    // only this one does so.
    c.lastSheetEnd = at;
}

// Preliminary round sheet.
// Reads: couples:<r>, judges:<r>, dances:<r>, notes:<r>:<couple>:<dance>, round:<r>:nb,
//        round:<r>:nbSelected, comments:<r>, the round of the results model
void printRoundSheet(Composer& c, const SheetContext& s, const std::string& round) {
    Tcl_Interp* interp = c.interp();
    Record f = folderRecord(interp, s.folder);
    RoundSheetData d =
        roundSheetData(interp, competitionResults(interp, s.folder), round, c.prefInt("pref:print:order:rounds") == 1);
    const Orientation orient = preferredOrientation(c);
    std::string title = d.roundName;
    if (s.subten && !s.danceHeader.empty()) title = s.danceHeader + " - " + title;
    std::string selected;
    // The line about the selected couples appears only when the round is complete and its
    // selection was stored. The second argument leaves out the prequalified: 12 asked for with 4
    // prequalified gives 8.
    if (d.complete && d.selectedStored) {
        std::vector<std::string> args = {std::to_string(d.selected), std::to_string(d.asked - d.prequalified),
                                         std::to_string(d.prequalified), d.nextRoundName};
        selected = formatText(c, d.prequalified > 0 ? "prt:selectedPrequalif" : "prt:selected", args);
    }
    // The selection line goes to the first page only; the pages started further down repeat the
    // title without it.
    Cursor at = c.newPage(s.folder, orient, HeaderMode::Header, title, selected);
    const Layout& L = c.layout();
    if (d.rows.empty()) {
        // A job never ends silently without the sheet it was asked for.
        c.drawText(*at.page, L.l, at.y + 10, c.text("prt:roundNotAvailable"), "print:bold", Anchor::W);
        return;
    }
    if (!d.comment.empty()) {
        at.y = drawComment(c, at, d.comment) + c.prefInt("pref:print:small:skipY", 0, Composer::kMaxSkip);
    }
    const double cw = L.contentWidth();
    std::vector<double> jw;
    double wD = 0;
    for (const std::string& j : d.judges) {
        // A judge's column is 12 wide, or 24 for a name of several characters. The sum wD is the
        // width of one dance: judges A, B and AB give 48.
        jw.push_back(j.size() > 1 ? 24 : 12);
        wD += jw.back();
    }
    // The result block: the total (40), whether the couple is kept (35) and its number once more
    // (30).
    const double twR = 40 + 35 + 30;
    const size_t nd = d.dances.size();
    // The number of dances for which the name column is sized, at most 5 upright and 10 across. It
    // does not decide how many are printed; the loop below measures that anew.
    int n = static_cast<int>(std::min<size_t>(nd, orient == Orientation::Portrait ? 5 : 10));
    double nameW = cw - (twR + n * wD + 30);
    // Gives up one dance at a time until names have at least 100. With a content width of 535 and
    // a dance width of 84, five dances leave -20, four leave 64 and three leave 148, which is
    // taken.
    while (nameW < 100 && n > 1) {
        --n;
        nameW = cw - (twR + n * wD + 30);
    }
    nameW = std::min(nameW, 350.0);
    const bool small = c.prefInt("pref:print:useSmallFont") == 1;
    if (c.prefInt("pref:print:names:judges") == 1) {
        Composer::ListPlacement p;
        p.rowFont = small ? "print:small" : "print:normal";
        p.titleFont = small ? "print:smallbold" : "print:bold";
        p.width = std::floor(cw / 2);
        p.justify = Justify::Left;
        p.hNormal = c.rowHeight("print:normal", 1.0);
        p.hBold = c.rowHeight("print:bold", 1.25);
        c.judgesBlock(orient, d.judges.empty() ? std::vector<std::string>{"-"} : d.judges, at, p);
        at.y += 30;
    }
    const int hNormal = c.rowHeight("print:normal", 1.0), hBold = c.rowHeight("print:bold", 1.25);
    const bool useLetters = c.prefInt("pref:print:useLetters") == 1;
    size_t first = 0;
    // Each pass prints all couples for the dances from first up to last. A round without dances
    // still gets one pass, with names and results only; first then equals nd and the loop ends.
    while (first < nd || (nd == 0 && first == 0)) {
        // a. As many dances as fit beside the name column; cut back to half when more than half
        // of the dances were taken and one did not fit.
        double chunkNameW = nameW;
        double width = 30 + chunkNameW;
        size_t last = first;
        // Counts the number column, the names and the dances, not yet the result block, which is
        // tested under b.
        while (last < nd && width + wD <= cw) {
            width += wD;
            ++last;
        }
        // With ten dances of which eight fit, five are taken, so the tables come out 5 and 5 and
        // not 8 and 2. The name column is then sized again for the smaller number.
        if (last < nd && (last - first) > nd / 2) {
            last = first + nd / 2;
            width = 30 + chunkNameW + static_cast<double>(last - first) * wD;
            chunkNameW = cw - (static_cast<double>(last - first) * wD + 30) - twR;
            width = 30 + chunkNameW + static_cast<double>(last - first) * wD;
        }
        // b. The result block goes with the last dance when it fits beside it.
        bool showResult = false;
        // When the last dance fits but the result does not, that dance moves to the next table and
        // takes the result with it. A table's only dance is not moved, or the table would have no
        // dances. The half unit absorbs rounding, since nameW may have been computed to fill the
        // width exactly.
        if (last == nd) {
            if (width + twR <= cw + 0.5 || last - first <= 1) showResult = true;
            else --last;
        }
        // Draws the two heading rows at the cursor and moves it below them. It captures by
        // reference, so after a page break it draws on the new page.
        auto header = [&] {
            Page& page = *at.page;
            double x = L.l;
            c.cell(page, x, at.y, x + 30, at.y + hBold, c.dark());
            c.textCell(page, x + 30, at.y, x + 30 + chunkNameW, at.y + hBold, c.text("name"), "print:bold", c.dark());
            x += 30 + chunkNameW;
            for (size_t k = first; k < last; ++k) {
                c.textCell(page, x, at.y, x + wD, at.y + hBold, model::firstLetters(interp, d.dances[k]), "print:bold",
                           c.dark());
                x += wD;
            }
            if (showResult) c.textCell(page, x, at.y, x + twR, at.y + hBold, c.text("prt:result"), "print:bold", c.dark());
            at.y += hBold;
            x = L.l;
            c.cell(page, x, at.y, x + 30, at.y + hNormal, c.light());
            c.cell(page, x + 30, at.y, x + 30 + chunkNameW, at.y + hNormal, c.light());
            x += 30 + chunkNameW;
            for (size_t k = first; k < last; ++k) {
                for (size_t j = 0; j < d.judges.size(); ++j) {
                    c.textCell(page, x, at.y, x + jw[j], at.y + hNormal, d.judges[j], "print:normal", c.light());
                    x += jw[j];
                }
            }
            if (showResult) {
                c.textCell(page, x, at.y, x + 40, at.y + hNormal, c.text("prt:total"), "print:normal", c.light());
                c.textCell(page, x + 40, at.y, x + 75, at.y + hNormal, c.text("prt:keepLabel"), "print:normal", c.light());
                c.cell(page, x + 75, at.y, x + twR, at.y + hNormal, c.light());
            }
            at.y += hNormal;
        };
        // Kept to tell at the end whether the table ran over to another page.
        Page* startPage = at.page;
        header();
        for (const RoundSheetRow& row : d.rows) {
            // Checked before each row; the heading is repeated so that the columns stay readable
            // on the new page.
            if (at.y + hNormal > c.layout().max) {
                at = c.newPage(s.folder, orient, HeaderMode::Header, title);
                header();
            }
            // Taken after the check above, because a page break changes at.page.
            Page& page = *at.page;
            double x = L.l, ty = at.y + half(hNormal) + 1;
            c.textCell(page, x, at.y, x + 30, at.y + hNormal, row.couple, "print:normal", c.light());
            c.cell(page, x + 30, at.y, x + 30 + chunkNameW, at.y + hNormal);
            c.textInBox(page, row.name, x + 30, x + 30 + chunkNameW, ty, "print:normal");
            x += 30 + chunkNameW;
            for (size_t k = first; k < last; ++k) {
                c.cell(page, x, at.y, x + wD, at.y + hNormal);
                const std::vector<std::string>& marks = row.marks[k];
                for (size_t j = 0; j < d.judges.size(); ++j) {
                    // A dance without any marks for this couple leaves its cells blank. If there
                    // are marks, every judge gets a sign, and one missing from the end of the list
                    // counts as no cross.
                    if (!marks.empty()) {
                        std::string ch;
                        bool cross = j < marks.size() && marks[j] != "0" && !marks[j].empty();
                        // A cross is shown as "+" for a prequalified couple, else as the judge's
                        // letter or "X" by preference. No cross is "." when the dance was danced
                        // and "-" when it was not.
                        if (cross) ch = row.prequalified ? "+" : (useLetters ? d.judges[j] : "X");
                        else ch = d.danced[k] ? "." : "-";
                        c.textInBox(page, ch, x, x + jw[j], ty, "print:normal", "center");
                    }
                    x += jw[j];
                }
            }
            if (showResult) {
                c.textCell(page, x, at.y, x + 40, at.y + hNormal, row.total, "print:normal");
                c.textCell(page, x + 40, at.y, x + 75, at.y + hNormal, row.kept, "print:normal");
                // The number repeated at the right is shaded for couples that go on, the
                // prequalified among them. The test compares with the translated word for yes, so
                // row.kept must come from the same text.
                bool lit = row.kept == "Pre" || row.kept == c.text("prt:yes");
                c.textCell(page, x + 75, at.y, x + twR, at.y + hNormal, row.couple, "print:normal",
                           lit ? c.light() : std::string());
            }
            at.y += hNormal;
        }
        at.y += 30;
        bool crossed = at.page != startPage;
        first = last;
        if (first >= nd) break;
        // Both heading rows and all couples: with rows of 14, a title of 20 and 24 couples that is
        // 20 + 25 × 14 = 370.
        double need = hBold + (1.0 + static_cast<double>(d.rows.size())) * hNormal;
        // The next table shares the page only if it fits whole and the one before it did not run
        // over a page break.
        if (crossed || at.y + need > c.layout().max) at = c.newPage(s.folder, orient, HeaderMode::Header, title);
    }
    c.signatures(s.folder, orient, at);
}

namespace {

// The adjudicators and the finalists side by side above the dance tables; the cursor goes below
// the lower of the two.
void finaleTopLists(Composer& c, const SheetContext& s, const FinaleData& d, Cursor& at) {
    const double cw = c.layout().contentWidth();
    const bool small = c.prefInt("pref:print:useSmallFont") == 1;
    const bool withJudges = c.prefInt("pref:print:names:judgesResult") == 1;
    const bool withCouples = c.prefInt("pref:print:names:couplesResult") == 1;
    Composer::ListPlacement p;
    p.rowFont = small ? "print:small" : "print:normal";
    p.titleFont = small ? "print:smallbold" : "print:bold";
    p.hNormal = c.rowHeight(p.rowFont, 1.1);
    p.hBold = c.rowHeight(p.titleFont, 1.25);
    // Follows the lower end of the two lists; both start at the same height.
    double lowest = at.y;
    Cursor end = at;
    if (withJudges) {
        Composer::ListPlacement q = p;
        // Next to the couples, the judges take the right third: with a content width of 535 the
        // offset is 357 and the width 178, and the couples get 356 at the left. Alone, either list
        // has the full width.
        if (withCouples) {
            q.offset = cw - std::floor(cw / 3);
            q.width = std::floor(cw / 3);
            q.justify = Justify::Right;
        } else {
            q.width = cw;
        }
        // Works on a copy of the cursor, so that the couples' list can start at the original
        // height.
        Cursor j = at;
        c.judgesBlock(Orientation::Portrait, d.judges, j, q);
        lowest = std::max(lowest, j.y + 10);
        end = j;
    }
    if (withCouples) {
        Composer::ListPlacement q = p;
        // -1 is passed unless the couples stand beside the judges and the preference for places is
        // on.
        int places = -1;
        if (withJudges) {
            q.width = std::floor(2 * cw / 3);
            q.justify = Justify::Left;
            if (c.prefInt("pref:print:place") == 1) places = c.prefInt("pref:print:place:nb");
        } else {
            q.width = cw;
        }
        Cursor k = at;
        c.couplesBlock(s.folder, d.byPlace, k, q, places);
        if (k.page != end.page) end = k;
        lowest = std::max(lowest, k.y + 10);
        end.page = k.page;
    }
    // With both lists switched off the cursor stays where it was. Otherwise it ends 20 below the
    // lower list, 10 from the maximum above and 10 here.
    if (withJudges || withCouples) {
        at.page = end.page;
        at.y = lowest + 10;
    }
}

// One majority table per dance, in rows of blocks centred on the page.
void finaleDanceTables(Composer& c, const SheetContext& s, const FinaleData& d, Cursor& at) {
    const Layout& L = c.layout();
    const double cw = L.contentWidth();
    // A final with N couples has N places, so N is both the number of rows and the number of place
    // columns.
    const int N = static_cast<int>(d.couples.size());
    const int hNormal = c.rowHeight("print:normal", 1.0), hBold = c.rowHeight("print:bold", 1.25);
    std::vector<double> jw;
    double judgesW = 0;
    for (const std::string& j : d.judges) {
        jw.push_back(j.size() > 1 ? 24 : 12);
        judgesW += jw.back();
    }
    // Place columns of 20 and 6 spare at the right. A block wider than the page (finals of
    // many couples or many adjudicators) narrows its place columns, then its adjudicators'
    // columns, to the width of the page; the texts are made smaller to fit them.
    double placeW = 20;
    // 29 is the couple number's column, 24 the place column, and 20 / 3 is whole-number division
    // giving the 6 spare. With a width of 535, nine judges of 12 and 20 couples the block needs
    // 567, so the place columns shrink to 368 / 20 = 18.4.
    if (29 + judgesW + 20.0 * N + 20 / 3 + 24 > cw) {
        placeW = std::floor((cw - 29 - judgesW - 24 - 20 / 3) / N * 100) / 100;
        // Place columns do not go below 12; beyond that the judges give way in proportion. With 34
        // couples in the same example 68 are left for 108, so a column of 12 becomes 7.55. Widths
        // are rounded down to hundredths, so that the sum does not pass the page's width.
        if (placeW < 12) {
            placeW = 12;
            const double room = cw - 29 - 24 - 20 / 3 - 12.0 * N;
            for (double& w : jw) w = std::floor(w * room / judgesW * 100) / 100;
            judgesW = 0;
            for (double w : jw) judgesW += w;
        }
    }
    const double placesW = placeW * N + 20 / 3;
    const double blockW = 29 + judgesW + placesW + 24;
    // Each block is counted with a gap of 20: blocks 239 wide on 535 give two per row. They take
    // 498 with the gap between them, and the row starts 18 right of the margin.
    int perRow = d.dances.size() == 1 ? 1 : std::max(1, static_cast<int>(cw / (blockW + 20)));
    perRow = std::min<int>(perRow, static_cast<int>(d.dances.size()));
    const double rowW = perRow * blockW + (perRow - 1) * 20;
    const double x0 = L.l + std::floor((cw - rowW) / 2);
    const double blockH = hBold + (N + 1.0) * hNormal;
    int slot = 0;
    for (const FinaleDance& dance : d.dances) {
        // All blocks are equally high and at.y moves only after a finished row, so a block that
        // fits in the first slot settles the matter for its neighbours.
        if (at.y + blockH > c.layout().max) at = c.newPage(s.folder, Orientation::Portrait, HeaderMode::Header);
        Page& page = *at.page;
        double x = x0 + slot * (blockW + 20), y = at.y;
        c.textCell(page, x, y, x + blockW, y + hBold, dance.name, "print:bold", c.dark());
        y += hBold;
        // Header row.
        c.cell(page, x, y, x + 29, y + hNormal, c.light());
        double cx = x + 29;
        for (size_t j = 0; j < d.judges.size(); ++j) {
            c.textCell(page, cx, y, cx + jw[j], y + hNormal, d.judges[j], "print:normal", c.light());
            cx += jw[j];
        }
        for (int k = 0; k < N; ++k) {
            // The last place column takes the spare as well. The rows below use the same
            // expression, which has to stay the same for the lines to meet.
            double w = k == N - 1 ? placeW + 20 / 3 : placeW;
            c.textCell(page, cx, y, cx + w, y + hNormal, std::to_string(k + 1), "print:normal", c.light());
            cx += w;
        }
        c.textCell(page, cx, y, cx + 24, y + hNormal, c.text("prt:placeAbbrev"), "print:normal", c.light());
        y += hNormal;
        for (size_t ci = 0; ci < d.couples.size(); ++ci) {
            // The rows of a dance stand in the order of d.couples, and the marks in the order of
            // d.judges.
            const FinaleDanceRow& row = dance.rows[ci];
            c.textCell(page, x, y, x + 29, y + hNormal, d.couples[ci], "print:normal", c.light());
            cx = x + 29;
            for (size_t j = 0; j < d.judges.size(); ++j) {
                c.textCell(page, cx, y, cx + jw[j], y + hNormal, row.excluded ? "-" : row.marks[j], "print:normal");
                cx += jw[j];
            }
            for (int k = 0; k < N; ++k) {
                double w = k == N - 1 ? placeW + 20 / 3 : placeW;
                c.cell(page, cx, y, cx + w, y + hNormal);
                // An excluded couple gets a dash in every place column. For the others, columns
                // beyond the stored counts stay empty. Both are centred on placeW and not on w, so
                // that the last column lines up despite its spare.
                if (row.excluded)
                    c.textInBox(page, "-", cx, cx + placeW, y + 1 + half(hNormal), "print:normal", "center");
                else if (k < static_cast<int>(row.counts.size()))
                    c.mark(page, true, row.counts[k], row.sums[k], cx + placeW / 2, y, hNormal, cx, cx + w);
                cx += w;
            }
            c.textCell(page, cx, y, cx + 24, y + hNormal, row.place, "print:bold");
            y += hNormal;
        }
        ++slot;
        // Stays in the row while there is another slot and the block still ends within the right
        // margin, give or take half a unit.
        if (slot < perRow && x0 + slot * (blockW + 20) + blockW <= L.r + 0.5) continue;
        slot = 0;
        at.y += blockH + 20;
    }
    // A last row that was not filled has not moved the cursor yet.
    if (slot != 0) at.y += blockH + 20;
    at.y += 10;
}

// The final ranking, couples by number: places per dance, total, place and the rule text.
void finaleRanking(Composer& c, const SheetContext& s, const FinalRankingTable& t, Cursor& at) {
    const Layout& L = c.layout();
    const int hNormal = c.rowHeight("print:normal", 1.1), hBold = c.rowHeight("print:bold", 1.25);
    // Number, one column of 30 for each dance, total, place and the rule text: five dances give
    // 444.
    const double tableW = 30 + 30.0 * t.dances.size() + 50 + 50 + 164;
    const double x0 = L.l + std::floor((L.contentWidth() - tableW) / 2);
    // The title, the heading row and all couples are kept on one page, so the loop below needs no
    // check of its own.
    if (at.y + hBold + hNormal * (t.rows.size() + 1.0) > c.layout().max)
        at = c.newPage(s.folder, Orientation::Portrait, HeaderMode::Header);
    Page& page = *at.page;
    c.textCell(page, x0, at.y, x0 + tableW, at.y + hBold, c.text("prt:final"), "print:bold", c.dark());
    at.y += hBold;
    double x = x0;
    c.cell(page, x, at.y, x + 30, at.y + hNormal, c.light());
    x += 30;
    for (const std::string& abbreviation : t.abbreviations) {
        c.textCell(page, x, at.y, x + 30, at.y + hNormal, abbreviation, "print:normal", c.light());
        x += 30;
    }
    c.textCell(page, x, at.y, x + 50, at.y + hNormal, c.text("prt:tot"), "print:normal", c.light());
    c.textCell(page, x + 50, at.y, x + 100, at.y + hNormal, c.text("prt:class"), "print:normal", c.light());
    c.textCell(page, x + 100, at.y, x + 264, at.y + hNormal, c.text("prt:rules"), "print:normal", c.light());
    at.y += hNormal;
    // byNumber holds indices into t.rows; the rows themselves are not reordered.
    for (std::size_t i : t.byNumber) {
        const FinalRankingRow& row = t.rows[i];
        x = x0;
        c.textCell(page, x, at.y, x + 30, at.y + hNormal, row.couple, "print:normal", c.light());
        x += 30;
        for (const std::string& place : row.dancePlaces) {
            c.textCell(page, x, at.y, x + 30, at.y + hNormal, place, "print:normal");
            x += 30;
        }
        c.textCell(page, x, at.y, x + 50, at.y + hNormal, row.total, "print:normal");
        c.textCell(page, x + 50, at.y, x + 100, at.y + hNormal, row.place, "print:bold");
        c.cell(page, x + 100, at.y, x + 264, at.y + hNormal);
        // The rule text begins with blanks, 2 left of its column.
        c.fitText(page, row.paperRule, x + 100 - 2, x + 263, at.y + half(hNormal) + 1, "print:normal", Anchor::W,
                  Composer::kNameMinScale, {x + 100, at.y, x + 264, at.y + hNormal});
        at.y += hNormal;
    }
}

// The explanation of rules 10 and 11, couples by number. Once a table had a rule 11 block every
// later one keeps the double width, so that the columns line up.
void finaleRuleTables(Composer& c, const SheetContext& s, const RuleTables& tables, Cursor& at) {
    const Layout& L = c.layout();
    const int hNormal = c.rowHeight("print:normal", 1.1), hBold = c.rowHeight("print:bold", 1.25);
    const int N = tables.columns;
    bool first = true, doubleWidth = false;
    for (const RuleTable& table : tables.tables) {
        doubleWidth = doubleWidth || table.second;
        at.y += 15;
        // A heading is printed over the first table and again after each page break; a table that
        // follows on the same page gets only a small gap.
        bool header = first;
        const double n = static_cast<double>(table.rows.size());
        // With a heading: title, column numbers and rows. Without one: the rows and the gap of 5
        // added below.
        double need = header ? hBold + (n + 1) * hNormal : n * hNormal + 5;
        if (at.y + need > c.layout().max) {
            at = c.newPage(s.folder, Orientation::Portrait, HeaderMode::Header);
            header = true;
        }
        first = false;
        // Place columns of 30 and 10 spare at the right; the columns widen evenly when the
        // block's title ("Rule 11 (majority: 9)") needs more room than a short final gives.
        const double titleW =
            std::max(c.textWidth(tables.title10, "print:bold"), c.textWidth(tables.title11, "print:bold"));
        // The page holds every column: a final of many couples narrows them.
        const double blocks = doubleWidth ? 2 : 1;
        // With 6 columns and a title 200 wide, a column gets 34. With 12 columns in double width
        // on 535, the limit is (535 - 30 - 20) / 24, rounded down to 20.2, and it wins over the
        // 30.
        const double colW = std::min(std::max(30.0, std::ceil(titleW / N)),
                                     std::floor((L.contentWidth() - 30 - 10 * blocks) / (N * blocks) * 100) / 100);
        const double spare = 10;
        const double blockW = colW * N + spare;
        const double width = 30 + blockW * (doubleWidth ? 2 : 1);
        const double tx = L.l + std::floor((L.contentWidth() - width) / 2);
        Page& page = *at.page;
        if (header) {
            c.cell(page, tx, at.y, tx + 30, at.y + hBold, c.dark());
            c.textCell(page, tx + 30, at.y, tx + 30 + blockW, at.y + hBold, tables.title10, "print:bold", c.dark());
            if (doubleWidth)
                c.textCell(page, tx + 30 + blockW, at.y, tx + width, at.y + hBold, tables.title11, "print:bold", c.dark());
            at.y += hBold;
            c.cell(page, tx, at.y, tx + 30, at.y + hNormal, c.light());
            for (int b = 0; b < (doubleWidth ? 2 : 1); ++b) {
                double bx = tx + 30 + b * blockW;
                for (int k = 0; k < N; ++k) {
                    double w = k == N - 1 ? colW + spare : colW;
                    c.textCell(page, bx, at.y, bx + w, at.y + hNormal, std::to_string(k + 1), "print:normal", c.light());
                    bx += w;
                }
            }
            at.y += hNormal;
        } else {
            at.y += 5;
        }
        for (std::size_t i : table.byNumber) {
            const RuleTableRow& row = table.rows[i];
            c.textCell(page, tx, at.y, tx + 30, at.y + hNormal, row.couple, "print:normal", c.light());
            // Once the width has doubled, the second block is drawn for every later table too, so
            // row.second needs N cells there just as row.first does.
            for (int b = 0; b < (doubleWidth ? 2 : 1); ++b) {
                const std::vector<CountCell>& cells = b == 0 ? row.first : row.second;
                double bx = tx + 30 + b * blockW;
                for (int k = 0; k < N; ++k) {
                    double w = k == N - 1 ? colW + spare : colW;
                    c.cell(page, bx, at.y, bx + w, at.y + hNormal);
                    const CountCell& cell = cells[static_cast<std::size_t>(k)];
                    // Centred on colW, without the spare, so the last column's mark sits like the
                    // others; the cell's full width is passed as its limits.
                    c.mark(page, cell.count, cell.sum, bx + colW / 2, at.y, hNormal, bx, bx + w);
                    bx += w;
                }
            }
            at.y += hNormal;
        }
        at.y -= hNormal;
    }
}

}  // namespace

// Final sheet: the lists, the majority tables of every dance, the final ranking and the
// explanation of rules 10 and 11.
// Reads: the final of the results model and its tables (result_tables.hpp), comments:finale,
//        round:finale:name
void printFinaleSheet(Composer& c, const SheetContext& s) {
    Tcl_Interp* interp = c.interp();
    const CompetitionResults results = competitionResults(interp, s.folder);
    std::optional<FinaleData> fd = finaleData(interp, results);
    const Orientation orient = Orientation::Portrait;
    // Only a subten sheet with a dance header gets a subtitle here.
    std::string sub = s.subten && !s.danceHeader.empty() ? s.danceHeader + " - " + roundName(interp, s.folder, "finale")
                                                          : std::string();
    Cursor at = c.newPage(s.folder, orient, HeaderMode::Header, sub);
    if (!fd) {
        // A job never ends silently without the sheet it was asked for.
        c.drawText(*at.page, c.layout().l, at.y + 10, c.text("prt:finaleNotAvailable"), "print:bold", Anchor::W);
        return;
    }
    const FinaleData& d = *fd;
    if (!d.comment.empty()) at.y = drawComment(c, at, d.comment) + c.prefInt("pref:print:small:skipY", 0, Composer::kMaxSkip);
    at.y += c.prefInt("pref:print:smaller:skipY", 0, Composer::kMaxSkip);
    // Gives the table builders the composer's translated texts without making them depend on the
    // composer. It holds a reference to c and must not outlive this call.
    const TextLookup text = [&c](const std::string& key) { return c.text(key); };
    // The parts share one cursor: each draws from where the one before it stopped and may move it
    // to a new page, so the order of the calls is the order on paper.
    finaleTopLists(c, s, d, at);
    finaleDanceTables(c, s, d, at);
    finaleRanking(c, s, finalRankingTable(interp, results, text), at);
    // The tables for the rules are built only when the explanation is wanted.
    if (c.prefInt("pref:print:explain") == 1) finaleRuleTables(c, s, ruleTables(interp, results, text), at);
    c.signatures(s.folder, orient, at);
}

}  // namespace qz::print
