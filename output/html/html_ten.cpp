// The pages of a ten-dance competition: the overall results, the list of dances, and for each
// dance all the pages of its own competition.
#include "model/event_ops.hpp"
#include "model/record.hpp"
#include "engine/result_tables.hpp"
#include "output/html/html_competition.hpp"
#include "output/html/html_data.hpp"
#include "output/html/html_site.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace qz::output::html {

namespace {


// Builds one attribute for the optional last argument of td: a name of colspan and a number of 8
// give colspan="8". Neither part is escaped, so callers pass fixed names and counted numbers.
std::string spanAttr(const char* what, int n) { return std::string(what) + "=\"" + std::to_string(n) + "\""; }

// The simple overall result: place, couple with school, number, dance places, total, place.
std::string tenSimple(Tcl_Interp* interp, const CompetitionResults& overall) {
    // The table is laid out beforehand by overallTable; this function only turns its rows into
    // cells, in the order they come. Place, sum and dance places go into the page as they stand,
    // while the headings, names, school and couple number pass through an escaping function first.
    const OverallTable o = overallTable(interp, overall);
    int repeatHeader = htmlPrefInt(interp, "repeatHeader");
    // The value is a divisor in the row loop below, so zero must be refused here; a negative one
    // would turn into a huge number when cast to size_t and the header would not come back.
    if (repeatHeader < 1) throw tcl::Error("pref:print:html:repeatHeader must be 1 or more");
    // Content cells are place, couple and number, one for each dance, then total and place. A
    // border stands before the first cell and after each one, hence twice the cells plus one: ten
    // dances make 15 cells and 31 columns. A column added to the header or to the rows must be
    // counted here too, or the border rows come out too short.
    int columns = 2 * (3 + static_cast<int>(o.dances.size()) + 2) + 1;
    std::string head = "<tr class=\"header\">" + borderCell() + td("center", escape(text(interp, "prt:place:short"))) + borderCell() +
                       td("left", escape(text(interp, "prt:couples"))) + borderCell() +
                       td("centerHeader", escape(text(interp, "prt:couplesNb"))) + borderCell();
    for (const auto& a : o.abbreviations) head += td("center2", escape(a)) + borderCell();
    head += td("center", escape(text(interp, "prt:total"))) + borderCell() + td("center", escape(text(interp, "prt:place:short"))) +
            borderCell() + "</tr>\n";
    std::string t = tableOpen() + borderRow(columns) + head;
    for (size_t i = 0; i < o.rows.size(); ++i) {
        const OverallTableRow& r = o.rows[i];
        // The header is already written above row 0, so that row is left out. With a repeatHeader
        // of 8 it comes again before the rows with index 8, 16 and so on.
        if (i > 0 && i % static_cast<size_t>(repeatHeader) == 0) t += head;
        // Name and school each kept on one line; the line may break between them.
        std::string name = escapeNoWrap(r.name);
        if (!r.school.empty()) name += " (" + escapeNoWrap(r.school) + ")";
        std::string row = "<tr class=\"" + std::string(rowClass(static_cast<int>(i))) + "\">" + borderCell() +
                          td("centerPlace", r.place) + borderCell() + td("left", name) + borderCell() +
                          td("centerHeader", escape(r.couple)) + borderCell();
        // An empty place still gets a cell with a non-breaking space, so that the cells after it
        // stay under their headings.
        for (const std::string& p : r.dancePlaces) row += td("center2", p.empty() ? kNbsp : p) + borderCell();
        row += td("centerTotal", r.sum) + borderCell() + td("centerPlace", r.place) + borderCell() + "</tr>\n";
        t += row;
    }
    return t + borderRow(columns) + "</table>\n";
}

// What tenExtended needs to know of one dance, gathered once before any row is written. The
// pointers lead into the CompetitionResults passed to that function and own nothing, so a
// DanceInfo must not outlive it.
struct DanceInfo {
    std::string dance;
    const CompetitionResults* results = nullptr;  // the dance's own competition
    std::vector<std::string> judges;              // of all its rounds, sorted, once each
    std::map<std::string, const scoring::DanceRanking*> item;  // couple -> its ranking in the dance
};

// The overall details: each dance's path of every couple side by side.
void tenExtended(Site& site, const CompetitionResults& overall, const std::string& order, const std::string& file) {
    // Writes one page, with a group of table rows for each couple and one line in the group for
    // each round. The same code serves both orders: "couple" sorts by number, while any other
    // value leaves the order of overall.overall as it is.
    Tcl_Interp* interp = site.interp;
    const std::string& folder = overall.id;
    const auto& dances = overall.overallDances;
    // This is a copy, because the sort below must not disturb the caller's const results, which
    // summaryTen uses for two pages in turn.
    std::vector<OverallRow> results = overall.overall;
    int repeatHeader = htmlPrefInt(interp, "repeatHeaderSummary");
    if (repeatHeader < 1) throw tcl::Error("pref:print:html:repeatHeaderSummary must be 1 or more");
    bool useLetters = printPrefInt(interp, "useLetters") == 1;
    bool country = eventRecord(interp).get("useCountry") == "1";
    // Couple numbers are text but are compared as numbers, so "9" comes before "10". The sort is
    // stable: couples whose numbers compare equal keep their earlier order.
    if (order == "couple")
        std::stable_sort(results.begin(), results.end(),
                         [](const auto& a, const auto& b) { return toDouble(a.couple) < toDouble(b.couple); });

    std::vector<DanceInfo> info;
    // The index k ties a dance to its entry in overallRankings, so overallDances and
    // overallRankings must run in the same order.
    for (size_t k = 0; k < dances.size(); ++k) {
        DanceInfo di;
        di.dance = dances[k];
        for (const auto& sub : overall.subs)
            if (sub.dance == di.dance) di.results = &sub;
        // The panel may differ from round to round, so the judges of the final and of the other
        // rounds are put together. Each judge then has one fixed column for the dance, and a round
        // the judge did not mark leaves that column blank.
        std::vector<std::string> all;
        for (const auto& r : di.results->levels) {
            if (r == "finale") {
                if (di.results->final) all.insert(all.end(), di.results->final->judges.begin(), di.results->final->judges.end());
            } else if (const RoundResults* rr = di.results->round(r)) {
                all.insert(all.end(), rr->judges.begin(), rr->judges.end());
            }
        }
        di.judges = sortJudgesUnique(all);
        // Keeps the address of the ranking inside overall, not a copy; it allows the couple's
        // ranking to be found by number later on.
        for (const auto& item : overall.overallRankings[k]) di.item[item.couple] = &item;
        info.push_back(std::move(di));
    }

    // Makes the two header rows together. Number, couple, total and place span both rows, so the
    // second row supplies only the border cells between them and the sub-headings of the dances.
    // It is a function because the header is repeated down the table.
    auto header = [&]() {
        std::string h1 = "<tr class=\"header\">" + borderCell() + td("centerHeader", escape(text(interp, "prt:couplesNb")), spanAttr("rowspan", 2)) +
                         borderCell() +
                         td("left", escape(text(interp, "prt:couples")) + "<br>" + escape(text(interp, country ? "prt:country" : "prt:school")),
                            spanAttr("rowspan", 2)) +
                         borderCell();
        std::string h2 = "<tr class=\"subheader\">" + borderCell() + borderCell() + borderCell();
        for (const auto& di : info) {
            // The 3 stands for round, result and place, which surround the judges' columns. With 5
            // judges the dance name spans 8 columns, and the second row has to supply exactly 8
            // cells below it.
            h1 += td("center", escapeNoWrap(di.dance), spanAttr("colspan", static_cast<int>(di.judges.size()) + 3)) + borderCell();
            h2 += td("center2", escape(text(interp, "prt:round")));
            for (const auto& j : di.judges) h2 += td("center2", escape(j));
            h2 += td("center2", escape(text(interp, "prt:resultShort"))) + td("center2", escape(text(interp, "prt:place:short"))) + borderCell();
        }
        h1 += td("center", escape(text(interp, "prt:total")), spanAttr("rowspan", 2)) + borderCell() +
              td("center", escape(text(interp, "prt:place")), spanAttr("rowspan", 2)) + borderCell() + "</tr>\n";
        h2 += borderCell() + borderCell() + "</tr>\n";
        return h1 + h2;
    };
    // The 5 counts number, couple and their three borders; the 4 counts total, place and a border
    // after each. A dance adds its judges, its three further columns and one border: two dances
    // with 5 judges each give 9 + 9 + 9 = 27.
    int columns = 5 + 4;
    for (const auto& di : info) columns += static_cast<int>(di.judges.size()) + 4;

    std::string t = tableOpen() + borderRow(columns) + header();
    for (size_t ci = 0; ci < results.size(); ++ci) {
        const OverallRow& res = results[ci];
        if (ci > 0 && ci % static_cast<size_t>(repeatHeader) == 0) t += header();
        const std::string& c = res.couple;
        const auto& places = res.places;
        // Rows: the longest path through the rounds of any dance, at least 2.
        size_t rows = 2;
        std::vector<int> reached;
        for (const auto& di : info) {
            // The position in levels of the round named by the third item of the couple's ranking;
            // it stays -1 when the couple has no ranking in the dance. With three levels, a couple
            // placed at the last one has 2 and needs three rows, while one with 0 fills only the
            // first row.
            int at = -1;
            auto it = di.item.find(c);
            if (it != di.item.end() && it->second->item.size() >= 3) at = indexOf(di.results->levels, it->second->item[2]);
            reached.push_back(at);
            rows = std::max(rows, static_cast<size_t>(at + 1));
        }
        // Cells that stand once for each couple span the whole group. They are written only while
        // k is 0; writing them again in a later row would push that row's cells to the right.
        std::string rs = spanAttr("rowspan", static_cast<int>(rows));
        // The class is chosen by couple and not by table row, so all rows of one group look alike.
        std::string cls = rowClass(static_cast<int>(ci));
        for (size_t k = 0; k < rows; ++k) {
            std::string row = "<tr class=\"" + cls + "\">" + borderCell();
            if (k == 0) row += td("centerHeaderBig", escape(c), rs);
            row += borderCell();
            if (k == 0) {
                std::string school = coupleSchool(interp, "", c);
                row += td("left", "<span class=\"coupleName\">" + escapeNoWrap(coupleName(interp, "", c)) +
                                      "</span><br><span class=\"coupleSchool\">" + escapeNoWrap(school) + "</span>",
                          rs);
            }
            row += borderCell();
            for (size_t d = 0; d < info.size(); ++d) {
                const auto& di = info[d];
                const CompetitionResults& sub = *di.results;
                int J = static_cast<int>(di.judges.size());
                // The dance ended earlier for this couple than the group is high. Blanks fill the
                // round, the judges and the result, J + 2 cells; the place is not among them,
                // since its cell spans down from the first row.
                if (static_cast<int>(k) > reached[d]) {
                    for (int j = 0; j < J + 2; ++j) row += td("centerRound", kNbsp);
                } else {
                    const std::string& r = sub.levels[k];
                    row += td("centerSubheader", escape(roundShortName(interp, sub.id, r)));
                    if (r == "finale") {
                        const FinalResults* fin = sub.finalResults();
                        int fi = fin ? fin->index(c) : -1;
                        // In the final the marks are found by dance name, then couple, then judge.
                        // Each lookup can give -1, and only when all three succeed is a mark read;
                        // otherwise the cell keeps its non-breaking space.
                        int di2 = fin ? indexOf(fin->danceNames, di.dance) : -1;
                        for (const auto& j : di.judges) {
                            int pos = fin ? indexOf(fin->judges, j) : -1;
                            std::string v = kNbsp;
                            if (pos >= 0 && fi >= 0 && di2 >= 0) {
                                const auto& m = fin->dances[static_cast<size_t>(di2)].marks[static_cast<size_t>(fi)];
                                if (static_cast<size_t>(pos) < m.size()) v = formatNumber(m[static_cast<size_t>(pos)]);
                            }
                            row += td("center", v);
                        }
                        std::string place = kNbsp;
                        // The place is taken from the first dance entry of the final, so this
                        // relies on the sub-competition holding the one dance. A found couple
                        // implies that fin is not null, which is why only the index is tested.
                        if (fi >= 0 && !fin->dances.empty()) place = formatNumber(fin->dances[0].places[static_cast<size_t>(fi)]);
                        row += td("centerPlace", place);
                    } else {
                        const RoundResults* rr = sub.round(r);
                        const RoundCouple* rc = rr ? rr->row(c) : nullptr;
                        bool preq = rr && rr->isPrequalified(c);
                        bool danced = rr && contains(rr->dances, di.dance);
                        // The marks of a round are addressed by the dance's position in
                        // sub.dances, not by its position in the round's own list, which serves
                        // only to tell whether the dance was danced.
                        int at = indexOf(sub.dances, di.dance);
                        for (const auto& j : di.judges) {
                            int pos = rr ? indexOf(rr->judges, j) : -1;
                            std::string v = kNbsp;
                            // A judge outside this round's panel gets a blank. For one inside it,
                            // a mark shows as "+" for a prequalified couple, else as the judge's
                            // letter or "X" depending on useLetters. No mark shows as "." when the
                            // round included the dance and as "-" when it did not.
                            if (pos >= 0) {
                                double mark = rc && at >= 0 ? rc->mark(static_cast<size_t>(at), static_cast<size_t>(pos)) : 0;
                                if (mark != 0) v = preq ? "+" : (useLetters ? escape(j) : "X");
                                else v = danced ? "." : "-";
                            }
                            row += td("centerRound", v);
                        }
                        std::string re = kNbsp;
                        if (preq) re = "+";
                        else if (danced && rc && !rc->subtotals.empty()) re = formatNumber(static_cast<double>(rc->subtotals[0]));
                        row += td("centerRound", re);
                    }
                }
                // Place, total and final place belong to the couple and not to a round, so they
                // are written with the first row and span the group. The places list may be
                // shorter than the dances; the rest are blank.
                if (k == 0) row += td("centerPlace", d < places.size() ? formatNumber(places[d]) : kNbsp, rs);
                row += borderCell();
            }
            if (k == 0) row += td("centerTotal", formatNumber(res.sum), rs);
            row += borderCell();
            if (k == 0) row += td("centerBig", formatNumber(res.place), rs);
            row += borderCell() + "</tr>\n";
            t += row;
        }
    }
    t += borderRow(columns) + "</table>\n";
    writePage(site, file, folderTitle(interp, folder) + summaryNav(interp, folder, file) + t);
}

}  // namespace

// The overall result pages; "Not available" under each name while a dance is not complete.
// Reads:  the results model of the competition (every dance counted)
void summaryTen(Site& site, const std::string& folder) { summaryTen(site, siteResults(site.interp, folder)); }

// Takes results already read, so that folderTen can share one reading with its other pages. All
// three files are written in either case: with incomplete results the early return also replaces
// pages left from a complete state, and tenExtended runs only on complete ones.
void summaryTen(Site& site, const CompetitionResults& overall) {
    Tcl_Interp* interp = site.interp;
    const std::string& folder = overall.id;
    std::string res = pageFile(folder, "res"), psum = pageFile(folder, "psum"), csum = pageFile(folder, "csum");
    if (!overall.complete()) {
        for (const auto& file : {res, csum, psum}) writePage(site, file, notAvailable(interp));
        return;
    }
    writePage(site, res, folderTitle(interp, folder) + summaryNav(interp, folder, res) + tenSimple(interp, overall));
    tenExtended(site, overall, "place", psum);
    tenExtended(site, overall, "couple", csum);
}

// Reads:  label, dances, and everything the dance pages read
void folderTen(Site& site, const std::string& folder) {
    Tcl_Interp* interp = site.interp;
    // Read once and handed on to the overall pages and to the pages of each dance, so that they
    // all show the same state of the competition.
    const CompetitionResults overall = siteResults(interp, folder);
    summaryTen(site, overall);
    const auto& dances = overall.dances;
    for (const auto& sub : overall.subs) folderNormal(site, sub);

    // Border, dance, border, links, border. The heading spans the three columns between the outer
    // borders.
    int columns = 5;
    std::string rows;
    int i = 0;
    for (const auto& d : dances) {
        // The link leads to the page named after the dance's own folder id, so subFolderId must
        // give the same id under which folderNormal writes that dance's pages.
        std::string id = subFolderId(folder, d);
        std::string link = "<a class=\"show\" href=\"" + href(pageFile(id)) + "\">" + escapeNoWrap(d) + "</a>";
        rows += "<tr class=\"" + std::string(rowClass(i++)) + "\">" + borderCell() + td("center", link) + borderCell() +
                td("left", summaryNav(interp, id, "")) + borderCell() + "</tr>\n";
    }
    std::string table = tableOpen() + borderRow(columns) + "<tr class=\"header\">" + borderCell() +
                        td("left", htmlPref(interp, "resultsLogo") + escape(text(interp, "prt:final:dances")), spanAttr("colspan", 3)) +
                        borderCell() + "</tr>\n" + rows + borderRow(columns) + "</table>\n";
    writePage(site, pageFile(folder), folderTitle(interp, folder) + summaryNav(interp, folder, pageFile(folder)) + table);
}

}  // namespace qz::output::html
