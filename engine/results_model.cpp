/*
 * Computes the results of a competition from its stored record. For a normal competition,
 * normalResults builds the preliminary rounds, then the final if it can be placed, then the
 * ranking, and last looks for the first incomplete step, which needs the rounds already built. For
 * a ten-dance competition, tenResults does this for each dance's subfolder and combines the
 * rankings into an overall result only when each of them is complete. The couples of a round share
 * one parsed set of marks, which their rows keep alive. resultsComplete follows the same
 * completeness rule without computing the final or the ranking.
 */
#include "engine/results_model.hpp"

#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "scoring/final_result.hpp"
#include "scoring/qualification.hpp"
#include "engine/final_dance.hpp"
#include "engine/marks_index.hpp"
#include "engine/round_keys.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace qz {

using scoring::Place;

// The dance index counts the competition's dances, not the round's own. A dance or adjudicator out
// of range gives 0, the same as a missing mark; hasMarks tells whether a list exists.
double RoundCouple::mark(std::size_t dance, std::size_t judge) const {
    if (!marks || dance >= dances) return 0;
    const std::vector<double>& values = marks->at(index, dance).values;
    return judge < values.size() ? values[judge] : 0;
}

// Differs from mark for a value that is no cross: a stored 2 is returned as 2 by mark and counts
// as 0 here.
int RoundCouple::cross(std::size_t dance, std::size_t judge) const {
    if (!marks || dance >= dances) return 0;
    const std::vector<int>& crosses = marks->at(index, dance).crosses;
    return judge < crosses.size() ? crosses[judge] : 0;
}

bool RoundCouple::hasMarks(std::size_t dance) const {
    return marks && dance < dances && marks->at(index, dance).present;
}

// The pointer leads into rows, so it is valid only while this object lives and its rows are not
// changed. An unknown couple gives null.
const RoundCouple* RoundResults::row(const std::string& couple) const {
    for (const auto& r : rows)
        if (r.couple == couple) return &r;
    return nullptr;
}

bool RoundResults::isPrequalified(const std::string& couple) const {
    return std::find(prequalified.begin(), prequalified.end(), couple) != prequalified.end();
}

// The result indexes the round's own dances and each row's subtotals; it is not an index for mark
// or cross. A dance the round does not count gives -1.
int RoundResults::countedIndex(const std::string& dance) const {
    for (std::size_t i = 0; i < dances.size(); ++i)
        if (dances[i] == dance) return static_cast<int>(i);
    return -1;
}

bool FinalDanceResults::isExcluded(const std::string& couple) const {
    return std::find(excluded.begin(), excluded.end(), couple) != excluded.end();
}

// One entry per dance in the final's order; 0 stands for a dance that has no place for this
// couple.
std::vector<Place> FinalResults::dancePlaces(std::size_t couple) const {
    std::vector<Place> out;
    out.reserve(dances.size());
    for (const auto& d : dances) out.push_back(couple < d.places.size() ? d.places[couple] : 0);
    return out;
}

int FinalResults::index(const std::string& couple) const {
    for (std::size_t i = 0; i < couples.size(); ++i)
        if (couples[i] == couple) return static_cast<int>(i);
    return -1;
}

// The final is kept apart from the rounds, so asking for "finale" gives null.
const RoundResults* CompetitionResults::round(const std::string& id) const {
    for (const auto& r : rounds)
        if (r.id == id) return &r;
    return nullptr;
}

const scoring::RankingItem* CompetitionResults::rankingOf(const std::string& couple) const {
    for (const auto& item : ranking)
        if (item.couple == couple) return &item;
    return nullptr;
}

namespace {

using engine::contains;

// Couples listed in startIn: of a round after `round` in levels: prequalified for it.
std::vector<std::string> prequalifiedFor(const Record& folder, const std::vector<std::string>& levels,
                                         const std::string& round) {
    std::vector<std::string> out;
    auto at = std::find(levels.begin(), levels.end(), round);
    if (at == levels.end()) return out;
    // Starts after the round itself, because a couple entering in this round has to dance it. With
    // levels first, quarter, semi, finale, a couple listed to start in the semi is prequalified
    // for first and quarter, but not for the semi. A couple listed for several later rounds is
    // taken once.
    for (auto it = at + 1; it != levels.end(); ++it)
        for (auto& c : folder.getList(engine::startInKey(*it)))
            if (!contains(out, c)) out.push_back(std::move(c));
    return out;
}

// A preliminary round: marks of every dance of the competition, completeness of the counted
// dances (every adjudicator gave the required number of crosses; a dance without any marks
// list is incomplete), the round result and each couple's qualification.
RoundResults buildRound(const Record& f, const std::vector<std::string>& levels,
                        const std::vector<std::string>& dances, const std::string& round, bool keepMarks = true) {
    RoundResults r;
    r.id = round;
    r.name = f.get(engine::roundKey(round, "name"), round);
    r.selected = f.has(engine::couplesKey(round));
    r.couples = f.getList(engine::couplesKey(round));
    r.judges = f.getList(engine::judgesKey(round));
    // A stored list of dances replaces the competition's, even when it is empty; only a missing
    // key falls back.
    r.dances = f.has(engine::dancesKey(round)) ? f.getList(engine::dancesKey(round)) : dances;
    r.required = f.getInt(engine::roundKey(round, "nb"));
    r.next = engine::nextInLevels(levels, round);
    r.nextSelected = !r.next.empty() && f.has(engine::couplesKey(r.next));
    const std::string secondChance = round + ".2";
    // The flag alone is not enough: the round counts as split only once the second-chance round
    // has its couples.
    r.split = f.get(engine::roundKey(round, "split")) == "1" && f.has(engine::couplesKey(secondChance));

    // Where each counted dance's marks are among the dances read for display.
    std::vector<std::string> read = dances;
    // The columns read are the competition's dances followed by any the round alone counts, so a
    // competition index is also a column index. With dances A, B, C and a round counting B and D,
    // the columns are A, B, C, D and countedAt is 1, 3.
    std::vector<std::size_t> countedAt;
    for (const auto& d : r.dances) {
        auto it = std::find(read.begin(), read.end(), d);
        if (it == read.end()) {
            read.push_back(d);
            it = read.end() - 1;
        }
        countedAt.push_back(static_cast<std::size_t>(it - read.begin()));
    }

    r.prequalified = prequalifiedFor(f, levels, round);
    // A set copy of the list, so the test made for each couple below does not search the list
    // again.
    const std::unordered_set<std::string> prequalified(r.prequalified.begin(), r.prequalified.end());
    const std::size_t judges = r.judges.size();
    std::vector<scoring::CrossCount> counts(r.dances.size(), scoring::CrossCount(judges));
    std::vector<bool> anyList(r.dances.size(), false);
    r.rows.reserve(r.couples.size());
    r.result.reserve(r.couples.size());
    // One read serves the whole round. The pointers collected in crosses lead into this object, so
    // it must stay alive through the loop; the rows hold it afterwards.
    const std::shared_ptr<const RoundMarks> marks = roundMarks(f, round, r.couples, read, keepMarks);
    std::vector<const std::vector<int>*> crosses(r.dances.size());
    bool everyList = true, anyCross = false;
    for (std::size_t i = 0; i < r.couples.size(); ++i) {
        const std::string& c = r.couples[i];
        RoundCouple row;
        row.couple = c;
        row.prequalified = !prequalified.empty() && prequalified.count(c) > 0;
        row.marks = marks;
        row.index = i;
        // Limits mark and cross to the competition's dances, leaving out the extra columns
        // appended above.
        row.dances = dances.size();
        for (std::size_t k = 0; k < r.dances.size(); ++k) {
            const MarksList& m = marks->at(i, countedAt[k]);
            // A missing list is passed on as null, which keeps it distinct from a list that holds
            // no cross. Every slot is set again for each couple, so nothing carries over from the
            // previous one.
            crosses[k] = m.present ? &m.crosses : nullptr;
            if (m.present) {
                anyList[k] = true;
                // Done before prequalified couples are skipped, so their crosses do count towards
                // the number each adjudicator had to give.
                counts[k].add(m.crosses);
                // Only the first offending list is recorded, together with its dance, so the key
                // and the dance name belong to the same mark.
                if (m.outOfRange && r.outOfRangeKey.empty()) {
                    r.outOfRangeKey = id::notesKey(round, c, r.dances[k]);
                    r.incompleteDance = r.dances[k];
                }
            }
            // A prequalified couple's crosses are written for it: they tell nothing of the round.
            if (row.prequalified) continue;
            if (!m.present) everyList = false;
            else if (std::any_of(m.crosses.begin(), m.crosses.end(), [](int x) { return x != 0; })) anyCross = true;
        }
        scoring::RoundResultItem item = scoring::roundResultItem(c, row.prequalified, crosses);
        // Copied before the item is moved away and ranked, so the row's figures do not depend on
        // what the ranking does to r.result.
        row.total = item.total;
        row.subtotals = item.subtotals;
        r.result.push_back(std::move(item));
        r.rows.push_back(std::move(row));
    }
    scoring::rankRoundResult(r.result);
    // Both conditions are needed: a round without couples leaves everyList true, and a round whose
    // lists hold only zeros has every list but no cross.
    r.danced = everyList && anyCross;
    // Skipped when a mark is out of range, since incompleteDance then already names that mark's
    // dance. Otherwise the first counted dance that fails is kept; with no couples that is the
    // first dance.
    for (std::size_t k = 0; k < r.dances.size() && r.outOfRangeKey.empty(); ++k) {
        if (!anyList[k] || !counts[k].complete(r.required)) {
            r.incompleteDance = r.dances[k];
            break;
        }
    }

    auto setOf = [&](const std::string& key) {
        std::vector<std::string> list = f.getList(key);
        std::unordered_set<std::string> out(list.size());
        for (auto& c : list) out.insert(std::move(c));
        return out;
    };
    std::unordered_set<std::string> nextCouples, secondChanceCouples;
    // The sets stay empty unless the matching flag is set, and the branches below consult them
    // only under that flag.
    if (r.nextSelected) nextCouples = setOf(engine::couplesKey(r.next));
    if (r.split) secondChanceCouples = setOf(engine::couplesKey(secondChance));
    for (auto& row : r.rows) {
        // The order decides: nothing is settled until the next round has couples, and
        // prequalification comes before the split. In a split round a couple outside the second
        // chance is Yes and none is No.
        if (!r.nextSelected) row.qualified = Qualified::Undecided;
        else if (row.prequalified) row.qualified = Qualified::Prequalified;
        else if (r.split) row.qualified = secondChanceCouples.count(row.couple) ? Qualified::SecondChance : Qualified::Yes;
        else row.qualified = nextCouples.count(row.couple) ? Qualified::Yes : Qualified::No;
    }
    return r;
}

// The final can be placed: it has couples and adjudicators and every dance is complete.
bool finalPlaceable(const Record& f, const std::vector<std::string>& dances) {
    // The cheap length checks come first. They are also what rejects a final without couples or
    // adjudicators when the dance list is empty and the loop has nothing to test.
    if (f.listLength(engine::couplesKey("finale")) == 0 || f.listLength(engine::judgesKey("finale")) == 0)
        return false;
    for (const auto& d : dances)
        if (!engine::checkDance(f, d)) return false;
    return true;
}

std::optional<FinalResults> buildFinal(const Record& f, const std::vector<std::string>& dances) {
    if (!finalPlaceable(f, dances)) return std::nullopt;
    FinalResults out;
    out.couples = f.getList(engine::couplesKey("finale"));
    out.judges = f.getList(engine::judgesKey("finale"));
    out.danceNames = dances;

    scoring::FinalInput in;
    // Both lists have one entry per couple in the order of out.couples, and the dance loop appends
    // to them, so the dances stay in the same order for each couple.
    in.places.resize(out.couples.size());
    in.combined.resize(out.couples.size());
    for (const auto& d : dances) {
        const std::shared_ptr<const engine::DanceReading> reading = engine::readDance(f, d);
        const engine::FinalDance& marks = reading->dance();
        const scoring::DancePlacing& placing = reading->placing();
        FinalDanceResults dr;
        dr.dance = d;
        dr.excluded = f.getList(id::exclusionKey(d));
        for (std::size_t c = 0; c < out.couples.size(); ++c) {
            in.places[c].push_back(placing.places[c]);
            // Joins the couple's marks of all dances into one row: 5 adjudicators over 4 dances
            // give 20 marks.
            in.combined[c].insert(in.combined[c].end(), marks.marks[c].begin(), marks.marks[c].end());
        }
        dr.marks = marks.marks;
        dr.places = placing.places;
        dr.explanations = placing.explanations;
        out.dances.push_back(std::move(dr));
    }
    // Must follow the loop, since it needs the places and marks of every dance. The results are
    // then moved out, so result is not to be read after these lines.
    scoring::FinalResult result = scoring::computeFinalResult(in);
    out.totals = std::move(result.totals);
    out.places = std::move(result.result);
    out.rules = std::move(result.rules);
    out.ruleExplanations = std::move(result.explanations);
    return out;
}

// The one completeness rule: the first step of the round plan that is not complete. `c` holds
// the competition's levels, dances and preliminary rounds; `finalComputed`: its final can be
// placed (finalPlaceable), which is when the final's result is computed.
std::optional<Incomplete> incompleteStep(const Record& f, const CompetitionResults& c, bool finalComputed) {
    // The tests run from the general to the particular and the first failure is returned, so later
    // rounds may be incomplete as well.
    if (f.listLength(engine::couplesKey("all")) == 0) return Incomplete{"", "", "no couples"};
    if (c.levels.empty()) return Incomplete{"", "", "no round plan"};
    for (const auto& r : c.levels) {
        if (r == "finale") {
            // A final that can be placed has its couples and every dance's places.
            if (finalComputed) continue;
            if (f.listLength(engine::couplesKey("finale")) == 0) return Incomplete{r, "", "couples not selected"};
            // Finds the first failing dance and adds the key that outOfRangePlaceKey gives for it.
            // If no dance fails, the loop ends and the last test of the function reports the
            // final.
            for (const auto& d : c.dances)
                if (!engine::checkDance(f, d))
                    return Incomplete{r, d, "marks incomplete", engine::outOfRangePlaceKey(f, d)};
            continue;
        }
        // Used without a null check: callers must have built a round for every level except the
        // final before calling this.
        const RoundResults* round = c.round(r);
        // The first round is exempt from this test, as no earlier round selects its couples.
        if (!round->selected && r != c.levels.front()) return Incomplete{r, "", "couples not selected"};
        // A mark that is no cross is never computed with, even in a round already decided.
        if (!round->outOfRangeKey.empty())
            return Incomplete{r, round->incompleteDance, "marks incomplete", round->outOfRangeKey};
        // A round decided by the couples of the next one stays decided, if it was danced.
        if (!round->incompleteDance.empty() && !(round->nextSelected && round->danced))
            return Incomplete{r, round->incompleteDance, "marks incomplete"};
    }
    // Reached when no step above explains the failure, for example a final whose dances all pass
    // but that has no adjudicators, or a plan without a final.
    if (!finalComputed) return Incomplete{"finale", "", "final result not computable"};
    return std::nullopt;
}

CompetitionResults normalResults(Tcl_Interp* interp, const std::string& id) {
    Record f = folderRecord(interp, id);
    CompetitionResults c;
    c.id = id;
    c.label = f.get("label");
    c.mode = "normal";
    c.dances = f.getList("dances");
    c.levels = f.getList("levels");
    for (const auto& r : c.levels) c.roundNames[r] = f.get(engine::roundKey(r, "name"), r);
    for (const auto& r : c.levels) {
        if (r == "finale") continue;
        c.rounds.push_back(buildRound(f, c.levels, c.dances, r));
    }
    c.final = buildFinal(f, c.dances);
    // The ranking depends only on the final being placed. It can therefore be filled while an
    // earlier round is still reported incomplete, so check complete() and not just whether the
    // ranking is empty.
    if (c.final) {
        std::vector<scoring::RankedRound> fromLast;
        // Only rounds whose result rests on their marks rank their couples: a round never
        // danced (a plan regenerated round a final that was kept) ranks nobody.
        for (auto it = c.rounds.rbegin(); it != c.rounds.rend(); ++it)
            if (it->available()) fromLast.push_back({it->id, it->result});
        // The rounds were collected in reverse, so the one nearest the final comes first after the
        // finalists.
        c.ranking = scoring::completeRanking(c.final->couples, c.final->places, fromLast);
    }

    c.incomplete = incompleteStep(f, c, c.final.has_value());
    return c;
}

CompetitionResults tenResults(Tcl_Interp* interp, const std::string& id, const ResultsOptions& options) {
    Record f = folderRecord(interp, id);
    CompetitionResults c;
    c.id = id;
    c.label = f.get("label");
    c.mode = "ten";
    c.dances = f.getList("dances");
    for (const auto& d : c.dances) {
        // Calls normalResults directly, so a subfolder is treated as a normal competition whatever
        // its mode says.
        CompetitionResults sub = normalResults(interp, subFolderId(id, d));
        sub.dance = d;
        // Only the first incomplete dance is reported, but the loop goes on so that subs has an
        // entry for every dance, in the same order as dances.
        if (!sub.complete() && !c.incomplete) c.incomplete = Incomplete{"", d, "dance incomplete"};
        c.subs.push_back(std::move(sub));
    }
    if (c.dances.empty()) c.incomplete = Incomplete{"", "", "no dances"};
    // The subfolder results are returned even so; only the overall part stays empty.
    if (c.incomplete) return c;

    // Counted dances: the user's choice in the order chosen, without dances since taken out of
    // the competition; every dance when nothing (left) is chosen.
    if (!options.countAllDances) {
        for (const auto& d : f.getList("v:overall:dances"))
            if (contains(c.dances, d) && !contains(c.overallDances, d)) c.overallDances.push_back(d);
    }
    if (c.overallDances.empty()) c.overallDances = c.dances;

    std::vector<std::vector<scoring::DanceRanking>> perDance;
    std::vector<scoring::DanceFinal> finals;
    for (const auto& d : c.overallDances) {
        // The search always succeeds, because overallDances holds only names from c.dances, and
        // its position is valid in subs because the two are parallel.
        const CompetitionResults& sub = c.subs[static_cast<std::size_t>(
            std::find(c.dances.begin(), c.dances.end(), d) - c.dances.begin())];
        std::vector<scoring::DanceRanking> ranking;
        for (const auto& item : sub.ranking) {
            scoring::DanceRanking r;
            r.couple = item.couple;
            // A shared place counts as the first of its range: couples sharing 7 to 9 each enter
            // with 7. The range end and the average travel along only as text.
            r.place = item.first;
            r.item = {item.couple, placeText(item.first), item.round, placeText(item.last), placeText(item.place)};
            ranking.push_back(std::move(r));
        }
        std::stable_sort(ranking.begin(), ranking.end(),
                         [](const auto& a, const auto& b) { return scoring::coupleLess(a.couple, b.couple); });
        perDance.push_back(std::move(ranking));

        // Rule 11 of the overall result reads each dance's final marks of that dance.
        scoring::DanceFinal fin;
        // Safe to dereference because every subfolder is complete at this point, and
        // incompleteStep reports a competition as incomplete when its final was not computed.
        const FinalResults& sf = *sub.final;
        fin.couples = sf.couples;
        fin.judges = static_cast<int>(sf.judges.size());
        // The subfolder has its own list of dances. If that does not name this dance, the marks
        // are read from its record under the dance's name instead.
        auto at = std::find(sf.danceNames.begin(), sf.danceNames.end(), d);
        if (at != sf.danceNames.end()) {
            fin.marks = sf.dances[static_cast<std::size_t>(at - sf.danceNames.begin())].marks;
        } else {
            fin.marks = engine::readFinalDance(folderRecord(interp, sub.id), d).marks;
        }
        finals.push_back(std::move(fin));
    }
    scoring::TenDancePlaces places = scoring::tenDancePlaces(perDance);
    scoring::FinalInput in;
    // Copied and not moved, since places.places is read again for the combined marks and for the
    // overall rows.
    in.places = places.places;
    for (std::size_t k = 0; k < places.couples.size(); ++k)
        in.combined.push_back(scoring::tenCombinedDance(places.couples[k], places.places[k], finals));
    const scoring::FinalResult result = scoring::computeFinalResult(in);

    // Sorts positions instead of the results, because couples, places, totals and results are
    // parallel lists that must stay aligned. Couples with equal results keep the order
    // tenDancePlaces gave them.
    std::vector<std::size_t> order(places.couples.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return result.result[a] < result.result[b]; });
    for (std::size_t k : order)
        c.overall.push_back({places.couples[k], result.result[k], result.totals[k], places.places[k]});
    c.overallRankings = std::move(places.rankings);
    return c;
}

}  // namespace

CompetitionResults competitionResults(Tcl_Interp* interp, const std::string& id, const ResultsOptions& options) {
    if (folderRecord(interp, id).get("mode", "normal") == "ten") return tenResults(interp, id, options);
    return normalResults(interp, id);
}

bool finalCanBePlaced(Tcl_Interp* interp, const std::string& id) {
    Record f = folderRecord(interp, id);
    return finalPlaceable(f, f.getList("dances"));
}

// Computes the complete results to find the step, so a caller that needs the results too should
// take incomplete from them instead of calling both.
std::optional<Incomplete> firstIncomplete(Tcl_Interp* interp, const std::string& id) {
    return competitionResults(interp, id).incomplete;
}

bool resultsComplete(Tcl_Interp* interp, const std::string& id, bool keepMarks) {
    Record f = folderRecord(interp, id);
    CompetitionResults c;
    c.dances = f.getList("dances");
    // A final that cannot be placed decides without reading the rounds.
    if (!finalPlaceable(f, c.dances)) return false;
    c.levels = f.getList("levels");
    for (const auto& r : c.levels) {
        if (r == "finale") continue;
        c.rounds.push_back(buildRound(f, c.levels, c.dances, r, keepMarks));
    }
    // The final was found placeable above, hence true. c.final is left empty here because
    // incompleteStep relies on that argument and does not look at it.
    return !incompleteStep(f, c, true);
}

}  // namespace qz
