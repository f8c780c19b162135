/*
 * Ranks the couples of a final over its dances and stores the outcome in the competition record.
 * The full computation classes the dances first, gathers dance places and combined marks into a
 * scoring::FinalInput, has the scoring core compute, and writes back totals, places, rules and
 * explanation lists. Two narrower entry points, one for a tied group and one for a single column,
 * instead start from the places and lists the record already holds. The core works with integer
 * indices, which are positions in couples:finale, so that list must stay the same while a
 * computation runs. The Tcl commands at the end wrap these functions.
 */
#include "engine/final_result.hpp"

#include "model/command.hpp"
#include "model/identifiers.hpp"
#include "engine/final_dance.hpp"
#include "engine/final_keys.hpp"
#include "scoring/ten_dance.hpp"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace qz::engine {

using scoring::Couples;
using scoring::MarkList;
using scoring::Place;

namespace {

Couples finalCouples(const Record& competition) {
    return competition.getList(id::couplesKey("finale"));
}

// A word that is not a number becomes 0 through parsePlaces, so a bad mark does not stop the
// reading.
MarkList readMarks(const Record& rec, const std::string& couple, const std::string& dance) {
    return parsePlaces(rec.getList(id::notesKey("finale", couple, dance)));
}

// v:overall:dances takes precedence as soon as it exists; dances is the fallback. Used for the
// ten-dance mode, while the normal mode reads dances directly.
std::vector<std::string> countedDances(const Record& competition) {
    if (competition.has("v:overall:dances")) return competition.getList("v:overall:dances");
    return competition.getList("dances");
}

// Rule counters of the explanation lists in the record: prt:__<r>__:mark+:<couple>.
bool parseCounterKey(const std::string& key, int& counter, std::string& couple) {
    static const std::string prefix = "prt:__";
    if (key.rfind(prefix, 0) != 0) return false;
    // For prt:__3__:mark+:12 the prefix ends at 6 and the separator is found at 7, so the digits
    // are "3"; the couple starts 9 characters after the separator, at 16, and is "12".
    const std::size_t close = key.find("__:mark+:", prefix.size());
    if (close == std::string::npos) return false;
    const std::string digits = key.substr(prefix.size(), close - prefix.size());
    // The caller's key pattern also matches names that are not numbers between the underscores;
    // atoi would turn those into counter 0 and mix them with real counters.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    counter = std::atoi(digits.c_str());
    couple = key.substr(close + 9);
    return true;
}

// Result is parallel to couples. 0 means not yet placed, which is also what a missing or
// unreadable t:place:<couple> gives.
std::vector<Place> readWorkingPlaces(const Record& rec, const Couples& couples) {
    std::vector<Place> places;
    places.reserve(couples.size());
    for (const auto& c : couples) {
        double p = 0;
        if (!scoring::parsePlace(rec.get(placeKey(c), "0"), p)) p = 0;
        places.push_back(p);
    }
    return places;
}

void writeCounterLists(Record& rec, const Couples& couples, const scoring::FinalResult& out) {
    for (const auto& [counter, lists] : out.explanations) {
        const std::string dance = counterDance(counter);
        for (std::size_t c = 0; c < lists.size() && c < couples.size(); ++c) {
            // An empty list means the couple has no explanation under this counter; skipping it
            // leaves its keys in the record untouched.
            if (lists[c].markPlus.empty()) continue;
            rec.setList(markPlusKey(dance, couples[c]), formatPlaces(lists[c].markPlus));
            rec.setList(markTotalKey(dance, couples[c]), formatPlaces(lists[c].markTotal));
        }
    }
}

// Shared by the full computation, which passes the final result as places, and by the tied-group
// step, which passes its working places. Values the core left unset (majority 0, empty
// tabulations) are not written, so whatever the record held for them stays unless the caller
// removed it first.
void writeRuleOutcome(Record& rec, const Couples& couples, const scoring::FinalInput& in,
                      const scoring::FinalResult& out, const std::vector<Place>& places) {
    for (std::size_t c = 0; c < couples.size(); ++c) {
        rec.set(placeKey(couples[c]), scoring::formatPlace(places[c]));
    }
    std::vector<std::string> rules;
    for (int r : out.rules) rules.push_back(std::to_string(r));
    rec.setList("rules", rules);
    writeCounterLists(rec, couples, out);
    // Each pair is a counter and a couple index. The couple's combined marks are stored as if
    // __<r>__ were a dance, so the dance procedures can read them under that name.
    for (const auto& [counter, c] : out.combinedBuilt) {
        rec.setList(id::notesKey("finale", couples[c], counterDance(counter)),
                    formatPlaces(in.combined[c]));
    }
    if (out.majority != 0) {
        rec.set("t:majority", out.majority);
        WorkingState& shared = workingState(rec.interp());
        // The majority is kept both in the record and in the interpreter's working state; the two
        // are updated together.
        shared.majority = out.majority;
    }
    // Index k holds column k + 1, so the first tabulation goes to t:1+.
    for (std::size_t k = 0; k < out.tabulations.size(); ++k) {
        if (!out.tabulations[k].empty()) {
            rec.set(tabulationKey(static_cast<int>(k) + 1), formatTabulation(out.tabulations[k], couples));
        }
    }
}

}  // namespace

// Needs places:<couple> to be up to date, since the dance places are read from the record and not
// computed here. Both in.places and in.combined get one entry per couple, in the order of
// couples:finale.
scoring::FinalInput readFinalInput(const Record& competition) {
    scoring::FinalInput in;
    const Couples couples = finalCouples(competition);
    for (const auto& c : couples) in.places.push_back(parsePlaces(competition.getList(placesKey(c))));

    if (competition.get("mode", "normal") == "ten") {
        // The combined dance of a ten-dance couple repeats its dance place for every
        // adjudicator of a final it did not dance.
        std::vector<scoring::DanceFinal> finals;
        for (const auto& dance : countedDances(competition)) {
            Record sub = folderRecord(competition.interp(), subFolderId(competition.name(), dance));
            scoring::DanceFinal f;
            // A sub-competition has its own finalists in its own order, so f.marks runs parallel
            // to f.couples and not to the couples of the overall final.
            f.couples = finalCouples(sub);
            f.judges = static_cast<int>(sub.getList(id::judgesKey("finale")).size());
            for (const auto& c : f.couples) f.marks.push_back(readMarks(sub, c, dance));
            finals.push_back(std::move(f));
        }
        for (std::size_t c = 0; c < couples.size(); ++c) {
            in.combined.push_back(scoring::tenCombinedDance(couples[c], in.places[c], finals));
        }
        return in;
    }
    const std::vector<std::string> dances = competition.getList("dances");
    for (const auto& c : couples) {
        MarkList combined;
        for (const auto& dance : dances) {
            // Marks are appended dance after dance: {1 2 1} in the first and {2 2 3} in the second
            // become {1 2 1 2 2 3}.
            const MarkList marks = readMarks(competition, c, dance);
            combined.insert(combined.end(), marks.begin(), marks.end());
        }
        in.combined.push_back(std::move(combined));
    }
    return in;
}

scoring::FinalResult classResult(Record& competition, const tcl::Obj& progress) {
    // Recomputes every dance (and, in normal mode, places:<couple>); the caller has checked
    // that they are complete, so the answer is not looked at.
    classDances(competition);

    const Couples couples = finalCouples(competition);
    // Must follow classDances, which in normal mode writes the places:<couple> lists read here.
    const scoring::FinalInput in = readFinalInput(competition);
    Tcl_Interp* interp = competition.interp();
    scoring::Progress report;
    // Without a command prefix, report stays an empty function. Otherwise the two numbers are
    // appended as separate words: prefix "step .bar" with 2 and 6 runs "step .bar 2 6".
    if (progress && !progress.str().empty()) {
        report = [&](int next, int n) {
            std::vector<tcl::Obj> words = tcl::elements(progress);
            words.emplace_back(next);
            words.emplace_back(n);
            tcl::eval(interp, words);
        };
    }
    const scoring::FinalResult out = scoring::computeFinalResult(in, report);

    // Lists of an earlier computation would show values of marks since changed.
    competition.unsetMatching("prt:__*__:*");
    // writeRuleOutcome sets this key only for a non-zero majority, so an old value would survive
    // if it were not removed here. Both removals have to come before that call, which writes the
    // new lists.
    competition.unset("t:majority");
    competition.setList("totals", formatPlaces(out.totals));
    competition.setList("result", formatPlaces(out.result));
    writeRuleOutcome(competition, couples, in, out, out.result);

    // Leaves the working state as after a finished placing: with 6 couples the place under review
    // is 7. Clearing valid keeps a later computation by steps from carrying on with an old column.
    WorkingState& shared = workingState(interp);
    shared.couples = static_cast<int>(couples.size());
    shared.place = shared.couples + 1;
    shared.valid = false;
    return out;
}

// Runs the full computation, with all its writes, before listing the couples from best to worst.
std::vector<std::vector<std::string>> classFinale(Record& competition) {
    const scoring::FinalResult out = classResult(competition);
    const Couples couples = finalCouples(competition);
    std::vector<int> order(couples.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices keeps out.result aligned with couples, and the stable sort leaves equal
    // places in the order of couples:finale. Couples 11, 12, 13 with results 2.5, 1, 2.5 come out
    // as 12, 11, 13.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return out.result[a] < out.result[b]; });
    std::vector<std::vector<std::string>> items;
    for (int c : order) items.push_back({couples[c], scoring::formatPlace(out.result[c]), "finale"});
    return items;
}

// Places one tied group on top of the state in the record. t:place:<couple> must hold the places
// of the overall ranking at this point; classDance writes the same keys for a single dance. The
// totals and result keys are not updated.
void classResultRule10(Record& competition, const std::vector<std::string>& tied) {
    const Couples couples = finalCouples(competition);
    const scoring::FinalInput in = readFinalInput(competition);
    const int n = static_cast<int>(couples.size());

    std::vector<int> group;
    for (const auto& t : tied) {
        auto it = std::find(couples.begin(), couples.end(), t);
        // Thrown before the first write, so an unknown couple leaves the record unchanged.
        if (it == couples.end()) throw tcl::Error("couple \"" + t + "\" is not in the final");
        group.push_back(static_cast<int>(it - couples.begin()));
    }

    scoring::FinalResult out;
    // The rules list is written back whole, so the stored values are loaded first; couples without
    // a stored value get 0.
    out.rules.assign(n, 0);
    const std::vector<std::string> rules = competition.getList("rules");
    for (std::size_t c = 0; c < rules.size() && c < out.rules.size(); ++c) {
        out.rules[c] = std::atoi(rules[c].c_str());
    }
    // The lists already created in this computation are only partly overwritten.
    for (const auto& key : competition.keys("prt:__*__:mark+:*")) {
        int counter = 0;
        std::string couple;
        if (!parseCounterKey(key, counter, couple)) continue;
        auto it = std::find(couples.begin(), couples.end(), couple);
        if (it == couples.end()) continue;
        auto& lists = out.explanations[counter];
        lists.resize(n);
        const std::string dance = counterDance(counter);
        auto& e = lists[static_cast<std::size_t>(it - couples.begin())];
        e.markPlus = parsePlaces(competition.getList(markPlusKey(dance, couple)));
        e.markTotal = parsePlaces(competition.getList(markTotalKey(dance, couple)));
        // Brings each list to one slot per column, with -1 in the slots that had no value.
        e.markPlus.resize(n, -1.0);
        e.markTotal.resize(n, -1.0);
    }

    scoring::PlacingState state;
    state.places = readWorkingPlaces(competition, couples);
    // Counts the places awarded instead of taking the highest, because tied couples share a
    // fractional place: 1, 2.5, 2.5, 0, 0 gives 4 as the next place.
    state.place = 1 + static_cast<int>(std::count_if(state.places.begin(), state.places.end(),
                                                     [](Place p) { return p != 0; }));
    scoring::placeTiedGroup(in, out, state, group);
    // The tabulations of this step are collected in state, while writeRuleOutcome takes them from
    // out.
    out.tabulations = state.tabulations;
    writeRuleOutcome(competition, couples, in, out, state.places);
}

// Tabulates the group at one column of the dance places. The tabulation is returned and not stored
// under t:<column>+; what is stored are the explanation lists under the given counter.
std::string classResultPlaceOrBetter(Record& competition, const std::vector<std::string>& group,
                                     int column, int counter) {
    const Couples couples = finalCouples(competition);
    const int n = static_cast<int>(couples.size());
    std::vector<std::vector<Place>> places;
    for (const auto& c : couples) places.push_back(parsePlaces(competition.getList(placesKey(c))));
    const std::vector<Place> placed = readWorkingPlaces(competition, couples);

    std::vector<int> indices;
    std::vector<scoring::Explanation> lists(n);
    const std::string dance = counterDance(counter);
    for (const auto& g : group) {
        auto it = std::find(couples.begin(), couples.end(), g);
        if (it == couples.end()) throw tcl::Error("couple \"" + g + "\" is not in the final");
        const int c = static_cast<int>(it - couples.begin());
        indices.push_back(c);
        // Starting from the stored list keeps the values of columns tabulated by earlier calls;
        // the padding makes room for the remaining ones.
        lists[c].markPlus = parsePlaces(competition.getList(markPlusKey(dance, g)));
        lists[c].markPlus.resize(n, -1.0);
    }
    const scoring::Tabulation tab =
        scoring::resultPlaceOrBetter(places, placed, indices, column, &lists);
    for (int c : indices) {
        // A couple that already has a place keeps its stored list as it was.
        if (placed[c] == 0) competition.setList(markPlusKey(dance, couples[c]), formatPlaces(lists[c].markPlus));
        // Created only when missing, so sums already stored under this counter are not overwritten
        // by the -1 filler.
        if (!competition.has(markTotalKey(dance, couples[c]))) {
            competition.setList(markTotalKey(dance, couples[c]), formatPlaces(std::vector<double>(n, -1.0)));
        }
    }
    return formatTabulation(tab, couples);
}

void registerFinalResultCommands(Tcl_Interp* interp) {
    tcl::define(interp, "skating::class:result", [](const tcl::Args& a) {
        a.expect(1, 2, "competition ?progress?");
        Record rec = folderRecord(a.interp(), a.str(0));
        // An omitted progress argument becomes an empty object, which turns reporting off.
        classResult(rec, a.size() == 2 ? a.obj(1) : tcl::Obj());
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::class:finale", [](const tcl::Args& a) {
        a.expect(1, 1, "competition");
        Record rec = folderRecord(a.interp(), a.str(0));
        std::vector<tcl::Obj> items;
        for (const auto& item : classFinale(rec)) items.push_back(tcl::list(item));
        return tcl::list(items);
    });
    tcl::define(interp, "skating::class:result:rule10", [](const tcl::Args& a) {
        a.expect(2, 2, "competition couples");
        Record rec = folderRecord(a.interp(), a.str(0));
        classResultRule10(rec, tcl::splitList(a.str(1)));
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::class:result:placeOrBetter", [](const tcl::Args& a) {
        a.expect(4, 4, "competition group column counter");
        Record rec = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(classResultPlaceOrBetter(rec, tcl::splitList(a.str(1)),
                                                 a.integer(2), a.integer(3)));
    });
}

}  // namespace qz::engine
