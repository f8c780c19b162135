// Editing the round plan by hand (the rounds tab): management mode, adding and removing
// rounds, second-chance rounds, the allowed numbers, the 50% rule; erasing marks; starting
// rounds and prequalified couples.
#pragma once

#include "model/record.hpp"
#include "scoring/round_plan.hpp"

#include <string>
#include <vector>

namespace qz::engine {

// manage:rounds:mode: applies round:generation (already set by the radio button).
// auto: with `ask`, msg(dlg:roundModeReinit) (Yes/No) is asked first; No sets the mode back to
// user and gives false; Yes erases all marks (reinitNotes); the plan is regenerated (every
// split is off in an automatic plan). user: the plan is regenerated in manual mode (kept).
// Without `ask` (refresh of the tab) the mode is applied without asking or erasing marks.
// Reads:  round:generation
// Writes: round:generation, and what reinitNotes and manage:rounds:generate write
bool manageRoundsMode(Record& folder, bool ask);

// manage:rounds:toggle: applies the new state of round:<r>:use (set by the check box) by adding
// r in front of the plan or removing the first round. The pre-final is removed first. The
// change is undone (round:<r>:use back to its former state) when the following round in the
// fixed order is not used, when r is not 128 and the round before it is used, or when r is the
// semi-final and the competition has more than 9 couples. Gives whether it was applied.
// Adding: round:<r>:nb from the numbers of the next round and the couples entering r, r first
// in levels, every couples:<x> (except all and names) removed and couples:<r> = couples:all,
// adjudicators of the next round, no second chance, names recomputed; marks are kept.
// Removing: r's numbers and split 0, r (and r.2) out of levels, its exclusion:, judges: and
// couples: keys removed, then every couples:<x> (except all and names), every notes: key and
// every result: key removed.
// Afterwards the 50% rule applies.
bool manageRoundsToggle(Record& folder, const std::string& round);

// manage:rounds:split: applies round:<r>:split (set by the check box) after the reset check;
// a declined reset puts the flag back and gives false.
// On: r.2 after r in levels, judges:<r>.2 = judges:<r> when missing, the first- and
// second-chance names (explicit names) written when forced or missing.
// Off: a non-zero round:<r>.2:nb is added to round:<r>:nb, the .2 numbers become 0, r.2 leaves
// levels with judges:<r>.2, couples:<r>.2 and notes:<r>.2:*.
// Afterwards, when forced or with explicit names off, every name is recomputed.
bool manageRoundsSplit(Record& folder, const std::string& round, bool force);

// manage:rounds:check50%: the 50% rule when round:use50%rule is 1 (nothing otherwise).
// Reads:  round:use50%rule, levels, couples:all, round:<r>:split, round:<r>:nb, round:<r>.2:nb
// Writes: round:<r>:nb, round:<r>.2:nb
void manageRoundsCheck50(Record& folder);

// The allowed numbers of one round of the rounds tab.
struct RoundRanges {
    std::string round;
    int entering = 0;         // couples entering the round
    scoring::Range passOn;    // round:<r>:nb
    scoring::Range chance;    // round:<r>.2:nb
};
// manage:rounds:modify: the ranges of every round from 128 to the semi-final.
// Reads: couples:all, round:<r>:use, round:<r>:nb, round:<r>.2:nb
std::vector<RoundRanges> manageRoundsRanges(const Record& folder);

// The numbers fitted to the couples on refresh: every round whose nb + .2:nb exceeds the
// couples is lowered, the second-chance number first.
// Writes: round:<r>:nb, round:<r>.2:nb
void manageRoundsFitNumbers(Record& folder);

// manage:rounds:refresh without the display: the numbers are fitted to the couples, then the
// management mode is applied without asking and without erasing marks.
void manageRoundsRefresh(Record& folder);

// manage:rounds:editName: a name typed in the tree becomes round:<r>:name; the event is modified.
void manageRoundsEditName(Record& folder, const std::string& round, const std::string& name);

// reinitNotes: marks the event modified and removes every notes: key, every couples: key
// except couples:names and couples:all, every key beginning result, the pre-final and every
// dances: key.
void reinitNotes(Record& folder);

// True when any marks list of the competition holds a non-zero mark.
bool hasNonZeroMark(const Record& folder);

// manage:couples:startRound:get: the first round of levels whose startIn: list holds the
// couple, else the first round of levels ("" with skipFirst).
std::string startRoundGet(const Record& folder, const std::string& couple, bool skipFirst = false);
// manage:couples:startRound:set: the couple (as a start number) leaves every startIn: list and
// joins startIn:<round>. Choosing its current round does nothing; when any mark is non-zero,
// msg(dlg:couplesReinit) is asked (No: nothing, false) and Yes erases the marks and regenerates
// the plan (mode auto).
bool startRoundSet(Record& folder, const std::string& couple, const std::string& round);
// manage:couples:startRound:remove: the couple leaves every startIn: list.
void startRoundRemove(Record& folder, const std::string& couple);

// couplesPrequalified: for a main round, the couples of couples:all listed in startIn: of a
// later round of levels, sorted as text without duplicates; none for a second-chance round.
std::vector<std::string> couplesPrequalified(const Record& folder, const std::string& round);

void registerRoundEditCommands(Tcl_Interp* interp);

}  // namespace qz::engine
