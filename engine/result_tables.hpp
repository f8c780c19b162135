// What the result tables show, cell by cell: the final ranking (places per dance, total, place
// and the rule that decided it), the explanation tables of rules 10 and 11, the summaries by
// place and by couple, and the ten-dance overall table. Each function reads the results model
// and gives every row and cell already formatted (shortest number form, shared places, the rule
// texts in the forms of the window, the sheet and the site); the window (ui/results/), the page
// engine (output/print/) and the site (output/html/) only place them. Nothing here writes a key.
//
//     const qz::CompetitionResults r = qz::competitionResults(interp, "folder3");
//     const qz::FinalRankingTable t = qz::finalRankingTable(interp, r);
//     for (std::size_t i : t.byNumber)                      // the sheet lists couples by number
//         print(t.rows[i].couple, t.rows[i].dancePlaces, t.rows[i].total, t.rows[i].place,
//               t.rows[i].paperRule);
//     const qz::RuleTables e = qz::ruleTables(interp, r);   // rules 10 and 11
//     for (const qz::RuleTable& table : e.tables)
//         for (const qz::RuleTableRow& row : table.rows) print(row.couple, row.first, row.second);
#pragma once

#include "engine/results_model.hpp"

#include <tcl.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qz {

// The catalogue text of a key. Empty: the catalogue (`::msg`) as it is; the page engine passes
// its own lookup, which falls back on the built-in English texts.
using TextLookup = std::function<std::string(const std::string& key)>;

// ---- final ranking ----------------------------------------------------------------------------

struct FinalRankingRow {
    std::string couple;
    std::string name;                      // the couple's name
    std::vector<std::string> dancePlaces;  // per dance of FinalRankingTable::dances; "?" while unplaced
    std::string total;                     // sum of the dance places, shortest form ("9.5", "12"); "?"
    std::string place;                     // final place ("2.5"); "?"
    bool shared = false;                   // the place is held by more than one couple
    int rules = 0;                         // the rule counter that decided the place (0: the sum)
    // The window's remark: "Excluded of WA, TA. " for the dances the couple was excluded from,
    // then "Rule 10", " & 11", " & 10" ... as far as the counter reaches (at most 15).
    std::string remark;
    // The sheet's rule text, three blanks first: "   Rule 10 & 11 & 10 & ..."; empty below 10.
    std::string paperRule;
    // The site's rule text: "   Rule 10 & 11 & ..."; empty below 10 (the page shows a blank).
    std::string siteRule;
};

struct FinalRankingTable {
    bool placed = false;  // the final can be placed; otherwise every place reads "?"
    std::vector<std::string> dances;         // the final's dances
    std::vector<std::string> abbreviations;  // their column titles (firstLetters)
    std::vector<FinalRankingRow> rows;       // couples:finale, stored order
    std::vector<std::size_t> byNumber;       // positions in rows: couples in numeric order
    std::vector<std::size_t> byPlace;        // positions in rows by final place (ties in stored order)
};

// The final ranking of a competition (or of a ten-dance sub-competition). While the final
// cannot be placed the rows are the final's couples with "?" in every place.
// Reads:  couples:finale, dances and exclusion:finale:<dance> (the final's couples and
//         exclusions whether or not it can be placed); event(name:<couple>); the results model
FinalRankingTable finalRankingTable(Tcl_Interp* interp, const CompetitionResults& results,
                                    const TextLookup& text = {});

// ---- rules 10 and 11 --------------------------------------------------------------------------

// A count of marks (or of places) at a column and the sum that went with it.
struct CountCell {
    std::string count;    // "" for a column not examined
    std::string sum;      // the sum where it is 1 or more, else "" (window and sheet)
    std::string siteSum;  // the sum wherever one is stored, 0 included (the site's form)
};

struct RuleTableRow {
    std::size_t row = 0;   // position of the couple in the final's couples
    std::string couple, name;
    // The couple's rule value reaches the pair's second counter: its rule 11 cells are filled.
    bool reachesSecond = false;
    std::vector<CountCell> first;   // rule 10 step, one cell per column 1 .. N
    std::vector<CountCell> second;  // rule 11 step, N cells (blank unless reachesSecond)
};

struct RuleTable {
    int counter = 10;     // the pair's first counter: 10, 12, 14 or 16
    bool second = false;  // a couple of this table reached the pair's second counter
    std::vector<RuleTableRow> rows;    // the couples whose value reaches `counter`, final's order
    std::vector<std::size_t> byNumber; // positions in rows: couples in numeric order
};

struct RuleTables {
    int columns = 0;      // N, the couples of the final: the place columns of each block
    int majority = 0;     // the majority of rule 11
    std::string title10;  // "Rule 10"
    std::string title11;  // "Rule 11 (majority: 8)"
    bool anySecond = false;         // some couple reached a second counter
    std::vector<RuleTable> tables;  // the pairs (10, 11), (12, 13), (14, 15), (16, 17) that have rows
};

// The explanation tables of a final's rules 10 and 11; no tables while it cannot be placed.
// Reads:  event(name:<couple>); the results model
RuleTables ruleTables(Tcl_Interp* interp, const CompetitionResults& results, const TextLookup& text = {});

// The same tables from a computed final result (the ten-dance overall ranking): `couples` in
// the result's order, `rules` and `explanations` parallel to them, `majority` as shown.
// Reads:  event(name:<couple>) of `folder`'s couples
RuleTables ruleTables(Tcl_Interp* interp, const std::string& folder, const std::vector<std::string>& couples,
                      const std::vector<int>& rules,
                      const std::map<int, std::vector<scoring::Explanation>>& explanations, int majority,
                      const TextLookup& text = {});

// ---- summaries by place and by couple ----------------------------------------------------------

// One round a couple danced, as a line of its block in the summary.
struct SummaryLine {
    std::string round;        // its id ("semi", "finale")
    std::string shortName;    // its short name ("F", "1/2"), counted back from the final when the
                              // plan's names are not explicit
    bool final = false;
    // Per dance of SummaryTable::dances, per adjudicator of SummaryTable::judges: "" for an
    // adjudicator not in the round; in the final his place; in a preliminary round "+" for a
    // prequalified couple, "-" for a dance not danced in the round, the adjudicator's letter (or
    // "X") for a cross, "." for none.
    std::vector<std::vector<std::string>> marks;
    // Per dance: the couple's place in the dance (final), its crosses, "+" (prequalified) or "".
    std::vector<std::string> results;
    std::string total;  // the results summed over the dances, or "+"
};

struct SummaryRow {
    std::string couple, name, school;
    std::string place;  // "3", "7-9", or the average place with pref:print:placeAverage
    std::string round;  // the round the couple reached
    bool finalist = false;
    std::vector<SummaryLine> lines;  // the rounds it danced, latest first
};

struct SummaryTable {
    std::vector<std::string> dances;         // the competition's dances
    std::vector<std::string> abbreviations;  // their column titles
    std::vector<std::string> judges;         // every adjudicator of every round, sorted, once each
    // Per dance, per adjudicator: one of his places in that dance of the final is a half place
    // (the column is made wider).
    std::vector<std::vector<bool>> halfPlaces;
    std::vector<SummaryRow> rows;  // by place, or by couple number
};

// The summary of a competition, rows by place or (byCouple) by couple number; no rows while the
// final cannot be placed.
// Reads:  pref:print:useLetters, pref:print:placeAverage; event(name:<couple>, school:<couple>);
//         levels, round:explicitNames; the results model
SummaryTable summaryTable(Tcl_Interp* interp, const CompetitionResults& results, bool byCouple);

// ---- ten-dance overall result ------------------------------------------------------------------

struct OverallTableRow {
    std::string couple, name, school;
    std::string nameWithSchool;            // "name (school)", or the name alone without a school
    std::vector<std::string> dancePlaces;  // per counted dance
    std::string sum;                       // sum of the dance places, shortest form ("12", "9.5")
    std::string sumWithPoint;              // the same with one decimal ("12.0", "9.5"), as the window shows it
    std::string place;                     // overall place
};

struct OverallTable {
    std::vector<std::string> dances;         // the counted dances
    std::vector<std::string> abbreviations;  // their column titles (firstLetters)
    std::vector<OverallTableRow> rows;       // in order of overall place
};

// The overall table of a ten-dance competition; no rows while a dance is not complete.
// Reads:  event(name:<couple>, school:<couple>), couples:all and couples:names of the
//         competition; the results model
OverallTable overallTable(Tcl_Interp* interp, const CompetitionResults& results);

}  // namespace qz
