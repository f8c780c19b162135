// The pages of an ordinary competition: overview, rounds, final with its majority tables and
// rule explanations, and the three result pages.
#include "output/html/html_competition.hpp"

#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "engine/result_tables.hpp"
#include "output/html/html_data.hpp"
#include "output/html/html_page.hpp"
#include "output/html/html_site.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace qz::output::html {

namespace {


// The result is a ready attribute such as rowspan="2", handed to td as its third argument. Because
// it is plain text, further attributes can be joined to it, as the width is in the round header.
std::string span(int n, const char* what = "colspan") { return std::string(what) + "=\"" + std::to_string(n) + "\""; }

// Reads a repeat interval that the pages use as the right side of a %. Zero would be a division by
// zero there, so anything below 1 throws here, with the full preference key in the message. A
// value of 1 repeats at every position.
int repeatPref(Tcl_Interp* interp, const std::string& name) {
    int n = htmlPrefInt(interp, name);
    if (n < 1) throw tcl::Error(id::htmlPrefKey(name) + " must be 1 or more");
    return n;
}

// A number of a list of places or marks as the pages show it; "" beyond the list.
std::string numberAt(const std::vector<double>& values, std::size_t i) {
    // The index is unsigned, so a negative position cast to size_t becomes a huge number and also
    // falls beyond the list, giving an empty cell instead of a read outside the vector.
    return i < values.size() ? formatNumber(values[i]) : std::string();
}

// The records' text of an element of a list of places (a count or a sum of the majority
// tables), "" beyond the list.
std::string placeAt(const std::vector<double>& values, std::size_t i) {
    // Same bounds rule as numberAt, but the text comes from placeText. The caller passes these
    // strings on to countCell, which treats an empty one as nothing to show.
    return i < values.size() ? placeText(values[i]) : std::string();
}

// A cross cell of a preliminary round (round sheet and details pages).
std::string crossText(bool useLetters, bool prequalified, bool danced, double mark, const std::string& judge) {
    // A mark other than 0 wins over everything else: with judge A it gives "+" for a prequalified
    // couple, else "A" with letters on or "X" with letters off. Only a mark of 0 looks at
    // `danced`, giving "." for a dance of this round and "-" for a dance the round left out.
    if (mark != 0) return prequalified ? "+" : (useLetters ? escape(judge) : "X");
    return danced ? "." : "-";
}

}  // namespace

// The overloads of this file that take a folder and need results get them here, computing them
// anew at each call. Code that writes several pages should call this once and pass the result to
// the overloads taking CompetitionResults, as folderNormal does.
CompetitionResults siteResults(Tcl_Interp* interp, const std::string& folder) {
    return competitionResults(interp, folder, {true});
}

// Returns a reference, either into `results` or to the shared empty list, so `results` must
// outlive its use. An unknown round and a missing final both give the empty list. The final is
// kept apart in results.final, so "finale" is tested before the lookup by round.
const std::vector<std::string>& roundCouples(const CompetitionResults& results, const std::string& round) {
    static const std::vector<std::string> none;
    if (round == "finale") return results.final ? results.final->couples : none;
    const RoundResults* r = results.round(round);
    return r ? r->couples : none;
}

// ---- overview -----------------------------------------------------------------------------

// Reads:  label, dances, levels, couples:<round>, judges:<round>, round:<round>:name,
//         round:<round>:split, couples:all, event(name:<judge>)
void pageOverview(Site& site, const std::string& folder) {
    Tcl_Interp* interp = site.interp;
    Record f = folderRecord(interp, folder);
    std::string dances;
    int i = 0;
    // The rows are built first and then handed to the enclosing list as its content. The counter
    // `i` only drives the alternating row class, and is set back to 0 before the list of rounds.
    for (const auto& d : f.getList("dances"))
        dances += subst("folder:list_dance", "", {{"CLASS", rowClass(i++)}, {"DANCE", escapeNoWrap(d)}});
    std::string listDances = subst("folder:list_dances", dances, {{"DANCES", escape(text(interp, "prt:dances"))}});

    std::string rounds;
    std::vector<std::string> allJudges;
    i = 0;
    for (const auto& r : f.getList("levels")) {
        // The order of the tests matters: ".2" anywhere in the level's id decides first, so a
        // level such as 8.2 gets the chance icon even if its split value is "1". The split value
        // is looked at only for the other levels.
        const char* icon = r.find(".2") != std::string::npos ? "icn_round_chance.gif"
                           : f.get(id::roundKey(r, "split")) == "1" ? "icn_round_main.gif"
                                                                    : "icn_round.gif";
        // The link text falls back to the level's id when no name is stored, so the link is not
        // left without text.
        std::string link = "<a class=\"show\" href=\"" + href(pageFile(folder, fileStem(r))) + "\">" +
                           escapeNoWrap(f.get(id::roundKey(r, "name"), r)) + "</a>";
        // "?" means that no couples list is stored for this round, while a stored but empty list
        // shows 0.
        std::string nb = f.has(id::couplesKey(r)) ? std::to_string(f.getList(id::couplesKey(r)).size()) : "?";
        // Sorting is per round for the cell's text. The same loop also gathers the judges in
        // allJudges, where a judge of three rounds appears three times until sortJudgesUnique
        // reduces the list for the general judges list.
        auto judges = sortedJudges(f.getList(id::judgesKey(r)));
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
                                 {"LIST_JUDGES", listJudges(interp, sortJudgesUnique(allJudges))},
                                 {"LIST_COUPLES", listCouples(interp, folder, f.getList(id::couplesKey("all")))}});
    // The page name without a stem belongs to the overview. The same name goes to summaryNav, as
    // on the result pages, so the two must be changed together.
    writePage(site, pageFile(folder), folderTitle(interp, folder) + summaryNav(interp, folder, pageFile(folder)) + general);
}

// ---- round links --------------------------------------------------------------------------

std::string roundNavLinks(Tcl_Interp* interp, const std::string& folder, const std::string& round) {
    // Finds the neighbours of a round by its position in the stored levels. With levels 8, 4,
    // finale and round 4, the position is 1, so the text is a link to 8, a separator and a link to
    // finale. The first level has no previous link and the last no next link.
    Record f = folderRecord(interp, folder);
    auto levels = f.getList("levels");
    int at = indexOf(levels, round);
    std::string out;
    if (at > 0) {
        const std::string& prev = levels[static_cast<size_t>(at - 1)];
        out += "<a class=\"summaryNav\" href=\"" + href(pageFile(folder, fileStem(prev))) +
               "\"><img src=\"prev.gif\" border=\"0\" alt=\"\">&nbsp;" + escapeNoWrap(f.get(id::roundKey(prev, "name"), prev)) +
               "</a>";
    }
    // The test for at >= 0 is needed besides the upper bound: with a position of -1, at + 1 would
    // be 0 and the first level would be offered as the next round.
    if (at >= 0 && at + 1 < static_cast<int>(levels.size())) {
        const std::string& next = levels[static_cast<size_t>(at + 1)];
        // The separator belongs between two links, so it is written only when the previous link
        // was, which is the same condition as above.
        if (at > 0) out += "&nbsp;&nbsp;&nbsp;|&nbsp;&nbsp;&nbsp;";
        out += "<a class=\"summaryNav\" href=\"" + href(pageFile(folder, fileStem(next))) + "\">" +
               escapeNoWrap(f.get(id::roundKey(next, "name"), next)) +
               "&nbsp;<img src=\"next.gif\" border=\"0\" alt=\"\"></a>";
    }
    return out;
}

// ---- preliminary round --------------------------------------------------------------------

// Reads:  the results model of the round, comments:<round>
void pageRound(Site& site, const std::string& folder, const std::string& round) {
    pageRound(site, siteResults(site.interp, folder), round);
}

// Builds the whole sheet as text and writes it in one go at the end. Columns cover all dances of
// the competition, rows follow the order of rr->rows, and the header function is reused for each
// repeated header.
void pageRound(Site& site, const CompetitionResults& results, const std::string& round) {
    // The final has a different layout, and handing it over here lets folderNormal loop over all
    // levels without treating it apart.
    if (round == "finale") {
        pageFinale(site, results);
        return;
    }
    Tcl_Interp* interp = site.interp;
    const std::string& folder = results.id;
    std::string file = pageFile(folder, fileStem(round));
    const RoundResults* rr = results.round(round);
    // A page is written even without results, because the overview and the neighbouring rounds
    // link to this name whether or not the round can be shown.
    if (!rr || !rr->available()) {
        writePage(site, file, notAvailable(interp));
        return;
    }
    std::string body = folderTitle(interp, folder);
    // Both calls throw on a value below 1. They run before writePage, so a bad preference leaves
    // this round's page unwritten instead of half built.
    int repeatCouples = repeatPref(interp, "repeatCouples");
    int repeatHeader = repeatPref(interp, "repeatHeader");
    bool useLetters = printPrefInt(interp, "useLetters") == 1;

    // Two orders of judges are in play: the columns follow the sorted list, while the marks are
    // stored in the order of judgesStored. Every mark must therefore be looked up through
    // judgesStored, not by its column.
    const auto& judgesStored = rr->judges;
    auto judges = sortedJudges(judgesStored);
    // `dances` sets the columns and `dancesRound` only tells which of them were danced, so sheets
    // of different rounds keep the same dance columns.
    const auto& dances = results.dances;
    const auto& dancesRound = rr->dances;

    int J = static_cast<int>(judges.size());
    // Columns: border, name, border, then per dance [#, border] J cells, border; result 3 cells
    // with borders, border.
    auto header = [&]() {
        // The two header rows are built side by side. A cell with rowspan 2 in h1 also occupies
        // the place below it, so h2 gets only the border cell there; adding a cell for it would
        // shift the rest of the row.
        std::string h1 = "<tr class=\"header\">" + borderCell() +
                         td("left", escape(text(interp, "prt:couples")), span(2, "rowspan")) + borderCell();
        std::string h2 = "<tr class=\"subheader\">" + borderCell() + borderCell();
        for (size_t d = 0; d < dances.size(); ++d) {
            // The couple's number comes back every repeatCouples dances, starting with the first.
            // With 3 and five dances it stands before the first and the fourth. The same test is
            // used for the header, the column count and the rows, and the three must agree.
            if (d % static_cast<size_t>(repeatCouples) == 0) {
                h1 += td("centerHeader", escape(text(interp, "prt:couplesNb")), span(2, "rowspan")) + borderCell();
                h2 += borderCell();
            }
            h1 += td("center", escapeNoWrap(dances[d]), span(J) + " width=\"1%\"") + borderCell();
            for (const auto& j : judges) h2 += td("center2", escape(j));
            h2 += borderCell();
        }
        // The span of 5 covers the three result cells of the second row and the two borders
        // between them; the border after the third is written separately.
        h1 += td("center", escape(text(interp, "prt:result")), span(5)) + borderCell() + "</tr>\n";
        h2 += td("center2", escape(text(interp, "prt:total"))) + borderCell() +
              td("center2", escape(text(interp, "prt:keepLabel"))) + borderCell() +
              td("center2", escape(text(interp, "prt:couple"))) + borderCell() + "</tr>\n";
        return h1 + h2;
    };
    // 3 stands for border, name and border, and 6 for three result cells with a border each. Each
    // dance adds J marks and a border, plus 2 where the number is repeated. With 5 judges, 3
    // dances and repeatCouples 3 this gives 9 + 8 + 6 + 6 = 29.
    int columns = 3 + 6;
    for (size_t d = 0; d < dances.size(); ++d) columns += J + 1 + (d % static_cast<size_t>(repeatCouples) == 0 ? 2 : 0);

    std::string table = tableOpen() + borderRow(columns, true) + header();
    for (size_t ci = 0; ci < rr->rows.size(); ++ci) {
        const RoundCouple& rc = rr->rows[ci];
        const std::string& c = rc.couple;
        // The first header is already in the table, hence ci > 0. With repeatHeader 10 a new one
        // comes before the 11th and the 21st couple.
        if (ci > 0 && ci % static_cast<size_t>(repeatHeader) == 0) table += header();
        bool preq = rc.prequalified;
        std::string row = "<tr class=\"" + std::string(rowClass(static_cast<int>(ci))) + "\">" + borderCell() +
                          td("left", escapeNoWrap(coupleName(interp, folder, c))) + borderCell();
        for (size_t d = 0; d < dances.size(); ++d) {
            if (d % static_cast<size_t>(repeatCouples) == 0) row += td("centerHeader", escape(c)) + borderCell();
            bool danced = contains(dancesRound, dances[d]);
            for (const auto& j : judges) {
                // Turns the judge of this column into the position in the stored order that
                // rc.mark expects. The dance is given by its position in the competition's list,
                // not in the list of the round.
                int pos = indexOf(judgesStored, j);
                row += td("center", crossText(useLetters, preq, danced, rc.mark(d, static_cast<size_t>(pos)), j));
            }
            row += borderCell();
        }
        // Only the part of the total below one million is shown, so 2000013 appears as 13. A
        // prequalified couple gets "P" in place of any number.
        std::string total = preq ? "P" : formatNumber(std::to_string(rc.total % 1000000));
        std::string kept;
        // No and Undecided both leave the text empty, which becomes a non-breaking space in the
        // cell, so the page does not tell them apart. "Pre" and "R" are fixed, while yes is
        // translated.
        switch (rc.qualified) {
        case Qualified::Prequalified: kept = "Pre"; break;
        case Qualified::SecondChance: kept = "R"; break;
        case Qualified::Yes: kept = text(interp, "prt:yes"); break;
        case Qualified::No:
        case Qualified::Undecided: break;
        }
        // The highlight goes by the displayed text, so a second-chance "R" stays plain. The test
        // for an empty text matters when the translation of yes is blank: without it the couples
        // that were not kept would match and be highlighted.
        bool highlight = kept == "Pre" || (!kept.empty() && kept == text(interp, "prt:yes"));
        std::string last = highlight ? (ci % 2 == 0 ? "centerHighlight" : "centerHighlightOdd") : "center";
        row += td("center", total) + borderCell() + td("center", kept.empty() ? kNbsp : escape(kept)) + borderCell() +
               td(last, escape(c)) + borderCell() + "</tr>\n";
        table += row;
    }
    table += borderRow(columns, true) + "</table>\n";

    std::string comment = subst("folder:comment", formatComment(folderRecord(interp, folder).get(id::commentsKey(round))));
    body += subst("folder:round", "",
                  {{"COMMENT", comment}, {"RESULTS", table}, {"LINKS", roundNavLinks(interp, folder, round)}});
    writePage(site, file, body);
}

// ---- final --------------------------------------------------------------------------------

namespace {

// One count and its sum as the majority tables show them.
std::string countCell(const std::string& cls, const std::string& count, const std::string& sum, bool hideZero) {
    // Count and sum are judged separately, so a sum can appear beside a blank count. With hideZero
    // a 0 is left out, otherwise only a negative number is. Count 3 with sum 5 gives 3 with a
    // raised 5; 0 and 0 give a blank cell when hideZero is set.
    std::string content;
    double n = toDouble(count);
    if (count.empty() || (hideZero ? n == 0 : n < 0)) content = kNbsp;
    else content = formatNumber(count);
    double s = toDouble(sum);
    bool showSum = !sum.empty() && (hideZero ? s != 0 : s >= 0);
    if (showSum) content += "<span class=\"exponent\">" + formatNumber(sum) + "</span>";
    return td(cls, content);
}

// The final ranking over all dances: name, number, places per dance, total, place, rule text.
std::string rankingTable(Tcl_Interp* interp, const FinalRankingTable& t) {
    const int D = static_cast<int>(t.dances.size());
    // Name, number, D dances, total, place and rule each take a cell and a border, and one border
    // opens the row. Five dances give 2 * 10 + 1 = 21. The title cell spans all but the two outer
    // borders.
    const int columns = 2 * (2 + D + 3) + 1;
    std::string fin = tableOpen() + borderRow(columns);
    fin += "<tr class=\"header\">" + borderCell() +
           td("left tableTitle",
              "<span class=\"tableTitle\">" + htmlPref(interp, "resultsLogo") + escape(text(interp, "prt:final")) + "</span>",
              span(columns - 2)) +
           borderCell() + "</tr>\n";
    fin += "<tr class=\"subheader\">" + borderCell() + td("left", escape(text(interp, "prt:couples"))) + borderCell() +
           td("centerHeader", escape(text(interp, "prt:couplesNb"))) + borderCell();
    for (const std::string& a : t.abbreviations) fin += td("center2", escape(a)) + borderCell();
    fin += td("center2", escape(text(interp, "prt:tot"))) + borderCell() + td("center2", escape(text(interp, "prt:class"))) +
           borderCell() + td("left", escape(text(interp, "prt:rules"))) + borderCell() + "</tr>\n";
    for (std::size_t ci = 0; ci < t.rows.size(); ++ci) {
        const FinalRankingRow& r = t.rows[ci];
        std::string row = "<tr class=\"" + std::string(rowClass(static_cast<int>(ci))) + "\">" + borderCell() +
                          td("left", escapeNoWrap(r.name)) + borderCell() + td("centerHeader", escape(r.couple)) + borderCell();
        // Each row needs one entry per dance, in the order of the abbreviations in the header,
        // since the total follows right after them and would otherwise move to another column.
        for (const std::string& p : r.dancePlaces) row += td("center", p) + borderCell();
        row += td("center", r.total) + borderCell() + td("centerPlace", r.place) + borderCell() +
               td("left", r.siteRule.empty() ? kNbsp : escape(r.siteRule)) + borderCell() + "</tr>\n";
        fin += row;
    }
    return fin + borderRow(columns) + "</table>\n";
}

// The explanation of the rule 10 and rule 11 steps in one table; a second block of columns
// when some couple reached a rule 11 step.
std::string ruleTablesHtml(Tcl_Interp* interp, const RuleTables& tables) {
    // The number of blocks is decided once for all tables, so a table without rule 11 steps still
    // has the wider layout when another one has them. Border, name, border, number and border make
    // 5 columns, and each block adds N and a border: N = 6 with two blocks gives 19.
    const int N = tables.columns;
    const int blocks = tables.anySecond ? 2 : 1;
    const int cols = 2 * 2 + 1 + blocks * (N + 1);
    std::string ex;
    bool first = true;
    for (const RuleTable& table : tables.tables) {
        // The header is written with the first table only, and the later ones follow it in the
        // same HTML table, parted by border rows. With no tables at all `ex` stays empty, which
        // the return value passes on.
        if (first) {
            ex += borderRow(cols);
            ex += "<tr class=\"header\">" + borderCell() + td("left", escape(text(interp, "prt:rules")), span(3, "colspan")) +
                  borderCell() + td("center", escape(tables.title10), span(N));
            if (blocks == 2) ex += borderCell() + td("center", escape(tables.title11), span(N));
            ex += borderCell() + "</tr>\n<tr class=\"subheader\">" + borderCell() + td("", kNbsp, span(3)) + borderCell();
            for (int b = 0; b < blocks; ++b) {
                for (int k = 1; k <= N; ++k) ex += td("leftFixed2", std::to_string(k));
                ex += borderCell();
            }
            ex += "</tr>\n";
            first = false;
        }
        int i = 0;
        for (const RuleTableRow& r : table.rows) {
            std::string row = "<tr class=\"" + std::string(rowClass(i++)) + "\">" + borderCell() +
                              td("left", escapeNoWrap(r.name)) + borderCell() + td("centerHeader", escape(r.couple)) + borderCell();
            for (int b = 0; b < blocks; ++b) {
                // The first pass writes the rule 10 cells and the second the rule 11 cells.
                // Neither list is padded here, so each must hold N cells for the columns to meet
                // the header.
                for (const CountCell& cell : b == 0 ? r.first : r.second) {
                    std::string content = cell.count.empty() ? kNbsp : cell.count;
                    if (!cell.siteSum.empty()) content += "<span class=\"exponent\">" + cell.siteSum + "</span>";
                    row += td("leftFixed2", content);
                }
                row += borderCell();
            }
            ex += row + "</tr>\n";
        }
        ex += borderRow(cols);
    }
    return ex.empty() ? std::string() : tableOpen() + ex + "</table>\n";
}

}  // namespace

// Reads:  the results model of the final, comments:finale
void pageFinale(Site& site, const std::string& folder) { pageFinale(site, siteResults(site.interp, folder)); }

// Writes one majority table per dance, then the ranking over all dances and, if wanted, the rule
// tables. The parts are collected as text and placed in the page template at the end.
void pageFinale(Site& site, const CompetitionResults& results) {
    Tcl_Interp* interp = site.interp;
    const std::string& folder = results.id;
    std::string file = pageFile(folder, "finale");
    // results.final is empty when there is no final to show; this test has to come before it is
    // dereferenced below.
    if (!results.final) {
        writePage(site, file, notAvailable(interp));
        return;
    }
    const FinalResults& fr = *results.final;
    std::string body = folderTitle(interp, folder);

    const auto& couples = fr.couples;
    const auto& judgesStored = fr.judges;
    auto judges = sortedJudges(judgesStored);
    const auto& dances = fr.danceNames;
    int N = static_cast<int>(couples.size());
    int J = static_cast<int>(judges.size());

    // One majority table per dance.
    std::string tables;
    for (size_t di = 0; di < dances.size(); ++di) {
        const std::string& d = dances[di];
        // danceNames and dances are parallel lists, so one index serves both. In the same way
        // marks, explanations and places of a dance are read at the couple's position in
        // fr.couples, and reordering the couples alone would mix up the rows.
        const FinalDanceResults& fd = fr.dances[di];
        int columns = 2 * 3 + 1 + J + N + 1 + 2;
        // The table scrolls in a box of its own on a narrow screen, its dance name kept in view
        // (the place columns keep their width there instead of shrinking to their digits).
        std::string t = "<div class=\"tableScroll\">\n" + tableOpen() + borderRow(columns);
        t += "<tr class=\"header\">" + borderCell() +
             td("center tableTitle", "<span class=\"tableTitle\">" + escapeNoWrap(d) + "</span>", span(columns - 2)) +
             borderCell() + "</tr>\n";
        t += "<tr class=\"subheader\">" + borderCell() + td("left", escape(text(interp, "prt:couples"))) + borderCell() +
             td("centerHeader", escape(text(interp, "prt:couplesNb"))) + borderCell();
        for (const auto& j : judges) t += td("center2", escape(j));
        t += borderCell();
        for (int k = 1; k <= N; ++k) t += td("leftFixed", std::to_string(k));
        t += borderCell() + td("centerFixed", escape(text(interp, "prt:placeAbbrev"))) + borderCell() + "</tr>\n";
        for (int ci = 0; ci < N; ++ci) {
            const std::string& c = couples[static_cast<size_t>(ci)];
            // An excluded couple keeps its row, with "-" for each mark and each place count. Its
            // place is still taken from fd.places.
            bool excl = fd.isExcluded(c);
            const auto& m = fd.marks[static_cast<size_t>(ci)];
            std::string row = "<tr class=\"" + std::string(rowClass(ci)) + "\">" + borderCell() +
                              td("left", escapeNoWrap(coupleName(interp, folder, c))) + borderCell() +
                              td("centerHeader", escape(c)) + borderCell();
            // As on the round sheet, the columns are sorted while the marks keep the stored order,
            // so indexOf translates between them.
            for (const auto& j : judges)
                row += td("center2", excl ? "-" : numberAt(m, static_cast<size_t>(indexOf(judgesStored, j))));
            row += borderCell();
            const scoring::Explanation& ex = fd.explanations[static_cast<size_t>(ci)];
            // There is one column for each possible place, 1 to N, at index k = place - 1. The
            // explanation's lists may be shorter than N, because placeAt then gives an empty text
            // and the cell stays blank.
            for (size_t k = 0; k < static_cast<size_t>(N); ++k) {
                if (excl) row += td("leftFixed", "-");
                else row += countCell("leftFixed", placeAt(ex.markPlus, k), placeAt(ex.markTotal, k), true);
            }
            row += borderCell() + td("centerFixed", numberAt(fd.places, ci)) + borderCell() + "</tr>\n";
            t += row;
        }
        t += borderRow(columns) + "</table>\n</div>\n<br class=\"vskip\">\n";
        tables += t;
    }

    std::string fin = "<p></p>\n<div class=\"tableScroll\">\n" + rankingTable(interp, finalRankingTable(interp, results)) +
                      "</div>\n";
    // An empty text means that no rule table was needed. It is tested so that the page gets no
    // empty scroll box.
    if (printPrefInt(interp, "explain") == 1) {
        const std::string rules = ruleTablesHtml(interp, ruleTables(interp, results));
        if (!rules.empty()) fin += "<br class=\"vskip\">\n<div class=\"tableScroll\">\n" + rules + "</div>\n";
    }

    std::string comment = subst("folder:comment", formatComment(folderRecord(interp, folder).get(id::commentsKey("finale"))));
    body += subst("folder:finale", "",
                  {{"COMMENT", comment},
                   {"RESULTS_DANCES", tables},
                   {"RESULTS_FINALE", fin},
                   {"LINKS", roundNavLinks(interp, folder, "finale")}});
    writePage(site, file, body);
}

// ---- result pages -------------------------------------------------------------------------

// The name of a round of the competition as the pages show it.
std::string roundName(const CompetitionResults& results, const std::string& round) {
    // A round without an entry in roundNames is shown by its id. The lookup uses find because the
    // results are const and must not gain an entry.
    auto it = results.roundNames.find(round);
    return it == results.roundNames.end() ? round : it->second;
}

// Reads:  the complete ranking of the results model, event(useCountry)
std::string simpleResult(Tcl_Interp* interp, const CompetitionResults& results) {
    const std::string& folder = results.id;
    const scoring::Ranking& ranking = results.ranking;
    int repeatHeader = repeatPref(interp, "repeatHeader");
    // The setting only changes the column's heading here; the cell itself comes from coupleSchool
    // in both cases.
    bool country = eventRecord(interp).get("useCountry") == "1";
    // Five cells with a border after each, and one border in front. This fixed number must change
    // with the header and the row when a column is added.
    const int columns = 11;
    std::string head = "<tr class=\"header\">" + borderCell() + td("center", escape(text(interp, "prt:place"))) + borderCell() +
                       td("centerHeader", escape(text(interp, "prt:couplesNb"))) + borderCell() +
                       td("left", escape(text(interp, "prt:couples"))) + borderCell() +
                       td("left", escape(text(interp, country ? "prt:country" : "prt:school"))) + borderCell() +
                       td("left", escape(text(interp, "prt:rounds"))) + borderCell() + "</tr>\n";
    std::string t = tableOpen() + borderRow(columns) + head;
    std::string lastRound;
    for (size_t i = 0; i < ranking.size(); ++i) {
        const scoring::RankingItem& item = ranking[i];
        // A repeated header already parts the rows, so the border for a change of round is written
        // only where no header is due. With repeatHeader 10, a round that changes at the 11th row
        // gets the header alone.
        if (i > 0 && i % static_cast<size_t>(repeatHeader) == 0) t += head;
        else if (i > 0 && item.round != lastRound) t += borderRow(columns);
        // Has to be updated on every row, also after a repeated header; otherwise the next row
        // would be compared with an older round and get a border it does not need.
        lastRound = item.round;
        const std::string& c = item.couple;
        t += "<tr class=\"" + std::string(rowClass(static_cast<int>(i))) + "\">" + borderCell() +
             td("center", formatPlace(interp, item)) + borderCell() + td("centerHeader", escape(c)) +
             borderCell() + td("left", escapeNoWrap(coupleName(interp, folder, c))) + borderCell() +
             td("left", escapeNoWrap(coupleSchool(interp, folder, c))) + borderCell() +
             td("left", escapeNoWrap(roundName(results, item.round))) + borderCell() + "</tr>\n";
    }
    return t + borderRow(columns) + "</table>\n";
}

// Reads:  the results model: rounds, final, complete ranking; round:short names
void summaryExtended(Site& site, const CompetitionResults& results, const std::string& order, const std::string& file) {
    // Writes one wide table with a group of lines per couple. Only the order "couple" is
    // recognised; any other text, such as "place", passes false to summaryTable. `order` and
    // `file` are independent, so the caller must pair them.
    Tcl_Interp* interp = site.interp;
    const std::string& folder = results.id;
    int repeatCouples = repeatPref(interp, "repeatCouples");
    // This page has a header interval of its own, and it counts couples, not table lines, so a
    // header cannot fall inside a couple's group.
    int repeatHeader = repeatPref(interp, "repeatHeaderSummary");
    bool country = eventRecord(interp).get("useCountry") == "1";
    const SummaryTable s = summaryTable(interp, results, order == "couple");
    const auto& dances = s.dances;
    int J = static_cast<int>(s.judges.size());
    auto cell = [](const std::string& text) { return text.empty() ? std::string(kNbsp) : escape(text); };

    // Shared by the header, the column count and the rows, so that the repeated number and round
    // columns appear at the same dances in all three.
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
            // One more than the judges, since the dance's result column stands under the same
            // heading.
            h1 += td("center", escapeNoWrap(dances[d]), span(J + 1)) + borderCell();
            for (const auto& j : s.judges) h2 += td("center2", escape(j));
            h2 += td("center2", escape(text(interp, "prt:resultShort"))) + borderCell();
        }
        h1 += td("center", escape(text(interp, "prt:total")), span(2, "rowspan")) + borderCell() +
              td("center", escape(text(interp, "prt:place")), span(2, "rowspan")) + borderCell() + "</tr>\n";
        // Total and place reach down from the first row, so only their two borders are left to
        // write here.
        h2 += borderCell() + borderCell() + "</tr>\n";
        return h1 + h2;
    };
    int columns = 3 + 4;
    // Each dance takes J marks, a result and a border, and 4 more where number and round are
    // repeated with their borders. With 5 judges, 2 dances and repeatCouples 2 this gives 7 + 11 +
    // 7 = 25.
    for (size_t d = 0; d < dances.size(); ++d) columns += J + 2 + (isRepeat(d) ? 4 : 0);

    std::string t = tableOpen() + borderRow(columns) + header();
    for (size_t ci = 0; ci < s.rows.size(); ++ci) {
        const SummaryRow& couple = s.rows[ci];
        if (ci > 0 && ci % static_cast<size_t>(repeatHeader) == 0) t += header();
        // One row per round danced, latest first, and at least two.
        size_t rows = std::max<size_t>(2, couple.lines.size());
        // Taken from the couple's index, not the line's, so that all lines of a couple share one
        // shade.
        std::string cls = rowClass(static_cast<int>(ci));
        std::string rs = span(static_cast<int>(rows), "rowspan");
        for (size_t ri = 0; ri < rows; ++ri) {
            // A null line marks a filler row, needed when the couple has fewer than two lines.
            // Every later use of `line` must allow for it.
            const SummaryLine* line = ri < couple.lines.size() ? &couple.lines[ri] : nullptr;
            std::string row = "<tr class=\"" + cls + "\">" + borderCell();
            // Name, repeated number and place span the whole group, so they are written with its
            // first line only. Their border cells have no rowspan and must be written on every
            // line.
            if (ri == 0)
                row += td("left", "<span class=\"coupleName\">" + escapeNoWrap(couple.name) +
                                      "</span><br><span class=\"coupleSchool\">" + escapeNoWrap(couple.school) + "</span>",
                          rs);
            row += borderCell();
            for (size_t d = 0; d < dances.size(); ++d) {
                if (isRepeat(d)) {
                    if (ri == 0) row += td("centerHeaderBig", escape(couple.couple), rs);
                    row += borderCell() + td("centerSubheader", line ? escape(line->shortName) : kNbsp) + borderCell();
                }
                if (!line) {
                    // Runs up to and including J, because a filler row must cover the judges'
                    // cells and the result cell.
                    for (int j = 0; j <= J; ++j) row += td("centerRound", kNbsp);
                } else {
                    // The marks are not padded here, so each dance needs one entry per judge, in
                    // the order of s.judges. Lines of the final use other cell classes than those
                    // of the earlier rounds.
                    for (const std::string& mark : line->marks[d]) row += td(line->final ? "center" : "centerRound", cell(mark));
                    row += td(line->final ? "centerPlace" : "centerRound", cell(line->results[d]));
                }
                row += borderCell();
            }
            row += td("centerTotal", line ? line->total : kNbsp) + borderCell();
            if (ri == 0) row += td("centerBig", couple.place, rs);
            row += borderCell() + "</tr>\n";
            t += row;
        }
    }
    t += borderRow(columns) + "</table>\n";
    writePage(site, file, folderTitle(interp, folder) + summaryNav(interp, folder, file) + t);
}

// The result pages and the federation pages. A competition whose results cannot be computed
// gets "Not available" under every one of these names, so that no link of the site leads
// nowhere.
// Reads:  the results model
void summaries(Site& site, const std::string& folder) { summaries(site, siteResults(site.interp, folder)); }

void summaries(Site& site, const CompetitionResults& results) {
    Tcl_Interp* interp = site.interp;
    const std::string& folder = results.id;
    std::string res = pageFile(folder, "res"), psum = pageFile(folder, "psum"), csum = pageFile(folder, "csum");
    // This test guards everything below, including the ranking that simpleResult reads. The
    // function returns after the substitute pages, so a competition does not get a mixture of both
    // kinds.
    if (!results.complete()) {
        for (const auto& file : {res, csum, psum, pageFile(folder, "ireport"), pageFile(folder, "itable")})
            writePage(site, file, notAvailable(interp));
        return;
    }
    writePage(site, res, folderTitle(interp, folder) + summaryNav(interp, folder, res) + simpleResult(interp, results));
    // The order and the file name belong together: "place" goes to psum and "couple" to csum, the
    // names the substitute pages above use as well.
    summaryExtended(site, results, "place", psum);
    pageIdsfReport(site, results);
    summaryExtended(site, results, "couple", csum);
    pageIdsfTable(site, results);
}

// Reads:  the results model, and what the overview reads
void folderNormal(Site& site, const std::string& folder) { folderNormal(site, siteResults(site.interp, folder)); }

// Hands one set of results to all result and round pages, so they agree with each other and the
// computation runs once. The overview gets only the id, since it reads the stored record itself.
// Nothing is caught here, so an exception from one page leaves the later ones unwritten.
void folderNormal(Site& site, const CompetitionResults& results) {
    summaries(site, results);
    for (const auto& r : results.levels) pageRound(site, results, r);
    pageOverview(site, results.id);
}

}  // namespace qz::output::html
