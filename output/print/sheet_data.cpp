#include "output/print/sheet_data.hpp"

#include "i18n/format.hpp"
#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "scoring/records/final_dance.hpp"
#include "scoring/records/final_result.hpp"
#include "scoring/records/folder_result.hpp"
#include "scoring/records/round_plan.hpp"
#include "scoring/records/round_result.hpp"
#include "scoring/types.hpp"

#include <algorithm>
#include <cstdlib>

namespace qz::print {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

double toDouble(const std::string& s) { return std::atof(s.c_str()); }

std::vector<double> numbers(const std::vector<std::string>& words) {
    std::vector<double> out;
    for (const std::string& w : words) out.push_back(toDouble(w));
    return out;
}

std::string at(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

}  // namespace

std::string placeText(double place) { return scoring::formatPlace(place); }

std::string formatText(const Composer& c, const std::string& key, const std::vector<std::string>& args) {
    return i18n::format(c.text(key), args);
}

std::string roundName(Tcl_Interp* interp, const std::string& folder, const std::string& round) {
    Record f = folderRecord(interp, folder);
    std::string name = f.get(id::roundKey(round, "name"));
    return name.empty() ? engine::roundsGetName(f, round) : name;
}

// Reads: the ranking of class:folder, round:<r>:name, couples:names/all, event(name:*, school:*)
std::optional<RankingRows> competitionRanking(Tcl_Interp* interp, const std::string& folder) {
    Record f = folderRecord(interp, folder);
    std::optional<scoring::Ranking> ranking;
    try {
        ranking = engine::classFolderNormal(f);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!ranking) return std::nullopt;
    const bool average = guiRecord(interp).getInt("pref:print:placeAverage", 0) == 1;
    RankingRows rows;
    for (const scoring::RankingItem& item : *ranking) {
        RankingRow r;
        r.couple = item.couple;
        if (average) r.placeText = placeText(item.place);
        else if (item.first != item.last) r.placeText = placeText(item.first) + "-" + placeText(item.last);
        else r.placeText = placeText(item.first);
        r.name = model::coupleName(interp, folder, item.couple);
        r.school = model::coupleSchool(interp, folder, item.couple);
        r.round = item.round;
        r.roundName = roundName(interp, folder, item.round);
        r.finalist = item.round == "finale";
        rows.push_back(std::move(r));
    }
    return rows;
}

// Reads: couples:<r>, judges:<r>, dances, dances:<r>, notes:<r>:<couple>:<dance>, round:<r>:nb,
//        round:<r>:nbSelected, round:<r>:split, couples:<next>, couples:<r>.2, comments:<r>, startIn:*
RoundSheetData roundSheetData(Tcl_Interp* interp, const std::string& folder, const std::string& round, bool byTotal) {
    Record f = folderRecord(interp, folder);
    RoundSheetData d;
    d.roundName = roundName(interp, folder, round);
    d.comment = f.get(id::commentsKey(round));
    std::vector<std::string> stored = f.getList(id::judgesKey(round));
    d.judges = stored;
    id::sortJudges(d.judges);
    d.dances = f.getList("dances");
    std::vector<std::string> counted = engine::roundDances(f, round);
    for (const std::string& dance : d.dances) d.danced.push_back(contains(counted, dance));
    std::vector<std::string> couples = f.getList(id::couplesKey(round));
    id::sortCouples(couples);

    d.complete = !couples.empty() && !counted.empty();
    for (const std::string& dance : counted) d.complete = d.complete && engine::checkRound(f, dance, round);
    scoring::RoundResult result;
    if (d.complete) result = engine::computeRoundResultOf(f, round, counted);
    if (d.complete && byTotal) {
        couples.clear();
        for (const auto& item : result) couples.push_back(item.couple);
    }

    // Who went on: a split round's second-chance round, else the next round.
    std::string next = engine::roundsNext(f, round);
    const std::string second = id::secondChanceId(round);
    const bool split = f.getInt(id::roundKey(round, "split"), 0) != 0 && f.has(id::couplesKey(second)) &&
                       !f.getList(id::couplesKey(second)).empty();
    std::vector<std::string> secondCouples = split ? f.getList(id::couplesKey(second)) : std::vector<std::string>{};
    std::vector<std::string> nextCouples = next.empty() ? std::vector<std::string>{} : f.getList(id::couplesKey(next));
    d.nextRoundName = split ? roundName(interp, folder, second) : (next.empty() ? std::string() : roundName(interp, folder, next));
    const std::string yes = msgRecord(interp).get("prt:yes", "yes");

    for (const std::string& c : couples) {
        RoundSheetRow row;
        row.couple = c;
        row.name = model::coupleName(interp, folder, c);
        row.prequalified = model::isPrequalified(interp, folder, c, round);
        if (row.prequalified) ++d.prequalified;
        for (size_t k = 0; k < d.dances.size(); ++k) {
            std::vector<std::string> marks = f.getList(id::notesKey(round, c, d.dances[k]));
            std::vector<std::string> sorted;
            if (!marks.empty())
                for (const std::string& j : d.judges) {
                    auto it = std::find(stored.begin(), stored.end(), j);
                    sorted.push_back(at(marks, static_cast<size_t>(it - stored.begin())));
                }
            row.marks.push_back(sorted);
        }
        if (d.complete) {
            if (row.prequalified) {
                row.total = "+";
            } else {
                for (const auto& item : result)
                    if (item.couple == c) row.total = std::to_string(item.total);
            }
        }
        if (split) row.kept = row.prequalified ? "Pre" : (contains(secondCouples, c) ? "R" : yes);
        else if (!nextCouples.empty() && contains(nextCouples, c)) row.kept = yes;
        d.rows.push_back(std::move(row));
    }
    d.asked = f.getInt(id::roundKey(round, "nb"), 0);
    d.selectedStored = f.has(id::roundKey(round, "nbSelected"));
    d.selected = f.getInt(id::roundKey(round, "nbSelected"), 0);
    return d;
}

// Reads:  couples:finale, judges:finale, dances, notes:finale:<couple>:<dance>,
//         exclusion:finale:<dance>, comments:finale; after class:dances and class:result:
//         places:<couple>, totals, result, rules, prt:<dance>:mark+|marktotal:<couple>,
//         prt:__<r>__:mark+|marktotal:<couple>
std::optional<FinaleData> finaleData(Tcl_Interp* interp, const std::string& folder) {
    Record f = folderRecord(interp, folder);
    std::vector<std::string> finalists = f.getList("couples:finale");
    std::vector<std::string> stored = f.getList("judges:finale");
    if (finalists.empty() || stored.empty()) return std::nullopt;
    try {
        if (!engine::classDances(f)) return std::nullopt;
        engine::classResult(f);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    FinaleData d;
    d.comment = f.get(id::commentsKey("finale"));
    d.judges = stored;
    id::sortJudges(d.judges);
    d.couples = finalists;
    id::sortCouples(d.couples);
    std::vector<std::string> totals = f.getList("totals"), result = f.getList("result"), rules = f.getList("rules");
    auto indexOf = [&](const std::string& c) {
        return static_cast<size_t>(std::find(finalists.begin(), finalists.end(), c) - finalists.begin());
    };
    std::vector<std::string> dances = f.getList("dances");
    for (const std::string& c : d.couples) {
        size_t i = indexOf(c);
        FinaleCouple fc;
        for (const std::string& p : f.getList("places:" + c)) fc.dancePlaces.push_back(placeText(toDouble(p)));
        fc.total = placeText(toDouble(at(totals, i)));
        fc.placeValue = toDouble(at(result, i));
        fc.place = placeText(fc.placeValue);
        fc.rules = std::atoi(at(rules, i).c_str());
        for (int r = 10; r <= 17; ++r) {
            std::string key = "prt:__" + std::to_string(r) + "__:";
            if (!f.has(key + "mark+:" + c)) continue;
            fc.tabulations[r] = {numbers(f.getList(key + "mark+:" + c)), numbers(f.getList(key + "marktotal:" + c))};
        }
        d.results.push_back(std::move(fc));
    }
    d.byPlace = d.couples;
    std::stable_sort(d.byPlace.begin(), d.byPlace.end(), [&](const std::string& a, const std::string& b) {
        return toDouble(at(result, indexOf(a))) < toDouble(at(result, indexOf(b)));
    });
    for (size_t di = 0; di < dances.size(); ++di) {
        FinaleDance fd;
        fd.name = dances[di];
        fd.abbreviation = model::firstLetters(interp, dances[di]);
        std::vector<std::string> excluded = f.getList(id::exclusionKey(dances[di]));
        for (const std::string& c : d.couples) {
            FinaleDanceRow row;
            row.excluded = contains(excluded, c);
            std::vector<std::string> marks = f.getList(id::notesKey("finale", c, dances[di]));
            for (const std::string& j : d.judges) {
                auto it = std::find(stored.begin(), stored.end(), j);
                std::string m = at(marks, static_cast<size_t>(it - stored.begin()));
                row.marks.push_back(m.empty() ? m : placeText(toDouble(m)));
            }
            row.counts = numbers(f.getList("prt:" + dances[di] + ":mark+:" + c));
            row.sums = numbers(f.getList("prt:" + dances[di] + ":marktotal:" + c));
            std::vector<std::string> places = f.getList("places:" + c);
            row.place = di < places.size() ? placeText(toDouble(places[di])) : std::string();
            fd.rows.push_back(std::move(row));
        }
        d.dances.push_back(std::move(fd));
    }
    return d;
}

}  // namespace qz::print
