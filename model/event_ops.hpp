// Operations on the event as a whole: walking its competitions, the modified flag, starting a
// new event, the quick-new dialog's effects on the records, dance abbreviations and the event
// attributes table.
#pragma once

#include "model/record.hpp"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace qz::model {

// An operation the user asked for and that the rules refuse: the message text (already taken
// from the catalogue) for the window to show. nullopt means the operation was done.
using Refusal = std::optional<std::string>;

// Sets the modified flag gui(v:modified) to 1.
void markModified(Tcl_Interp* interp);

// One competition as the event editor lists it: a `normal` competition, or one dance of a
// ten-dance competition (its sub-competition record).
struct CompetitionEntry {
    std::string id;          // record name: folder3 or "folder3.Viennese Waltz"
    std::string folder;      // the competition of event(folders): folder3
    std::string dance;       // the dance of a sub-competition, empty otherwise
    std::string label;       // "Juniors" or "Juniors (Viennese Waltz)"
};

// Every record that holds couples, judges and marks, in the order of event(folders); a
// ten-dance competition gives its sub-competitions in the order of its dances.
// Reads: event(folders), <folder>(mode), <folder>(label), <folder>(dances)
std::vector<CompetitionEntry> competitionEntries(Tcl_Interp* interp);

// The refusal text `msg(<key>)` followed by one line "  - <label>" per use; after four uses a
// fifth line "  - ..." ends the list.
std::string usedInMessage(Tcl_Interp* interp, const std::string& key,
                          const std::vector<std::string>& labels);

// The abbreviation of a dance: the entry of pref:dances:short at the dance's position in
// pref:dances when there is one and it is not empty; otherwise the first letter of each word
// in capitals ("Rock'n Roll" → RR).
// Reads: gui(pref:dances), gui(pref:dances:short)
std::string firstLetters(Tcl_Interp* interp, const std::string& dance);

// The eight event attributes in display order (the global list `attributesList`).
const std::vector<std::string>& attributesList();

// The event editor's attributes table lives on the record side as gui(t:attributes): a list
// with one value per attribute of attributesList(), in that order. The editor's grid binds to
// it; a save or print copies it into the event first (syncAttributes), a load fills it from the
// event (setAttributes).
// A cell typed into the table: gui(t:attributes) takes the value and the row is marked as filled
// (gui(t:attributes:filled), one 0/1 per row); the event is marked modified.
void storeAttribute(Tcl_Interp* interp, std::size_t index, const std::string& value);
// Reads: gui(t:attributes), gui(t:attributes:filled)  Writes: event(attributes:_*) (all
// replaced; a row gets its key when its cell holds a value or was ever filled, even when emptied
// again; nothing happens while the table does not exist)
void syncAttributes(Tcl_Interp* interp);
// Reads: event(attributes:_*)  Writes: gui(t:attributes) (a missing attribute is an empty cell),
// gui(t:attributes:filled) (1 for each attribute the event has)
void setAttributes(Tcl_Interp* interp);

// The record part of a new event: discards the event record, every competition and
// sub-competition, empties the attributes table; event(folders couples judges panels) become
// empty lists and useCountry 0; the file name becomes msg(noName), the modified flag 0 and the
// selection (v:lastselection, v:folder, v:round) empty.
// Writes: event(*), gui(t:attributes), gui(v:filename), gui(v:modified), gui(v:lastselection),
//         gui(v:folder), gui(v:round)
void newEvent(Tcl_Interp* interp);

// Today's date (or `when`) formatted by msg(dateFormat), each English month name replaced by
// the entry of msg(months) at the same position.
std::string proposedDate(Tcl_Interp* interp, std::time_t when);

// The file name a quick-new title becomes: the title as a plain file name (path separators
// and characters not allowed in file names replaced by '_'; an empty or dot-only title gives
// msg(noName)) followed by .ska.
std::string quickNewFileName(Tcl_Interp* interp, const std::string& title);

// The limits of the quick-new dialog's spin boxes: couple numbers 1 to 1,000, 1 to 26 judges.
inline constexpr int kQuickCoupleMin = 1, kQuickCoupleMax = 1000;
inline constexpr int kQuickJudgesMin = 1, kQuickJudgesMax = 26;

// Confirming the quick-new dialog. Returns false (nothing created) when one of the three texts
// is not an integer or lies outside its limits. Otherwise: the file name from the title (also
// kept as the proposed name, gui(v:filename:proposed)), couples from..to named
// "msg(Couple) <n>" (none when from > to), the judges replaced by `judges` judges A, B, ...
// named "msg(judge) <id>", the judges sorted, the modified flag 1.
// Reads: event(general:title)  Writes: gui(v:filename, v:filename:proposed),
//        event(couples name:* school:* judges),
//        judgesLongMode, gui(v:modified)
bool quickNew(Tcl_Interp* interp, const std::string& from, const std::string& to,
              const std::string& judges);

}  // namespace qz::model
