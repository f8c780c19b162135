// The event's couples: numbers and aliases, the entry under which a competition lists a couple,
// renumbering and removal with their refusals.
#pragma once

#include "model/event_ops.hpp"

#include <string>
#include <vector>

namespace qz::model {

// The start number of each couple number, same order (12.1 → 12).
std::vector<std::string> names2number(const std::vector<std::string>& couples);

// Name and school of the entry under which a competition lists the start number: the element
// of couples:names at the start number's position in couples:all; with an empty competition
// id (or a couple not entered) the event's entry for that number.
// Reads: <folder>(couples:names), <folder>(couples:all), event(name:<couple>), event(school:<couple>)
std::string coupleName(Tcl_Interp* interp, const std::string& folder, const std::string& couple);
std::string coupleSchool(Tcl_Interp* interp, const std::string& folder, const std::string& couple);

// 1 when the couple starts directly in a round that comes after `round` in levels.
// Reads: <folder>(levels), <folder>(startIn:<r>)
bool isPrequalified(Tcl_Interp* interp, const std::string& folder, const std::string& couple,
                    const std::string& round);

// The number proposed for a new row of the couples table, between the rows `above` and `below`
// (empty at the top or when appending at the end): with the whole-number parts a (0 at the top)
// and b, a+1 when b > a+1; when appending, the last row's whole number + 1. When that number is
// taken or none fits, the largest couple's whole number + 1, and when appending `bells` asks
// the window to ring twice.
struct Proposal {
    std::string id;
    bool bells = false;
};
Proposal proposeCoupleNumber(Tcl_Interp* interp, const std::string& above, const std::string& below);

// The check of a number typed for a new couple: the number pattern, an alias needs its root
// (help:couples:alias), a number already used is refused (help:couples:error).
// Reads: event(couples)
Refusal validateNewCouple(Tcl_Interp* interp, const std::string& number);

// Adds a couple (after validateNewCouple). An alias copies its root's name and school; a whole
// number gets the given name and school.
// Writes: event(couples), event(name:<n>), event(school:<n>), gui(v:modified)
Refusal addCouple(Tcl_Interp* interp, const std::string& number, const std::string& name = {},
                  const std::string& school = {});

// Renumbers couple `from` as `to` everywhere: event(couples) and its name and school; in every
// competition and sub-competition that lists it, couples:names (re-sorted as real numbers),
// every other couples:, startIn: and exclusion: list (start numbers, re-sorted as integers),
// and every notes:<round>:<start>:<dance> key. Refused when `to` is taken (help:couples:error),
// when `to` is an alias without its root (help:couples:alias) or when `from` is a whole number
// with aliases (help:couples:alias2).
Refusal renumberCouple(Tcl_Interp* interp, const std::string& from, const std::string& to);

// The labels of the competitions (sub-competitions as "label (dance)") whose couples:names
// hold the couple.
std::vector<std::string> coupleUses(Tcl_Interp* interp, const std::string& couple);

// Removes a couple with its name and school. Refused while it is a whole number with aliases
// (dlg:coupleUseAlias) or entered in a competition (dlg:coupleUsed and the list of uses).
// Writes: event(couples), event(name:<c>), event(school:<c>), gui(v:modified)
Refusal removeCouple(Tcl_Interp* interp, const std::string& couple);
// Removes every couple in turn (aliases first, so their roots can go); stops at the first
// refusal, the couples removed before it stay removed.
Refusal removeAllCouples(Tcl_Interp* interp);

// The clipboard text of every couple in the order of event(couples): number, tab, name, tab,
// school, line feed.
std::string couplesClipboardText(Tcl_Interp* interp);
// The pieces of a text between separators (empty pieces kept; one piece without separator).
std::vector<std::string> splitAt(const std::string& text, char sep);

// Pastes couples from clipboard lines "number<tab>name<tab>school" (a line without a tab is the
// number, blanks and the name). The numbers follow the couples table's rule (up to four digits,
// optionally a point and one digit). An event holding only the placeholder couple 1 with empty
// name and school gives it up. Nothing is added when a number occurs twice in the text
// (help:couples:paste2), is already a couple (help:couples:paste3), is not a couple number or
// the text holds no line (help:couples:paste1), or is an alias whose root is neither a couple
// nor pasted (help:couples:alias); the refusal names the line ("line 3: ...", `pasteLine`).
Refusal pasteCouples(Tcl_Interp* interp, const std::string& text);

// "Remove all & paste": the pasted text is checked as for an empty event and every couple's
// removal is checked (a couple entered in a competition stays: dlg:coupleUsed with the uses)
// before anything changes; then every couple goes and the pasted ones come. Refused: nothing
// changed, and *removalRefused tells whether the removal was the reason.
Refusal replaceAllCouples(Tcl_Interp* interp, const std::string& text, bool* removalRefused = nullptr);

// Renumbering by groups of hundreds (the "Sort by numbers" dialog). The dialog does not open
// while any couple is an alias.
bool anyAlias(Tcl_Interp* interp);
// The group a couple number starts in: k for k hundred to k hundred and 99 (group 0 below 100);
// numbers from 900 up are in group 9, the last column.
int coupleGroup(const std::string& couple);
// Numbers the couples of each group (0 to 9) in dictionary order of name from k hundred + 1, group
// 0 from 11. A couple whose number changes is first renumbered to its old number + 10000 and,
// once all have moved, to its new number, so no two couples share a number meanwhile. Refused
// (help:couples:error), with nothing changed, when a group has more couples than numbers or
// when an alias exists; couples missing from `groups` keep their group.
Refusal regroupCouples(Tcl_Interp* interp, const std::vector<std::pair<std::string, int>>& groups);

// Creates couples from..to named "msg(Couple) <n>" with an empty school. Without `force` the
// existing numbers of the range are removed first (stopping at the first refusal); with it
// they are overwritten. With `keepExisting` the couples that already exist are left as they
// are (name, school, competitions) and only the missing numbers are created.
Refusal quickCreateCouples(Tcl_Interp* interp, int from, int to, bool force, bool keepExisting = false);

// The couples of the event whose numbers lie in from..to (whole numbers), in the event's order:
// those a quick creation of that range would replace.
std::vector<std::string> existingCouplesInRange(Tcl_Interp* interp, int from, int to);

}  // namespace qz::model
