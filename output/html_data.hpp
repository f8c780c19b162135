// What the published pages read from the records and from the other layers: preferences with
// their defaults, catalogue texts, couple names, adjudicator order, dance abbreviations, places.
//
// Results and model operations are called through their interpreter commands
// (`skating::class:folder`, `skating::couple:name`, ...), so the site follows whatever the
// engine and the model compute. Where a small model operation is not installed (a headless
// interpreter without it) the same rule is applied here.
#pragma once

#include "model/record.hpp"
#include "model/tcl.hpp"

#include <string>
#include <vector>

namespace qz::output::html {

// A catalogue text; when the catalogue lacks the key, the program's English text for it.
std::string text(Tcl_Interp* interp, const std::string& key);

// Preferences `pref:print:html:<name>` and `pref:print:<name>` with their documented defaults.
std::string htmlPref(Tcl_Interp* interp, const std::string& name);
int htmlPrefInt(Tcl_Interp* interp, const std::string& name);
int printPrefInt(Tcl_Interp* interp, const std::string& name, int fallback);

// True when the interpreter has the command (fully qualified name).
bool hasCommand(Tcl_Interp* interp, const std::string& name);

// couple:name / couple:school of a start number as entered in competition `folder`
// (empty folder: the event's entry).
std::string coupleName(Tcl_Interp* interp, const std::string& folder, const std::string& couple);
std::string coupleSchool(Tcl_Interp* interp, const std::string& folder, const std::string& couple);

// Adjudicator ids in the adjudicator order (one-character ids first, then as text).
std::vector<std::string> sortJudges(Tcl_Interp* interp, std::vector<std::string> judges);
// Sorted, without duplicates.
std::vector<std::string> sortJudgesUnique(Tcl_Interp* interp, std::vector<std::string> judges);

// firstLetters: the dance's abbreviation.
std::string firstLetters(Tcl_Interp* interp, const std::string& dance);

// isPrequalified: the couple starts in a round after `round`.
bool isPrequalified(Tcl_Interp* interp, const std::string& folder, const std::string& couple,
                    const std::string& round);

// A number as pages show it: whole numbers without decimals ("3", "2.5", "9.5").
std::string formatNumber(const std::string& value);
std::string formatNumber(double value);
double toDouble(const std::string& value);

// A place of the complete ranking as printed: the average with pref:print:placeAverage 1,
// else "first-last" when they differ, else the place.
std::string formatPlace(Tcl_Interp* interp, const std::string& first, const std::string& last,
                        const std::string& average);

// The short name of a round (catalogue `round:short:<round>`).
std::string roundShortName(Tcl_Interp* interp, const std::string& round);

// The main round of a round id: "quarter.2" gives "quarter".
std::string mainRound(const std::string& round);

// Whether the list holds the word.
bool contains(const std::vector<std::string>& list, const std::string& word);

// The position of the word in the list, or -1.
int indexOf(const std::vector<std::string>& list, const std::string& word);

}  // namespace qz::output::html
