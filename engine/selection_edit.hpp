// Who takes part in a competition: the couples that dance it (with the guard that asks before
// marks become meaningless) and the adjudicators of each round, by hand or by panel. Used by
// the competition's couples and adjudicators tabs, the event editor's button columns and fast
// entry.
#pragma once

#include "model/record.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qz::engine {

// manage:couples:checkCouples: the guard run before couples join or leave a competition.
// When any of the couples (by start number) holds a non-zero mark, msg(dlg:couplesReinit) is
// asked: No gives false; Yes erases every mark and result (reinitNotes) and gives true.
// Otherwise, for a couple not yet in couples:all: when the competition holds no marks at all,
// true at once; else the plan becomes manual and the couple joins couples:<first round> with
// a list of zeros (one per adjudicator of the round) for each dance of dances:<first round>.
// For a couple already in couples:all: its marks go and it leaves every couples:<round> list.
// Reads/writes: notes:*, couples:<round>, round:generation, levels, dances:<round>, judges:<round>
bool manageCouplesCheckCouples(Record& folder, const std::vector<std::string>& couples);

// manage:couples:isSelected: the entry is in couples:names.
bool manageCouplesIsSelected(const Record& folder, const std::string& couple);

// manage:couples:toggle: the couple joins the competition or leaves it. Gives false (the window
// rings the bell) when a couple with the same start number is already in (checked before the
// marks guard, so an alias clicked by mistake never costs its root's marks) or when the guard
// is declined. Joining: couples:names (sorted as real numbers) and couples:all rebuilt.
// Leaving: also out of every startIn: list. The round plan is regenerated (mode auto).
// Writes: couples:names, couples:all, startIn:<round>, and what the guard and the plan write
bool manageCouplesToggle(Record& folder, const std::string& couple);

// The keyboard toggle of a set of couples: one guard over the whole set, then each couple
// toggles, a couple whose start number is already in being skipped (one bell per skip is
// counted in `bells`); startIn: lists are left alone.
bool manageCouplesToggleSet(Record& folder, const std::vector<std::string>& couples, int* bells = nullptr);

// manage:couples:quick all: every whole-number couple of the event; none: no couple and no
// startIn: list. Neither asks about marks. The round plan is regenerated.
void manageCouplesQuick(Record& folder, bool all);

// manage:couples:sameAs: after the guard over the chosen couples, couples:names, couples:all
// and every startIn: list are copied from the source record (another dance of the same
// ten-dance competition). False when the guard is declined.
bool manageCouplesSameAs(Record& folder, const Record& source);

// manage:judges:isSelected: ON, OFF or PARTIAL for an adjudicator in a competition (for a
// ten-dance competition over all its dances). In one record: ON when in judges:<round> of
// every round of levels, or in none but in judges:requested; OFF when in none and not in
// judges:requested; PARTIAL otherwise.
std::string manageJudgesIsSelected(Tcl_Interp* interp, const std::string& folder, const std::string& judge);

// manage:judges:check: for `all` marks exist when the competition has any notes: key, for a
// round when the sum of its marks is above 0; then msg(dlg:judgesReinit) is asked (No: false).
// Otherwise, or after Yes: for each round concerned (every round for `all`) that round and the
// later rounds lose their marks, their result:<round> and the competition's result, and the
// later rounds their couples:<round>. The event is marked modified.
bool manageJudgesCheck(Record& folder, const std::string& round);

// Flags of manageJudgesToggleJudge.
enum JudgeToggleFlags : int { kJudgeRedraw = 1, kJudgePanel = 2 };

// manage:judges:toggleJudge. `round` is a round, `all` (every round) or `ALL` (the active
// rounds: gui(t:active:level:<round>) when kJudgeRedraw is set, else every round). The new
// state is "in" when the adjudicator is missing from a round concerned (without rounds: from
// judges:requested), unless `newState` is given. With `check` the marks guard runs for each
// round first and a refusal stops everything (false). A change by hand (kJudgeRedraw without
// kJudgePanel) empties the competition's panel usage.
// Writes: judges:<round>, judges:requested, panels, and what the guard writes
bool manageJudgesToggleJudge(Record& folder, const std::string& judge, const std::string& round, int flags,
                             std::optional<bool> newState = std::nullopt, bool check = true);

// manage:judges:deselectAll: every adjudicator leaves every round and judges:requested.
void manageJudgesDeselectAll(Record& folder);

// manage:judges:selectPanel: after the guard for the round (`all` or one round), every
// adjudicator leaves the round(s) and the panel's adjudicators join them; the competition's
// panels list records the use (`all`, with judges:requested = the panel's adjudicators, or the
// round added to the panel's entry) and every other panel gives the round up.
// Reads: event(panels), event(panel:judges:<p>), event(judges)
// Writes: judges:<round>, judges:requested, panels
bool manageJudgesSelectPanel(Record& folder, const std::string& panel, const std::string& round);

// The usage of one panel by a competition: "all", the rounds, or "" (not used).
std::string panelUsage(const Record& folder, const std::string& panel);

void registerSelectionEditCommands(Tcl_Interp* interp);

}  // namespace qz::engine
