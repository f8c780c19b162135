// The federation pages of a competition: the competition report (C.ireport.html) and the
// table of results (C.itable.html), each opened by an attributes block.
#include "model/attributes.hpp"
#include "model/record.hpp"
#include "output/html_competition.hpp"
#include "output/html_data.hpp"
#include "output/html_site.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace qz::output::html {

namespace {


std::string colspan(int n) { return "colspan=\"" + std::to_string(n) + "\""; }

// The default layouts of the two attributes blocks, one block line per text line.
std::string blockText(Tcl_Interp* interp, const std::string& block) {
    // A layout stored in the preferences replaces the built-in one completely. An unknown block
    // name gives an empty layout, for which attributesBlock writes the title and a table without
    // rows.
    if (auto v = guiRecord(interp).find("pref:format:block:" + block)) return *v;
    if (block == "idsf_report") return "%date %level\n%place %type\n-\n%member\n%label\n%organizer\n\n%chairman";
    if (block == "idsf_table") return "%date %level\n%place %type\n-\n%label\n-\n%nbcouples";
    return {};
}

// Splits on any run of whitespace, so a blank line gives an empty list, which attributesBlock
// draws as a horizontal rule.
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
    // The layout is read in full before any row is written, because the width of a rule or of a
    // single-item row depends on the widest line.
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(blockText(interp, block));
    std::string line;
    size_t widest = 1;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto items = words(line);
        // A lone "-" is reduced to an empty list, so it and a blank line share the rule branch in
        // the loop below.
        if (items.size() == 1 && items[0] == "-") items.clear();
        widest = std::max(widest, items.size());
        lines.push_back(items);
    }
    // Each item takes three columns: label, value and spacer. If the widest line has two items the
    // table has 6 columns, and a line with one item gives its label 1 and its value the other 5.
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
            std::string label = "<b>" + escape(model::attributesGetLabel(interp, folder, item)) + "</b>:";
            std::string value = escape(model::attributesParseFormat(interp, folder, item));
            // The filler goes in after escaping, so that it is not escaped itself.
            if (value.empty()) value = kNbsp;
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

// Reads:  judges:finale, levels, couples:<round>, round:<round>:name, round:<main>:nbSelected,
//         event(name:<judge>, useCountry), the ranking items
void pageIdsfReport(Site& site, const std::string& folder, const Items& ranking) {
    // `ranking` must be in order of place with the finalists first, since the list of finalists
    // ends at the first item from another round.
    Tcl_Interp* interp = site.interp;
    Record f = folderRecord(interp, folder);
    std::string file = pageFile(folder, "ireport");
    // Only the column heading depends on this setting; the cells are filled by coupleSchool in
    // both cases.
    bool country = eventRecord(interp).get("useCountry") == "1";
    std::string body = folderTitle(interp, folder) + summaryNav(interp, folder, file) +
                       attributesBlock(interp, folder, text(interp, "prt:idsf:report"), "idsf_report");
    body += "<br class=\"vskip\">\n" + listJudges(interp, sortJudgesUnique(interp, f.getList("judges:finale")));

    // The finalists in order of place.
    std::string rank = tableOpen() + borderRow(7);
    // The heading has three text cells and four border cells, which is where the 7 in borderRow
    // comes from. Adding a column means changing this row, the rows in the loop and both borderRow
    // calls.
    rank += "<tr class=\"header\">" + borderCell() + td("center", escape(text(interp, "prt:place"))) + borderCell() +
            td("left", escape(text(interp, "prt:couples"))) + borderCell() +
            td("left", escape(text(interp, country ? "prt:country" : "prt:school"))) + borderCell() + "</tr>\n";
    int i = 0;
    for (const auto& item : ranking) {
        // An item reads {couple first round last place}. The size test comes first because the row
        // below uses the fields up to index 4, where formatPlace finds the average.
        if (item.size() < 5 || item[2] != "finale") break;
        rank += "<tr class=\"" + std::string(rowClass(i++)) + "\">" + borderCell() +
                td("center", formatPlace(interp, item[1], item[3], item[4])) + borderCell() +
                td("left", escapeNoWrap(coupleName(interp, folder, item[0]))) + borderCell() +
                td("left", escapeNoWrap(coupleSchool(interp, folder, item[0]))) + borderCell() + "</tr>\n";
    }
    rank += borderRow(7) + "</table>\n";
    body += "<br class=\"vskip\">\n" + rank;

    // Statistics of the rounds.
    auto levels = f.getList("levels");
    // One label column plus one per round, each followed by a border, plus the border at the left
    // edge: three rounds give 2 * 4 + 1 = 9. The heading spans all but the two outer borders, so
    // 7.
    int columns = 2 * (static_cast<int>(levels.size()) + 1) + 1;
    std::string stats = tableOpen() + borderRow(columns);
    stats += "<tr class=\"header\">" + borderCell() + td("center", escape(text(interp, "prt:statistics")), colspan(columns - 2)) +
             borderCell() + "</tr>\n";
    // The three rows grow side by side in one pass over the rounds. Each must gain exactly one
    // cell and one border per round, or the columns no longer line up.
    std::string names = "<tr>" + borderCell() + td("nav", kNbsp) + borderCell();
    std::string totals = "<tr class=\"row\">" + borderCell() + td("left", escape(text(interp, "prt:total"))) + borderCell();
    std::string sets = "<tr class=\"rowOdd\">" + borderCell() + td("left", escape(text(interp, "prt:set"))) + borderCell();
    for (const auto& r : levels) {
        names += td("nav", escapeNoWrap(f.get("round:" + r + ":name", r))) + borderCell();
        totals += td("center", std::to_string(f.getList("couples:" + r).size())) + borderCell();
        std::string set = "-";
        // Only a second-chance round has a figure here, taken from its main round: "quarter.2"
        // reads round:quarter:nbSelected. Every other round shows "-".
        if (r.size() > 2 && r.compare(r.size() - 2, 2, ".2") == 0)
            set = f.get("round:" + mainRound(r) + ":nbSelected", "-");
        sets += td("center", escape(set)) + borderCell();
    }
    stats += names + "</tr>\n" + borderRow(columns) + totals + "</tr>\n" + sets + "</tr>\n" + borderRow(columns) + "</table>\n";
    body += "<br class=\"vskip\">\n" + stats;
    writePage(site, file, body);
}

// Reads:  couples:all, levels, couples:<round>, judges:<round>, dances, dances:<round>,
//         notes:<round>:<couple>:<dance>, round:<round>:name, couples:finale, totals,
//         event(name:<judge>), the ranking items
void pageIdsfTable(Site& site, const std::string& folder, const Items& ranking) {
    Tcl_Interp* interp = site.interp;
    Record f = folderRecord(interp, folder);
    Record event = eventRecord(interp);
    std::string file = pageFile(folder, "itable");
    // The order of the ranking fixes the order of the columns. The index into this list is also
    // the index into `fixed` and `sums` further down.
    std::vector<std::string> couples;
    for (const auto& item : ranking)
        if (!item.empty()) couples.push_back(item[0]);
    size_t longest = 1;
    for (const auto& c : couples) longest = std::max(longest, c.size());
    // Allows 10 per character of the longest start number plus 5 of margin, so three digits give a
    // width of 35.
    std::string width = "width=\"" + std::to_string(5 + 10 * longest) + "\"";
    const size_t group = 25;
    // Rounds up: 60 couples give (60 + 24) / 25 = 3 groups. The minimum of 1 keeps `groups - 1`
    // from wrapping around when the ranking is empty.
    size_t groups = std::max<size_t>(1, (couples.size() + group - 1) / group);

    // Cells for every couple, with the spacer column between groups; `spacer` fills it.
    auto coupleCells = [&](const std::function<std::string(size_t)>& cell, const std::string& spacer) {
        std::string out;
        for (size_t i = 0; i < couples.size(); ++i) {
            // The gap comes before couples 25, 50 and so on, counted from 0, and takes three
            // cells. The column count below allows for the same three.
            if (i > 0 && i % group == 0) out += borderCell() + td("centerSubheader", spacer) + borderCell();
            out += cell(i);
        }
        return out;
    };
    // With 30 couples there are two groups and one gap, so this is 3 + 30 + 3 + 1 = 37. A full row
    // has one cell more: border, two label columns, border, 30 couples, 3 for the gap and a
    // closing border make 38. That is why the full-width rows use `columns + 1`.
    int columns = 3 + static_cast<int>(couples.size()) + 3 * static_cast<int>(groups - 1) + 1;

    std::string t = "<table border=\"0\" cellspacing=\"0\" cellpadding=\"3\">\n" + borderRow(columns + 1);
    t += "<tr class=\"header\">" + borderCell() +
         td("center", escape(text(interp, "prt:judges")), colspan(2) + " rowspan=\"2\"") + borderCell();
    for (size_t g = 0; g < groups; ++g) {
        if (g > 0) t += borderCell() + td("centerSubheader", kNbsp) + borderCell();
        // The last group may be short: of 60 couples the third group heads 60 - 50 = 10. The span
        // is raised to at least 1 below, so an empty ranking does not produce a span of 0.
        size_t n = std::min(group, couples.size() - std::min(couples.size(), g * group));
        t += td("center", escape(text(interp, "prt:couples")), colspan(static_cast<int>(std::max<size_t>(1, n))));
    }
    // The adjudicators cell above spans two rows, so this row writes just the borders on either
    // side of it before the start numbers.
    t += borderCell() + "</tr>\n<tr class=\"subheader\">" + borderCell() + borderCell() +
         coupleCells([&](size_t i) { return td("center2", escape(couples[i]), width); }, kNbsp) + borderCell() + "</tr>\n";

    auto levels = f.getList("levels");
    // Holds pointers into `ranking`, which the caller owns and which must stay unchanged while the
    // page is built.
    std::map<std::string, const std::vector<std::string>*> itemOf;
    for (const auto& item : ranking)
        if (!item.empty()) itemOf[item[0]] = &item;
    for (size_t li = 0; li < levels.size(); ++li) {
        const std::string& r = levels[li];
        // For a main round `m` equals `r`, so both lists below are the same; they differ only for
        // second-chance rounds.
        std::string m = mainRound(r);
        auto inMain = f.getList("couples:" + m);
        auto inRound = f.getList("couples:" + r);
        // Before each round but the first, a row repeats the start numbers of the couples in its
        // main round, with "-" for the others.
        if (li > 0) {
            t += "<tr class=\"subHeader\">" + borderCell() +
                 td("", "<b>" + escape(text(interp, "prt:set")) + "</b>", colspan(2) + " align=\"right\" style=\"padding-left: 100px\"") +
                 borderCell() +
                 coupleCells([&](size_t i) { return td("center", contains(inMain, couples[i]) ? escape(couples[i]) : "-"); }, kNbsp) +
                 borderCell() + "</tr>\n";
        }
        // The final has no rows per adjudicator. It shows the sum of places and the place range,
        // then skips the counting of crosses.
        if (r == "finale") {
            auto finalists = f.getList("couples:finale");
            auto totals = f.getList("totals");
            t += "<tr class=\"row\">" + borderCell() + td("", escape(text(interp, "prt:sumInFinale")), colspan(2) + " align=\"right\"") +
                 borderCell() + coupleCells([&](size_t i) {
                     // `totals` runs parallel to couples:finale, not to the ranking, so the
                     // couple's position has to be looked up there.
                     int at = indexOf(finalists, couples[i]);
                     return td("center", at < 0 || at >= static_cast<int>(totals.size()) ? "-" : formatNumber(totals[static_cast<size_t>(at)]));
                 }, kNbsp) +
                 borderCell() + "</tr>\n";
            t += "<tr><td colspan=\"" + std::to_string(columns + 1) + "\" height=\"5\"></td></tr>\n";
            t += "<tr class=\"subheader\">" + borderCell() + td("", escape(text(interp, "prt:couples")), colspan(2) + " align=\"right\"") +
                 borderCell() + coupleCells([&](size_t i) { return td("center2", escape(couples[i])); }, kNbsp) + borderCell() + "</tr>\n";
            // Called once for each end of the place range. A couple sharing places 4 and 5 shows 4
            // in the first row and 5 in the second; a couple alone in place 3 shows 3 and then
            // "-".
            auto placeRow = [&](const char* key, const char* cls, bool to) {
                return "<tr class=\"" + std::string(cls) + "\">" + borderCell() +
                       td("", escape(text(interp, key)), colspan(2) + " align=\"right\"") + borderCell() +
                       coupleCells([&](size_t i) {
                           // Indexing the map adds a null pointer for a couple without an item,
                           // hence the null test before the item is used.
                           const auto* item = itemOf[couples[i]];
                           if (!item || item->size() < 4) return td("center", kNbsp);
                           if (!to) return td("center", formatNumber((*item)[1]));
                           return td("center", toDouble((*item)[1]) == toDouble((*item)[3]) ? "-" : formatNumber((*item)[3]));
                       }, kNbsp) +
                       borderCell() + "</tr>\n";
            };
            t += placeRow("prt:placeFrom", "row", false) + placeRow("prt:placeTo", "rowOdd", true);
            continue;
        }
        auto judges = f.getList("judges:" + r);
        // A round with its own list of dances uses that list; the others use the dances of the
        // whole competition.
        auto dancesRound = f.has("dances:" + r) ? f.getList("dances:" + r) : f.getList("dances");
        // A couple's cell in round r: "+" prequalified, "-" not in r nor in its main round,
        // "*" in the main round but not in this second-chance round, else its crosses.
        std::vector<std::string> fixed(couples.size());
        // Worked out once per round, because each adjudicator row and the total row show the same
        // sign. An empty string means that the couple's crosses are counted.
        for (size_t i = 0; i < couples.size(); ++i) {
            const std::string& c = couples[i];
            if (contains(inRound, c) && isPrequalified(interp, folder, c, r)) fixed[i] = "+";
            else if (!contains(inRound, c)) fixed[i] = contains(inMain, c) ? "*" : "-";
        }
        // Filled as a side effect while the adjudicator rows are built, so the total row must come
        // after that loop. Entries of couples with a fixed sign stay at 0 and are not printed.
        std::vector<long> sums(couples.size(), 0);
        int ji = 0;
        // The index `j` is also the position of the adjudicator's mark in each notes list. The
        // adjudicators therefore keep the order of judges:<round>; sorting them as the report does
        // would credit marks to the wrong person.
        for (size_t j = 0; j < judges.size(); ++j) {
            std::string row = "<tr class=\"" + std::string(rowClass(ji++)) + "\">" + borderCell() +
                              td("centerSubheader", escape(judges[j])) + td("left", escapeNoWrap(event.get("name:" + judges[j]))) +
                              borderCell();
            row += coupleCells([&](size_t i) {
                if (!fixed[i].empty()) return td("center", fixed[i]);
                // Adds this adjudicator's marks over the dances of the round. With notes {1 0 1}
                // and {1 1 0} for two dances, the first adjudicator gives 2 and the other two 1
                // each, so the couple's sum reaches 4. A notes list too short for `j` adds
                // nothing.
                long n = 0;
                for (const auto& d : dancesRound) {
                    auto marks = f.getList("notes:" + r + ":" + couples[i] + ":" + d);
                    if (j < marks.size()) n += static_cast<long>(toDouble(marks[j]));
                }
                sums[i] += n;
                return td("center", std::to_string(n));
            }, escape(judges[j]));
            // The spacer passed above is the adjudicator's id, which repeats it in each gap so
            // that a wide row can still be followed.
            t += row + borderCell() + "</tr>\n";
        }
        // Closes the round with its name and each couple's sum of crosses, or the fixed sign where
        // nothing was counted.
        t += "<tr class=\"header\">" + borderCell() + td("", escapeNoWrap(f.get("round:" + r + ":name", r)), colspan(2) + " align=\"right\"") +
             borderCell() +
             coupleCells([&](size_t i) { return td("center", fixed[i].empty() ? std::to_string(sums[i]) : fixed[i]); }, kNbsp) +
             borderCell() + "</tr>\n";
    }
    t += borderRow(columns + 1) + "</table>\n";
    std::string body = folderTitle(interp, folder) + summaryNav(interp, folder, file) +
                       attributesBlock(interp, folder, text(interp, "prt:idsf:table"), "idsf_table") + t;
    writePage(site, file, body);
}

}  // namespace qz::output::html
