/*
 * Edits the list of dances of a competition and keeps the records that depend on it in step. In
 * mode "ten" each dance has a sub-folder of its own, created and cleared along with the dance;
 * otherwise the marks lie in the folder itself, under keys that name round and dance. Removal is
 * the delicate path: danceRemovalQuestion picks the question to put to the user, and that same
 * question then decides how much is erased. Replacing the whole list is built from removals and
 * additions. Completed edits mark the event as modified, and the Tcl commands at the end turn the
 * true or false of these functions into 0 or -1.
 */
#include "engine/dances_edit.hpp"

#include "model/command.hpp"
#include "model/folders.hpp"
#include "model/identifiers.hpp"
#include "engine/round_keys.hpp"
#include "engine/round_plan.hpp"
#include "engine/round_ui.hpp"

#include <algorithm>

namespace qz::engine {

namespace {

// A folder without a mode counts as normal.
bool isTen(const Record& folder) { return folder.get("mode", "normal") == "ten"; }

// A marks list with a mark other than 0 (a place or a cross).
bool anyNonZero(const Record& folder, const std::string& key) {
    // A mark that does not start with a number counts as non-zero too, so "x" gives true while "0"
    // and "0.0" do not. A missing mark list holds nothing to lose.
    for (const auto& mark : folder.getList(key)) {
        char* end = nullptr;
        double v = std::strtod(mark.c_str(), &end);
        if (end == mark.c_str() || v != 0.0) return true;
    }
    return false;
}

// The rounds in the order the erase walks them: each second chance before its main round,
// the final last.
const std::vector<std::string>& eraseOrder() {
    static const std::vector<std::string> order = [] {
        std::vector<std::string> out;
        for (const char* r : {"128", "64", "32", "16", "eight", "quarter", "semi"}) {
            out.push_back(id::secondChanceId(r));
            out.push_back(r);
        }
        out.push_back("finale");
        return out;
    }();
    return order;
}

// The marks of one dance, in one round (or in every round when `round` is empty).
void eraseDanceMarks(Record& folder, const std::string& dance, const std::string& round = {}) {
    eraseMarksWhere(folder, [&](const id::NotesKeyParts& p) { return p.dance == dance && (round.empty() || p.round == round); });
}

// Goes further than eraseDanceMarks: the marks of all dances of the round go, and so does its list
// of couples.
void eraseRoundMarks(Record& folder, const std::string& round) {
    folder.unsetMatching(notesPattern(round));
    folder.unset(id::couplesKey(round));
}

bool listHolds(const Record& folder, const std::string& key, const std::string& word) {
    if (!folder.has(key)) return false;
    return contains(folder.getList(key), word);
}

}  // namespace

// Refuses an empty name and a dance already present, before anything is changed. The new dance
// goes to the end of "dances"; the lists of dances per round are not touched here.
bool manageDancesAdd(Tcl_Interp* interp, const std::string& folderId, const std::string& dance) {
    Record folder = folderRecord(interp, folderId);
    if (dance.empty()) return false;
    auto dances = folder.getList("dances");
    if (contains(dances, dance)) return false;
    folder.lappend("dances", dance);
    if (isTen(folder)) {
        std::string sub = subFolderId(folderId, dance);
        // Cleared first, so that no key left under the same sub-folder id mixes with the fresh
        // records. The rounds are generated last because they need the initialised folder.
        folderRecord(interp, sub).clear();
        model::folderInitNormal(interp, sub, folder.get("label"), {dance});
        manageRoundsGenerate(interp, sub, "create");
    }
    markModified(interp);
    return true;
}

// Gives the question to ask before a removal, or an empty string when none is needed. A round
// before the final that lists the dance is enough for "dlg:dancesReinit", whether or not it has
// marks. Only when there is none do the final's marks count, and then only if one is other than 0.
std::string danceRemovalQuestion(const Record& folder, const std::string& dance) {
    for (const auto& round : eraseOrder())
        if (round != "finale" && listHolds(folder, id::dancesKey(round), dance)) return "dlg:dancesReinit";
    for (const auto& key : folder.keys("notes:finale:*")) {
        auto parts = id::splitNotesKey(key);
        if (parts && parts->dance == dance && anyNonZero(folder, key)) return "dlg:dancesReinit2";
    }
    return {};
}

bool manageDancesRemove(Tcl_Interp* interp, const std::string& folderId, const std::string& dance) {
    Record folder = folderRecord(interp, folderId);
    auto dances = folder.getList("dances");
    auto at = std::find(dances.begin(), dances.end(), dance);
    if (at == dances.end()) return false;
    if (isTen(folder)) {
        folderRecord(interp, subFolderId(folderId, dance)).clear();
    } else {
        std::string question = danceRemovalQuestion(folder, dance);
        // Asked before the first erasure, so a "no" leaves the records as they were.
        if (!question.empty() && !askQuestion(interp, "yesno", question)) return false;
        if (question == "dlg:dancesReinit") {
            // Counts the affected rounds in walking order. The first loses only this dance's
            // marks; later ones lose all marks and couples, since their couples follow from
            // results that included the dance. If only quarter and semi list it, quarter is 1 and
            // keeps its other dances, while semi (2) and finale (3) are emptied. Rounds not
            // listing the dance are skipped and not counted.
            int counter = 0;
            for (const auto& round : eraseOrder()) {
                if (round == "finale") {
                    if (counter > 0) ++counter;
                } else if (listHolds(folder, id::dancesKey(round), dance)) {
                    ++counter;
                } else {
                    continue;
                }
                if (counter == 1) eraseDanceMarks(folder, dance, round);
                else if (counter >= 2) eraseRoundMarks(folder, round);
            }
        }
        // Whatever was asked, no mark of the dance survives it.
        eraseDanceMarks(folder, dance);
        // The pattern needs the colon, so it matches the lists per round but not "dances" itself,
        // which is rewritten further down.
        for (const auto& key : folder.keys("dances:*")) {
            auto list = folder.getList(key);
            auto it = std::find(list.begin(), list.end(), dance);
            if (it == list.end()) continue;
            list.erase(it);
            folder.setList(key, list);
        }
        folder.unset(id::exclusionKey(dance));
    }
    dances.erase(std::find(dances.begin(), dances.end(), dance));
    folder.setList("dances", dances);
    markModified(interp);
    return true;
}

// Swaps two dances rather than shifting those between: index 0 with delta 2 turns A B C into C B
// A. Both positions are checked, so moving the first dance up or the last one down is refused.
bool manageDancesMove(Tcl_Interp* interp, const std::string& folderId, int index, int delta) {
    Record folder = folderRecord(interp, folderId);
    auto dances = folder.getList("dances");
    int other = index + delta;
    if (index < 0 || index >= static_cast<int>(dances.size()) || other < 0 ||
        other >= static_cast<int>(dances.size()))
        return false;
    std::swap(dances[static_cast<size_t>(index)], dances[static_cast<size_t>(other)]);
    folder.setList("dances", dances);
    markModified(interp);
    return true;
}

bool manageDancesUseTemplate(Tcl_Interp* interp, const std::string& folderId,
                             const std::vector<std::string>& dances) {
    Record folder = folderRecord(interp, folderId);
    // The list is read again on every turn because each removal rewrites it, and the loop ends
    // because each success shortens it by one. Each removal may ask its own question, and a
    // refusal stops the replacement there.
    while (!folder.getList("dances").empty())
        if (!manageDancesRemove(interp, folderId, folder.getList("dances").front())) return false;
    // Removal takes the dance out of these lists but leaves the keys, so they are dropped here
    // before the new dances come in.
    for (const auto& key : folder.keys("dances:*")) folder.unset(key);
    // The result is not checked: an empty or repeated name in the template is passed over and the
    // rest are still added.
    for (const auto& dance : dances) manageDancesAdd(interp, folderId, dance);
    markModified(interp);
    return true;
}

void registerDanceEditCommands(Tcl_Interp* interp) {
    // The record side of manage:dances:adjust; each gives 0, or -1 when refused.
    tcl::define(interp, "skating::manage:dances:add", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder dance");
        return tcl::Obj(manageDancesAdd(a.interp(), a.str(0), a.str(1)) ? 0 : -1);
    });
    tcl::define(interp, "skating::manage:dances:remove", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder dance");
        return tcl::Obj(manageDancesRemove(a.interp(), a.str(0), a.str(1)) ? 0 : -1);
    });
    // The second argument is a Tcl list, so a name with a space needs braces: "Tango {Slow
    // Foxtrot}" gives two dances.
    tcl::define(interp, "skating::manage:dances:useTemplate:records", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder dances");
        return tcl::Obj(manageDancesUseTemplate(a.interp(), a.str(0), tcl::splitList(a.str(1))) ? 0 : -1);
    });
}

}  // namespace qz::engine
