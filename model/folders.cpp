/*
 * Creates, converts, inspects, reorders and deletes the competitions of an event. Each competition
 * is a record folder<N>, and the event's `folders` list gives their order. A ten-dance competition
 * also has one record per dance, named through subFolderId, and these must stay in step with its
 * `dances` list and label. New competitions and mode changes pass through the two init functions,
 * then folderAddRecords hands over to a Tcl command. State lives in the interpreter's records, so
 * a change to the list and a change to the records are separate steps.
 */
#include "model/folders.hpp"

#include "model/identifiers.hpp"
#include "model/preference.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace qz::model {

namespace {

constexpr std::string_view kFolderPrefix = "folder";

// N of folder<N>, or -1.
long folderNumber(const std::string& id) {
    // The bare prefix is refused here because strtol would read the empty rest as 0. The end
    // pointer rejects trailing text: "folder12" gives 12, while "folder3.x" stops at the dot and
    // gives -1.
    if (!std::string_view(id).starts_with(kFolderPrefix) || id.size() == kFolderPrefix.size()) return -1;
    const char* digits = id.c_str() + kFolderPrefix.size();
    char* end = nullptr;
    long n = std::strtol(digits, &end, 10);
    return (*end != '\0' || n < 0) ? -1 : n;
}

// Discards the sub-competition records of a competition (every record named <id>.<dance>).
void discardSubCompetitions(Tcl_Interp* interp, const std::string& id) {
    // The dot in the pattern keeps other competitions out: folder1.* matches the sub-competitions
    // of folder1 but not folder10.
    tcl::Obj vars = tcl::eval(interp, {"info", "vars", "::skating::" + id + ".*"});
    for (const auto& v : tcl::elements(vars)) tcl::eval(interp, {"unset", "-nocomplain", v});
}

void discardCompetition(Tcl_Interp* interp, const std::string& id) {
    discardSubCompetitions(interp, id);
    folderRecord(interp, id).clear();
}

}  // namespace

std::string folderGetFreeId(Tcl_Interp* interp) {
    // Starting at 0 makes the -1 of a foreign name harmless and gives folder1 for an empty list.
    // Gaps are not filled: folder1 and folder3 lead to folder4. Once the highest number leaves the
    // list, it is given out again.
    long largest = 0;
    for (const auto& id : eventRecord(interp).getList("folders"))
        largest = std::max(largest, folderNumber(id));
    return std::string(kFolderPrefix) + std::to_string(largest + 1);
}

// Sets the starting keys and leaves other keys of the record alone, so a caller that needs an
// empty record clears it first. The old `dances` must be read before the new list replaces it, or
// the sub-competitions could no longer be found.
void folderInitNormal(Tcl_Interp* interp, const std::string& id, const std::string& label,
                      const std::vector<std::string>& dances) {
    Record rec = folderRecord(interp, id);
    // A former ten-dance competition loses the sub-competitions of its dances.
    for (const auto& dance : rec.getList("dances")) folderRecord(interp, subFolderId(id, dance)).clear();
    rec.set("label", label);
    rec.set("mode", "normal");
    rec.setList("couples:names", {});
    rec.setList("couples:all", {});
    rec.setList("dances", dances);
    rec.setList("judges:requested", {});
    rec.setList("judges:finale", {});
    rec.set("round:generation", "auto");
    rec.set("round:explicitNames", preference(interp, "pref:explicitNames"));
    rec.set("round:use50%rule", "1");
    rec.setList("levels", {});
    rec.setList("panels", {});
}

void folderInitTen(Tcl_Interp* interp, const std::string& id, const std::string& label,
                   const std::vector<std::string>& dances) {
    Record rec = folderRecord(interp, id);
    // Dances dropped from the list lose their sub-competitions: each dance of a ten-dance
    // competition has exactly one sub-competition and no other exists.
    for (const auto& old : rec.getList("dances"))
        if (std::find(dances.begin(), dances.end(), old) == dances.end())
            folderRecord(interp, subFolderId(id, old)).clear();
    // Rounds, panels, couples and judges belong to the sub-competitions in this mode, so the
    // parent keeps just its label, dances, mode and attributes.
    for (const auto& key : rec.keys()) {
        if (key == "label" || key == "dances" || key == "mode" || key.starts_with("attributes:")) continue;
        rec.unset(key);
    }
    rec.set("mode", "ten");
    rec.set("label", label);
    rec.setList("dances", dances);
    for (const auto& dance : dances) folderInitNormal(interp, subFolderId(id, dance), label, {dance});
}

// Couples and judges are gathered in sets, so one who appears in several dances or rounds counts
// once. Rounds add up instead: two dances with three levels each give 6.
FolderContents folderContents(Tcl_Interp* interp, const std::string& id) {
    Record rec = folderRecord(interp, id);
    std::vector<Record> records{rec};
    if (rec.get("mode", "normal") == "ten")
        for (const auto& dance : rec.getList("dances")) records.push_back(folderRecord(interp, subFolderId(id, dance)));
    std::set<std::string> couples, judges;
    FolderContents out;
    for (const Record& r : records) {
        for (auto& c : r.getList("couples:names")) couples.insert(std::move(c));
        for (auto& j : r.getList("judges:requested")) judges.insert(std::move(j));
        for (const auto& round : r.getList("levels")) {
            for (auto& j : r.getList(id::judgesKey(round))) judges.insert(std::move(j));
            ++out.rounds;
        }
        // A `notes:` key counts once however many marks it holds: "0 1 1" adds one, "0 0" adds
        // nothing.
        for (const auto& key : r.keys("notes:*")) {
            bool mark = false;
            for (const auto& m : r.getList(key)) mark = mark || (m != "0" && !m.empty());
            if (mark) ++out.marks;
        }
    }
    out.couples = couples.size();
    out.judges = judges.size();
    return out;
}

// An unknown mode throws before anything changes, and asking for the current mode returns without
// marking the event modified. A record without a mode counts as normal.
void folderSetMode(Tcl_Interp* interp, const std::string& id, const std::string& mode) {
    if (mode != "normal" && mode != "ten") throw tcl::Error("unknown mode \"" + mode + "\"");
    Record rec = folderRecord(interp, id);
    if (rec.get("mode", "normal") == mode) return;
    std::string label = rec.get("label");
    auto dances = rec.getList("dances");
    if (mode == "ten")
        folderInitTen(interp, id, label, dances);
    else
        folderInitNormal(interp, id, label, dances);
    markModified(interp);
    folderAddRecords(interp, id);
}

// Sub-competitions hold their own copy of the label, so a rename has to reach each of them.
void folderRename(Tcl_Interp* interp, const std::string& id, const std::string& label) {
    Record rec = folderRecord(interp, id);
    rec.set("label", label);
    if (rec.get("mode") == "ten")
        for (const auto& dance : rec.getList("dances"))
            folderRecord(interp, subFolderId(id, dance)).set("label", label);
    markModified(interp);
}

void folderAddRecords(Tcl_Interp* interp, const std::string& id) {
    static const char* const kGenerate = "::skating::manage:rounds:generate";
    // Without the Tcl command in the interpreter, this does nothing rather than raising an error.
    if (tcl::eval(interp, {"info", "commands", kGenerate}).str().empty()) return;
    tcl::eval(interp, {kGenerate, id, "create"});
}

std::string folderNew(Tcl_Interp* interp) {
    // The deferred creation must not start while a tree label is being edited.
    if (guiRecord(interp).get("v:inEdit", "0") == "1") return {};
    markModified(interp);
    std::string id = folderGetFreeId(interp);
    // The number may have belonged to an earlier competition, and folderInitNormal does not clear
    // what it does not set, so leftover records go first.
    discardCompetition(interp, id);
    folderInitNormal(interp, id, msg(interp, "newCompetition"), {});
    eventRecord(interp).lappend("folders", id);
    folderAddRecords(interp, id);
    return id;
}

// A single dance is already content. Otherwise a couples or judges key counts when its list has an
// element, so the empty lists that folderInitNormal creates do not.
bool folderHasContent(Tcl_Interp* interp, const std::string& id) {
    Record rec = folderRecord(interp, id);
    if (!rec.getList("dances").empty()) return true;
    std::vector<Record> records{rec};
    if (rec.get("mode") == "ten")
        for (const auto& dance : rec.getList("dances"))
            records.push_back(folderRecord(interp, subFolderId(id, dance)));
    for (const auto& r : records)
        for (const char* pattern : {"couples:*", "judges:*"})
            for (const auto& key : r.keys(pattern))
                if (!r.getList(key).empty()) return true;
    return false;
}

void folderRemoveRecords(Tcl_Interp* interp, const std::vector<std::string>& ids) {
    // "all" has this meaning as the sole element; the pattern then also catches sub-competitions
    // and records absent from `folders`. Neither branch changes the `folders` list itself.
    if (ids.size() == 1 && ids.front() == "all") {
        tcl::Obj vars = tcl::eval(interp, {"info", "vars", "::skating::folder*"});
        for (const auto& v : tcl::elements(vars)) tcl::eval(interp, {"unset", "-nocomplain", v});
        return;
    }
    for (const auto& id : ids) discardCompetition(interp, id);
}

// Returns the competition before the deleted one, or the new first one if the first was deleted:
// from folder1, folder2, folder3, deleting folder2 gives folder1 and deleting folder1 gives
// folder2. The result is empty when none remain or the id was not listed, though its records are
// discarded even then.
std::string folderDelete(Tcl_Interp* interp, const std::string& id) {
    markModified(interp);
    Record event = eventRecord(interp);
    auto folders = event.getList("folders");
    auto at = std::find(folders.begin(), folders.end(), id);
    std::string next;
    if (at != folders.end()) {
        // The position is taken before the erase, which invalidates the iterator.
        long i = at - folders.begin();
        folders.erase(at);
        event.setList("folders", folders);
        if (i > 0)
            next = folders[static_cast<size_t>(i - 1)];
        else if (!folders.empty())
            next = folders.front();
    }
    discardCompetition(interp, id);
    return next;
}

// Swaps two entries rather than shifting those between: moving the first of A, B, C by 2 gives C,
// B, A. A target outside the list changes nothing and returns false.
bool folderMove(Tcl_Interp* interp, const std::string& id, int delta) {
    Record event = eventRecord(interp);
    auto folders = event.getList("folders");
    auto at = std::find(folders.begin(), folders.end(), id);
    if (at == folders.end()) return false;
    long i = at - folders.begin(), j = i + delta;
    if (j < 0 || j >= static_cast<long>(folders.size())) return false;
    std::swap(folders[static_cast<size_t>(i)], folders[static_cast<size_t>(j)]);
    event.setList("folders", folders);
    markModified(interp);  // only when the competition moved
    return true;
}

// An empty or unknown `before` appends at the end. The id is not checked for being listed already,
// and marking the event modified is left to the caller.
void insertFolder(Tcl_Interp* interp, const std::string& id, const std::string& before) {
    Record event = eventRecord(interp);
    auto folders = event.getList("folders");
    auto at = before.empty() ? folders.end() : std::find(folders.begin(), folders.end(), before);
    folders.insert(at, id);
    event.setList("folders", folders);
}

}  // namespace qz::model
