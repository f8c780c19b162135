/*
 * Reshapes computed competition results into the cells of a per-round table and the data of a
 * report. The table first fixes one sorted order of the ranked couples, then walks the rounds in
 * stored order, and the final and the preliminary rounds each fill their own lists in that couple
 * order, so that position i means the same couple throughout. Both documents ask one shared lookup
 * who danced a round. The report also needs the competition's record, for the selection counts of
 * second-chance rounds.
 */
#include "engine/federation.hpp"

#include "model/identifiers.hpp"
#include "model/record.hpp"

#include <algorithm>
#include <map>

namespace qz {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// The final: sums of places of the finalists, then every couple's place range.
void finalRows(const CompetitionResults& results, const std::vector<std::string>& couples, FederationRound& round) {
    // Null without final results: each sum is then "-", while the place ranges still come from the
    // ranking.
    const FinalResults* f = results.finalResults();
    std::map<std::string, const scoring::RankingItem*> itemOf;
    for (const scoring::RankingItem& item : results.ranking) itemOf[item.couple] = &item;
    for (const std::string& c : couples) {
        int at = f ? f->index(c) : -1;
        round.sums.push_back(at < 0 || static_cast<size_t>(at) >= f->totals.size() ? "-"
                                                                                   : placeText(f->totals[static_cast<size_t>(at)]));
        // operator[] gives a null pointer for a couple missing from the ranking, which the two
        // lines below turn into "-".
        const scoring::RankingItem* item = itemOf[c];
        // A couple sharing a range of places (eliminated together, or tied in the final) shows
        // both ends; a couple holding its place alone shows "-" in the second line.
        round.placeFrom.push_back(item ? placeText(item->first) : "-");
        round.placeTo.push_back(!item || item->first == item->last ? "-" : placeText(item->last));
    }
}

// A preliminary round: per adjudicator the crosses over the round's dances, and the totals.
void preliminaryRows(const CompetitionResults& results, const std::vector<std::string>& couples,
                     FederationRound& round) {
    const RoundResults* rr = results.round(round.id);
    // For an ordinary round the main round is the round itself, so both lists are the same and "*"
    // cannot occur.
    const auto& inMain = federationRoundCouples(results, id::mainRoundOf(round.id));
    const auto& inRound = federationRoundCouples(results, round.id);
    static const std::vector<std::string> none;
    round.judges = rr ? rr->judges : none;
    const std::vector<std::string>& dances = rr ? rr->dances : results.dances;
    // An empty sign marks a couple whose crosses are counted. Prequalification is tested first, so
    // "+" wins whether or not the couple is listed in the round.
    std::vector<std::string> sign(couples.size());
    for (size_t i = 0; i < couples.size(); ++i) {
        const std::string& c = couples[i];
        const RoundCouple* rc = rr ? rr->row(c) : nullptr;
        if (rc && rc->prequalified) sign[i] = "+";
        else if (!contains(inRound, c)) sign[i] = contains(inMain, c) ? "*" : "-";
    }
    std::vector<long> sums(couples.size(), 0);
    for (size_t j = 0; j < round.judges.size(); ++j) {
        std::vector<std::string> row;
        for (size_t i = 0; i < couples.size(); ++i) {
            if (!sign[i].empty()) {
                row.push_back(sign[i]);
                continue;
            }
            const RoundCouple* rc = rr ? rr->row(couples[i]) : nullptr;
            long n = 0;
            for (const std::string& d : dances) {
                // Crosses are stored by the dance's position in the whole competition, not in the
                // round. With competition dances A B C and a round of A C, C is read at index 2;
                // index 1 would give B's crosses.
                auto at = std::find(results.dances.begin(), results.dances.end(), d);
                if (rc && at != results.dances.end())
                    n += rc->cross(static_cast<size_t>(at - results.dances.begin()), j);
            }
            // Adjudicators giving 2, 3 and 1 crosses produce three cells and a total of 6.
            sums[i] += n;
            row.push_back(std::to_string(n));
        }
        round.cells.push_back(std::move(row));
    }
    for (size_t i = 0; i < couples.size(); ++i) round.totals.push_back(sign[i].empty() ? std::to_string(sums[i]) : sign[i]);
}

}  // namespace

const std::vector<std::string>& federationRoundCouples(const CompetitionResults& results, const std::string& round) {
    // Static because a reference is returned: the empty answer must outlive the call. The other
    // answers belong to the results and must not be used after them.
    static const std::vector<std::string> none;
    if (round == "finale") return results.final ? results.final->couples : none;
    const RoundResults* r = results.round(round);
    return r ? r->couples : none;
}

FederationTable federationTable(const CompetitionResults& results) {
    FederationTable t;
    if (results.ranking.empty()) return t;
    for (const scoring::RankingItem& item : results.ranking) t.couples.push_back(item.couple);
    // Sorting must come before the loop, since the rounds' lists carry no couple names to realign
    // them by.
    id::sortCouples(t.couples);
    for (size_t li = 0; li < results.levels.size(); ++li) {
        FederationRound round;
        round.id = results.levels[li];
        auto name = results.roundNames.find(round.id);
        round.name = name == results.roundNames.end() ? round.id : name->second;
        round.final = round.id == "finale";
        // The first round's set stays empty, so it must not be indexed by couple.
        if (li > 0) {
            const auto& inMain = federationRoundCouples(results, id::mainRoundOf(round.id));
            for (const std::string& c : t.couples) round.set.push_back(contains(inMain, c) ? c : "-");
        }
        if (round.final) finalRows(results, t.couples, round);
        else preliminaryRows(results, t.couples, round);
        t.rounds.push_back(std::move(round));
    }
    return t;
}

FederationReport federationReport(Tcl_Interp* interp, const CompetitionResults& results) {
    FederationReport report;
    if (const FinalResults* f = results.finalResults()) {
        for (const std::string& j : f->judges)
            if (!contains(report.judges, j)) report.judges.push_back(j);
        // Sorted only after the duplicates are dropped; without final results the panel stays
        // empty.
        id::sortJudges(report.judges);
    }
    for (const scoring::RankingItem& item : results.ranking) {
        // The ranking lists the finalists first; it stops at the first couple left out of the final.
        if (item.round != "finale") break;
        report.finalists.push_back(item);
    }
    Record f = folderRecord(interp, results.id);
    for (const std::string& r : results.levels) {
        FederationStatistic s;
        s.round = r;
        auto name = results.roundNames.find(r);
        s.name = name == results.roundNames.end() ? r : name->second;
        s.couples = federationRoundCouples(results, r).size();
        // For "quarter.2" this reads the count stored under "quarter"; "-" also stands when none
        // is stored.
        s.set = id::isSecondChance(r) ? f.get(id::roundKey(id::mainRoundOf(r), "nbSelected"), "-") : "-";
        report.statistics.push_back(std::move(s));
    }
    return report;
}

}  // namespace qz
