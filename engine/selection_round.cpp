/*
 * Works out how many couples pass from one round to the next, stores that number and fills the
 * next round from the ranked results. Display leads: selectionOkForResult classifies the round,
 * then selectionDisplay puts the number in the gui record and selectionShow refreshes the proposal
 * for the following round. selectionValidate later picks up that gui number, so what was displayed
 * is what gets recorded. Validating a round, or taking a dance back into it, first goes through
 * selectionCheck, because later rounds may already hold couples and marks. State lives in the
 * folder record and the gui record, and the Tcl commands at the end wrap these functions.
 */
#include "engine/selection_round.hpp"
#include "model/command.hpp"
#include "model/identifiers.hpp"

#include "engine/round_keys.hpp"
#include "engine/round_prefinale.hpp"
#include "engine/round_result.hpp"
#include "engine/round_ui.hpp"
#include "scoring/round_plan.hpp"

#include <algorithm>

namespace qz::engine {

namespace {

using id::nbSelectNextRoundKey;
using id::nbToNextRoundKey;
using id::selectKey;
using id::useInResultKey;

// Keeps an absent key distinct from a stored 0, which getInt alone would not let the caller see.
std::optional<int> optionalInt(const Record& r, const std::string& key) {
    if (!r.has(key)) return std::nullopt;
    return r.getInt(key);
}

// The couples of `result` from position `from` (counted from 0) to `to` (excluded).
std::vector<std::string> couplesOf(const scoring::RoundResult& result, std::size_t from, std::size_t to) {
    std::vector<std::string> out;
    // The upper bound is cut to the size of the result, so a number larger than the field is
    // harmless: with 6 entries, from 4 and to 9 give positions 4 and 5. A start at or past the end
    // gives an empty list.
    for (std::size_t i = from; i < std::min(to, result.size()); ++i) out.push_back(result[i].couple);
    return out;
}

// The result of a round, computed with force when absent.
scoring::RoundResult forcedResult(Record& folder, const std::string& round) {
    // classRound runs only when no result is stored. A negative answer makes the result be
    // computed directly over the round's dances; in the other cases the stored result is read
    // below.
    if (!folder.has(resultKey(round)) && classRound(folder, round, true) < 0)
        return computeRoundResultOf(folder, round, roundDances(folder, round));
    return readRoundResult(folder, round);
}

// nbSelected is passed as an optional so that a round not yet validated differs from one validated
// with 0 couples.
int numberToPassOnOf(Record& folder, const std::string& round) {
    return scoring::numberToPassOn(readRoundResult(folder, round), folder.getInt(roundKey(round, "nb")),
                                   optionalInt(folder, roundKey(round, "nbSelected")));
}

}  // namespace

bool selectionOkForResult(Record& folder, const std::string& round, bool force) {
    std::string next = nextInLevels(folder.getList("levels"), round);
    // Marks may have changed after validation: the result is shown whatever their state.
    if (!next.empty() && folder.has(couplesKey(next))) force = true;
    // Only 1 makes the result available. On 0 the validated number is dropped, so the next
    // calculation starts again from the round's nb; the remaining case leaves the records as
    // classRound left them.
    switch (classRound(folder, round, force)) {
    case 1:
        selectionDisplay(folder, round);
        return true;
    case 0:
        folder.unset(roundKey(round, "nbSelected"));
        resultPrefinaleRemove(folder, round);
        return false;
    default:
        return false;
    }
}

int selectionDisplay(Record& folder, const std::string& round) {
    int n = numberToPassOnOf(folder, round);
    // Stored before the proposal is made; selectionValidate prefers this value to a fresh
    // calculation.
    guiRecord(folder.interp()).set(nbToNextRoundKey(round), n);
    selectionShow(folder, round, n);
    return n;
}

// An existing nbSelected is never overwritten, so calling this again keeps a number already
// validated.
void selectionInitValidated(Record& folder, const std::string& round) {
    // The couples tied with the last one passed on go on as well: the number kept is the one
    // the result shows, never the bare number asked for.
    if (!folder.has(roundKey(round, "nbSelected")))
        folder.set(roundKey(round, "nbSelected"), numberToPassOnOf(folder, round));
}

std::optional<int> selectionShow(Record& folder, const std::string& round, int passOn) {
    Record gui = guiRecord(folder.interp());
    std::string next = gui.get(selectKey(round));
    // Without a selected round there is nothing to propose for, and the gui record stays
    // untouched.
    if (next.empty()) return std::nullopt;
    int entering = passOn;
    // Couples from a second-chance round join those already taken from the main round: with 12
    // selected there and 7 passed on here, 19 enter.
    if (scoring::isSecondChance(round))
        entering += folder.getInt(roundKey(scoring::mainRound(round), "nbSelected"));
    auto proposal = scoring::proposeNextRoundNumber(entering, optionalInt(gui, nbSelectNextRoundKey(next)),
                                                    folder.getInt(roundKey(next, "nb")));
    // When no proposal comes back, the number already in the gui record is kept.
    if (proposal) gui.set(nbSelectNextRoundKey(next), *proposal);
    return proposal;
}

bool selectionCheck(Record& folder, const std::string& round) {
    auto levels = folder.getList("levels");
    std::string next = nextInLevels(levels, round);
    // No question is asked when nothing would be lost: there is no next round, or it has no
    // couples yet.
    if (next.empty() || !folder.has(couplesKey(next))) return true;
    if (!askQuestion(folder.interp(), "okcancel", "dlg:resetRounds")) return false;
    markModified(folder.interp());
    auto at = std::find(levels.begin(), levels.end(), next);
    // Starts at the next round, not at this one: with levels a b c d and round b, c and d lose
    // their couples and marks while a and b keep theirs.
    for (auto it = at; it != levels.end(); ++it) {
        folder.unset(couplesKey(*it));
        folder.unsetMatching(notesPattern(*it));
    }
    adjustTreeColor(folder.interp(), folder.name());
    return true;
}

bool selectionValidate(Record& folder, const std::string& round) {
    // Must come before the first write, so that a refusal leaves the number and the couples as
    // they were.
    if (!selectionCheck(folder, round)) return false;
    Tcl_Interp* interp = folder.interp();
    Record gui = guiRecord(interp);
    std::string next = nextInLevels(folder.getList("levels"), round);
    if (next.empty()) return false;  // the final has no next round

    int number = gui.has(nbToNextRoundKey(round)) ? gui.getInt(nbToNextRoundKey(round))
                                                  : numberToPassOnOf(folder, round);
    // Has to be stored before the couples are chosen, because the branch for qualified couples
    // reads nbSelected back from the record.
    folder.set(roundKey(round, "nbSelected"), number);

    std::vector<std::string> couples;
    // The second chance goes to the couples who did not qualify: with 20 ranked and 12 passed on,
    // positions 12 to 19 counted from 0, 8 couples, enter it.
    if (next == scoring::secondChance(round) && !scoring::isSecondChance(round)) {
        auto result = forcedResult(folder, round);
        couples = couplesOf(result, static_cast<std::size_t>(std::max(number, 0)), result.size());
    } else {
        // Here the next round takes qualified couples from both sources, whichever of the two
        // rounds is being validated: 12 from the main round and 4 from its second chance make 16.
        std::string m = scoring::mainRound(round);
        std::string m2 = scoring::secondChance(m);
        auto main = forcedResult(folder, m);
        couples = couplesOf(main, 0, static_cast<std::size_t>(std::max(0, folder.getInt(roundKey(m, "nbSelected")))));
        if (contains(folder.getList("levels"), m2)) {
            auto chance = forcedResult(folder, m2);
            auto more = couplesOf(chance, 0, static_cast<std::size_t>(std::max(0, folder.getInt(roundKey(m2, "nbSelected")))));
            couples.insert(couples.end(), more.begin(), more.end());
        }
    }
    // Dictionary order compares runs of digits as numbers, so 2 comes before 10. The ranking order
    // is lost here on purpose of the list alone; the result keeps it.
    tcl::Obj sorted = tcl::eval(interp, {"lsort", "-dictionary", tcl::list(couples)});
    folder.setObj(couplesKey(next), sorted);

    std::string selected = gui.get(selectKey(round));
    if (!selected.empty() && gui.has(nbSelectNextRoundKey(selected)))
        folder.set(roundKey(next, "nb"), gui.get(nbSelectNextRoundKey(selected)));
    folder.unsetMatching(exclusionPattern(next));
    // Needed even after selectionCheck, which returns without clearing marks when the next round
    // has no couples.
    folder.unsetMatching(notesPattern(next));
    folder.unset(dancesKey(next));
    markModified(interp);
    adjustTreeColor(interp, folder.name());
    return true;
}

bool selectionSkipInit(Record& folder, const std::string& round, const std::string& dance) {
    // Writes the full dance list once, so that the test below and later removals work on an
    // explicit list for this round.
    if (!folder.has(dancesKey(round))) folder.setList(dancesKey(round), folder.getList("dances"));
    return contains(folder.getList(dancesKey(round)), dance);
}

bool selectionSkip(Record& folder, const std::string& round, const std::string& dance, bool use) {
    auto dances = roundDances(folder, round);
    bool counted = contains(dances, dance);
    if (use && !counted) {
        // Asked before the list changes; a refusal returns false, meaning the dance still does not
        // count.
        if (!selectionCheck(folder, round)) return false;
        dances.push_back(dance);
        folder.setList(dancesKey(round), dances);
        markModified(folder.interp());
    } else if (!use && counted) {
        dances.erase(std::find(dances.begin(), dances.end(), dance));
        folder.setList(dancesKey(round), dances);
        markModified(folder.interp());
    }
    // Evaluated again even when the list did not change, so the number to pass on and the proposal
    // follow the current dances.
    selectionOkForResult(folder, round);
    return contains(folder.getList(dancesKey(round)), dance);
}

void registerSelectionCommands(Tcl_Interp* interp) {
    tcl::define(interp, "skating::selection:okForResult", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 3, "folder round ?force?");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(selectionOkForResult(f, a.str(1), (a.has(2) && a.boolean(2))) ? 1 : 0);
    });
    tcl::define(interp, "skating::selection:display", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(selectionDisplay(f, a.str(1)));
    });
    // selection:show round nbCouples passOn ?folder?  (the competition defaults to v:folder)
    tcl::define(interp, "skating::selection:show", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(3, 4, "round nbCouples passOn ?folder?");
        std::string folder = a.size() > 3 ? a.str(3) : guiRecord(a.interp()).get("v:folder");
        Record f = folderRecord(a.interp(), folder);
        auto proposal = selectionShow(f, a.str(0), a.integer(2));
        // An empty string tells the script that there is no proposal, which a number could not
        // express.
        return proposal ? tcl::Obj(*proposal) : tcl::Obj("");
    });
    tcl::define(interp, "skating::selection:check", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(selectionCheck(f, a.str(1)) ? 1 : 0);
    });
    tcl::define(interp, "skating::selection:validate", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(selectionValidate(f, a.str(1)) ? 1 : 0);
    });
    // selection:skip:init ?button? folder round dance -> whether the dance counts; the check
    // box's variable gui(t:useInResult:<folder>:<round>:<dance>) is set to it.
    tcl::define(interp, "skating::selection:skip:init", [](const tcl::Args& a) -> tcl::Obj {
        // A first argument starting with a dot is taken as a widget path and moves the others by
        // one: in ".w.b F r d" the folder is argument 1 and the dance argument 3.
        const std::size_t first = a.size() > 0 && a.str(0).starts_with(".") ? 1 : 0;
        a.expect(first + 3, first + 3, "?button? folder round dance");
        std::string folder = a.str(first), round = a.str(first + 1), dance = a.str(first + 2);
        Record f = folderRecord(a.interp(), folder);
        bool used = selectionSkipInit(f, round, dance);
        guiRecord(a.interp()).set(useInResultKey(folder, round, dance), used ? 1 : 0);
        return tcl::Obj(used ? 1 : 0);
    });
    // selection:skip ?button? folder round dance ?use?: the dance is taken when `use` is 1, left
    // out when 0; without `use`, the state of the check box's variable
    // gui(t:useInResult:<folder>:<round>:<dance>) is applied, or the dance's state is switched
    // when that variable does not exist. The variable is set to the outcome (a declined reset
    // puts the box back); gives whether the dance counts afterwards.
    tcl::define(interp, "skating::selection:skip", [](const tcl::Args& a) -> tcl::Obj {
        const std::size_t first = a.size() > 0 && a.str(0).starts_with(".") ? 1 : 0;
        a.expect(first + 3, first + 4, "?button? folder round dance ?use?");
        std::string folder = a.str(first), round = a.str(first + 1), dance = a.str(first + 2);
        Record f = folderRecord(a.interp(), folder);
        Record gui = guiRecord(a.interp());
        std::string var = useInResultKey(folder, round, dance);
        // The variable is consulted only when no explicit value is given, and the current list
        // only when the variable is missing too.
        bool use = a.has(first + 3) ? a.boolean(first + 3, "use")
                   : gui.has(var)          ? gui.getInt(var) != 0
                                           : !contains(roundDances(f, round), dance);
        bool used = selectionSkip(f, round, dance, use);
        gui.set(var, used ? 1 : 0);
        return tcl::Obj(used ? 1 : 0);
    });
}

}  // namespace qz::engine
