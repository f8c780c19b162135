// The federation pages of a competition: the competition report (C.ireport.html) and the
// table of results (C.itable.html), each opened by an attributes block.
#include "host/preferences.hpp"
#include "model/attributes.hpp"
#include "model/identifiers.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"
#include "output/html/html_competition.hpp"
#include "output/html/html_data.hpp"
#include "output/html/html_site.hpp"
#include "engine/federation.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace qz::output::html {

namespace {


std::string colspan(int n) { return "colspan=\"" + std::to_string(n) + "\""; }

// The layout of an attributes block, one block line per text line; the program's default when
// the preferences lack it.
std::string blockText(Tcl_Interp* interp, const std::string& block) { return preference(interp, id::formatBlockKey(block)); }

// Runs of blanks count as one separator, so a blank line gives an empty list, which
// attributesBlock draws as a horizontal rule.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

}  // namespace

// Reads:  pref:format:block:<block>, and the keys of the block's placeholders
std::string attributesBlock(Tcl_Interp* interp, const std::string& folder, const std::string& title,
                            const std::string& block) {
    // The layout is read completely before any row is written, because the column spans depend on
    // the widest line.
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(blockText(interp, block));
    std::string line;
    // Starting at 1 keeps the spans positive when the layout is empty or holds nothing but rules.
    size_t widest = 1;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto items = words(line);
        // A lone "-" becomes an empty list and so is drawn like a blank line. Beside other words
        // it stays an ordinary item.
        if (items.size() == 1 && items[0] == "-") items.clear();
        widest = std::max(widest, items.size());
        lines.push_back(items);
    }
    // Each item takes three columns: label, value and a padding cell. A widest line of two items
    // gives 6.
    int all = 3 * static_cast<int>(widest);
    std::string out = "<table border=\"0\" cellspacing=\"0\" cellpadding=\"10\" width=\"100%\"><tr>" +
                      td("subtitle", escape(title)) + "</tr></table>\n";
    out += "<table border=\"0\" cellspacing=\"0\" cellpadding=\"3\">\n";
    for (const auto& items : lines) {
        if (items.empty()) {
            out += "<tr><td " + colspan(all) + "><hr size=\"1\" noshade></td></tr>\n";
            continue;
        }
        out += "<tr>";
        for (const auto& item : items) {
            std::string label = "<b>" + escape(model::attributesGetLabel(interp, item)) + "</b>:";
            std::string value = escape(model::attributesParseFormat(interp, folder, item));
            if (value.empty()) value = kNbsp;
            // A line with one item has no padding cell; its value takes the rest of the row. With
            // 6 columns the label has one and the value spans 5.
            if (items.size() == 1) {
                out += td("", label) + td("", value, colspan(all - 1));
            } else {
                out += td("", label) + td("", value) + "<td style=\"padding-right: 50px\">&nbsp;</td>";
            }
        }
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

// Reads:  the results model, round:<main>:nbSelected, event(name:<judge>, useCountry)
void pageIdsfReport(Site& site, const CompetitionResults& results) {
    Tcl_Interp* interp = site.interp;
    const std::string& folder = results.id;
    // Built once, so the adjudicators, the finalists and the statistics below come from the same
    // report.
    const FederationReport report = federationReport(interp, results);
    std::string file = pageFile(folder, "ireport");
    bool country = eventRecord(interp).get("useCountry") == "1";
    std::string body = folderTitle(interp, folder) + summaryNav(interp, folder, file) +
                       attributesBlock(interp, folder, text(interp, "prt:idsf:report"), "idsf_report");
    body += "<br class=\"vskip\">\n" + listJudges(interp, report.judges);

    // The finalists in order of place.
    std::string rank = tableOpen() + borderRow(7);
    // Three data cells between four border cells make the seven columns that borderRow(7) spans; a
    // new column here needs two more there and in the rows below.
    rank += "<tr class=\"header\">" + borderCell() + td("center", escape(text(interp, "prt:place"))) + borderCell() +
            td("left", escape(text(interp, "prt:couples"))) + borderCell() +
            td("left", escape(text(interp, country ? "prt:country" : "prt:school"))) + borderCell() + "</tr>\n";
    int i = 0;
    for (const auto& item : report.finalists) {
        // Finalists whose first and last place differ show a range such as "2-3", unless averages
        // are preferred.
        rank += "<tr class=\"" + std::string(rowClass(i++)) + "\">" + borderCell() +
                td("center", formatPlace(interp, item)) + borderCell() +
                td("left", escapeNoWrap(coupleName(interp, folder, item.couple))) + borderCell() +
                td("left", escapeNoWrap(coupleSchool(interp, folder, item.couple))) + borderCell() + "</tr>\n";
    }
    rank += borderRow(7) + "</table>\n";
    body += "<br class=\"vskip\">\n" + rank;

    // Statistics of the rounds.
    int columns = 2 * (static_cast<int>(report.statistics.size()) + 1) + 1;
    // The label column and each round take a cell and a border, and one more border opens the row:
    // three rounds give 2 * (3 + 1) + 1 = 9 columns, of which the heading spans 7.
    std::string stats = tableOpen() + borderRow(columns);
    stats += "<tr class=\"header\">" + borderCell() + td("center", escape(text(interp, "prt:statistics")), colspan(columns - 2)) +
             borderCell() + "</tr>\n";
    // Three rows grow side by side so that one pass over the statistics adds a column to each of
    // them; they are closed and joined after the loop.
    std::string names = "<tr>" + borderCell() + td("nav", kNbsp) + borderCell();
    std::string totals = "<tr class=\"row\">" + borderCell() + td("left", escape(text(interp, "prt:total"))) + borderCell();
    std::string sets = "<tr class=\"rowOdd\">" + borderCell() + td("left", escape(text(interp, "prt:set"))) + borderCell();
    for (const FederationStatistic& s : report.statistics) {
        names += td("nav", escapeNoWrap(s.name)) + borderCell();
        totals += td("center", std::to_string(s.couples)) + borderCell();
        sets += td("center", escape(s.set)) + borderCell();
    }
    stats += names + "</tr>\n" + borderRow(columns) + totals + "</tr>\n" + sets + "</tr>\n" + borderRow(columns) + "</table>\n";
    body += "<br class=\"vskip\">\n" + stats;
    writePage(site, file, body);
}

// Reads:  the results model, event(name:<judge>)
void pageIdsfTable(Site& site, const CompetitionResults& results) {
    Tcl_Interp* interp = site.interp;
    const std::string& folder = results.id;
    Record event = eventRecord(interp);
    std::string file = pageFile(folder, "itable");
    const FederationTable table = federationTable(results);
    // Position in this list identifies a couple throughout the table: the values of each round are
    // read by the same index.
    const std::vector<std::string>& couples = table.couples;
    size_t longest = 1;
    for (const auto& c : couples) longest = std::max(longest, c.size());
    // The width follows the longest start number, so the couple columns come out alike: three
    // characters give 5 + 10 * 3 = 35.
    std::string width = "width=\"" + std::to_string(5 + 10 * longest) + "\"";
    const size_t group = 25;
    // Rounds up, so 60 couples make (60 + 24) / 25 = 3 groups. Without couples there is still one
    // group, which keeps the heading row and the column count valid.
    size_t groups = std::max<size_t>(1, (couples.size() + group - 1) / group);

    // Cells for every couple, with the spacer column between groups; `spacer` fills it.
    auto coupleCells = [&](const std::function<std::string(size_t)>& cell, const std::string& spacer) {
        std::string out;
        for (size_t i = 0; i < couples.size(); ++i) {
            // The spacer is three cells wide and comes before couples 26, 51 and so on, never
            // before the first or after the last.
            if (i > 0 && i % group == 0) out += borderCell() + td("centerSubheader", spacer) + borderCell();
            out += cell(i);
        }
        return out;
    };
    auto cellsOf = [&](const std::vector<std::string>& values, const char* cls) {
        // A list shorter than the couples is filled up with "-", so the row keeps its full width.
        return coupleCells([&](size_t i) { return td(cls, escape(i < values.size() ? values[i] : std::string("-"))); }, kNbsp);
    };
    // Must agree with the cells the rows emit. 60 couples in 3 groups give 3 + 60 + 6 + 1 = 70,
    // and the full-width rows add one for the 71 cells of a row: three borders, two adjudicator
    // columns, 60 couples and two spacers of three.
    int columns = 3 + static_cast<int>(couples.size()) + 3 * static_cast<int>(groups - 1) + 1;

    std::string t = "<table border=\"0\" cellspacing=\"0\" cellpadding=\"3\">\n" + borderRow(columns + 1);
    // The heading covers both header rows, which is why the second one has two borders in a row
    // and no cell for the adjudicators.
    t += "<tr class=\"header\">" + borderCell() +
         td("center", escape(text(interp, "prt:judges")), colspan(2) + " rowspan=\"2\"") + borderCell();
    for (size_t g = 0; g < groups; ++g) {
        if (g > 0) t += borderCell() + td("centerSubheader", kNbsp) + borderCell();
        // The last group may be smaller: the third group of 60 couples spans min(25, 60 - 50) =
        // 10. With no couples n is 0 and the span is raised to 1.
        size_t n = std::min(group, couples.size() - std::min(couples.size(), g * group));
        t += td("center", escape(text(interp, "prt:couples")), colspan(static_cast<int>(std::max<size_t>(1, n))));
    }
    t += borderCell() + "</tr>\n<tr class=\"subheader\">" + borderCell() + borderCell() +
         coupleCells([&](size_t i) { return td("center2", escape(couples[i]), width); }, kNbsp) + borderCell() + "</tr>\n";

    for (size_t ri = 0; ri < table.rounds.size(); ++ri) {
        const FederationRound& round = table.rounds[ri];
        // The set row stands above the round it belongs to; the first round has none.
        if (ri > 0) {
            t += "<tr class=\"subHeader\">" + borderCell() +
                 td("", "<b>" + escape(text(interp, "prt:set")) + "</b>", colspan(2) + " align=\"right\" style=\"padding-left: 100px\"") +
                 borderCell() + cellsOf(round.set, "center") + borderCell() + "</tr>\n";
        }
        // The final has no rows by adjudicator here: it shows the sums, repeats the start numbers,
        // gives the range of places and skips the rest of the loop.
        if (round.final) {
            t += "<tr class=\"row\">" + borderCell() + td("", escape(text(interp, "prt:sumInFinale")), colspan(2) + " align=\"right\"") +
                 borderCell() + cellsOf(round.sums, "center") + borderCell() + "</tr>\n";
            t += "<tr><td colspan=\"" + std::to_string(columns + 1) + "\" height=\"5\"></td></tr>\n";
            t += "<tr class=\"subheader\">" + borderCell() + td("", escape(text(interp, "prt:couples")), colspan(2) + " align=\"right\"") +
                 borderCell() + cellsOf(couples, "center2") + borderCell() + "</tr>\n";
            // Both place rows share this layout and differ in label, row class and values.
            auto placeRow = [&](const char* key, const char* cls, const std::vector<std::string>& values) {
                return "<tr class=\"" + std::string(cls) + "\">" + borderCell() +
                       td("", escape(text(interp, key)), colspan(2) + " align=\"right\"") + borderCell() +
                       cellsOf(values, "center") + borderCell() + "</tr>\n";
            };
            t += placeRow("prt:placeFrom", "row", round.placeFrom) + placeRow("prt:placeTo", "rowOdd", round.placeTo);
            continue;
        }
        for (size_t j = 0; j < round.judges.size(); ++j) {
            const std::string& judge = round.judges[j];
            // The spacers repeat the adjudicator's id, so a long row can be followed from group to
            // group. The marks are read without the "-" fallback of cellsOf, so a round needs a
            // row of cells for each adjudicator and a cell for each couple.
            t += "<tr class=\"" + std::string(rowClass(static_cast<int>(j))) + "\">" + borderCell() +
                 td("centerSubheader", escape(judge)) + td("left", escapeNoWrap(event.get(id::nameKey(judge)))) + borderCell() +
                 coupleCells([&](size_t i) { return td("center", escape(round.cells[j][i])); }, escape(judge)) +
                 borderCell() + "</tr>\n";
        }
        // The totals close the round under its name, after the adjudicators whose marks they
        // follow.
        t += "<tr class=\"header\">" + borderCell() + td("", escapeNoWrap(round.name), colspan(2) + " align=\"right\"") +
             borderCell() + cellsOf(round.totals, "center") + borderCell() + "</tr>\n";
    }
    t += borderRow(columns + 1) + "</table>\n";
    // The same file name goes to the navigation and to writePage, so the two must stay in step.
    // The attributes block comes before the table, although the table was composed first.
    std::string body = folderTitle(interp, folder) + summaryNav(interp, folder, file) +
                       attributesBlock(interp, folder, text(interp, "prt:idsf:table"), "idsf_table") + t;
    writePage(site, file, body);
}

}  // namespace qz::output::html
