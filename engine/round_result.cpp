/*
 * Turns the stored marks of a preliminary round into its result and converts results and rankings
 * to their Tcl list forms. Marks are read one couple and one dance at a time into rows of crosses;
 * checkRound hands such rows to the completeness test, while resultFromMarks adds the prequalified
 * flag and hands them to the scoring code. classRound and classRoundResult put the two together:
 * completeness first unless forced, then the computation, then result:<round>. That key is removed
 * when a dance is found incomplete, so readers do not find an outdated result.
 */
#include "engine/round_result.hpp"

#include "model/command.hpp"
#include "model/numbers.hpp"
#include "engine/marks_index.hpp"
#include "engine/round_keys.hpp"
#include "scoring/round_plan.hpp"
#include "scoring/types.hpp"

#include <algorithm>
#include <unordered_set>

namespace qz::engine {

namespace {

// Couples listed in startIn: of a round after `round` in levels: prequalified for it.
std::unordered_set<std::string> prequalifiedFor(const Record& folder, const std::string& round) {
    std::unordered_set<std::string> out;
    auto levels = folder.getList("levels");
    auto at = std::find(levels.begin(), levels.end(), round);
    if (at == levels.end()) return out;
    // The search begins one place after the round: with levels semi finale, asking for semi looks
    // at startIn:finale alone, and asking for the last round gives an empty set.
    for (auto it = at + 1; it != levels.end(); ++it)
        for (auto& c : folder.getList(startInKey(*it))) out.insert(std::move(c));
    return out;
}

// The marks list of one couple in one dance as crosses (a mark that is no cross counts as 0 and
// sets `outOfRange`); nullopt when the key is missing.
std::optional<std::vector<int>> readMarks(const Record& folder, const std::string& key, bool* outOfRange = nullptr) {
    tcl::Obj o = folder.getObj(key);
    if (!o) return std::nullopt;
    int n = 0;
    Tcl_Obj** items = nullptr;
    // A value that is no list still counts as present: the empty vector differs from nullopt, so
    // resultFromMarks does not take the key for missing and overwrite it with zeros.
    if (Tcl_ListObjGetElements(nullptr, o.get(), &n, &items) != TCL_OK) {
        if (outOfRange) *outOfRange = true;
        return std::vector<int>{};
    }
    std::vector<int> marks(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::optional<int> cross = crossValue(items[i]);
        if (!cross && outOfRange) *outOfRange = true;
        marks[static_cast<std::size_t>(i)] = cross.value_or(0);
    }
    return marks;
}

// The integer reading comes first so that large values do not pass through a double; a value
// readable only as a double goes through wholeNumber, and text that is no number gives 0.
long longValue(Tcl_Obj* o) {
    long v = 0;
    if (Tcl_GetLongFromObj(nullptr, o, &v) == TCL_OK) return v;
    double d = 0;
    if (Tcl_GetDoubleFromObj(nullptr, o, &d) == TCL_OK) return wholeNumber<long>(d).value_or(0);
    return 0;
}

tcl::Obj placeObj(scoring::Place p) { return tcl::Obj(scoring::formatPlace(p)); }

}  // namespace

std::vector<std::string> roundDances(const Record& folder, const std::string& round) {
    // The presence of the key decides, not its content: a dances:<round> that exists but is empty
    // means no dance counts, and the general list is not used.
    if (folder.has(dancesKey(round))) return folder.getList(dancesKey(round));
    return folder.getList("dances");
}

bool checkRound(const Record& folder, const std::string& dance, const std::string& round) {
    if (!contains(roundDances(folder, round), dance)) return true;
    std::size_t judges = folder.getList(judgesKey(round)).size();
    int required = folder.getInt(roundKey(round, "nb"));
    scoring::CrossesTable table;
    bool anyList = false;
    for (const auto& c : folder.getList(couplesKey(round))) {
        bool outOfRange = false;
        auto marks = readMarks(folder, notesKey(round, c, dance), &outOfRange);
        // A mark that is no cross leaves the dance incomplete until it is corrected.
        if (outOfRange) return false;
        if (marks) {
            anyList = true;
            // Couples without a list add no row, so the table can be shorter than couples:<round>.
            table.push_back(std::move(*marks));
        }
    }
    if (!anyList) return false;
    return scoring::crossesComplete(table, judges, required);
}

bool roundDanced(const Record& folder, const std::string& round) {
    const auto prequalified = prequalifiedFor(folder, round);
    const auto dances = roundDances(folder, round);
    bool anyCross = false;
    for (const auto& c : folder.getList(couplesKey(round))) {
        // A prequalified couple did not have to dance here, so a missing list of its own says
        // nothing about the round.
        if (prequalified.count(c)) continue;
        for (const auto& d : dances) {
            auto marks = readMarks(folder, notesKey(round, c, d));
            if (!marks) return false;
            // Lists of zeros alone are not enough: classRound writes them where marks are missing,
            // so at least one cross is needed to tell a danced round from a filled-in one.
            anyCross = anyCross || std::any_of(marks->begin(), marks->end(), [](int m) { return m != 0; });
        }
    }
    return anyCross;
}

namespace {

// The round result from the marks lists; with `writeMissing`, a missing list of a counted dance
// is written as one 0 per adjudicator (as the marks grid does when it draws the round).
// One look-up per list: this runs over every couple and dance of every round of a competition.
scoring::RoundResult resultFromMarks(Record& folder, const std::string& round,
                                     const std::vector<std::string>& dances, bool writeMissing) {
    auto prequalified = prequalifiedFor(folder, round);
    std::size_t judges = folder.getList(judgesKey(round)).size();
    auto couples = folder.getList(couplesKey(round));
    std::vector<scoring::CoupleCrosses> input;
    input.reserve(couples.size());
    std::vector<std::string> zeros(judges, "0");
    for (auto& c : couples) {
        // The name is moved out of couples, so the rest of the loop must use cc.couple.
        scoring::CoupleCrosses cc{std::move(c), false, {}};
        cc.prequalified = prequalified.count(cc.couple) > 0;
        cc.dances.reserve(dances.size());
        for (const auto& d : dances) {
            std::string key = notesKey(round, cc.couple, d);
            auto marks = readMarks(folder, key);
            if (!marks) {
                // With 5 adjudicators a missing list enters the computation as 0 0 0 0 0; the same
                // zeros are stored only when the caller asked for it.
                marks.emplace(judges, 0);
                if (writeMissing) folder.setList(key, zeros);
            }
            cc.dances.push_back(std::move(*marks));
        }
        input.push_back(std::move(cc));
    }
    return scoring::computeRoundResult(input);
}

}  // namespace

scoring::RoundResult computeRoundResultOf(const Record& folder, const std::string& round,
                                          const std::vector<std::string>& dances) {
    // The shared helper needs a record it may write to; with writeMissing false it reaches no
    // write, which is what keeps the records unchanged.
    Record copy = folder;
    return resultFromMarks(copy, round, dances, false);
}

std::optional<scoring::RoundResult> classRoundResult(Record& folder, const std::string& round, bool force) {
    if (folder.get("mode", "normal") == "ten")
        throw tcl::Error("call of 'class:round' in ten mode dance");
    if (!folder.has(dancesKey(round))) return std::nullopt;
    auto dances = folder.getList(dancesKey(round));
    if (!force) {
        for (const auto& d : dances) {
            if (!checkRound(folder, d, round)) {
                // The stored result goes away with the first incomplete dance. The caller gets an
                // optional holding an empty result, which it can tell from the nullopt of a round
                // without dances:<round>.
                folder.unset(resultKey(round));
                return scoring::RoundResult{};
            }
        }
    }
    scoring::RoundResult result = resultFromMarks(folder, round, dances, true);
    folder.setObj(resultKey(round), roundResultObj(result));
    return result;
}

int classRound(Record& folder, const std::string& round, bool force) {
    if (folder.get("mode", "normal") == "ten")
        throw tcl::Error("call of 'class:round' in ten mode dance");
    if (!folder.has(dancesKey(round))) return -1;
    // The check is made here so that an incomplete round can be reported as 0; the call below then
    // passes force, which keeps the dances from being checked a second time.
    if (!force)
        for (const auto& d : folder.getList(dancesKey(round)))
            if (!checkRound(folder, d, round)) {
                folder.unset(resultKey(round));
                return 0;
            }
    classRoundResult(folder, round, true);
    return 1;
}

tcl::Obj roundResultObj(const scoring::RoundResult& result) {
    std::vector<tcl::Obj> items;
    items.reserve(result.size());
    for (const auto& item : result) {
        std::vector<tcl::Obj> words;
        words.reserve(item.subtotals.size() + 2);
        words.emplace_back(item.couple);
        words.emplace_back(item.total);
        // A total of 12 with subtotals 5 and 7 is written as couple 12 5 7, the order
        // parseRoundResult expects.
        for (long s : item.subtotals) words.emplace_back(s);
        items.push_back(tcl::list(words));
    }
    return tcl::list(items);
}

scoring::RoundResult parseRoundResult(const tcl::Obj& list) {
    scoring::RoundResult out;
    if (!list) return out;
    for (const auto& item : tcl::elements(list)) {
        auto words = tcl::elements(item);
        // Short items are tolerated: an empty one is dropped, and one with a couple alone gets
        // total 0 and no subtotals.
        if (words.empty()) continue;
        scoring::RoundResultItem r{words[0].str(), words.size() > 1 ? longValue(words[1].get()) : 0, {}};
        for (std::size_t i = 2; i < words.size(); ++i) r.subtotals.push_back(longValue(words[i].get()));
        out.push_back(std::move(r));
    }
    return out;
}

scoring::RoundResult readRoundResult(const Record& folder, const std::string& round) {
    return parseRoundResult(folder.getObj(resultKey(round)));
}

tcl::Obj rankingObj(const scoring::Ranking& ranking) {
    std::vector<tcl::Obj> items;
    items.reserve(ranking.size());
    for (const auto& i : ranking)
        items.push_back(tcl::list({tcl::Obj(i.couple), placeObj(i.first), tcl::Obj(i.round),
                                   placeObj(i.last), placeObj(i.place)}));
    return tcl::list(items);
}

void registerRoundResultCommands(Tcl_Interp* interp) {
    tcl::define(interp, "skating::check:round", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(3, 3, "folder dance round");
        return tcl::Obj(checkRound(folderRecord(a.interp(), a.str(0)), a.str(1),
                                   a.str(2)) ? 1 : 0);
    });
    tcl::define(interp, "skating::class:round", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 3, "folder round ?force?");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(classRound(f, a.str(1), (a.has(2) && a.boolean(2))));
    });
    // class:computePlaces result ?round? ?firstPlace? ?rankedCouples?
    // Ranks the couples eliminated in one round and gives their ranking items; couples of
    // rankedCouples (already ranked in a later round) take no place.
    tcl::define(interp, "skating::class:computePlaces", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 4, "result ?round? ?firstPlace? ?rankedCouples?");
        // The state carries what the ranking of later rounds has settled: the next free place and
        // the couples already ranked. Arguments left out keep the defaults of RankingState.
        scoring::RankingState state;
        if (a.size() > 2) state.nextPlace = a.integer(2, "firstPlace");
        if (a.size() > 3)
            for (const auto& c : tcl::elements(a.obj(3))) state.ranked.insert(c.str());
        scoring::computePlaces(parseRoundResult(a.obj(0)),
                               a.size() > 1 ? a.str(1) : std::string(), state);
        return rankingObj(state.items);
    });
}

}  // namespace qz::engine
