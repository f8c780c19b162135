#include "output/print/federation_sheets.hpp"

#include "model/couples.hpp"
#include "model/command.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "output/print/commands.hpp"
#include "output/print/sheet_data.hpp"
#include "engine/federation.hpp"

#include <algorithm>
#include <cmath>

namespace qz::print {

namespace {

// "Competition Report", or "Competition Report 'Waltz'" for one dance of a ten-dance
// competition; a title given by the caller replaces the first part.
std::string documentTitle(const Composer& c, const SheetContext& s, const char* key, const std::string& given) {
    std::string title = given.empty() ? c.text(key) : given;
    if (s.subten && !s.danceHeader.empty()) title += " '" + s.danceHeader + "'";
    return title;
}

// The page every document starts with when the final cannot be placed: the sheet asked for is
// not silently missing from the job.
void notAvailablePage(Composer& c, const SheetContext& s, const std::string& title) {
    Cursor at = c.newPage(s.folder, preferredOrientation(c), HeaderMode::BlockHeader, title);
    c.drawText(*at.page, c.layout().l, at.y + 20, c.text("prt:finaleNotAvailable"), "print:bold", Anchor::W);
}

// The table's columns: the adjudicator's letter from x0, the name from nameX, then the couples
// from couplesX, cw each, perPage of them in a page-wide group; the two row heights.
struct TableGeometry {
    double x0 = 0, nameX = 0, couplesX = 0, cw = 0;
    int hNormal = 0, hBold = 0;
    size_t perPage = 1;
};

class TableSheet {
public:
    TableSheet(Composer& c, const SheetContext& s, const FederationTable& t, const std::string& title)
        : c_(c), s_(s), t_(t), orient_(preferredOrientation(c)), title_(title) {}

    void print() {
        // The couple column: 1.25 × the row height, widened for more than 10 and again for more
        // than 100 couples so that longer numbers still fit.
        g_.hNormal = c_.rowHeight("print:normal", 1.1);
        g_.hBold = c_.rowHeight("print:bold", 1.25);
        const size_t n = t_.couples.size();
        int cw = static_cast<int>(1.25 * g_.hNormal);
        if (n > 10) cw = static_cast<int>(cw * 1.6);
        if (n > 100) cw = static_cast<int>(cw * 2.1);
        g_.cw = cw;
        for (size_t g = 0; g < n; g += g_.perPage) {
            at_ = c_.newPage(s_.folder, orient_, HeaderMode::BlockHeader, title_);
            if (g == 0) geometry();
            group_.assign(t_.couples.begin() + static_cast<long>(g),
                          t_.couples.begin() + static_cast<long>(std::min(n, g + g_.perPage)));
            first_ = g;
            c_.attributesBlock(s_.folder, at_, "idsf_table");
            at_.y += 10;
            fullHeader(group_);
            for (size_t ri = 0; ri < t_.rounds.size(); ++ri) round(t_.rounds[ri], ri > 0);
        }
    }

private:
    void geometry() {
        const Layout& L = c_.layout();
        const double W = L.contentWidth();
        g_.perPage = static_cast<size_t>(std::max(1.0, std::floor((W - 180) / g_.cw)));
        const double shown = static_cast<double>(std::min(g_.perPage, t_.couples.size()));
        const double nameW = std::max(50.0, W - 30 - shown * g_.cw);
        g_.x0 = L.l;
        g_.nameX = L.l + 30;
        g_.couplesX = g_.nameX + nameW;
    }

    double cellX(size_t i) const { return g_.couplesX + static_cast<double>(i) * g_.cw; }

    // The cells of this group taken from a row of the whole table.
    std::vector<std::string> slice(const std::vector<std::string>& row) const {
        std::vector<std::string> out;
        for (size_t i = 0; i < group_.size(); ++i) {
            size_t k = first_ + i;
            out.push_back(k < row.size() ? row[k] : std::string("-"));
        }
        return out;
    }

    // The heading of every page of a group: "Adjudicators" over the letter and name columns two
    // rows high, "Couples" over the couple columns and the numbers below it.
    void fullHeader(const std::vector<std::string>& numbers) {
        Page& p = *at_.page;
        const double y = at_.y;
        c_.textCell(p, g_.x0, y, g_.couplesX, y + 2 * g_.hBold, c_.text("prt:judges"), "print:bold", c_.dark());
        c_.textCell(p, g_.couplesX, y, cellX(group_.size()), y + g_.hBold, c_.text("prt:couples"), "print:bold", c_.dark());
        for (size_t i = 0; i < numbers.size(); ++i)
            c_.textCell(p, cellX(i), y + g_.hBold, cellX(i + 1), y + 2 * g_.hBold, numbers[i], "print:bold", c_.light());
        at_.y = y + 2 * g_.hBold;
    }

    // A new page when `height` does not fit below the cursor, headed by the given numbers.
    void ensure(double height, const std::vector<std::string>& numbers) {
        if (at_.y + height <= c_.layout().max) return;
        at_ = c_.newPage(s_.folder, orient_, HeaderMode::BlockHeader, title_);
        fullHeader(numbers);
    }

    // A row: a label over the letter and name columns, flush right, then the couples' cells.
    void labelledRow(const std::string& label, const std::vector<std::string>& cells, double h,
                     const std::string& labelFont, const std::string& cellFont, const std::string& labelFill,
                     const std::string& cellFill) {
        Page& p = *at_.page;
        const double y = at_.y;
        c_.cell(p, g_.x0, y, g_.couplesX, y + h, labelFill);
        c_.textInBox(p, label, g_.x0, g_.couplesX, y + std::floor(h / 2.0) + 1, labelFont, "right");
        for (size_t i = 0; i < cells.size(); ++i)
            c_.textCell(p, cellX(i), y, cellX(i + 1), y + h, cells[i], cellFont, cellFill);
        at_.y = y + h;
    }

    void round(const FederationRound& r, bool withSet) {
        // The numbers of the main round's couples head the pages this round continues on.
        std::vector<std::string> mainNumbers = r.set.empty() ? group_ : slice(r.set);
        if (withSet) {
            ensure(g_.hNormal, group_);
            labelledRow(c_.text("prt:set"), slice(r.set), g_.hNormal, "print:bold", "print:normal", c_.light(), c_.light());
        }
        if (r.final) {
            final(r);
            return;
        }
        Record event = eventRecord(c_.interp());
        for (size_t j = 0; j < r.judges.size(); ++j) {
            ensure(g_.hNormal, mainNumbers);
            Page& p = *at_.page;
            const double y = at_.y, h = g_.hNormal;
            c_.textCell(p, g_.x0, y, g_.nameX, y + h, r.judges[j], "print:bold", c_.light());
            c_.cell(p, g_.nameX, y, g_.couplesX, y + h);
            c_.textInBox(p, event.get(id::nameKey(r.judges[j])), g_.nameX, g_.couplesX, y + std::floor(h / 2.0) + 1,
                         "print:normal");
            std::vector<std::string> cells = slice(r.cells[j]);
            for (size_t i = 0; i < cells.size(); ++i) c_.textCell(p, cellX(i), y, cellX(i + 1), y + h, cells[i], "print:normal");
            at_.y = y + h;
        }
        ensure(g_.hBold, mainNumbers);
        labelledRow(r.name, slice(r.totals), g_.hBold, "print:bold", "print:bold", {}, {});
    }

    // The final: the sums of places, then the place range of every couple under the numbers.
    void final(const FederationRound& r) {
        ensure(g_.hNormal, group_);
        labelledRow(c_.text("prt:sumInFinale"), slice(r.sums), g_.hNormal, "print:normal", "print:normal", {}, {});
        at_.y += 5;
        // The numbers and both lines of the place range stay together on one page.
        ensure(3.0 * g_.hNormal, group_);
        labelledRow(c_.text("prt:couples"), group_, g_.hNormal, "print:bold", "print:bold", c_.light(), c_.light());
        labelledRow(c_.text("prt:placeFrom"), slice(r.placeFrom), g_.hNormal, "print:normal", "print:normal", {}, {});
        labelledRow(c_.text("prt:placeTo"), slice(r.placeTo), g_.hNormal, "print:normal", "print:normal", {}, {});
    }

    Composer& c_;
    const SheetContext& s_;
    const FederationTable& t_;
    Orientation orient_;
    std::string title_;
    TableGeometry g_;
    Cursor at_;
    std::vector<std::string> group_;
    size_t first_ = 0;
};

}  // namespace

// Reads:  the results model, event(name:<judge>), round:<main>:nbSelected, the attributes of
//         pref:format:block:idsf_report
void printIdsfReport(Composer& c, const SheetContext& s, const std::string& header) {
    Tcl_Interp* interp = c.interp();
    const CompetitionResults results = competitionResults(interp, s.folder);
    const std::string title = documentTitle(c, s, "prt:idsf:report", header);
    if (results.ranking.empty()) {
        notAvailablePage(c, s, title);
        return;
    }
    const FederationReport report = federationReport(interp, results);
    const Orientation orient = preferredOrientation(c);
    Cursor at = c.newPage(s.folder, orient, HeaderMode::BlockHeader, title);
    auto newPage = [&] { at = c.newPage(s.folder, orient, HeaderMode::BlockHeader, title); };
    const int skip = c.prefInt("pref:print:small:skipY", 0, Composer::kMaxSkip);
    c.attributesBlock(s.folder, at, "idsf_report");
    at.y += skip;

    const double W = c.layout().contentWidth();
    const double x0 = c.layout().l + std::floor(0.05 * W), tableW = std::floor(0.9 * W);
    if (!report.judges.empty()) {
        Composer::ListPlacement p;
        p.offset = std::floor(0.05 * W);
        p.width = tableW;
        p.justify = Justify::Center;
        p.scale = 1.0;
        c.judgesBlock(orient, report.judges, at, p);
        at.y += skip;
    }

    // The finalists in order of place.
    const int h = c.rowHeight("print:normal", 1.4);
    const double xName = x0 + 40, xSchool = x0 + tableW - 140, xEnd = x0 + tableW;
    if (at.y + 2 * h > c.layout().max) newPage();
    c.textCell(*at.page, x0, at.y, xEnd, at.y + h, c.text("prt:resultsFinale"), "print:bold", c.dark());
    at.y += h;
    const std::optional<RankingRows> ranking = competitionRanking(interp, results);
    for (const scoring::RankingItem& item : report.finalists) {
        if (at.y + h > c.layout().max) newPage();
        std::string place = placeText(item.first);
        if (ranking)
            for (const RankingRow& row : *ranking)
                if (row.couple == item.couple) place = row.placeText;
        Page& p = *at.page;
        const double mid = at.y + std::floor(h / 2.0) + 1;
        c.textCell(p, x0, at.y, xName, at.y + h, place, "print:bold", c.light());
        c.cell(p, xName, at.y, xSchool, at.y + h);
        c.textInBox(p, model::coupleName(interp, s.folder, item.couple), xName, xSchool, mid,
                    "print:normal");
        c.cell(p, xSchool, at.y, xEnd, at.y + h);
        c.textInBox(p, model::coupleSchool(interp, s.folder, item.couple), xSchool, xEnd, mid, "print:normal");
        at.y += h;
    }
    at.y += skip;

    // Statistics of the rounds: couples per round, and for a second-chance round the couples
    // its main round selected.
    // The total and set columns are 80 wide; the set column widens to hold its heading (the
    // round column gives the room), as a translated heading may be longer.
    const double setW = std::max(80.0, std::ceil(c.textWidth(c.text("prt:set"), "print:normal")) + 10);
    const double xSet = x0 + tableW - setW, xTotal = xSet - 80;
    if (at.y + 3 * h > c.layout().max) newPage();
    c.textCell(*at.page, x0, at.y, xEnd, at.y + h, c.text("prt:statistics"), "print:bold", c.dark());
    at.y += h;
    auto row = [&](const std::string& name, const std::string& total, const std::string& set, const std::string& nameFont,
                   const std::string& fill) {
        Page& p = *at.page;
        c.cell(p, x0, at.y, xTotal, at.y + h, fill);
        c.textInBox(p, name, x0, xTotal, at.y + std::floor(h / 2.0) + 1, nameFont);
        // The heading row is in the normal font: "Couples set" must fit its 80 units.
        c.textCell(p, xTotal, at.y, xSet, at.y + h, total, fill.empty() ? "print:bold" : "print:normal", fill);
        c.textCell(p, xSet, at.y, xEnd, at.y + h, set, "print:normal", fill);
        at.y += h;
    };
    row(c.text("prt:rounds"), c.text("prt:total"), c.text("prt:set"), "print:normal", c.light());
    for (const FederationStatistic& st : report.statistics) {
        if (at.y + h > c.layout().max) newPage();
        row(st.name, std::to_string(st.couples), st.set, "print:normal", {});
    }
}

// Reads:  the results model, event(name:<judge>), the attributes of pref:format:block:idsf_table
void printIdsfTable(Composer& c, const SheetContext& s, const std::string& header) {
    const CompetitionResults results = competitionResults(c.interp(), s.folder);
    const FederationTable table = federationTable(results);
    const std::string title = documentTitle(c, s, "prt:idsf:table", header);
    if (table.couples.empty()) {
        notAvailablePage(c, s, title);
        return;
    }
    TableSheet(c, s, table, title).print();
}

void registerFederationCommands(Tcl_Interp* interp) {
    for (const bool report : {true, false}) {
        const std::string name = report ? "print:ps:idsf:report" : "print:ps:idsf:table";
        tcl::defineSkating(interp, name, [interp, report](const tcl::Args& a) {
            a.expect(2, 3, "competition order ?header?");
            Composer& c = currentComposer(interp);
            SheetContext s;
            s.folder = a[0];
            const size_t dot = s.folder.find('.');
            s.subten = dot != std::string::npos;
            if (s.subten) s.danceHeader = s.folder.substr(dot + 1);
            c.setFolder(s.folder);
            if (report) printIdsfReport(c, s, a.strOr(2, ""));
            else printIdsfTable(c, s, a.strOr(2, ""));
            return tcl::Obj();
        });
    }
}

}  // namespace qz::print
