// The event's judges (adjudicators): the sorted list, adding, renaming and removing a judge.
#pragma once

#include "model/couples.hpp"
#include "model/event_ops.hpp"

#include <string>
#include <vector>

namespace qz::model {

// Sorts event(judges) by the judge order and sets the global judgesLongMode to 1 when some id
// has two characters, else 0.
// Reads/writes: event(judges)  Writes: ::judgesLongMode
void judgesSetMode(Tcl_Interp* interp);

// The letter proposed for a new row of the judges table between `above` and `below` (empty at
// the top or when appending): the letter after `above` when it sorts before `below`; when
// appending, the letter after the last row's. When that letter is taken or none fits, the
// letter after the event's last judge, and when appending `bells` asks for two bells.
Proposal proposeJudgeLetter(Tcl_Interp* interp, const std::string& above, const std::string& below);

// Adds a judge with a name. Refused for an id that is not a judge id or already used
// (help:judges:error).
// Writes: event(judges), event(name:<judge>), judgesLongMode, gui(v:modified)
Refusal addJudge(Tcl_Interp* interp, const std::string& id, const std::string& name = {});

// Renames judge `from` as `to`: event(judges) (re-sorted), name:<judge>, and, in place, every
// judges: list of every competition and sub-competition and every panel:judges: list. Marks
// are positional and need no change. Refused when `to` is taken or not a judge id
// (help:judges:error).
Refusal renameJudge(Tcl_Interp* interp, const std::string& from, const std::string& to);

// The labels of the competitions (sub-competitions as "label (dance)") with the judge in any
// judges: list.
std::vector<std::string> judgeUses(Tcl_Interp* interp, const std::string& judge);

// Removes a judge, its name and its place in every panel. Refused while the judge is in a
// judges: list of a competition (dlg:judgeUsed and the list of uses).
Refusal removeJudge(Tcl_Interp* interp, const std::string& judge);
// Removes every judge in turn; stops at the first refusal (earlier removals stay).
Refusal removeAllJudges(Tcl_Interp* interp);

// The clipboard text of every judge in the order of event(judges): letter, tab, name, line feed.
std::string judgesClipboardText(Tcl_Interp* interp);

// Pastes judges from clipboard lines "letter<tab>name"; each line's first word is trimmed and
// upper-cased. An event holding only the placeholder judge A with an empty name is emptied
// first. Nothing is added when a line holds no judge id (help:judges:paste4), a letter occurs
// twice (help:judges:paste2) or is already used (help:judges:paste3), or the text holds no line
// (help:judges:paste1).
Refusal pasteJudges(Tcl_Interp* interp, const std::string& text);

// The most adjudicators quick creation makes (the spin box "Nb" offers 1 to this).
inline constexpr int kCreateJudgesMax = 500;

// Creates `count` judges A, B, ... named "msg(judge) <id>". Without `force` the event's judges
// are removed first: when any of them judges a competition nothing is removed and the refusal
// names it (never a part of the list removed); with `force` the judge list is simply replaced.
// A count outside 1 .. kCreateJudgesMax is refused.
Refusal quickCreateJudges(Tcl_Interp* interp, int count, bool force);

// The adjudicators quick creation would remove: every adjudicator of the event, except the
// placeholder A without a name that an empty event shows.
std::vector<std::string> judgesQuickCreateReplaces(Tcl_Interp* interp);

}  // namespace qz::model
