// Panels of judges: ids, the competitions' usage lists and keeping the competitions' judges in
// step with a panel.
#pragma once

#include "model/event_ops.hpp"

#include <string>
#include <vector>

namespace qz::model {

// The number of a panel id ("3" → 3); -1 for text that is not one (not all digits, or above
// 1000000), so that a bad id never indexes a usage list.
int panelNumber(const std::string& panel);

// The largest panel id of event(panels) plus 1 (1 for the first panel).
int nextPanelId(Tcl_Interp* interp);

// Pads a competition's usage list `panels` with "" until it holds position `lastId` (position 0
// always empty); an id outside 0 to 1000000 is refused.  Reads/writes: <folder>(panels)
void padPanelUsage(Record& competition, int lastId);

// Appends a new panel (empty name, no judges) and pads every competition's usage list to hold
// it. Returns the new id.
// Writes: event(panels), event(panel:name:<p>), event(panel:judges:<p>), <folder>(panels),
//         gui(v:modified)
std::string addPanel(Tcl_Interp* interp);

// The records (competitions and sub-competitions) whose usage entry for the panel is not empty.
std::vector<CompetitionEntry> panelUsers(Tcl_Interp* interp, const std::string& panel);
// True when a competition using the panel holds a non-zero mark in a round the panel judges.
bool panelIsLocked(Tcl_Interp* interp, const std::string& panel);

// Copies the panel's judges to every competition that uses it: each round of its entry (every
// round of levels for `all`) gets them as judges:<round>; judges:requested becomes the
// panel's list for `all`, else empty.
// Reads: event(panel:judges:<p>), <folder>(panels), <folder>(levels)
// Writes: <folder>(judges:<round>), <folder>(judges:requested)
void propagatePanelChange(Tcl_Interp* interp, const std::string& panel);

// Adds the judge to the panel (at the end) or takes it out, then propagates the change.
// Refused while the panel is locked (dlg:panelLocked).
Refusal togglePanelJudge(Tcl_Interp* interp, const std::string& panel, const std::string& judge);

// Writes: event(panel:name:<p>), gui(v:modified)
void setPanelName(Tcl_Interp* interp, const std::string& panel, const std::string& name);

// The question asked before removing a panel that has judges: msg(dlg:removePanel), the name
// in single quotes and " ?"; empty when the panel has no judges (no question).
std::string removePanelQuestion(Tcl_Interp* interp, const std::string& panel);
// Takes the panel out of event(panels) with its name and judges.
void removePanel(Tcl_Interp* interp, const std::string& panel);

// Swaps the panel with its neighbour in event(panels) (delta -1 or +1); false at either end.
bool shiftPanel(Tcl_Interp* interp, const std::string& panel, int delta);

}  // namespace qz::model
