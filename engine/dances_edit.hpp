// The dances of a competition (the dances tab of the competition manager): adding, removing
// with the questions that guard the marks, moving, dance templates and the marking system.
#pragma once

#include "model/record.hpp"

#include <string>
#include <vector>

namespace qz::engine {

// manage:dances:adjust add: appends the dance to dances. Refused (false, the window rings the
// bell) for an empty name or a dance already in. A ten-dance competition also gets the
// sub-competition <folder>.<dance>, a normal record with the competition's label and this one
// dance, its rounds generated.
// Writes: <folder>(dances), <folder>.<dance>(*), gui(v:modified)
bool manageDancesAdd(Tcl_Interp* interp, const std::string& folder, const std::string& dance);

// The question removing a dance from a normal competition asks before marks are lost:
// dlg:dancesReinit when any round's dances:<round> list holds the dance, else dlg:dancesReinit2
// when any of the dance's marks in the final is not 0, else "" (no question).
// Reads: dances:<round>, notes:finale:<couple>:<dance>
std::string danceRemovalQuestion(const Record& folder, const std::string& dance);

// manage:dances:adjust remove. Normal competition: the question of danceRemovalQuestion is
// asked (a No gives false and changes nothing). After dlg:dancesReinit the rounds are walked in
// the order 128.2 128 64.2 64 ... semi.2 semi finale with a counter from 0: a round other than
// the final counts 1 when its dances:<round> list holds the dance, the final counts 1 once the
// counter is above 0; at 1 only the dance's marks of the round go, from 2 on every mark of the
// round and its couples:<round>. Whatever was asked, the dance's marks go from every round (a
// dance added back later never brings back old marks). The dance then leaves dances and every
// dances:<round> list.
// Ten-dance competition: the dance's sub-competition is discarded with all its data, without a
// question, and the dance leaves dances.
// Writes: dances, dances:<round>, notes:*, couples:<round>, <folder>.<dance>(*), gui(v:modified)
bool manageDancesRemove(Tcl_Interp* interp, const std::string& folder, const std::string& dance);

// manage:dances:adjust up/down: the dance at `index` swaps place with its neighbour (delta -1
// or +1). False at either end or for an index outside the list.
bool manageDancesMove(Tcl_Interp* interp, const std::string& folder, int index, int delta);

// manage:dances:useTemplate: every dance is removed in turn, always the first of the list (with
// the questions above; a refusal stops there and gives false), every dances:<round> list goes,
// and the template's dances are added in order.
bool manageDancesUseTemplate(Tcl_Interp* interp, const std::string& folder,
                             const std::vector<std::string>& dances);

void registerDanceEditCommands(Tcl_Interp* interp);

}  // namespace qz::engine
