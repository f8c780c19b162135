/*
 * Ties a panel's number to a position in each competition's usage list: the entry at position n
 * tells which rounds panel n judges, with "" for none and `all` for each round of levels. Adding a
 * panel pads those lists, and the lookups for users, lock and judges start from the entry found
 * there. Changing a panel's judges first checks that no round it judges holds marks, then stores
 * the event's list, and last copies it into the competitions. Display order in event(panels) is
 * separate from the numbers, so reordering leaves the usage lists alone.
 */
#include "model/panels.hpp"

#include "model/identifiers.hpp"

#include <algorithm>
#include <cstdlib>

namespace qz::model {

namespace {
constexpr long kLargestPanelId = 1000000;
}  // namespace

// Overflowing text is refused too: strtol then returns the limit of long, which lies outside the
// accepted range. Callers must test for -1 before using the result as a position.
int panelNumber(const std::string& panel) {
    char* end = nullptr;
    long v = std::strtol(panel.c_str(), &end, 10);
    return (end == panel.c_str() || *end != '\0' || v < 0 || v > kLargestPanelId) ? -1 : static_cast<int>(v);
}

namespace {

// Malformed ids count as -1 and so lose to the starting 0: ids 1, 3 and x give 3, and the next
// panel gets 4.
int largestPanelId(Tcl_Interp* interp) {
    int largest = 0;
    for (const auto& p : eventRecord(interp).getList("panels")) largest = std::max(largest, panelNumber(p));
    return largest;
}

// The competition's usage entry for a panel ("" when not used).
std::string usageEntry(const Record& rec, const std::string& panel) {
    int n = panelNumber(panel);
    auto usage = rec.getList("panels");
    // A list too short to reach the panel's position means the same as an empty entry: not used.
    if (n < 0 || static_cast<size_t>(n) >= usage.size()) return {};
    return usage[static_cast<size_t>(n)];
}

// The rounds a usage entry stands for: every round of levels for `all`.
std::vector<std::string> usedRounds(const Record& rec, const std::string& entry) {
    if (entry == "all") return rec.getList("levels");
    return tcl::splitList(entry);
}

bool hasMarks(const Record& rec, const std::string& round) {
    for (const auto& key : rec.keys(id::notesPattern(round))) {
        auto parts = id::splitNotesKey(key);
        // A key counts only when it splits properly and names exactly this round, whatever else
        // the pattern matched.
        if (!parts || parts->round != round) continue;
        for (const auto& mark : rec.getList(key))
            if (!mark.empty() && mark != "0") return true;
    }
    return false;
}

}  // namespace

int nextPanelId(Tcl_Interp* interp) { return largestPanelId(interp) + 1; }

void padPanelUsage(Record& competition, int lastId) {
    // An id no panel can have would only grow the list (and the saved file) without bound.
    if (lastId < 0 || lastId > kLargestPanelId)
        throw tcl::Error("bad panel id \"" + std::to_string(lastId) + "\"");
    auto usage = competition.getList("panels");
    // The list only ever grows here; two entries with lastId 4 become five, and a longer list
    // keeps its tail.
    if (usage.size() >= static_cast<size_t>(lastId) + 1) return;
    usage.resize(static_cast<size_t>(lastId) + 1);
    competition.setList("panels", usage);
}

std::string addPanel(Tcl_Interp* interp) {
    int id = nextPanelId(interp);
    std::string panel = std::to_string(id);
    Record event = eventRecord(interp);
    event.lappend("panels", panel);
    event.set(id::panelNameKey(panel), "");
    event.setList(id::panelJudgesKey(panel), {});
    for (const auto& entry : competitionEntries(interp)) {
        Record rec = folderRecord(interp, entry.id);
        padPanelUsage(rec, id);
    }
    markModified(interp);
    return panel;
}

// An entry is used here only as a yes or no; which rounds it covers is left to the callers.
std::vector<CompetitionEntry> panelUsers(Tcl_Interp* interp, const std::string& panel) {
    std::vector<CompetitionEntry> out;
    for (const auto& entry : competitionEntries(interp))
        if (!usageEntry(folderRecord(interp, entry.id), panel).empty()) out.push_back(entry);
    return out;
}

bool panelIsLocked(Tcl_Interp* interp, const std::string& panel) {
    for (const auto& entry : panelUsers(interp, panel)) {
        Record rec = folderRecord(interp, entry.id);
        for (const auto& round : usedRounds(rec, usageEntry(rec, panel)))
            if (hasMarks(rec, round)) return true;
    }
    return false;
}

// Does not mark the event as modified; the caller does that. Judges already copied to a round that
// the entry no longer names stay there.
void propagatePanelChange(Tcl_Interp* interp, const std::string& panel) {
    auto judges = eventRecord(interp).getList(id::panelJudgesKey(panel));
    for (const auto& entry : panelUsers(interp, panel)) {
        Record rec = folderRecord(interp, entry.id);
        std::string use = usageEntry(rec, panel);
        for (const auto& round : usedRounds(rec, use)) rec.setList(id::judgesKey(round), judges);
        rec.setList(id::judgesKey("requested"), use == "all" ? judges : std::vector<std::string>{});
    }
}

Refusal togglePanelJudge(Tcl_Interp* interp, const std::string& panel, const std::string& judge) {
    if (panelIsLocked(interp, panel)) return msg(interp, "dlg:panelLocked");
    Record event = eventRecord(interp);
    auto judges = event.getList(id::panelJudgesKey(panel));
    auto at = std::find(judges.begin(), judges.end(), judge);
    if (at == judges.end())
        judges.push_back(judge);
    else
        judges.erase(at);
    // Must be stored before propagating, because propagatePanelChange reads the judges back from
    // the event record.
    event.setList(id::panelJudgesKey(panel), judges);
    propagatePanelChange(interp, panel);
    markModified(interp);
    return std::nullopt;
}

void setPanelName(Tcl_Interp* interp, const std::string& panel, const std::string& name) {
    eventRecord(interp).set(id::panelNameKey(panel), name);
    markModified(interp);
}

std::string removePanelQuestion(Tcl_Interp* interp, const std::string& panel) {
    Record event = eventRecord(interp);
    if (event.getList(id::panelJudgesKey(panel)).empty()) return {};
    return msg(interp, "dlg:removePanel") + "'" + event.get(id::panelNameKey(panel)) + "' ?";
}

void removePanel(Tcl_Interp* interp, const std::string& panel) {
    Record event = eventRecord(interp);
    auto panels = event.getList("panels");
    auto at = std::find(panels.begin(), panels.end(), panel);
    // An unknown panel ends here, before anything is changed or marked modified.
    if (at == panels.end()) return;
    panels.erase(at);
    event.setList("panels", panels);
    event.unset(id::panelNameKey(panel));
    event.unset(id::panelJudgesKey(panel));
    // The id may be given again to the next new panel: no competition may still claim it.
    int n = panelNumber(panel);
    for (const auto& entry : competitionEntries(interp)) {
        Record rec = folderRecord(interp, entry.id);
        auto usage = rec.getList("panels");
        if (n >= 0 && static_cast<size_t>(n) < usage.size() && !usage[static_cast<size_t>(n)].empty()) {
            // The slot is emptied rather than erased: erasing position 2 would move panel 3's
            // entry to position 2 and hand its rounds to another panel.
            usage[static_cast<size_t>(n)].clear();
            rec.setList("panels", usage);
        }
    }
    markModified(interp);
}

// With panels 1, 2, 3, moving panel 3 by -1 gives i = 2 and j = 1, so the order becomes 1, 3, 2.
bool shiftPanel(Tcl_Interp* interp, const std::string& panel, int delta) {
    Record event = eventRecord(interp);
    auto panels = event.getList("panels");
    auto at = std::find(panels.begin(), panels.end(), panel);
    if (at == panels.end()) return false;
    long i = at - panels.begin(), j = i + delta;
    if (j < 0 || j >= static_cast<long>(panels.size())) return false;
    std::swap(panels[static_cast<size_t>(i)], panels[static_cast<size_t>(j)]);
    event.setList("panels", panels);
    markModified(interp);
    return true;
}

}  // namespace qz::model
