// The qualification of a preliminary round on the records: availability of its result, the
// number of couples passed on, the proposal for the next round, validation and skipped dances.
// The result page itself (colours, scale, buttons) belongs to the window, which calls these.
#pragma once

#include "model/record.hpp"

#include <optional>
#include <string>

namespace qz::engine {

// selection:okForResult: the result is forced when the next round of levels already has
// couples (marks changed after validation). class:round gives 1: the number to pass on is
// computed (selectionDisplay) and 1 is given; 0: round:<r>:nbSelected is removed and the
// pre-final removed (for this round); -1: 0 is given.
// Reads:  levels, couples:<next>, and what class:round reads
// Writes: result:<r>, round:<r>:nbSelected (removed), levels (pre-final), gui(v:nbToNextRound:<r>)
bool selectionOkForResult(Record& folder, const std::string& round, bool force = false);

// selection:display: the number to pass on (round:<r>:nbSelected when present, else
// round:<r>:nb with the tie extension over result:<r>), stored as gui(v:nbToNextRound:<r>);
// then the next round's proposal (selectionShow).
// Reads:  result:<r>, round:<r>:nb, round:<r>:nbSelected
// Writes: gui(v:nbToNextRound:<r>), gui(v:nbSelectNextRound:<next>)
int selectionDisplay(Record& folder, const std::string& round);

// The page's qualified number when the page is built: when absent, round:<r>:nbSelected is
// set to the number to pass on, round:<r>:nb extended over the couples tied with the last
// one passed on (the bare round:<r>:nb while result:<r> is absent).
void selectionInitValidated(Record& folder, const std::string& round);

// The proposal for the following round whose number is proposed (gui(t:select:<r>)): with the
// couples entering it (passOn, plus round:<main>:nbSelected for a second-chance round) and
// f = ceil(entering / 2), gui(v:nbSelectNextRound:<next>) becomes f when it is below f or when
// round:<next>:nb is at most f. Gives the proposal, or nullopt when there is none.
// Reads:  gui(t:select:<r>), gui(v:nbSelectNextRound:<next>), round:<next>:nb,
//         round:<main>:nbSelected
// Writes: gui(v:nbSelectNextRound:<next>)
std::optional<int> selectionShow(Record& folder, const std::string& round, int passOn);

// selection:check, the reset check before a change that invalidates the next rounds: when the
// element after r in levels has couples, asks msg(dlg:resetRounds) (OK/Cancel); Cancel gives
// false and changes nothing; OK marks the event modified and removes couples:<x> and every
// notes:<x>:* for that round and every later one.
// Reads:  levels, couples:<next>
// Writes: couples:<x>, notes:<x>:* (removed), gui(v:modified)
bool selectionCheck(Record& folder, const std::string& round);

// selection:validate: after the reset check, round:<r>:nbSelected takes the number to pass on
// (gui(v:nbToNextRound:<r>), or computed) and the next round of levels gets its couples:
// for the second-chance round of r, the couples of result:<r> from that position on; else the
// first round:<m>:nbSelected couples of result:<m> (m the main round of r) and, when m has a
// second-chance round, the first round:<m>.2:nbSelected of result:<m>.2. The proposal of
// gui(t:select:<r>) becomes round:<next>:nb. The next round's exclusion:, notes: and dances:
// keys are removed. Gives false when the user declined the reset.
// Reads:  levels, result:<r>, result:<m>, result:<m>.2, round:<m>:split, round:<m>:nbSelected,
//         round:<m>.2:nbSelected, gui(v:nbToNextRound:<r>), gui(t:select:<r>),
//         gui(v:nbSelectNextRound:<sel>)
// Writes: round:<r>:nbSelected, couples:<next>, round:<next>:nb, exclusion:<next>:*,
//         notes:<next>:*, dances:<next>, gui(v:modified)
bool selectionValidate(Record& folder, const std::string& round);

// selection:skip:init: whether the dance counts in the round (dances:<r> is filled with
// `dances` when absent).
// Writes: dances:<r> (when absent)
bool selectionSkipInit(Record& folder, const std::string& round, const std::string& dance);

// selection:skip: leaves a dance out of the round's result (its marks stay) or takes it back
// (at the end of dances:<r>, after the reset check; a declined reset leaves it out). Then the
// round's availability is evaluated again. Gives whether the dance counts afterwards.
// Reads:  dances:<r>, dances
// Writes: dances:<r>, and what selectionCheck and selectionOkForResult write
bool selectionSkip(Record& folder, const std::string& round, const std::string& dance, bool use);

// Registers the selection:* commands.
void registerSelectionCommands(Tcl_Interp* interp);

}  // namespace qz::engine
