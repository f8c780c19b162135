/*
 * Turns the results of a competition into display-ready rows for three outputs: the complete
 * ranking, the sheet of one round and the final. Each builder takes an already computed
 * CompetitionResults and adds names, comments and preferences read through the interpreter.
 * Couples and judges are sorted for display, while the results keep their own order, so marks and
 * places are looked up by couple or judge and not by display position. Missing results give
 * nullopt for the ranking and the final, but a partly filled structure for a round.
 */
#include "output/print/sheet_data.hpp"
#include "model/preference.hpp"

#include "i18n/format.hpp"
#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "engine/round_keys.hpp"
#include "engine/round_plan.hpp"
#include "scoring/types.hpp"

#include <algorithm>

namespace qz::print {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Gives the list's size when the word is absent, so a caller that indexes with the result must
// check the bound first.
size_t position(const std::vector<std::string>& list, const std::string& word) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), word) - list.begin());
}

}  // namespace

std::string placeText(double place) { return scoring::formatPlace(place); }

// The list is taken by value, so sorting it leaves the caller's order alone; the results depend on
// that, since their marks are found by index.
std::vector<std::string> numericOrder(std::vector<std::string> couples) {
    id::sortCouples(couples);
    return couples;
}

std::string formatText(const Composer& c, const std::string& key, const std::vector<std::string>& args) {
    return i18n::format(c.text(key), args);
}

// A name stored for the round wins; an absent or empty one falls back to the name the engine
// derives from the same record.
std::string roundName(Tcl_Interp* interp, const std::string& folder, const std::string& round) {
    Record f = folderRecord(interp, folder);
    std::string name = f.get(id::roundKey(round, "name"));
    return name.empty() ? engine::roundsGetName(f, round) : name;
}

std::optional<RankingRows> competitionRanking(Tcl_Interp* interp, const CompetitionResults& r) {
    if (r.ranking.empty()) return std::nullopt;
    const bool average = preferenceInt(interp, "pref:print:placeAverage") == 1;
    RankingRows rows;
    for (const scoring::RankingItem& item : r.ranking) {
        RankingRow row;
        row.couple = item.couple;
        // For a tie over places 7 to 9, the average preference prints item.place alone; otherwise
        // first and last differ and give "7-9". A couple alone on place 3 has first equal to last
        // and gives "3".
        if (average) row.placeText = placeText(item.place);
        else if (item.first != item.last) row.placeText = placeText(item.first) + "-" + placeText(item.last);
        else row.placeText = placeText(item.first);
        row.name = model::coupleName(interp, r.id, item.couple);
        row.school = model::coupleSchool(interp, r.id, item.couple);
        row.round = item.round;
        // Names already held in the results are used first; roundName reads the folder record
        // again only for a round they lack.
        auto name = r.roundNames.find(item.round);
        row.roundName = name != r.roundNames.end() ? name->second : roundName(interp, r.id, item.round);
        row.finalist = item.round == "finale";
        rows.push_back(std::move(row));
    }
    return rows;
}

// Reads (besides the results): comments:<r>, round:<r>:nbSelected, the presence of
// notes:<r>:<couple>:<dance> (a couple without marks in a dance shows an empty cell)
RoundSheetData roundSheetData(Tcl_Interp* interp, const CompetitionResults& r, const std::string& round, bool byTotal) {
    Record f = folderRecord(interp, r.id);
    RoundSheetData d;
    d.roundName = roundName(interp, r.id, round);
    d.comment = f.get(id::commentsKey(round));
    d.dances = r.dances;
    const RoundResults* rr = r.round(round);
    // For a round without results the name, comment and dances are filled, but danced stays empty,
    // so it must not be indexed in step with dances.
    if (!rr) return d;
    d.judges = rr->judges;
    id::sortJudges(d.judges);
    for (const std::string& dance : d.dances) d.danced.push_back(contains(rr->dances, dance));
    d.complete = rr->complete();
    d.asked = rr->required;
    // Presence is kept apart from the number because a missing key also reads as 0.
    d.selectedStored = f.has(id::roundKey(round, "nbSelected"));
    d.selected = f.getInt(id::roundKey(round, "nbSelected"), 0);
    // The round the selected couples go to: after a split round, the round after its second
    // chance (both rounds send their couples there).
    std::string next = rr->next;
    if (next == id::secondChanceId(round)) next = engine::nextInLevels(f.getList("levels"), next);
    if (!next.empty()) {
        auto name = r.roundNames.find(next);
        d.nextRoundName = name != r.roundNames.end() ? name->second : roundName(interp, r.id, next);
    }
    std::vector<std::string> order = numericOrder(rr->couples);
    // Order by total needs complete marks; until then the rows stay in numeric order even when
    // byTotal is set.
    if (d.complete && byTotal) {
        order.clear();
        for (const auto& item : rr->result) order.push_back(item.couple);
    }
    const std::string yes = msgRecord(interp).get("prt:yes", "yes");
    for (const std::string& c : order) {
        const RoundCouple* rc = rr->row(c);
        if (!rc) continue;
        RoundSheetRow row;
        row.couple = c;
        row.name = model::coupleName(interp, r.id, c);
        row.prequalified = rc->prequalified;
        if (row.prequalified) ++d.prequalified;
        for (size_t k = 0; k < d.dances.size(); ++k) {
            std::vector<std::string> marks;
            // Without a notes key the inner list stays empty, which differs from a list of "0"
            // marks given by judges who did not select the couple. Judges are walked in sorted
            // order, so each one's index in rr->judges is looked up to fetch the right mark.
            if (f.has(id::notesKey(round, c, d.dances[k])))
                for (const std::string& j : d.judges)
                    marks.push_back(rc->mark(k, position(rr->judges, j)) != 0 ? "1" : "0");
            row.marks.push_back(std::move(marks));
        }
        if (d.complete) row.total = row.prequalified ? "+" : std::to_string(rc->total);
        switch (rc->qualified) {
            case Qualified::Yes: row.kept = yes; break;
            case Qualified::SecondChance: row.kept = "R"; break;
            // A prequalified couple shows "Pre" in a split round; otherwise it shows the yes text
            // only once the next round's selection exists, and stays blank before that.
            case Qualified::Prequalified: row.kept = rr->split ? "Pre" : (rr->nextSelected ? yes : ""); break;
            default: break;
        }
        d.rows.push_back(std::move(row));
    }
    return d;
}

// Reads (besides the results): comments:finale
std::optional<FinaleData> finaleData(Tcl_Interp* interp, const CompetitionResults& r) {
    const FinalResults* fr = r.finalResults();
    if (!fr || fr->couples.empty()) return std::nullopt;
    FinaleData d;
    d.comment = folderRecord(interp, r.id).get(id::commentsKey("finale"));
    d.judges = fr->judges;
    id::sortJudges(d.judges);
    d.couples = numericOrder(fr->couples);
    d.byPlace = d.couples;
    // Compares final places through each couple's index in the results. The stable sort starts
    // from numeric order, so couples with equal places stay in that order.
    std::stable_sort(d.byPlace.begin(), d.byPlace.end(), [&](const std::string& a, const std::string& b) {
        return fr->places[static_cast<size_t>(fr->index(a))] < fr->places[static_cast<size_t>(fr->index(b))];
    });
    for (const FinalDanceResults& dance : fr->dances) {
        FinaleDance fd;
        fd.name = dance.dance;
        fd.abbreviation = model::firstLetters(interp, dance.dance);
        for (const std::string& c : d.couples) {
            // The index in fr->couples, not the row number: the rows follow numeric order, while
            // marks, explanations and places follow the results' order.
            const size_t i = static_cast<size_t>(fr->index(c));
            FinaleDanceRow row;
            row.excluded = dance.isExcluded(c);
            const scoring::MarkList empty;
            const auto& marks = i < dance.marks.size() ? dance.marks[i] : empty;
            for (const std::string& j : d.judges) {
                size_t k = position(fr->judges, j);
                // A judge with no mark for this couple gets an empty text, so row.marks keeps one
                // entry per judge and the columns stay aligned.
                row.marks.push_back(k < marks.size() ? placeText(marks[k]) : std::string());
            }
            // Counts and sums stay empty when the dance holds no explanation for this couple.
            if (i < dance.explanations.size()) {
                row.counts = dance.explanations[i].markPlus;
                row.sums = dance.explanations[i].markTotal;
            }
            row.place = i < dance.places.size() ? placeText(dance.places[i]) : std::string();
            fd.rows.push_back(std::move(row));
        }
        d.dances.push_back(std::move(fd));
    }
    return d;
}

}  // namespace qz::print
