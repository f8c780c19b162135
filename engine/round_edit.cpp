/*
 * Edits a competition's round plan directly in its record: which rounds are used, which are split,
 * how many couples each passes on and where a couple starts. No state is kept outside the record's
 * keys, so the functions work together through `levels`, the `round:` keys and the lists of
 * couples, judges and marks. Toggling and splitting expect the caller to have stored the new flag
 * already; they read it to learn the direction and write the opposite back when they refuse.
 * Changes that make marks meaningless drop them, in some cases after asking the user. The
 * interpreter commands at the end only unpack arguments and call these functions.
 */
#include "engine/round_edit.hpp"

#include "model/command.hpp"
#include "model/display.hpp"

#include "engine/round_keys.hpp"
#include "engine/round_plan.hpp"
#include "engine/round_prefinale.hpp"
#include "engine/round_ui.hpp"
#include "engine/selection_round.hpp"

#include <algorithm>
#include <set>

namespace qz::engine {

namespace {

int coupleCount(const Record& folder) { return static_cast<int>(folder.getList("couples:all").size()); }

// The final counts as used whatever its keys say, so the chain of used rounds always has an end.
bool isUsed(const Record& folder, const std::string& round) {
    return round == "finale" || folder.getInt(roundKey(round, "use")) != 0;
}

// Both halves of a split round count: 12 couples from the main round and 4 from its second chance
// make 16. An unsplit round holds 0 for the second, because splitOff clears it.
int passOnOf(const Record& folder, const std::string& round) {
    return folder.getInt(roundKey(round, "nb")) + folder.getInt(roundKey(scoring::secondChance(round), "nb"));
}

// Removes every couples: key except couples:all and couples:names.
void forgetRoundCouples(Record& folder) {
    for (const auto& key : folder.keys("couples:*"))
        if (key != "couples:all" && key != "couples:names") folder.unset(key);
}

// A round that is not in the plan is left alone without rewriting the list, so splitOff may call
// this for a round that was never split.
void removeFromLevels(Record& folder, const std::string& round) {
    auto levels = folder.getList("levels");
    auto it = std::find(levels.begin(), levels.end(), round);
    if (it == levels.end()) return;
    levels.erase(it);
    folder.setList("levels", levels);
}

// The second chance of r switched off: its numbers join the main round and its keys go.
void splitOff(Record& folder, const std::string& round) {
    std::string r2 = scoring::secondChance(round);
    folder.set(roundKey(round, "split"), 0);
    // Read before the key is cleared below. With 12 in the main round and 4 in the second chance,
    // the main round ends at 16 and the second at 0; running this again then adds nothing.
    int nb2 = folder.getInt(roundKey(r2, "nb"));
    if (nb2 != 0) folder.set(roundKey(round, "nb"), folder.getInt(roundKey(round, "nb")) + nb2);
    folder.set(roundKey(r2, "nb"), 0);
    // Reset only where the key exists, so that switching off a split does not create it.
    if (folder.has(roundKey(r2, "nbSelected"))) folder.set(roundKey(r2, "nbSelected"), 0);
    removeFromLevels(folder, r2);
    folder.unset(judgesKey(r2));
    folder.unset(couplesKey(r2));
    folder.unsetMatching(notesPattern(r2));
}

// Leaves both pass-on numbers as they are. `force` decides only whether names already stored are
// replaced.
void splitOn(Record& folder, const std::string& round, bool force) {
    Tcl_Interp* interp = folder.interp();
    std::string r2 = scoring::secondChance(round);
    folder.set(roundKey(round, "split"), 1);
    auto levels = folder.getList("levels");
    if (!contains(levels, r2)) {
        auto it = std::find(levels.begin(), levels.end(), round);
        // The second chance must directly follow its main round: {quarter semi finale} becomes
        // {quarter quarter.2 semi finale}. If the main round is not in the plan, the new one goes
        // to the end.
        levels.insert(it == levels.end() ? it : it + 1, r2);
        folder.setList("levels", levels);
    }
    // The main round's judges are only a starting value; a panel already stored for the second
    // chance is kept.
    if (!folder.has(judgesKey(r2))) folder.setList(judgesKey(r2), folder.getList(judgesKey(round)));
    // A missing key counts as 1, so explicit names are the default.
    bool named = folder.getInt("round:explicitNames", 1) != 0;
    std::string first = named ? chanceName(interp, round, false) : roundsGetName(folder, round);
    std::string second = named ? chanceName(interp, round, true) : roundsGetName(folder, r2);
    if (force || !folder.has(roundKey(round, "name"))) folder.set(roundKey(round, "name"), first);
    if (force || !folder.has(roundKey(r2, "name"))) folder.set(roundKey(r2, "name"), second);
}

}  // namespace

// Keeps what describes the competition itself: couples:all, couples:names, the plan, the pass-on
// numbers, the judges and the startIn: lists. Marks, couples selected per round, results, the
// pre-final and the choice of dances per round go, and nothing here asks first.
void reinitNotes(Record& folder) {
    markModified(folder.interp());
    folder.unsetMatching("notes:*");
    forgetRoundCouples(folder);
    folder.unsetMatching("result*");
    resultPrefinaleRemove(folder);
    folder.unsetMatching("dances:*");
}

// Tells real marks from lists that hold only zeros: {0 0 0} does not count, {0 0 1} does. Callers
// use it to decide whether the user must be asked before marks are lost.
bool hasNonZeroMark(const Record& folder) {
    for (const auto& key : folder.keys("notes:*")) {
        tcl::Obj o = folder.getObj(key);
        if (!o) continue;
        int n = 0;
        Tcl_Obj** items = nullptr;
        // A null interpreter keeps Tcl from leaving an error message in the result; a value that
        // is no list, or an element that is no number, is skipped.
        if (Tcl_ListObjGetElements(nullptr, o.get(), &n, &items) != TCL_OK) continue;
        for (int i = 0; i < n; ++i) {
            double v = 0;
            if (Tcl_GetDoubleFromObj(nullptr, items[i], &v) == TCL_OK && v != 0) return true;
        }
    }
    return false;
}

// In "auto" mode with `ask`, a refusal switches the competition to "user" mode and returns false
// with the marks untouched; consent resets them first. Without `ask` there is neither question nor
// reset. In "user" mode the plan is regenerated straight away, keeping its splits.
bool manageRoundsMode(Record& folder, bool ask) {
    if (folder.get("round:generation", "auto") == "auto") {
        if (ask) {
            if (!askQuestion(folder.interp(), "yesno", "dlg:roundModeReinit")) {
                folder.set("round:generation", "user");
                return false;
            }
            reinitNotes(folder);
        }
        // Second-chance rounds are skipped because they leave the plan together with their main
        // round.
        for (const auto& r : folder.getList("levels"))
            if (!scoring::isSecondChance(r) && folder.getInt(roundKey(r, "split")) != 0) splitOff(folder, r);
        manageRoundsGenerateNormal(folder, "force");
        return true;
    }
    manageRoundsGenerateNormal(folder, "force");
    return true;
}

// Works only when the option is exactly 1, and only from the plan's first round onwards; earlier
// rounds of the fixed order keep their numbers.
void manageRoundsCheck50(Record& folder) {
    if (folder.getInt("round:use50%rule") != 1) return;
    auto levels = folder.getList("levels");
    if (levels.empty()) return;
    const auto& order = scoring::fixedOrder();
    // mainRound lets the search work even if the plan begins with a second-chance round, which the
    // fixed order is not searched for.
    auto start = std::find(order.begin(), order.end(), scoring::mainRound(levels.front()));
    if (start == order.end()) return;
    std::vector<scoring::RoundNumbers> rounds;
    for (auto it = start; it != order.end(); ++it) {
        scoring::RoundNumbers r{*it, isUsed(folder, *it), folder.getInt(roundKey(*it, "split")) != 0,
                                folder.getInt(roundKey(*it, "nb")),
                                folder.getInt(roundKey(scoring::secondChance(*it), "nb"))};
        rounds.push_back(r);
    }
    // The copy shows which numbers the rule changed, so only those are written back.
    auto before = rounds;
    scoring::applyHalfRule(rounds, coupleCount(folder));
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        // The final is passed to the rule as the end of the chain, but its own numbers are not
        // stored.
        if (rounds[i].id == "finale") break;
        if (rounds[i].nb != before[i].nb) folder.set(roundKey(rounds[i].id, "nb"), rounds[i].nb);
        if (rounds[i].nb2 != before[i].nb2)
            folder.set(roundKey(scoring::secondChance(rounds[i].id), "nb"), rounds[i].nb2);
    }
}

// `use` already holds the wanted state on entry: non-zero means the round is being added, zero
// that it is being removed.
bool manageRoundsToggle(Record& folder, const std::string& round) {
    Tcl_Interp* interp = folder.interp();
    bool adding = folder.getInt(roundKey(round, "use")) != 0;
    // Every toggle drops the pre-final, even one that is then undone.
    resultPrefinaleRemove(folder);
    std::string next = scoring::roundsNext(round, false);
    std::string previous = scoring::roundsPrevious(round, false);
    // The used rounds must stay an unbroken chain down to the final, so a round can change only at
    // the front: its next round must be used and its previous one not. With quarter and semi in
    // use, semi cannot be removed before quarter. "128" has no earlier round to test. The
    // semi-final is also fixed once there are more than nine couples: 10 refuses, 9 does not.
    bool refused = round == "finale" || !isUsed(folder, next) ||
                   (round != "128" && isUsed(folder, previous)) ||
                   (round == "semi" && coupleCount(folder) > 9);
    if (refused) {
        // Puts back the flag the caller changed, so a refused toggle leaves the plan as it was.
        folder.set(roundKey(round, "use"), adding ? 0 : 1);
        return false;
    }
    std::string r2 = scoring::secondChance(round);
    if (adding) {
        // The bounds for the new number: what the following round passes on, and how many couples
        // enter this one.
        int min = passOnOf(folder, next);
        int max = manageRoundsTotal(folder, round);
        folder.set(roundKey(round, "nb"), scoring::addedRoundPassOn(min, max));
        auto levels = folder.getList("levels");
        // Erasing first prevents a duplicate entry. The front is the right place because the check
        // above admits only the round just before the first one in use.
        levels.erase(std::remove(levels.begin(), levels.end(), round), levels.end());
        levels.insert(levels.begin(), round);
        folder.setList("levels", levels);
        // Must come before the next line, which gives the new first round all couples; the other
        // way round, that list would be deleted again.
        forgetRoundCouples(folder);
        folder.setList(couplesKey(round), folder.getList("couples:all"));
        manageRoundsPropagateJudges(folder, round);
        splitOff(folder, round);
        manageRoundsExplicitNames(folder);
    } else {
        // Zeroed before splitOff runs, which would otherwise add the second chance's number to the
        // main round: 24 and 6 would leave 30 on a round no longer in use.
        for (const auto& key : {roundKey(round, "nb"), roundKey(round, "nbSelected"), roundKey(r2, "nb"),
                                roundKey(r2, "nbSelected")})
            folder.set(key, 0);
        splitOff(folder, round);
        removeFromLevels(folder, round);
        folder.unsetMatching(exclusionPattern(round));
        folder.unset(judgesKey(round));
        folder.unset(couplesKey(round));
        // With the first round gone, selections and marks in the remaining rounds no longer rest
        // on anything, so they go for the whole competition and not just for this round.
        forgetRoundCouples(folder);
        folder.unsetMatching("notes:*");
        folder.unsetMatching("result:*");
    }
    markModified(interp);
    // Runs after `levels` has changed, because the rule starts from the plan's first round.
    manageRoundsCheck50(folder);
    adjustTreeColor(interp, folder.name());
    return true;
}

// As with toggling, the split flag holds the wanted state on entry and is flipped back if
// selectionCheck refuses.
bool manageRoundsSplit(Record& folder, const std::string& round, bool force) {
    bool on = folder.getInt(roundKey(round, "split")) != 0;
    if (!selectionCheck(folder, round)) {
        folder.set(roundKey(round, "split"), on ? 0 : 1);
        return false;
    }
    if (on)
        splitOn(folder, round, force);
    else
        splitOff(folder, round);
    // Without `force`, explicit names stay as they are, apart from the missing ones splitOn fills
    // in.
    if (force || folder.getInt("round:explicitNames", 1) == 0) manageRoundsExplicitNames(folder);
    markModified(folder.interp());
    adjustTreeColor(folder.interp(), folder.name());
    return true;
}

// Covers the rounds before the final, whether used or not. The main round's range depends on the
// second chance's current number and the other way round, so changing either number makes both
// ranges out of date.
std::vector<RoundRanges> manageRoundsRanges(const Record& folder) {
    std::vector<RoundRanges> out;
    for (const auto& r : scoring::fixedOrder()) {
        if (r == "finale") break;
        std::string next = scoring::roundsNext(r, false);
        int entering = manageRoundsTotal(folder, r);
        int needed = passOnOf(folder, next);
        int nb = folder.getInt(roundKey(r, "nb"));
        int nb2 = folder.getInt(roundKey(scoring::secondChance(r), "nb"));
        out.push_back({r, entering, scoring::passOnRange(r, entering, needed, nb2),
                       scoring::secondChanceRange(entering, needed, nb)});
    }
    return out;
}

// Unlike the 50% check, this depends on no option and takes in the rounds from the start of the
// fixed order, passing their used and split flags along. Only numbers that the clamping changed
// are written.
void manageRoundsFitNumbers(Record& folder) {
    std::vector<scoring::RoundNumbers> rounds;
    for (const auto& r : scoring::fixedOrder()) {
        if (r == "finale") break;
        rounds.push_back({r, isUsed(folder, r), folder.getInt(roundKey(r, "split")) != 0,
                          folder.getInt(roundKey(r, "nb")),
                          folder.getInt(roundKey(scoring::secondChance(r), "nb"))});
    }
    auto before = rounds;
    scoring::clampToCouples(rounds, coupleCount(folder));
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        if (rounds[i].nb != before[i].nb) folder.set(roundKey(rounds[i].id, "nb"), rounds[i].nb);
        if (rounds[i].nb2 != before[i].nb2)
            folder.set(roundKey(scoring::secondChance(rounds[i].id), "nb"), rounds[i].nb2);
    }
}

// The result can be ignored because manageRoundsMode returns false only after a refused question,
// and none is asked here.
void manageRoundsRefresh(Record& folder) {
    manageRoundsFitNumbers(folder);
    manageRoundsMode(folder, false);
}

void manageRoundsEditName(Record& folder, const std::string& round, const std::string& name) {
    folder.set(roundKey(round, "name"), name);
    markModified(folder.interp());
}

// Searches in plan order, so the earliest round listing the couple wins. A couple listed nowhere
// starts in the plan's first round; with `skipFirst` it gets an empty string instead, which lets a
// caller tell the default from a stored start. The couple is compared as given, so pass the start
// number without an alias part.
std::string startRoundGet(const Record& folder, const std::string& couple, bool skipFirst) {
    auto levels = folder.getList("levels");
    for (const auto& r : levels)
        if (contains(folder.getList(startInKey(r)), couple)) return r;
    if (skipFirst || levels.empty()) return {};
    return levels.front();
}

// Goes through the startIn: keys rather than `levels`, so entries for rounds that have left the
// plan are cleared too. A list that loses its last couple is stored empty, not removed.
void startRoundRemove(Record& folder, const std::string& couple) {
    for (const auto& key : folder.keys("startIn:*")) {
        auto list = folder.getList(key);
        auto end = std::remove(list.begin(), list.end(), couple);
        if (end == list.end()) continue;
        list.erase(end, list.end());
        folder.setList(key, list);
    }
}

// Returns false only when the user declines to lose marks, and then nothing has changed.
bool startRoundSet(Record& folder, const std::string& coupleEntry, const std::string& round) {
    // startIn: lists hold start numbers: the integer part of an alias.
    std::string couple = coupleEntry.substr(0, coupleEntry.find('.'));
    // Tested before the marks, so choosing the round a couple already starts in never asks or
    // resets anything.
    if (startRoundGet(folder, couple) == round) return true;
    // A different start changes who is judged in the earlier rounds, so existing marks cannot
    // stay. After consent the plan is generated again as well.
    if (hasNonZeroMark(folder)) {
        if (!askQuestion(folder.interp(), "yesno", "dlg:couplesReinit")) return false;
        reinitNotes(folder);
        manageRoundsGenerate(folder.interp(), folder.name(), "auto");
    }
    // Removing first keeps the couple in one startIn: list at most.
    startRoundRemove(folder, couple);
    folder.lappend(startInKey(round), couple);
    markModified(folder.interp());
    return true;
}

// A couple is prequalified for the rounds before its start: if 5 starts in semi, quarter returns
// it and semi does not. A second-chance round, a round outside the plan and the last round of the
// plan give an empty list.
std::vector<std::string> couplesPrequalified(const Record& folder, const std::string& round) {
    if (scoring::isSecondChance(round)) return {};
    auto levels = folder.getList("levels");
    auto at = std::find(levels.begin(), levels.end(), round);
    if (at == levels.end()) return {};
    std::set<std::string> later;
    for (auto it = at + 1; it != levels.end(); ++it)
        for (auto& c : folder.getList(startInKey(*it))) later.insert(std::move(c));
    std::set<std::string> out;
    // Checking against couples:all leaves out start numbers that are no longer in the competition.
    for (const auto& c : folder.getList("couples:all"))
        if (later.count(c)) out.insert(c);
    // The set orders the numbers as text, so "10" comes before "9"; callers must not expect
    // numeric or stored order.
    return {out.begin(), out.end()};
}

namespace {

tcl::Obj rangeObj(const scoring::Range& r) { return tcl::list({tcl::Obj(r.min), tcl::Obj(r.max)}); }

}  // namespace

void registerRoundEditCommands(Tcl_Interp* interp) {
    tcl::define(interp, "skating::manage:rounds:mode", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 2, "folder ?ask?");
        Record f = folderRecord(a.interp(), a.str(0));
        // Asking is the default, so a script that must not open a dialog has to pass 0.
        return tcl::Obj(manageRoundsMode(f, a.booleanOr(1, true)) ? 1 : 0);
    });
    tcl::define(interp, "skating::manage:rounds:toggle", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        Record f = folderRecord(a.interp(), a.str(0));
        // The script must set the round's `use` key before calling; a result of 0 means the key
        // has been put back.
        return tcl::Obj(manageRoundsToggle(f, a.str(1)) ? 1 : 0);
    });
    tcl::define(interp, "skating::manage:rounds:split", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 3, "folder round ?force?");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(manageRoundsSplit(f, a.str(1), a.booleanOr(2, true)) ? 1 : 0);
    });
    tcl::define(interp, "skating::manage:rounds:check50%", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "folder");
        Record f = folderRecord(a.interp(), a.str(0));
        manageRoundsCheck50(f);
        return tcl::Obj("");
    });
    // manage:rounds:modify folder -> {round entering {min max} {min2 max2}} per round 128..semi
    tcl::define(interp, "skating::manage:rounds:modify", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "folder");
        std::vector<tcl::Obj> items;
        for (const auto& r : manageRoundsRanges(folderRecord(a.interp(), a.str(0))))
            items.push_back(tcl::list({tcl::Obj(r.round), tcl::Obj(r.entering), rangeObj(r.passOn), rangeObj(r.chance)}));
        return tcl::list(items);
    });
    tcl::define(interp, "skating::manage:rounds:fitNumbers", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "folder");
        Record f = folderRecord(a.interp(), a.str(0));
        manageRoundsFitNumbers(f);
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::manage:rounds:refresh", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "folder");
        Record f = folderRecord(a.interp(), a.str(0));
        manageRoundsRefresh(f);
        return tcl::Obj("");
    });
    // manage:rounds:editName folder round ?name?: with a name, stores it; without, lets the
    // user edit the round's entry in place in the display's tree (node <folder>.<round>) and
    // stores the text typed there (nothing when the edit is cancelled or there is no tree).
    tcl::define(interp, "skating::manage:rounds:editName", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 3, "folder round ?name?");
        Record f = folderRecord(a.interp(), a.str(0));
        std::string round = a.str(1);
        // Counting arguments, rather than testing for an empty string, lets a caller store an
        // empty name on purpose.
        if (a.size() == 3) {
            manageRoundsEditName(f, round, a.str(2));
            return tcl::Obj("");
        }
        const std::string node = a.str(0) + "." + round;
        // Editing starts from the stored name, or from the round's id if it has none.
        const std::string typed = display(a.interp()).editTreeLabel(node, f.get(roundKey(round, "name"), round));
        if (typed.empty()) return tcl::Obj("");
        manageRoundsEditName(f, round, typed);
        display(a.interp()).setTreeLabel(node, typed);
        return tcl::Obj(typed);
    });
    tcl::define(interp, "skating::reinitNotes", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "folder");
        Record f = folderRecord(a.interp(), a.str(0));
        reinitNotes(f);
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::manage:couples:startRound:get", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 3, "folder couple ?removeFirst?");
        // By default a couple without a stored start gets the first round; passing 1 returns an
        // empty string for it.
        return tcl::Obj(startRoundGet(folderRecord(a.interp(), a.str(0)), a.str(1), a.booleanOr(2, false)));
    });
    tcl::define(interp, "skating::manage:couples:startRound:set", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(3, 3, "folder couple round");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(startRoundSet(f, a.str(1), a.str(2)) ? 1 : 0);
    });
    tcl::define(interp, "skating::manage:couples:startRound:remove", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder couple");
        Record f = folderRecord(a.interp(), a.str(0));
        startRoundRemove(f, a.str(1));
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::couplesPrequalified", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        return tcl::list(couplesPrequalified(folderRecord(a.interp(), a.str(0)), a.str(1)));
    });
    tcl::define(interp, "skating::nbPrequalified", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        return tcl::Obj(static_cast<int>(couplesPrequalified(folderRecord(a.interp(), a.str(0)), a.str(1)).size()));
    });
}

}  // namespace qz::engine
