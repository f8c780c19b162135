// What the published pages read besides the results model: preferences with the program's
// defaults, catalogue texts, couple names, adjudicator order, places as printed. Every rule
// here is the model's or the catalogue's own function; this file only adapts them to the pages.
#pragma once

#include "model/record.hpp"
#include "model/tcl.hpp"
#include "scoring/ranking.hpp"

#include <string>
#include <vector>

namespace qz::output::html {

// A catalogue text (the key itself when the catalogue lacks it).
std::string text(Tcl_Interp* interp, const std::string& key);

// Preferences `pref:print:html:<name>` and `pref:print:<name>`, with the program's defaults.
std::string htmlPref(Tcl_Interp* interp, const std::string& name);
int htmlPrefInt(Tcl_Interp* interp, const std::string& name);
int printPrefInt(Tcl_Interp* interp, const std::string& name);

// couple:name / couple:school of a start number as entered in competition `folder`
// (empty folder: the event's entry).
std::string coupleName(Tcl_Interp* interp, const std::string& folder, const std::string& couple);
std::string coupleSchool(Tcl_Interp* interp, const std::string& folder, const std::string& couple);

// Adjudicator ids in the adjudicator order (one-character ids first, then as text).
std::vector<std::string> sortedJudges(std::vector<std::string> judges);
// Sorted, without duplicates.
std::vector<std::string> sortJudgesUnique(std::vector<std::string> judges);

// A number as pages show it: whole numbers without decimals ("3", "2.5", "9.5").
std::string formatNumber(const std::string& value);
std::string formatNumber(double value);
double toDouble(const std::string& value);

// A place of the complete ranking as printed: the average with pref:print:placeAverage 1,
// else "first-last" when they differ, else the place.
std::string formatPlace(Tcl_Interp* interp, const std::string& first, const std::string& last,
                        const std::string& average);

std::string formatPlace(Tcl_Interp* interp, const scoring::RankingItem& item);

// The short name of a round of a competition, by the rule that names it in the window's tree
// (explicit names, or counted back from the final).
std::string roundShortName(Tcl_Interp* interp, const std::string& folder, const std::string& round);

// Whether the list holds the word.
bool contains(const std::vector<std::string>& list, const std::string& word);

// The position of the word in the list, or -1.
int indexOf(const std::vector<std::string>& list, const std::string& word);

}  // namespace qz::output::html
