/*
 * Formats computed results into table rows whose cells are finished text. The functions take the
 * final's part of the results first: without it the ranking shows "?" in its cells, while the rule
 * and summary tables keep their headings and have no rows. Names, schools, exclusions and
 * preferences are still read through the interpreter, so a table combines the results passed in
 * with the record as it stands at the call. The ranking and rule tables keep their rows in the
 * final's order and offer other orders as lists of positions into those rows, so such a position
 * is an index into rows and not a couple number.
 */
#include "engine/result_tables.hpp"

#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "engine/marks_entry.hpp"
#include "engine/round_plan.hpp"
#include "model/preference.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <numeric>

namespace qz {

namespace {

std::string lookup(Tcl_Interp* interp, const TextLookup& text, const std::string& key) {
    return text ? text(key) : msg(interp, key);
}

// Positions 0 .. n-1 of `couples` ordered by couple number (aliases after their base).
std::vector<std::size_t> numericPositions(const std::vector<std::string>& couples) {
    // Sorts a copy, then finds where each sorted couple stands in the original list. Couples "12",
    // "3", "7" sort to 3, 7, 12 and give the positions 1, 2, 0.
    std::vector<std::string> sorted = couples;
    id::sortCouples(sorted);
    std::vector<std::size_t> out;
    // Marks the positions already given out, so that a couple listed twice yields two different
    // positions and the result has one entry per couple.
    std::vector<bool> taken(couples.size(), false);
    for (const std::string& c : sorted)
        for (std::size_t i = 0; i < couples.size(); ++i)
            if (!taken[i] && couples[i] == c) {
                taken[i] = true;
                out.push_back(i);
                break;
            }
    return out;
}

// The rule counter as each output writes it. The window spells out every step it shows
// (10, 11, 10, 11, ... up to 15); the sheet stops at the third and the site at the second,
// with " & ..." for the rest.
std::string windowRule(const std::string& rule, int rules) {
    if (rules < 10) return {};
    std::string t = rule + " 10";
    // Entry k - 11 belongs to counter k, so the array length and the loop bound of 15 must change
    // together. A counter of 12 gives the rule word followed by "10 & 11 & 10"; 16 and 17 read the
    // same as 15.
    static const char* more[] = {" & 11", " & 10", " & 11", " & 10", " & 11"};
    for (int k = 11; k <= 15; ++k)
        if (rules >= k) t += more[k - 11];
    return t;
}

// Counter 12 is still written in full as "10 & 11 & 10"; from 13 on the text ends in " & ..." and
// no longer changes.
std::string paperRule(const std::string& rule, int rules) {
    if (rules < 10) return {};
    std::string t = "   " + rule + " 10";
    if (rules >= 11) t += " & 11";
    if (rules >= 12) t += " & 10";
    if (rules >= 13) t += " & ...";
    return t;
}

// One step shorter than the sheet: 11 gives "10 & 11", and 12 or more gives "10 & 11 & ...".
std::string siteRule(const std::string& rule, int rules) {
    if (rules < 10) return {};
    std::string t = "   " + rule + " 10";
    if (rules >= 11) t += " & 11";
    if (rules >= 12) t += " & ...";
    return t;
}

// A cell of an explanation list: -1 (or a column beyond the list) shows nothing.
CountCell countCell(const scoring::Explanation& e, std::size_t k) {
    // The two lists are bounded separately because they may differ in length. The sum appears
    // beside the count only when there is a count and the sum is at least 1, while siteSum depends
    // on the sum alone: a count of 3 with sum 0 gives count "3", an empty sum and siteSum "0".
    CountCell cell;
    const double count = k < e.markPlus.size() ? e.markPlus[k] : -1;
    const double sum = k < e.markTotal.size() ? e.markTotal[k] : -1;
    if (count >= 0) {
        cell.count = placeText(count);
        if (sum >= 1) cell.sum = placeText(sum);
    }
    if (sum >= 0) cell.siteSum = placeText(sum);
    return cell;
}

}  // namespace

FinalRankingTable finalRankingTable(Tcl_Interp* interp, const CompetitionResults& results, const TextLookup& text) {
    FinalRankingTable t;
    Record folder = folderRecord(interp, results.id);
    const FinalResults* fin = results.finalResults();
    t.placed = fin != nullptr;
    // Without a placed final the couples and dances come straight from the record, so the table
    // still has one row for each couple of the final, with its exclusions.
    const std::vector<std::string> couples = fin ? fin->couples : folder.getList(id::couplesKey("finale"));
    t.dances = fin ? fin->danceNames : folder.getList("dances");
    for (const std::string& d : t.dances) t.abbreviations.push_back(model::firstLetters(interp, d));
    const std::string rule = lookup(interp, text, "rule"), printedRule = lookup(interp, text, "prt:rule");
    const std::string excludedFrom = lookup(interp, text, "excludedFrom");
    for (std::size_t c = 0; c < couples.size(); ++c) {
        FinalRankingRow row;
        row.couple = couples[c];
        row.name = model::coupleName(interp, results.id, row.couple);
        std::string excluded;
        // Collects the abbreviations of the excluded dances, with ", " before each one but the
        // first. This runs whether or not the final is placed, because exclusions are read from
        // the record.
        for (std::size_t d = 0; d < t.dances.size(); ++d)
            if (engine::isExcluded(folder, t.dances[d], row.couple))
                excluded += (excluded.empty() ? "" : ", ") + t.abbreviations[d];
        if (fin) {
            const std::vector<scoring::Place> places = fin->dancePlaces(c);
            for (std::size_t d = 0; d < t.dances.size(); ++d)
                row.dancePlaces.push_back(d < places.size() ? placeText(places[d]) : "?");
            // The totals, places and rules are parallel to the final's couples, the same list that
            // c runs over here, so they are indexed without a check.
            row.total = placeText(fin->totals[c]);
            row.place = placeText(fin->places[c]);
            // The count includes the couple itself, hence more than 1: with places 1, 2.5, 2.5 the
            // first couple counts 1 and the two others count 2 each.
            row.shared = std::count(fin->places.begin(), fin->places.end(), fin->places[c]) > 1;
            row.rules = fin->rules[c];
        } else {
            // row.rules keeps its default of 0 in this branch, which makes the three rule texts
            // below come out empty.
            row.dancePlaces.assign(t.dances.size(), "?");
            row.total = row.place = "?";
        }
        // The exclusion sentence ends in a blank so that the rule text can be appended directly;
        // it stays there when no rule follows.
        if (!excluded.empty()) row.remark = excludedFrom + " " + excluded + ". ";
        row.remark += windowRule(rule, row.rules);
        row.paperRule = paperRule(printedRule, row.rules);
        row.siteRule = siteRule(printedRule, row.rules);
        t.rows.push_back(std::move(row));
    }
    t.byNumber = numericPositions(couples);
    // Starts as 0, 1, 2 and so on, which is what remains when the final is not placed. Otherwise
    // the stable sort orders these positions by place: places 2.5, 1, 2.5 give 1, 0, 2.
    t.byPlace.resize(couples.size());
    std::iota(t.byPlace.begin(), t.byPlace.end(), 0);
    if (fin)
        std::stable_sort(t.byPlace.begin(), t.byPlace.end(),
                         [&](std::size_t a, std::size_t b) { return fin->places[a] < fin->places[b]; });
    return t;
}

RuleTables ruleTables(Tcl_Interp* interp, const std::string& folder, const std::vector<std::string>& couples,
                      const std::vector<int>& rules,
                      const std::map<int, std::vector<scoring::Explanation>>& explanations, int majority,
                      const TextLookup& text) {
    RuleTables t;
    const std::size_t n = couples.size();
    t.columns = static_cast<int>(n);
    t.majority = majority;
    const std::string rule = lookup(interp, text, "prt:rule");
    t.title10 = rule + " 10";
    t.title11 = rule + " 11 (" + lookup(interp, text, "prt:majority") + ": " + std::to_string(majority) + ")";
    // Static because the lambda below returns a reference: a missing counter or couple must yield
    // an empty explanation that outlives the call. Its empty lists then give blank cells in
    // countCell.
    static const scoring::Explanation none;
    auto explanation = [&](int counter, std::size_t c) -> const scoring::Explanation& {
        auto it = explanations.find(counter);
        return it == explanations.end() || c >= it->second.size() ? none : it->second[c];
    };
    // Each pass covers a counter and the one after it. A couple with value 13 is listed under 10
    // and under 12 and fills the second block in both; one with value 12 fills the second block
    // under 10 but not under 12.
    for (int counter : {10, 12, 14, 16}) {
        RuleTable table;
        table.counter = counter;
        std::vector<std::string> listed;
        // Couples beyond the end of rules are left out, so a shorter rules list shortens the
        // tables instead of reading past its end.
        for (std::size_t c = 0; c < n && c < rules.size(); ++c) {
            if (rules[c] < counter) continue;
            RuleTableRow row;
            // Keeps the position in the full list of couples, since rows holds only the couples
            // that reached this counter and its own indexes differ.
            row.row = c;
            row.couple = couples[c];
            row.name = model::coupleName(interp, folder, row.couple);
            row.reachesSecond = rules[c] >= counter + 1;
            table.second = table.second || row.reachesSecond;
            for (std::size_t k = 0; k < n; ++k) {
                row.first.push_back(countCell(explanation(counter, c), k));
                // A blank cell is pushed even when the second step was not reached, so both blocks
                // have n cells in each row.
                row.second.push_back(row.reachesSecond ? countCell(explanation(counter + 1, c), k) : CountCell{});
            }
            listed.push_back(row.couple);
            table.rows.push_back(std::move(row));
        }
        if (table.rows.empty()) continue;
        // Built from the listed couples, which are pushed in step with the rows; positions taken
        // from the full list would point at the wrong rows.
        table.byNumber = numericPositions(listed);
        t.anySecond = t.anySecond || table.second;
        t.tables.push_back(std::move(table));
    }
    return t;
}

RuleTables ruleTables(Tcl_Interp* interp, const CompetitionResults& results, const TextLookup& text) {
    const FinalResults* fin = results.finalResults();
    // The call with empty lists still fills the titles, with a majority of 0, and returns no
    // tables.
    if (!fin) return ruleTables(interp, results.id, {}, {}, {}, 0, text);
    // Rule 11 joins every adjudicator's marks of every dance: its majority is over them all.
    const int majority = static_cast<int>(fin->judges.size() * fin->dances.size()) / 2 + 1;
    // The integer division rounds down before 1 is added: 3 adjudicators over 5 dances give 15
    // marks and a majority of 8, and 4 over 5 give 20 and 11.
    return ruleTables(interp, results.id, fin->couples, fin->rules, fin->ruleExplanations, majority, text);
}

namespace {

// The line of one round of a couple's path, or nullopt when the couple did not dance it.
std::optional<SummaryLine> summaryLine(const CompetitionResults& r, const Record& folder,
                                       const std::string& round, const std::string& couple,
                                       const std::vector<std::string>& judges, bool useLetters) {
    SummaryLine line;
    line.round = round;
    line.final = round == "finale";
    double total = 0;
    if (line.final) {
        const FinalResults* f = r.finalResults();
        // index returns -1 for a couple outside the final, and i is also -1 without a final; both
        // cases mean there is no line.
        const int i = f ? f->index(couple) : -1;
        if (i < 0) return std::nullopt;
        const std::size_t ci = static_cast<std::size_t>(i);
        for (const FinalDanceResults& dance : f->dances) {
            std::vector<std::string> cells;
            for (const std::string& j : judges) {
                // The columns follow the summary's adjudicators, who may come from other rounds,
                // so each is looked up by name. For one not in the final, k equals the size of the
                // list and the cell stays empty.
                const auto k = static_cast<std::size_t>(std::find(f->judges.begin(), f->judges.end(), j) - f->judges.begin());
                const auto& marks = dance.marks[ci];
                cells.push_back(k < f->judges.size() && k < marks.size() ? placeText(marks[k]) : std::string());
            }
            line.marks.push_back(std::move(cells));
            line.results.push_back(placeText(dance.places[ci]));
            total += dance.places[ci];
        }
    } else {
        const RoundResults* rr = r.round(round);
        const RoundCouple* rc = rr ? rr->row(couple) : nullptr;
        if (!rc) return std::nullopt;
        const bool pre = rc->prequalified;
        for (std::size_t di = 0; di < r.dances.size(); ++di) {
            // Two dance indexes are in play: di counts the competition's dances and is what
            // rc->mark expects, while counted is the position among the round's own dances, to
            // which the subtotals are parallel. Swapping them would show another dance's figures
            // when the round omits a dance.
            const int counted = rr->countedIndex(r.dances[di]);
            std::vector<std::string> cells;
            for (const std::string& j : judges) {
                const auto k = static_cast<std::size_t>(std::find(rr->judges.begin(), rr->judges.end(), j) - rr->judges.begin());
                // The order of the tests matters: an absent adjudicator is blank even for a
                // prequalified couple, and a prequalified couple shows "+" even in a dance the
                // round did not count.
                if (k >= rr->judges.size()) cells.emplace_back();
                else if (pre) cells.push_back("+");
                else if (counted < 0) cells.push_back("-");
                else cells.push_back(rc->mark(di, k) != 0 ? (useLetters ? j : "X") : ".");
            }
            line.marks.push_back(std::move(cells));
            std::string res;
            if (pre) res = "+";
            else if (counted >= 0 && static_cast<std::size_t>(counted) < rc->subtotals.size()) {
                const long sub = rc->subtotals[static_cast<std::size_t>(counted)];
                res = std::to_string(sub);
                total += static_cast<double>(sub);
            }
            line.results.push_back(res);
        }
        if (pre) line.total = "+";
    }
    // The total is still empty unless "+" was set above, so the sum is written only for couples
    // that are not prequalified.
    if (line.total.empty()) line.total = placeText(total);
    line.shortName = engine::roundsGetShortName(folder, round);
    return line;
}

}  // namespace

SummaryTable summaryTable(Tcl_Interp* interp, const CompetitionResults& results, bool byCouple) {
    SummaryTable t;
    Record folder = folderRecord(interp, results.id);
    t.dances = results.dances;
    for (const std::string& d : t.dances) t.abbreviations.push_back(model::firstLetters(interp, d));
    const FinalResults* fin = results.finalResults();
    // Gathers the adjudicators of the rounds in the plan, once each. The static empty list gives
    // js something to refer to when a round or the final has no results.
    for (const std::string& r : results.levels) {
        static const std::vector<std::string> none;
        const RoundResults* rr = r == "finale" ? nullptr : results.round(r);
        const auto& js = r == "finale" ? (fin ? fin->judges : none) : (rr ? rr->judges : none);
        for (const std::string& j : js)
            if (std::find(t.judges.begin(), t.judges.end(), j) == t.judges.end()) t.judges.push_back(j);
    }
    id::sortJudges(t.judges);
    for (std::size_t d = 0; d < t.dances.size(); ++d) {
        std::vector<bool> half;
        for (const std::string& j : t.judges) {
            bool any = false;
            // Without a final k is 0, which is harmless because the next test checks fin before
            // using it.
            const auto k = fin ? static_cast<std::size_t>(std::find(fin->judges.begin(), fin->judges.end(), j) - fin->judges.begin()) : 0;
            if (fin && k < fin->judges.size() && d < fin->dances.size())
                for (const auto& marks : fin->dances[d].marks)
                    if (k < marks.size() && marks[k] != std::floor(marks[k])) any = true;
            half.push_back(any);
        }
        t.halfPlaces.push_back(std::move(half));
    }
    // The headings and adjudicator columns are already filled here, so a caller gets a usable
    // table without rows.
    if (!fin) return t;
    const bool useLetters = preferenceInt(interp, "pref:print:useLetters") == 1;
    const bool average = preferenceInt(interp, "pref:print:placeAverage") == 1;
    // A copy, because sorting by couple number must not reorder the results passed in.
    std::vector<scoring::RankingItem> ranking = results.ranking;
    if (byCouple)
        std::stable_sort(ranking.begin(), ranking.end(), [](const auto& a, const auto& b) {
            return id::coupleValue(a.couple) < id::coupleValue(b.couple);
        });
    for (const scoring::RankingItem& item : ranking) {
        SummaryRow row;
        row.couple = item.couple;
        row.name = model::coupleName(interp, results.id, item.couple);
        row.school = model::coupleSchool(interp, results.id, item.couple);
        if (average) row.place = placeText(item.place);
        else if (item.first != item.last) row.place = placeText(item.first) + "-" + placeText(item.last);
        else row.place = placeText(item.first);
        row.round = item.round;
        row.finalist = item.round == "finale";
        // The rounds from the first up to the one reached, those the couple danced, latest first.
        for (const std::string& r : results.levels) {
            if (auto line = summaryLine(results, folder, r, item.couple, t.judges, useLetters))
                row.lines.push_back(std::move(*line));
            // Stops after the round the couple reached, so later rounds are not even looked up.
            // The test follows the push, which keeps that round's own line.
            if (r == item.round) break;
        }
        std::reverse(row.lines.begin(), row.lines.end());
        t.rows.push_back(std::move(row));
    }
    return t;
}

OverallTable overallTable(Tcl_Interp* interp, const CompetitionResults& results) {
    OverallTable t;
    t.dances = results.overallDances;
    for (const std::string& d : t.dances) t.abbreviations.push_back(model::firstLetters(interp, d));
    for (const OverallRow& item : results.overall) {
        OverallTableRow row;
        row.couple = item.couple;
        row.name = model::coupleName(interp, results.id, item.couple);
        row.school = model::coupleSchool(interp, results.id, item.couple);
        row.nameWithSchool = row.school.empty() ? row.name : row.name + " (" + row.school + ")";
        // Keeps one cell for each dance heading, empty where the couple's places end early.
        for (std::size_t d = 0; d < t.dances.size(); ++d)
            row.dancePlaces.push_back(d < item.places.size() ? placeText(item.places[d]) : std::string());
        row.sum = placeText(item.sum);
        char sum[32];
        std::snprintf(sum, sizeof sum, "%.1f", item.sum);
        row.sumWithPoint = sum;
        row.place = placeText(item.place);
        t.rows.push_back(std::move(row));
    }
    return t;
}

}  // namespace qz
