/*
 * Changes which couples and adjudicators take part in a competition while keeping marks, round
 * lists and plan in step. Toggling couples passes through manageCouplesCheckCouples first, which
 * asks before marks are lost and adapts the round lists; then the selection is rewritten, the
 * record marked modified and the plan regenerated. The guard must run before the selection
 * changes, since it tells a joining couple from a leaving one by couples:all. Adjudicator changes
 * can go through manageJudgesCheck, which clears marks and results from a round onwards, and end
 * in judges:<round>, judges:requested and the panel usage list.
 */
#include "engine/selection_edit.hpp"

#include "model/command.hpp"
#include "model/couples.hpp"
#include "model/identifiers.hpp"
#include "model/panels.hpp"
#include "engine/round_edit.hpp"
#include "engine/round_keys.hpp"
#include "engine/round_plan.hpp"
#include "engine/round_ui.hpp"

#include <algorithm>
#include <set>

namespace qz::engine {

namespace {



std::string startOf(const std::string& couple) { return id::startNumber(couple); }

std::vector<std::string> sortedAsIntegers(std::vector<std::string> list) {
    // Compared as numbers, 9 comes before 10; text without leading digits counts as 0, and equal
    // numbers keep their order.
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return std::atol(a.c_str()) < std::atol(b.c_str());
    });
    return list;
}

// Items that are no numbers are passed over and a value that is no list gives false, so a list of
// zeros does not count as marks worth asking about.
bool markNonZero(const tcl::Obj& o) {
    if (!o) return false;
    int n = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(nullptr, o.get(), &n, &items) != TCL_OK) return false;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (Tcl_GetDoubleFromObj(nullptr, items[i], &v) == TCL_OK && v != 0) return true;
    }
    return false;
}

double marksSum(const Record& folder, const std::string& round) {
    double sum = 0;
    for (const auto& key : folder.keys(notesPattern(round))) {
        tcl::Obj o = folder.getObj(key);
        int n = 0;
        Tcl_Obj** items = nullptr;
        if (!o || Tcl_ListObjGetElements(nullptr, o.get(), &n, &items) != TCL_OK) continue;
        for (int i = 0; i < n; ++i) {
            double v = 0;
            if (Tcl_GetDoubleFromObj(nullptr, items[i], &v) == TCL_OK) sum += v;
        }
    }
    return sum;
}

// couples:names holds the full entries and couples:all the numbers made from them. Both are
// written here together because the membership tests use either one.
void setCouples(Record& folder, std::vector<std::string> names) {
    id::sortCouples(names);
    folder.setList("couples:names", names);
    folder.setList("couples:all", model::names2number(names));
}

void regenerate(Record& folder) {
    manageRoundsGenerate(folder.interp(), folder.name(), "auto");
    adjustTreeColor(folder.interp(), folder.name());
}

using id::activeLevelKey;

bool judgesIn(const Record& folder, const std::string& round, const std::string& judge) {
    return contains(folder.getList(id::judgesKey(round)), judge);
}

void setJudgeInRound(Record& folder, const std::string& judge, const std::string& round, bool in) {
    auto list = folder.getList(id::judgesKey(round));
    auto it = std::find(list.begin(), list.end(), judge);
    // Returning when the list already has the wanted state prevents a duplicate and makes sure
    // erase gets a valid iterator.
    if (in == (it != list.end())) return;
    if (in) list.push_back(judge);
    else list.erase(it);
    folder.setList(id::judgesKey(round), list);
}

void setRequested(Record& folder, const std::string& judge, bool in) {
    auto list = folder.getList("judges:requested");
    auto it = std::find(list.begin(), list.end(), judge);
    if (in == (it != list.end())) return;
    if (in) list.push_back(judge);
    else list.erase(it);
    folder.setList("judges:requested", list);
}

// One record's state of an adjudicator: ON, OFF or PARTIAL.
std::string judgeState(const Record& folder, const std::string& judge) {
    auto levels = folder.getList("levels");
    size_t in = 0;
    for (const auto& round : levels)
        if (judgesIn(folder, round, judge)) ++in;
    // Membership of no round leaves the answer to judges:requested, which also covers a
    // competition without levels. Otherwise 3 rounds out of 3 give ON and 2 out of 3 PARTIAL.
    if (in == 0) return contains(folder.getList("judges:requested"), judge) ? "ON" : "OFF";
    return in == levels.size() ? "ON" : "PARTIAL";
}

}  // namespace

bool manageCouplesCheckCouples(Record& folder, const std::vector<std::string>& couples) {
    std::set<std::string> starts;
    for (const auto& c : couples) starts.insert(startOf(c));
    const auto notes = folder.keys("notes:*");
    for (const auto& key : notes) {
        auto parts = id::splitNotesKey(key);
        // One non-zero mark of a concerned couple is enough to ask. A yes hands over to
        // reinitNotes and ends the work here; lists of zeros pass without a question.
        if (parts && starts.count(parts->couple) && markNonZero(folder.getObj(key))) {
            if (!askQuestion(folder.interp(), "yesno", "dlg:couplesReinit")) return false;
            reinitNotes(folder);
            return true;
        }
    }
    auto all = folder.getList("couples:all");
    auto levels = folder.getList("levels");
    for (const auto& start : starts) {
        if (!contains(all, start)) {
            // A couple joining a competition whose rounds already hold marks starts in the
            // first round with no crosses, and the plan stays as it is.
            if (notes.empty()) return true;
            if (levels.empty()) continue;
            // Leaving automatic generation keeps the regeneration that follows a toggle from
            // rebuilding the plan for the new number of couples.
            folder.set("round:generation", "user");
            const std::string first = levels.front();
            auto list = folder.getList(id::couplesKey(first));
            if (!contains(list, start)) list.push_back(start);
            folder.setList(id::couplesKey(first), sortedAsIntegers(list));
            const size_t judges = folder.getList(id::judgesKey(first)).size();
            auto dances = folder.has(id::dancesKey(first)) ? folder.getList(id::dancesKey(first)) : folder.getList("dances");
            // The newcomer gets one list per dance counted in the first round: with 5
            // adjudicators, 0 0 0 0 0.
            for (const auto& dance : dances)
                folder.setList(id::notesKey(first, start, dance), std::vector<std::string>(judges, "0"));
        } else {
            // Any marks remaining for this couple are zeros or unreadable, because a non-zero one
            // would have led to the question above.
            eraseMarksWhere(folder, [&](const id::NotesKeyParts& p) { return p.couple == start; });
            for (const auto& key : folder.keys("couples:*")) {
                // These two are left to the caller, which still needs them to see that the couple
                // is selected.
                if (key == "couples:names" || key == "couples:all") continue;
                auto list = folder.getList(key);
                auto it = std::find(list.begin(), list.end(), start);
                if (it == list.end()) continue;
                list.erase(it);
                folder.setList(key, list);
            }
        }
    }
    return true;
}

bool manageCouplesIsSelected(const Record& folder, const std::string& couple) {
    return contains(folder.getList("couples:names"), couple);
}

namespace {

// Toggles one couple without the guard; false when its start number is taken by another entry.
bool toggleOne(Record& folder, const std::string& couple, bool touchStartIn) {
    auto names = folder.getList("couples:names");
    auto it = std::find(names.begin(), names.end(), couple);
    if (it == names.end()) {
        names.push_back(couple);
        setCouples(folder, names);
    } else {
        names.erase(it);
        setCouples(folder, names);
        if (touchStartIn) startRoundRemove(folder, startOf(couple));
    }
    return true;
}

bool startTakenByOther(const Record& folder, const std::string& couple) {
    auto names = folder.getList("couples:names");
    // An entry already selected is about to be removed, so its own number is no conflict; only a
    // different entry holding the same number is.
    if (contains(names, couple)) return false;
    return contains(folder.getList("couples:all"), startOf(couple));
}

}  // namespace

bool manageCouplesToggle(Record& folder, const std::string& couple) {
    // Tested before the guard so that a toggle refused anyway neither asks a question nor erases
    // marks.
    if (startTakenByOther(folder, couple)) return false;
    if (!manageCouplesCheckCouples(folder, {couple})) return false;
    toggleOne(folder, couple, true);
    markModified(folder.interp());
    regenerate(folder);
    return true;
}

bool manageCouplesToggleSet(Record& folder, const std::vector<std::string>& couples, int* bells) {
    // One guard for the whole set means at most one question, and a No leaves the selection as it
    // was.
    if (!manageCouplesCheckCouples(folder, couples)) return false;
    for (const auto& couple : couples) {
        // Tested inside the loop because each toggle rewrites couples:all: of two new entries with
        // one number, the first is taken and the second skipped and counted in bells, which may be
        // null.
        if (startTakenByOther(folder, couple)) {
            if (bells) ++*bells;
            continue;
        }
        toggleOne(folder, couple, false);
    }
    markModified(folder.interp());
    regenerate(folder);
    return true;
}

void manageCouplesQuick(Record& folder, bool all) {
    std::vector<std::string> names;
    if (all)
        for (const auto& c : eventRecord(folder.interp()).getList("couples"))
            if (!id::isAlias(c)) names.push_back(c);
    setCouples(folder, names);
    if (!all) folder.unsetMatching("startIn:*");
    markModified(folder.interp());
    regenerate(folder);
}

bool manageCouplesSameAs(Record& folder, const Record& source) {
    if (!manageCouplesCheckCouples(folder, folder.getList("couples:names"))) return false;
    folder.setList("couples:names", source.getList("couples:names"));
    folder.setList("couples:all", source.getList("couples:all"));
    // Cleared before copying, otherwise a startIn list that the source does not have would survive
    // and could name couples outside the new selection.
    folder.unsetMatching("startIn:*");
    for (const auto& key : source.keys("startIn:*")) folder.setObj(key, source.getObj(key));
    markModified(folder.interp());
    regenerate(folder);
    return true;
}

std::string manageJudgesIsSelected(Tcl_Interp* interp, const std::string& folderId, const std::string& judge) {
    Record folder = folderRecord(interp, folderId);
    std::vector<Record> records;
    if (folder.get("mode", "normal") == "ten")
        for (const auto& dance : folder.getList("dances")) records.push_back(folderRecord(interp, subFolderId(folderId, dance)));
    else
        records.push_back(folder);
    std::string state;
    for (const auto& rec : records) {
        std::string s = judgeState(rec, judge);
        // One PARTIAL settles the answer, and so does a mixture: ON in one dance and OFF in
        // another gives PARTIAL.
        if (s == "PARTIAL") return s;
        if (state.empty()) state = s;
        else if (state != s) return "PARTIAL";
    }
    return state.empty() ? "OFF" : state;
}

bool manageJudgesCheck(Record& folder, const std::string& round) {
    Tcl_Interp* interp = folder.interp();
    const bool all = round == "all" || round == "ALL";
    // The two tests differ: for all rounds a list of zeros is already reason to ask, for one round
    // the marks must add up to more than 0.
    bool marks = all ? !folder.keys("notes:*").empty() : marksSum(folder, round) > 0;
    if (marks && !askQuestion(interp, "yesno", "dlg:judgesReinit")) return false;
    markModified(interp);
    auto levels = folder.getList("levels");
    auto from = all ? levels.begin() : std::find(levels.begin(), levels.end(), round);
    if (from != levels.end()) {
        for (auto it = from; it != levels.end(); ++it) {
            folder.unsetMatching(notesPattern(*it));
            folder.unset(resultKey(*it));
            // Who dances in the later rounds depended on the marks just erased, so their couples
            // lists go; the first round cleared keeps its own, as its entrants were settled before
            // it.
            if (it != from) folder.unset(id::couplesKey(*it));
        }
        folder.unset("result");
    }
    adjustTreeColor(interp, folder.name());
    return true;
}

bool manageJudgesToggleJudge(Record& folder, const std::string& judge, const std::string& round, int flags,
                             std::optional<bool> newState, bool check) {
    const bool redraw = (flags & kJudgeRedraw) != 0;
    const bool panel = (flags & kJudgePanel) != 0;
    auto levels = folder.getList("levels");
    Record gui = guiRecord(folder.interp());
    // Without the redraw flag a round is active whatever the display record says; with it, a round
    // lacking an entry there counts as active too.
    auto active = [&](const std::string& r) { return !redraw || gui.getInt(activeLevelKey(r), 1) != 0; };
    bool changed = false;
    if (round == "all" || round == "ALL") {
        std::vector<std::string> concerned;
        for (const auto& r : levels)
            if (round == "all" || active(r)) concerned.push_back(r);
        // Without a given state the toggle completes before it removes: an adjudicator in 2 of 3
        // concerned rounds is added to the third, and one present in all of them is taken out.
        bool in;
        if (newState) {
            in = *newState;
        } else if (levels.empty()) {
            in = !contains(folder.getList("judges:requested"), judge);
        } else {
            in = std::any_of(concerned.begin(), concerned.end(),
                             [&](const std::string& r) { return !judgesIn(folder, r, judge); });
        }
        // The checks come before the first change to a list, so a No leaves the adjudicators as
        // they were. A yes for one round also clears the marks of the later ones, which then no
        // longer ask.
        if (check)
            for (const auto& r : concerned)
                if (judgesIn(folder, r, judge) != in && !manageJudgesCheck(folder, r)) return false;
        for (const auto& r : concerned) {
            if (judgesIn(folder, r, judge) == in) continue;
            setJudgeInRound(folder, judge, r, in);
            changed = true;
        }
        bool wasRequested = contains(folder.getList("judges:requested"), judge);
        if (wasRequested != in) changed = true;
        setRequested(folder, judge, in);
    } else {
        bool in = newState ? *newState : !judgesIn(folder, round, judge);
        if (judgesIn(folder, round, judge) == in) return true;
        if (check && !manageJudgesCheck(folder, round)) return false;
        setJudgeInRound(folder, judge, round, in);
        // Requested adjudicators are added to new rounds by manageRoundsPropagateJudges, so one
        // chosen for a single round must leave that list.
        if (!levels.empty()) setRequested(folder, judge, false);
        changed = true;
    }
    if (changed) markModified(folder.interp());
    // A change with the redraw flag alone makes the panel usage outdated, so it is emptied; a
    // change that is part of a panel choice leaves it, as manageJudgesSelectPanel updates it
    // itself.
    if (redraw && !panel && changed) folder.setList("panels", {});
    return true;
}

void manageJudgesDeselectAll(Record& folder) {
    for (const auto& round : folder.getList("levels")) folder.setList(id::judgesKey(round), {});
    folder.setList("judges:requested", {});
    folder.setList("panels", {});
    markModified(folder.interp());
}

std::string panelUsage(const Record& folder, const std::string& panel) {
    auto usage = folder.getList("panels");
    const int at = model::panelNumber(panel);
    // The position in the list is the panel's number; a negative number or one beyond the end
    // gives an empty string, the same as an unused panel.
    return at >= 0 && static_cast<size_t>(at) < usage.size() ? usage[static_cast<size_t>(at)] : std::string();
}

bool manageJudgesSelectPanel(Record& folder, const std::string& panel, const std::string& round) {
    Tcl_Interp* interp = folder.interp();
    // Asked once for the whole panel; the toggles below pass check false so that they do not ask
    // again for each adjudicator.
    if (!manageJudgesCheck(folder, round)) return false;
    // Position 0 of the usage list is never a panel's; a bad id must not reach it.
    const int number = model::panelNumber(panel);
    if (number < 1) throw tcl::Error("bad panel id \"" + panel + "\"");
    Record event = eventRecord(interp);
    const bool all = round == "all";
    const auto members = event.getList(id::panelJudgesKey(panel));
    // The event's adjudicators go out before the members come in, so those outside the panel do
    // not remain and the members are appended in the panel's order.
    for (const auto& judge : event.getList("judges"))
        manageJudgesToggleJudge(folder, judge, round, kJudgePanel, false, false);
    for (const auto& judge : members) manageJudgesToggleJudge(folder, judge, round, kJudgePanel, true, false);

    auto panels = event.getList("panels");
    // Numbers can have gaps, so the count alone may be too small: panels numbered 1 and 5 need
    // positions up to 5.
    int largest = static_cast<int>(panels.size());
    for (const auto& p : panels) largest = std::max(largest, model::panelNumber(p));
    model::padPanelUsage(folder, largest);
    auto usage = folder.getList("panels");
    const auto at = static_cast<size_t>(number);
    if (at >= usage.size()) usage.resize(at + 1);
    auto levels = folder.getList("levels");
    if (all) {
        usage[at] = "all";
        folder.setList("judges:requested", members);
    } else {
        auto rounds = usage[at] == "all" ? std::vector<std::string>{} : tcl::splitList(usage[at]);
        if (!contains(rounds, round)) rounds.push_back(round);
        usage[at] = tcl::joinList(rounds);
    }
    // A round has one panel, so the choice is taken from the others. With levels semi finale and
    // panel 1 on all, choosing panel 2 for finale leaves semi to panel 1 and gives finale to panel
    // 2.
    for (size_t i = 1; i < usage.size(); ++i) {
        if (i == at || usage[i].empty()) continue;
        if (all) {
            usage[i] = "";
        } else if (usage[i] == "all") {
            std::vector<std::string> rest;
            for (const auto& r : levels)
                if (r != round) rest.push_back(r);
            usage[i] = tcl::joinList(rest);
        } else {
            auto rounds = tcl::splitList(usage[i]);
            rounds.erase(std::remove(rounds.begin(), rounds.end(), round), rounds.end());
            usage[i] = tcl::joinList(rounds);
        }
    }
    folder.setList("panels", usage);
    markModified(interp);
    return true;
}

void registerSelectionEditCommands(Tcl_Interp* interp) {
    tcl::define(interp, "skating::manage:couples:checkCouples", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder couples");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(manageCouplesCheckCouples(f, tcl::splitList(a.str(1))) ? 1 : 0);
    });
    tcl::define(interp, "skating::manage:couples:isSelected", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder couple");
        return tcl::Obj(manageCouplesIsSelected(folderRecord(a.interp(), a.str(0)), a.str(1)) ? 1 : 0);
    });
    tcl::define(interp, "skating::manage:couples:toggle:records", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder couple");
        Record f = folderRecord(a.interp(), a.str(0));
        // This command answers 0 for done and -1 for refused, unlike the 1 and 0 of its
        // neighbours.
        return tcl::Obj(manageCouplesToggle(f, a.str(1)) ? 0 : -1);
    });
    tcl::define(interp, "skating::manage:judges:isSelected", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder judge");
        return tcl::Obj(manageJudgesIsSelected(a.interp(), a.str(0), a.str(1)));
    });
    tcl::define(interp, "skating::manage:judges:check", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(manageJudgesCheck(f, a.str(1)) ? 1 : 0);
    });
    tcl::define(interp, "skating::manage:judges:selectPanel:records", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(3, 3, "folder panel round");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(manageJudgesSelectPanel(f, a.str(1), a.str(2)) ? 1 : 0);
    });
}

}  // namespace qz::engine
