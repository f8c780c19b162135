// Competition records: ids, (re)initialisation of normal and ten-dance records, creation,
// deletion and order in event(folders). The tree of the main window is not touched here; the
// window calls these and then updates its tree.
#pragma once

#include "model/event_ops.hpp"

#include <string>
#include <vector>

namespace qz::model {

// folder<M+1>, M the largest N of the ids folder<N> in event(folders) (folder1 when none).
std::string folderGetFreeId(Tcl_Interp* interp);

// (Re)initialises a `normal` record. A record that has dances and was a ten-dance competition
// loses the sub-competitions of those dances. Other keys stay as they are.
// Reads: <id>(mode), <id>(dances), gui(pref:explicitNames)
// Writes: label, mode, couples:names, couples:all, dances, judges:requested, judges:finale,
//         round:generation, round:explicitNames, round:use50%rule, levels, panels
void folderInitNormal(Tcl_Interp* interp, const std::string& id, const std::string& label,
                      const std::vector<std::string>& dances);

// (Re)initialises a `ten` record: every key but label, dances, mode and attributes:* goes;
// each dance D gets the sub-competition <id>.D initialised as a normal record of the same
// label with the dances {D}.
void folderInitTen(Tcl_Interp* interp, const std::string& id, const std::string& label,
                   const std::vector<std::string>& dances);

// What re-initialising a competition (a change of its marking system) would discard, over the
// record and, for a ten-dance competition, its dances' records: the couples chosen
// (couples:names), the adjudicators judging a round or requested, the rounds of the plan, and
// the marks lists holding a non-zero mark. Without couples, adjudicators and marks nothing is
// lost (a plan alone is made again).
struct FolderContents {
    std::size_t couples = 0, judges = 0, rounds = 0, marks = 0;
    bool empty() const { return couples == 0 && judges == 0 && marks == 0; }
};
FolderContents folderContents(Tcl_Interp* interp, const std::string& id);

// Changes a competition's mode (`normal` or `ten`): re-initialises it with its label and dances
// through the matching operation and regenerates its rounds. Nothing happens when the mode is
// already the one asked for; an unknown mode throws tcl::Error.
void folderSetMode(Tcl_Interp* interp, const std::string& id, const std::string& mode);

// Renames a competition; the sub-competitions of a ten-dance competition take the same label.
// Writes: <id>(label), <id>.<dance>(label), gui(v:modified)
void folderRename(Tcl_Interp* interp, const std::string& id, const std::string& label);

// The record part of showing a competition: generates its round plan in mode `create` when
// the round plan operation skating::manage:rounds:generate is available.
void folderAddRecords(Tcl_Interp* interp, const std::string& id);

// The record part of a new competition: modified flag 1, a free id initialised as a normal
// record labelled msg(newCompetition), appended to event(folders), rounds generated.
// Returns the id.
std::string folderNew(Tcl_Interp* interp);

// Whether deleting the competition asks first: it has dances, or couples or judges in any
// couples: or judges: list (a ten-dance competition: in any of its dances).
bool folderHasContent(Tcl_Interp* interp, const std::string& id);

// Discards the records of competitions (a ten-dance competition with its sub-competitions)
// without touching event(folders); `all` discards every competition record.
void folderRemoveRecords(Tcl_Interp* interp, const std::vector<std::string>& ids);

// Deletes a competition: modified flag 1, its id out of event(folders), its records discarded.
// Returns the competition to select next: the one that preceded it, else the next one, else "".
std::string folderDelete(Tcl_Interp* interp, const std::string& id);

// Moves a competition one place in event(folders) (delta -1 up, +1 down). The modified flag
// becomes 1; false when it is already first (last) or unknown.
bool folderMove(Tcl_Interp* interp, const std::string& id, int delta);

// Inserts the id into event(folders) before `before` (at the end when `before` is empty or
// not listed).
void insertFolder(Tcl_Interp* interp, const std::string& id, const std::string& before);

}  // namespace qz::model
