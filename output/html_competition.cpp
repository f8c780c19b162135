// The pages of an ordinary competition: overview, rounds, final with its majority tables and
// rule explanations, and the three result pages.
#include "output/html_competition.hpp"

#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html_data.hpp"
#include "output/html_page.hpp"
#include "output/html_site.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace qz::output::html {

namespace {


// The default gives colspan="3" for n = 3, and passing "rowspan" gives rowspan="3". The text goes
// into a cell as the extra attribute argument of td(), so it has to stay valid inside a tag.
std::string span(int n, const char* what = "colspan") { return std::string(what) + "=\"" + std::to_string(n) + "\""; }

// The value is used as a divisor in tests such as d % repeatCouples, so zero would divide by zero.
// Throwing here names the preference at fault and stops the page before it is written.
int repeatPref(Tcl_Interp* interp, const std::string& name) {
    int n = htmlPrefInt(interp, name);
    if (n < 1) throw tcl::Error("pref:print:html:" + name + " must be 1 or more");
    return n;
}

std::vector<std::string> listOf(const Record& r, const std::string& key) { return r.getList(key); }

// The marks of one couple in one dance of a round, one per adjudicator of judges:<round>.
std::vector<std::string> marks(const Record& f, const std::string& round, const std::string& couple,
                               const std::string& dance) {
    // The list follows the stored order of judges:<round>, not the sorted order of the columns.
    // Callers therefore look up an adjudicator's position in the stored list first and pass that
    // position to markAt().
    return f.getList("notes:" + round + ":" + couple + ":" + dance);
}

// An index outside the list, including the negative one indexOf() yields for an adjudicator who is
// not on the panel, gives an empty text instead of reading past the end. Places, counts, totals
// and rules are read through this too, so short or missing lists give empty cells.
std::string markAt(const std::vector<std::string>& m, int i) {
    return i >= 0 && i < static_cast<int>(m.size()) ? m[static_cast<size_t>(i)] : std::string();
}

// A cross cell of a preliminary round (round sheet and details pages).
std::string crossText(bool useLetters, bool prequalified, bool danced, const std::string& mark,
                      const std::string& judge) {
    // Any non-zero mark counts as a cross and is tested before the danced flag. For adjudicator B,
    // a mark of 1 gives "B" with letters, "X" without, and "+" for a prequalified couple. Without
    // a cross, "." means the dance was danced in this round and "-" that it was not.
    if (toDouble(mark) != 0) return prequalified ? "+" : (useLetters ? escape(judge) : "X");
    return danced ? "." : "-";
}

}  // namespace

// ---- engine calls -------------------------------------------------------------------------

bool finalPlaceable(Tcl_Interp* interp, const std::string& folder) {
    // A final without couples or adjudicators is turned down before anything is written. Beyond
    // that point the call has side effects: it overwrites dances:finale and runs the engine's
    // class:dances, so it is more than a query and has to come before the final's results are
    // read.
    Record f = folderRecord(interp, folder);
    if (f.getList("couples:finale").empty() || f.getList("judges:finale").empty()) return false;
    // The final's dance list is all dances whenever its results are published.
    f.setList("dances:finale", f.getList("dances"));
    // Only the exact answer "1" counts as placeable. The callers write a "not available" page for
    // anything else.
    return tcl::eval(interp, {"::skating::class:dances", folder}).str() == "1";
}

// Two levels of Tcl list are unpacked: the outer elements first, then each element's text as a
// list of its own. The list {12 17 6 5} {14 9 4 5} becomes two items whose [0] are "12" and "14".
// Items can differ in length, so callers check the size before indexing.
std::vector<std::vector<std::string>> splitItems(const tcl::Obj& list) {
    std::vector<std::vector<std::string>> items;
    for (const auto& item : tcl::elements(list)) items.push_back(tcl::splitList(item.str()));
    return items;
}

// In each item, [0] is the couple, [1], [3] and [4] go to formatPlace(), and [2] is the round the
// couple reached. The result pages skip items with fewer than five elements. summaries() calls
// this only after finalPlaceable() has said yes.
std::vector<std::vector<std::string>> classFolder(Tcl_Interp* interp, const std::string& folder) {
    return splitItems(tcl::eval(interp, {"::skating::class:folder", folder}));
}

// ---- overview -----------------------------------------------------------------------------

// Reads:  label, dances, levels, couples:<round>, judges:<round>, round:<round>:name,
//         round:<round>:split, couples:all, event(name:<judge>)
void pageOverview(Site& site, const std::string& folder) {
    Tcl_Interp* interp = site.interp;
    Record f = folderRecord(interp, folder);
    std::string dances;
    // Counts rows for the alternating row class. It is reset before the rounds, so both lists
    // start with the same class.
    int i = 0;
    for (const auto& d : f.getList("dances"))
        dances += subst("folder:list_dance", "", {{"CLASS", rowClass(i++)}, {"DANCE", escapeNoWrap(d)}});
    std::string listDances = subst("folder:list_dances", dances, {{"DANCES", escape(text(interp, "prt:dances"))}});

    std::string rounds;
    // Gathers the adjudicators of every round, repeats included. sortJudgesUnique() reduces them
    // to one entry each for the list at the foot of the page.
    std::vector<std::string> allJudges;
    i = 0;
    for (const auto& r : f.getList("levels")) {
        // The ".2" in the round's name is tested first, so a second-chance round gets its own icon
        // whatever its split setting says. A round with split set to 1 gets the main icon, and the
        // rest get the plain one.
        const char* icon = r.find(".2") != std::string::npos ? "icn_round_chance.gif"
                           : f.get("round:" + r + ":split") == "1" ? "icn_round_main.gif"
                                                                    : "icn_round.gif";
        // The round's identifier stands in when it has no name. The link target is built with the
        // same pageFile() and fileStem() calls that pageRound() uses for its file name, so the two
        // must change together.
        std::string link = "<a class=\"show\" href=\"" + href(pageFile(folder, fileStem(r))) + "\">" +
                           escapeNoWrap(f.get("round:" + r + ":name", r)) + "</a>";
        // A missing couples list means the round has not been filled yet and shows "?". A list
        // that exists but is empty shows 0.
        std::string nb = f.has("couples:" + r) ? std::to_string(f.getList("couples:" + r).size()) : "?";
        auto judges = sortJudges(interp, f.getList("judges:" + r));
        std::string jtext;
        for (const auto& j : judges) {
            jtext += (jtext.empty() ? "" : " ") + escape(j);
            allJudges.push_back(j);
        }
        rounds += subst("folder:list_round", "",
                        {{"CLASS", rowClass(i++)}, {"ICON", icon}, {"ROUND", link}, {"NB_COUPLES", nb}, {"JUDGES", jtext}});
    }
    std::string listRounds = subst("folder:list_rounds", rounds,
                                   {{"ROUND", escape(text(interp, "prt:rounds"))},
                                    {"NB_COUPLES", escape(text(interp, "prt:couples"))},
                                    {"JUDGES", escape(text(interp, "prt:judges"))}});
    std::string general = subst("folder:general", "",
                                {{"LIST_DANCES", listDances},
                                 {"LIST_ROUNDS", listRounds},
                                 {"LIST_JUDGES", listJudges(interp, sortJudgesUnique(interp, allJudges))},
                                 {"LIST_COUPLES", listCouples(interp, folder, f.getList("couples:all"))}});
    writePage(site, pageFile(folder), folderTitle(interp, folder) + summaryNav(interp, folder, pageFile(folder)) + general);
}

// ---- round links --------------------------------------------------------------------------

std::string roundNavLinks(Tcl_Interp* interp, const std::string& folder, const std::string& round) {
    Record f = folderRecord(interp, folder);
    auto levels = f.getList("levels");
    // A round that is not in levels gives a negative position, which fails both tests below, so
    // the result is an empty text. The first round gets only the link forward, the last only the
    // link back, and the separator appears when both are there.
    int at = indexOf(levels, round);
    std::string out;
    if (at > 0) {
        const std::string& prev = levels[static_cast<size_t>(at - 1)];
        out += "<a class=\"summaryNav\" href=\"" + href(pageFile(folder, fileStem(prev))) +
               "\"><img src=\"prev.gif\" border=\"0\" alt=\"\">&nbsp;" + escapeNoWrap(f.get("round:" + prev + ":name", prev)) +
               "</a>";
    }
    if (at >= 0 && at + 1 < static_cast<int>(levels.size())) {
        const std::string& next = levels[static_cast<size_t>(at + 1)];
        if (at > 0) out += "&nbsp;&nbsp;&nbsp;|&nbsp;&nbsp;&nbsp;";
        out += "<a class=\"summaryNav\" href=\"" + href(pageFile(folder, fileStem(next))) + "\">" +
               escapeNoWrap(f.get("round:" + next + ":name", next)) +
               "&nbsp;<img src=\"next.gif\" border=\"0\" alt=\"\"></a>";
    }
    return out;
}

// ---- preliminary round --------------------------------------------------------------------

// Reads:  levels, couples:<round>, couples:<next>, judges:<round>, dances, dances:<round>,
//         notes:<round>:<couple>:<dance>, round:<round>:split, comments:<round>, result:<round>
// Writes: result:<round> (through class:round), dances:<round> when absent
void pageRound(Site& site, const std::string& folder, const std::string& round) {
    // The final has marks that are places instead of crosses, so it goes to its own page. This
    // lets folderNormal() pass every level here without distinction.
    if (round == "finale") {
        pageFinale(site, folder);
        return;
    }
    Tcl_Interp* interp = site.interp;
    Record f = folderRecord(interp, folder);
    std::string file = pageFile(folder, fileStem(round));
    auto levels = f.getList("levels");
    int at = indexOf(levels, round);
    // Empty for the last level, and for a round not found in levels. The test on nextFilled below
    // relies on this, because an empty name would otherwise form the key "couples:".
    std::string next = at >= 0 && at + 1 < static_cast<int>(levels.size()) ? levels[static_cast<size_t>(at + 1)] : "";
    bool nextFilled = !next.empty() && f.has("couples:" + next);
    // A round never shown has no dance list yet; it counts every dance, as its page would.
    if (!f.has("dances:" + round) && f.has("couples:" + round)) f.setList("dances:" + round, f.getList("dances"));
    // The engine computes result:<round> during this call, so the dance list has to be in place
    // before it and the totals must be read after it. The last argument tells the engine whether
    // the next round already has its couples.
    std::string state = tcl::eval(interp, {"::skating::class:round", folder, round, nextFilled ? "1" : "0"}).str();
    // The page is still written, with a notice, so the links to it from the overview and from the
    // neighbouring rounds lead somewhere.
    if (state != "1") {
        writePage(site, file, notAvailable(interp));
        return;
    }
    std::string body = folderTitle(interp, folder);
    int repeatCouples = repeatPref(interp, "repeatCouples");
    int repeatHeader = repeatPref(interp, "repeatHeader");
    bool useLetters = printPrefInt(interp, "useLetters", 1) == 1;

    auto couples = f.getList("couples:" + round);
    // Both orders are needed: the columns follow the sorted list, while the marks are stored in
    // the order of this one. Using the sorted position to read a mark would credit it to the wrong
    // adjudicator.
    auto judgesStored = f.getList("judges:" + round);
    auto judges = sortJudges(interp, judgesStored);
    auto dances = f.getList("dances");
    // The table has a column group for every dance of the competition. This shorter list decides
    // whether an unmarked cell shows "." or "-".
    auto dancesRound = f.has("dances:" + round) ? f.getList("dances:" + round) : dances;

    // Maps each couple to the second element of its result item. Keeping them by couple means the
    // order of the engine's list does not matter, and a couple without an item reads as an empty
    // text.
    std::map<std::string, std::string> totals;
    for (const auto& item : splitItems(f.getObj("result:" + round)))
        if (item.size() >= 2) totals[item[0]] = item[1];

    // Who goes on: for a split round the second-chance round's couples are sent there ("R"),
    // the others qualified directly.
    bool split = f.get("round:" + round + ":split") == "1" && f.has("couples:" + round + ".2");
    // Both lists stay empty when they do not apply, so the later contains() tests on them are
    // simply false.
    std::vector<std::string> nextCouples = nextFilled ? f.getList("couples:" + next) : std::vector<std::string>{};
    std::vector<std::string> secondChance = split ? f.getList("couples:" + round + ".2") : std::vector<std::string>{};

    int J = static_cast<int>(judges.size());
    // Columns: border, name, border, then per dance [#, border] J cells, border; result 3 cells
    // with borders, border.
    auto header = [&]() {
        // The two header rows are built side by side. A cell with rowspan 2 in the first row
        // already fills its place in the second, which therefore adds only the border cell there.
        // Adding a cell to one row without its counterpart in the other shifts all later columns.
        std::string h1 = "<tr class=\"header\">" + borderCell() +
                         td("left", escape(text(interp, "prt:couples")), span(2, "rowspan")) + borderCell();
        std::string h2 = "<tr class=\"subheader\">" + borderCell() + borderCell();
        for (size_t d = 0; d < dances.size(); ++d) {
            // The couple number comes back before every repeatCouples-th dance, starting with the
            // first. With 2 and five dances it stands before the first, third and fifth. The body
            // rows and the column count use the same test and must agree with it.
            if (d % static_cast<size_t>(repeatCouples) == 0) {
                h1 += td("centerHeader", escape(text(interp, "prt:couplesNb")), span(2, "rowspan")) + borderCell();
                h2 += borderCell();
            }
            h1 += td("center", escapeNoWrap(dances[d]), span(J) + " width=\"1%\"") + borderCell();
            for (const auto& j : judges) h2 += td("center2", escape(j));
            h2 += borderCell();
        }
        // Spans five columns: the total, kept and couple cells of the second row plus the two
        // borders between them.
        h1 += td("center", escape(text(interp, "prt:result")), span(5)) + borderCell() + "</tr>\n";
        h2 += td("center2", escape(text(interp, "prt:total"))) + borderCell() +
              td("center2", escape(text(interp, "prt:keepLabel"))) + borderCell() +
              td("center2", escape(text(interp, "prt:couple"))) + borderCell() + "</tr>\n";
        return h1 + h2;
    };
    // Three columns for the name with its borders and six for the three result cells with theirs.
    // Each dance then adds J cells and a border, plus two where the couple number is repeated.
    // Five adjudicators, three dances and repeatCouples 2 give 9 + 8 + 6 + 8 = 31.
    int columns = 3 + 6;
    for (size_t d = 0; d < dances.size(); ++d) columns += J + 1 + (d % static_cast<size_t>(repeatCouples) == 0 ? 2 : 0);

    std::string table = tableOpen() + borderRow(columns, true) + header();
    for (size_t ci = 0; ci < couples.size(); ++ci) {
        const std::string& c = couples[ci];
        // The header already stands above the first row, hence ci > 0. With repeatHeader 10, it
        // comes again before the 11th and the 21st couple.
        if (ci > 0 && ci % static_cast<size_t>(repeatHeader) == 0) table += header();
        bool preq = isPrequalified(interp, folder, c, round);
        std::string row = "<tr class=\"" + std::string(rowClass(static_cast<int>(ci))) + "\">" + borderCell() +
                          td("left", escapeNoWrap(coupleName(interp, folder, c))) + borderCell();
        for (size_t d = 0; d < dances.size(); ++d) {
            if (d % static_cast<size_t>(repeatCouples) == 0) row += td("centerHeader", escape(c)) + borderCell();
            bool danced = contains(dancesRound, dances[d]);
            auto m = marks(f, round, c, dances[d]);
            for (const auto& j : judges) {
                // The position in the stored panel, since the loop runs through the sorted one.
                int pos = indexOf(judgesStored, j);
                row += td("center", crossText(useLetters, preq, danced, markAt(m, pos), j));
            }
            row += borderCell();
        }
        // A prequalified couple shows "P" instead of a number. For the others the fraction is cut
        // off and the remainder by 1000000 is shown, so a stored 2000017 appears as 17.
        std::string total = preq ? "P" : formatNumber(std::to_string(static_cast<long long>(toDouble(totals[c])) % 1000000));
        std::string kept;
        // Until the next round has couples nobody has gone on, so the column stays blank.
        // Prequalified is tested first and wins over the other cases. In a split round, a couple
        // missing from the second-chance list counts as qualified without a look at the next
        // round's list.
        if (nextFilled) {
            if (preq) kept = "Pre";
            else if (split) kept = contains(secondChance, c) ? "R" : text(interp, "prt:yes");
            else if (contains(nextCouples, c)) kept = text(interp, "prt:yes");
        }
        // Couples that go on are highlighted, and those sent to the second chance ("R") are not.
        // The test for an empty text matters if the translation of "yes" is itself empty: without
        // it, every couple left blank would match and be highlighted.
        bool highlight = kept == "Pre" || (!kept.empty() && kept == text(interp, "prt:yes"));
        // The highlight class has an even and an odd variant, so the highlighted cell follows the
        // alternation of the rows.
        std::string last = highlight ? (ci % 2 == 0 ? "centerHighlight" : "centerHighlightOdd") : "center";
        row += td("center", total) + borderCell() + td("center", kept.empty() ? kNbsp : escape(kept)) + borderCell() +
               td(last, escape(c)) + borderCell() + "</tr>\n";
        table += row;
    }
    table += borderRow(columns, true) + "</table>\n";

    std::string comment = subst("folder:comment", formatComment(f.get("comments:" + round)));
    body += subst("folder:round", "",
                  {{"COMMENT", comment}, {"RESULTS", table}, {"LINKS", roundNavLinks(interp, folder, round)}});
    writePage(site, file, body);
}

// ---- final --------------------------------------------------------------------------------

namespace {

std::string ruleText(Tcl_Interp* interp, int rule) {
    // The text grows with the highest rule a couple needed: 10 gives "10", 11 gives "10 & 11", and
    // 12 or more gives "10 & 11 & ...". Below 10 no such rule was used, and a non-breaking space
    // fills the cell.
    if (rule < 10) return kNbsp;
    std::string t = "   " + escape(text(interp, "prt:rule")) + " 10";
    if (rule >= 11) t += " &amp; 11";
    if (rule >= 12) t += " &amp; ...";
    return t;
}

// One count and its sum as the majority tables show them.
std::string countCell(const std::string& cls, const std::string& count, const std::string& sum, bool hideZero) {
    std::string content;
    // With hideZero, a zero count or sum is left out, as the dance tables want. Without it zero is
    // a real value and only negative numbers are left out, as in the rule tables. So count 0 with
    // sum 0 gives a blank cell in the first case and 0 with a raised 0 in the second. An empty
    // text is blank in both.
    double n = toDouble(count);
    if (count.empty() || (hideZero ? n == 0 : n < 0)) content = kNbsp;
    else content = formatNumber(count);
    double s = toDouble(sum);
    bool showSum = !sum.empty() && (hideZero ? s != 0 : s >= 0);
    if (showSum) content += "<span class=\"exponent\">" + formatNumber(sum) + "</span>";
    return td(cls, content);
}

}  // namespace

// Reads:  couples:finale, judges:finale, dances, notes:finale:<couple>:<dance>,
//         exclusion:finale:<dance>, places:<couple>, totals, result, rules,
//         prt:<dance>:mark+:<couple>, prt:<dance>:marktotal:<couple>, prt:__<r>__:*, comments:finale
// Writes: dances:finale, and the engine's result keys (class:dances, class:finale)
void pageFinale(Site& site, const std::string& folder) {
    Tcl_Interp* interp = site.interp;
    Record f = folderRecord(interp, folder);
    std::string file = pageFile(folder, "finale");
    // This check also fills dances:finale and runs class:dances, so it must stay ahead of the
    // class:finale call and of all reading of places.
    if (!finalPlaceable(interp, folder)) {
        writePage(site, file, notAvailable(interp));
        return;
    }
    std::string body = folderTitle(interp, folder);
    // The ranking over all dances is computed here, so totals, result and rules are read
    // afterwards.
    tcl::eval(interp, {"::skating::class:finale", folder});

    auto couples = f.getList("couples:finale");
    auto judgesStored = f.getList("judges:finale");
    auto judges = sortJudges(interp, judgesStored);
    auto dances = f.getList("dances");
    // Also the number of count columns, because a final of N couples has places 1 to N.
    int N = static_cast<int>(couples.size());
    int J = static_cast<int>(judges.size());

    // One majority table per dance.
    std::string tables;
    for (size_t di = 0; di < dances.size(); ++di) {
        const std::string& d = dances[di];
        auto excluded = f.getList("exclusion:finale:" + d);
        int columns = 2 * 3 + 1 + J + N + 1 + 2;
        std::string t = tableOpen() + borderRow(columns);
        t += "<tr class=\"header\">" + borderCell() + td("center", escapeNoWrap(d), span(columns - 2)) + borderCell() + "</tr>\n";
        t += "<tr class=\"subheader\">" + borderCell() + td("left", escape(text(interp, "prt:couples"))) + borderCell() +
             td("centerHeader", escape(text(interp, "prt:couplesNb"))) + borderCell();
        for (const auto& j : judges) t += td("center2", escape(j));
        t += borderCell();
        for (int k = 1; k <= N; ++k) t += td("leftFixed", std::to_string(k));
        t += borderCell() + td("centerFixed", escape(text(interp, "prt:placeAbbrev"))) + borderCell() + "</tr>\n";
        for (int ci = 0; ci < N; ++ci) {
            const std::string& c = couples[static_cast<size_t>(ci)];
            // An excluded couple keeps its row, with "-" in place of each mark and each count. Its
            // place in the dance is still printed from places:<couple>.
            bool excl = contains(excluded, c);
            auto m = marks(f, "finale", c, d);
            std::string row = "<tr class=\"" + std::string(rowClass(ci)) + "\">" + borderCell() +
                              td("left", escapeNoWrap(coupleName(interp, folder, c))) + borderCell() +
                              td("centerHeader", escape(c)) + borderCell();
            for (const auto& j : judges)
                row += td("center2", excl ? "-" : formatNumber(markAt(m, indexOf(judgesStored, j))));
            row += borderCell();
            // Both lists are indexed by place: entry k belongs to the column headed k + 1. The
            // count is shown with its sum raised beside it, through countCell().
            auto counts = f.getList("prt:" + d + ":mark+:" + c);
            auto sums = f.getList("prt:" + d + ":marktotal:" + c);
            for (int k = 0; k < N; ++k) {
                if (excl) row += td("leftFixed", "-");
                else row += countCell("leftFixed", markAt(counts, k), markAt(sums, k), true);
            }
            // Holds one place per dance in the order of dances, hence the dance index di and not
            // the couple index.
            auto places = f.getList("places:" + c);
            row += borderCell() + td("centerFixed", formatNumber(markAt(places, static_cast<int>(di)))) + borderCell() + "</tr>\n";
            t += row;
        }
        t += borderRow(columns) + "</table>\n<br class=\"vskip\">\n";
        tables += t;
    }

    // The final ranking over all dances.
    auto totals = f.getList("totals");
    // Like totals and rules, this list runs parallel to couples:finale: entry ci belongs to couple
    // ci. Sorting the couples for display would break that link unless these lists were reordered
    // too.
    auto result = f.getList("result");
    auto rules = f.getList("rules");
    int D = static_cast<int>(dances.size());
    // Every cell is followed by a border and one border leads the row. The cells are name, number,
    // D dances, total, place and rules, so five dances give 2 * 10 + 1 = 21 columns.
    int columns = 2 * (2 + D + 3) + 1;
    std::string fin = "<p></p>\n" + tableOpen() + borderRow(columns);
    fin += "<tr class=\"header\">" + borderCell() +
           td("left", htmlPref(interp, "resultsLogo") + escape(text(interp, "prt:final")), span(columns - 2)) + borderCell() + "</tr>\n";
    fin += "<tr class=\"subheader\">" + borderCell() + td("left", escape(text(interp, "prt:couples"))) + borderCell() +
           td("centerHeader", escape(text(interp, "prt:couplesNb"))) + borderCell();
    for (const auto& d : dances) fin += td("center2", escape(firstLetters(interp, d))) + borderCell();
    fin += td("center2", escape(text(interp, "prt:tot"))) + borderCell() + td("center2", escape(text(interp, "prt:class"))) +
           borderCell() + td("left", escape(text(interp, "prt:rules"))) + borderCell() + "</tr>\n";
    for (int ci = 0; ci < N; ++ci) {
        const std::string& c = couples[static_cast<size_t>(ci)];
        auto places = f.getList("places:" + c);
        std::string row = "<tr class=\"" + std::string(rowClass(ci)) + "\">" + borderCell() +
                          td("left", escapeNoWrap(coupleName(interp, folder, c))) + borderCell() +
                          td("centerHeader", escape(c)) + borderCell();
        for (int di = 0; di < D; ++di) row += td("center", formatNumber(markAt(places, di))) + borderCell();
        row += td("center", formatNumber(markAt(totals, ci))) + borderCell() +
               td("centerPlace", formatNumber(markAt(result, ci))) + borderCell() +
               td("left", ruleText(interp, static_cast<int>(toDouble(markAt(rules, ci))))) + borderCell() + "</tr>\n";
        fin += row;
    }
    fin += borderRow(columns) + "</table>\n";

    // The explanation of rules 10 and 11.
    if (printPrefInt(interp, "explain", 1) == 1) {
        // The rules are turned into numbers once, in the order of the couples, because the steps
        // below compare them several times.
        std::vector<int> ruleOf;
        for (int ci = 0; ci < N; ++ci) ruleOf.push_back(static_cast<int>(toDouble(markAt(rules, ci))));
        bool anySecond = false;
        // The lowest r is 10, so a single couple with rule 11 or more is enough to bring in the
        // second block of columns for the whole table.
        for (int r = 10; r <= 16; r += 2)
            for (int v : ruleOf)
                if (v >= r + 1) anySecond = true;
        int blocks = anySecond ? 2 : 1;
        // Five columns for the couple's name and number with their borders, then N counts and a
        // border for each block. Six couples and two blocks give 5 + 2 * 7 = 19.
        int cols = 2 * 2 + 1 + blocks * (N + 1);
        // More than half of all marks over all dances, by whole-number division: 5 dances and 7
        // adjudicators give 35 / 2 + 1 = 18, and 4 dances give 28 / 2 + 1 = 15.
        int majority = D * static_cast<int>(judgesStored.size()) / 2 + 1;
        std::string ex;
        bool first = true;
        // Each step covers a pair of the engine's keys, r in the first block and r + 1 in the
        // second: __10__ with __11__, then __12__ with __13__, up to __17__. A couple with rule 13
        // appears in the groups for 10 and 12, with both blocks filled, and not in the group for
        // 14.
        for (int r = 10; r <= 16; r += 2) {
            std::vector<int> rows;
            for (int ci = 0; ci < N; ++ci)
                if (ruleOf[static_cast<size_t>(ci)] >= r) rows.push_back(ci);
            if (rows.empty()) continue;
            // The column titles are written once, above the first group that has rows. Later
            // groups join the same table, separated by the border row that closes each group.
            if (first) {
                ex += borderRow(cols);
                ex += "<tr class=\"header\">" + borderCell() + td("left", escape(text(interp, "prt:rules")), span(3, "colspan")) +
                      borderCell() + td("center", escape(text(interp, "prt:rule")) + " 10", span(N));
                if (blocks == 2)
                    ex += borderCell() + td("center", escape(text(interp, "prt:rule")) + " 11 (" + escape(text(interp, "prt:majority")) +
                                                          ": " + std::to_string(majority) + ")",
                                            span(N));
                ex += borderCell() + "</tr>\n<tr class=\"subheader\">" + borderCell() + td("", kNbsp, span(3)) + borderCell();
                for (int b = 0; b < blocks; ++b) {
                    for (int k = 1; k <= N; ++k) ex += td("leftFixed2", std::to_string(k));
                    ex += borderCell();
                }
                ex += "</tr>\n";
                first = false;
            }
            int i = 0;
            for (int ci : rows) {
                const std::string& c = couples[static_cast<size_t>(ci)];
                std::string row = "<tr class=\"" + std::string(rowClass(i++)) + "\">" + borderCell() +
                                  td("left", escapeNoWrap(coupleName(interp, folder, c))) + borderCell() +
                                  td("centerHeader", escape(c)) + borderCell();
                for (int b = 0; b < blocks; ++b) {
                    std::string key = "__" + std::to_string(r + b) + "__";
                    // A couple settled by the first rule of the pair has nothing to show in the
                    // second block. Its cells are still written as blanks, so that the columns
                    // stay aligned with the couples that went further.
                    bool show = b == 0 || ruleOf[static_cast<size_t>(ci)] >= r + 1;
                    auto counts = f.getList("prt:" + key + ":mark+:" + c);
                    auto sums = f.getList("prt:" + key + ":marktotal:" + c);
                    for (int k = 0; k < N; ++k)
                        row += show ? countCell("leftFixed2", markAt(counts, k), markAt(sums, k), false) : td("leftFixed2", kNbsp);
                    row += borderCell();
                }
                ex += row + "</tr>\n";
            }
            ex += borderRow(cols);
        }
        // When no couple needed rule 10, no group was written and the whole explanation is left
        // out, table included.
        if (!ex.empty()) fin += "<br class=\"vskip\">\n" + tableOpen() + ex + "</table>\n";
    }

    std::string comment = subst("folder:comment", formatComment(f.get("comments:finale")));
    body += subst("folder:finale", "",
                  {{"COMMENT", comment},
                   {"RESULTS_DANCES", tables},
                   {"RESULTS_FINALE", fin},
                   {"LINKS", roundNavLinks(interp, folder, "finale")}});
    writePage(site, file, body);
}

// ---- result pages -------------------------------------------------------------------------

// Reads:  the ranking items, round:<round>:name, couples:all, event(useCountry)
std::string simpleResult(Tcl_Interp* interp, const std::string& folder,
                         const std::vector<std::vector<std::string>>& ranking) {
    Record f = folderRecord(interp, folder);
    int repeatHeader = repeatPref(interp, "repeatHeader");
    bool country = eventRecord(interp).get("useCountry") == "1";
    // Five cells, each followed by a border, and the leading border.
    const int columns = 11;
    std::string head = "<tr class=\"header\">" + borderCell() + td("center", escape(text(interp, "prt:place"))) + borderCell() +
                       td("centerHeader", escape(text(interp, "prt:couplesNb"))) + borderCell() +
                       td("left", escape(text(interp, "prt:couples"))) + borderCell() +
                       td("left", escape(text(interp, country ? "prt:country" : "prt:school"))) + borderCell() +
                       td("left", escape(text(interp, "prt:rounds"))) + borderCell() + "</tr>\n";
    std::string t = tableOpen() + borderRow(columns) + head;
    // The round reached by the row above. A border row is drawn when it changes, which sets the
    // finalists apart from those who went out earlier. This relies on the ranking keeping couples
    // of the same round together.
    std::string lastRound;
    for (size_t i = 0; i < ranking.size(); ++i) {
        const auto& item = ranking[i];
        if (item.size() < 5) continue;
        // When a repeated header and a change of round fall on the same row, the header alone
        // separates them and no border row is added.
        if (i > 0 && i % static_cast<size_t>(repeatHeader) == 0) t += head;
        else if (i > 0 && item[2] != lastRound) t += borderRow(columns);
        lastRound = item[2];
        const std::string& c = item[0];
        t += "<tr class=\"" + std::string(rowClass(static_cast<int>(i))) + "\">" + borderCell() +
             td("center", formatPlace(interp, item[1], item[3], item[4])) + borderCell() + td("centerHeader", escape(c)) +
             borderCell() + td("left", escapeNoWrap(coupleName(interp, folder, c))) + borderCell() +
             td("left", escapeNoWrap(coupleSchool(interp, folder, c))) + borderCell() +
             td("left", escapeNoWrap(f.get("round:" + item[2] + ":name", item[2]))) + borderCell() + "</tr>\n";
    }
    return t + borderRow(columns) + "</table>\n";
}

// Reads:  levels, couples:<round>, judges:<round>, dances, dances:<round>, notes:*,
//         result:<round>, places:<couple>, round:short names
void summaryExtended(Site& site, const std::string& folder, std::vector<std::vector<std::string>> ranking,
                     const std::string& order, const std::string& file) {
    Tcl_Interp* interp = site.interp;
    Record f = folderRecord(interp, folder);
    int repeatCouples = repeatPref(interp, "repeatCouples");
    int repeatHeader = repeatPref(interp, "repeatHeaderSummary");
    bool useLetters = printPrefInt(interp, "useLetters", 1) == 1;
    bool country = eventRecord(interp).get("useCountry") == "1";
    // The ranking was passed by value, so the caller's order is untouched. Comparing as numbers
    // puts couple 9 before couple 10, where text order would not. With any other value of order,
    // the rows keep the order of the ranking.
    if (order == "couple")
        std::stable_sort(ranking.begin(), ranking.end(),
                         [](const auto& a, const auto& b) { return toDouble(a[0]) < toDouble(b[0]); });
    auto levels = f.getList("levels");
    auto dances = f.getList("dances");
    std::vector<std::string> all;
    // The columns cover the adjudicators of all rounds together, since one table shows every
    // round. Someone who did not judge a given round gets blank cells in that round's row.
    for (const auto& r : levels)
        for (const auto& j : f.getList("judges:" + r)) all.push_back(j);
    auto judges = sortJudgesUnique(interp, all);
    int J = static_cast<int>(judges.size());

    // Round results, by round: couple -> its subtotals in the order of dances:<round>.
    std::map<std::string, std::map<std::string, std::vector<std::string>>> crosses;
    for (const auto& r : levels) {
        // The final has no crosses to add up. Its rows take their results from places:<couple>
        // instead.
        if (r == "finale") continue;
        // The first two elements are the couple and its total, and the subtotals follow. An item
        // {12 17 6 5 6} is stored as couple 12 with 6, 5, 6. The min() keeps the start within the
        // item when it has only one element.
        for (const auto& item : splitItems(f.getObj("result:" + r)))
            if (!item.empty()) crosses[r][item[0]] = std::vector<std::string>(item.begin() + std::min<size_t>(2, item.size()), item.end());
    }

    auto isRepeat = [&](size_t d) { return d % static_cast<size_t>(repeatCouples) == 0; };
    auto header = [&]() {
        std::string h1 = "<tr class=\"header\">" + borderCell() +
                         td("left", escape(text(interp, "prt:couples")) + "<br>" +
                                        escape(text(interp, country ? "prt:country" : "prt:school")),
                            span(2, "rowspan")) +
                         borderCell();
        std::string h2 = "<tr class=\"subheader\">" + borderCell() + borderCell();
        for (size_t d = 0; d < dances.size(); ++d) {
            if (isRepeat(d)) {
                h1 += td("centerHeader", escape(text(interp, "prt:couplesNb")), span(2, "rowspan")) + borderCell() +
                      td("centerHeader", escape(text(interp, "prt:round")), span(2, "rowspan")) + borderCell();
                h2 += borderCell() + borderCell();
            }
            h1 += td("center", escapeNoWrap(dances[d]), span(J + 1)) + borderCell();
            for (const auto& j : judges) h2 += td("center2", escape(j));
            h2 += td("center2", escape(text(interp, "prt:resultShort"))) + borderCell();
        }
        h1 += td("center", escape(text(interp, "prt:total")), span(2, "rowspan")) + borderCell() +
              td("center", escape(text(interp, "prt:place")), span(2, "rowspan")) + borderCell() + "</tr>\n";
        h2 += borderCell() + borderCell() + "</tr>\n";
        return h1 + h2;
    };
    // Three columns for the name with its borders and four for total and place. Each dance adds J
    // marks, its result and a border, and the repeated number and round cells add four more. Seven
    // adjudicators, five dances and repeatCouples 3 give 7 + 5 * 9 + 2 * 4 = 60.
    int columns = 3 + 4;
    for (size_t d = 0; d < dances.size(); ++d) columns += J + 2 + (isRepeat(d) ? 4 : 0);

    std::string t = tableOpen() + borderRow(columns) + header();
    for (size_t ci = 0; ci < ranking.size(); ++ci) {
        const auto& item = ranking[ci];
        if (item.size() < 5) continue;
        if (ci > 0 && ci % static_cast<size_t>(repeatHeader) == 0) t += header();
        const std::string& c = item[0];
        int reached = indexOf(levels, item[2]);
        std::vector<std::string> rounds;  // latest first
        // Goes back from the round reached to the first, leaving out rounds the couple did not
        // dance, such as a second chance it did not need. If the round reached is not in levels,
        // the loop does not run and the couple gets filler rows only.
        for (int r = reached; r >= 0; --r)
            if (contains(f.getList("couples:" + levels[static_cast<size_t>(r)]), c)) rounds.push_back(levels[static_cast<size_t>(r)]);
        // A couple with a single round still gets two rows, the second one blank. The rowspan of
        // the name, number and place cells is taken from this count, so exactly that many rows
        // must follow.
        size_t rows = std::max<size_t>(2, rounds.size());
        std::string cls = rowClass(static_cast<int>(ci));
        std::string rs = span(static_cast<int>(rows), "rowspan");
        for (size_t ri = 0; ri < rows; ++ri) {
            bool filler = ri >= rounds.size();
            std::string r = filler ? "" : rounds[ri];
            std::string row = "<tr class=\"" + cls + "\">" + borderCell();
            // Cells that span the couple's rows are written in the first row only. The later rows
            // skip them but still write the border cells beside them, because those do not span.
            if (ri == 0)
                row += td("left", "<span class=\"coupleName\">" + escapeNoWrap(coupleName(interp, folder, c)) +
                                      "</span><br><span class=\"coupleSchool\">" +
                                      escapeNoWrap(coupleSchool(interp, folder, c)) + "</span>",
                          rs);
            row += borderCell();
            bool preq = !filler && r != "finale" && isPrequalified(interp, folder, c, r);
            auto judgesRound = filler ? std::vector<std::string>{} : f.getList("judges:" + r);
            auto dancesRound = filler ? std::vector<std::string>{}
                               : f.has("dances:" + r) ? f.getList("dances:" + r) : dances;
            double roundTotal = 0;
            for (size_t d = 0; d < dances.size(); ++d) {
                if (isRepeat(d)) {
                    if (ri == 0) row += td("centerHeaderBig", escape(c), rs);
                    row += borderCell() + td("centerSubheader", filler ? kNbsp : escape(roundShortName(interp, r))) + borderCell();
                }
                if (filler) {
                    // Runs to J inclusive: one blank per adjudicator and one for the dance's
                    // result.
                    for (int j = 0; j <= J; ++j) row += td("centerRound", kNbsp);
                    row += borderCell();
                    continue;
                }
                auto m = marks(f, r, c, dances[d]);
                if (r == "finale") {
                    for (const auto& j : judges) {
                        // A negative position means this adjudicator was not on the final's panel.
                        // The cell is then blank, unlike a missing mark, which goes through
                        // formatNumber().
                        int pos = indexOf(judgesRound, j);
                        row += td("center", pos < 0 ? kNbsp : formatNumber(markAt(m, pos)));
                    }
                    // Indexed by the dance's position among all dances. That fits because
                    // finalPlaceable() has set the final's dance list to the complete one. The
                    // places are added up as the total of the final's row.
                    std::string place = markAt(f.getList("places:" + c), static_cast<int>(d));
                    roundTotal += toDouble(place);
                    row += td("centerPlace", formatNumber(place));
                } else {
                    bool danced = contains(dancesRound, dances[d]);
                    for (const auto& j : judges) {
                        int pos = indexOf(judgesRound, j);
                        row += td("centerRound", pos < 0 ? kNbsp : crossText(useLetters, preq, danced, markAt(m, pos), j));
                    }
                    std::string res;
                    // A prequalified couple did not earn crosses here, so it shows "+" and nothing
                    // is added to its total. The total cell then shows "+" as well.
                    if (preq) res = "+";
                    else if (!danced) res = kNbsp;
                    else {
                        // The subtotals follow the round's own dance list, so the position must be
                        // looked up there. If the competition has dances A, B, C and the round
                        // danced A and C, the result of C is entry 1, not 2.
                        int at = indexOf(dancesRound, dances[d]);
                        std::string sub = markAt(crosses[r][c], at);
                        res = formatNumber(sub);
                        roundTotal += toDouble(sub);
                    }
                    row += td("centerRound", res);
                }
                row += borderCell();
            }
            row += td("centerTotal", filler ? kNbsp : preq ? "+" : formatNumber(roundTotal)) + borderCell();
            if (ri == 0) row += td("centerBig", formatPlace(interp, item[1], item[3], item[4]), rs);
            row += borderCell() + "</tr>\n";
            t += row;
        }
    }
    t += borderRow(columns) + "</table>\n";
    writePage(site, file, folderTitle(interp, folder) + summaryNav(interp, folder, file) + t);
}

// Reads:  the engine's complete ranking (class:folder)
// Writes: dances:finale
void summaries(Site& site, const std::string& folder) {
    Tcl_Interp* interp = site.interp;
    std::string res = pageFile(folder, "res"), psum = pageFile(folder, "psum"), csum = pageFile(folder, "csum");
    // The three result pages are still written, each with the notice, so that existing links keep
    // working.
    if (!finalPlaceable(interp, folder)) {
        for (const auto& file : {res, csum, psum}) writePage(site, file, notAvailable(interp));
        return;
    }
    // Taken once, after the check has set up the final, and shared by all the pages below so that
    // they agree.
    auto ranking = classFolder(interp, folder);
    writePage(site, res,
              folderTitle(interp, folder) + summaryNav(interp, folder, res) + simpleResult(interp, folder, ranking));
    summaryExtended(site, folder, ranking, "place", psum);
    pageIdsfReport(site, folder, ranking);
    // A separate sorted copy for pageIdsfTable(), which is handed its rows already in couple
    // order. summaryExtended() sorts its own copy and still receives the original ranking.
    auto byCouple = ranking;
    std::stable_sort(byCouple.begin(), byCouple.end(),
                     [](const auto& a, const auto& b) { return toDouble(a[0]) < toDouble(b[0]); });
    summaryExtended(site, folder, ranking, "couple", csum);
    pageIdsfTable(site, folder, byCouple);
}

// Reads:  levels, and everything the pages above read
void folderNormal(Site& site, const std::string& folder) {
    summaries(site, folder);
    Record f = folderRecord(site.interp, folder);
    // Every level gets a page, including those without results yet, which carry the notice. The
    // final is redirected inside pageRound() and repeats the finalPlaceable() check itself.
    for (const auto& r : f.getList("levels")) pageRound(site, folder, r);
    pageOverview(site, folder);
}

}  // namespace qz::output::html
