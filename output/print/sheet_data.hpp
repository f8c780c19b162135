// What the sheets print, taken from the results model (engine/results_model.hpp) in
// the form the sheets draw it: texts already formatted, couples in numeric order (aliases after
// their base number). The sheets compute nothing themselves, and nothing here writes a key.
#pragma once

#include "output/print/composer.hpp"
#include "engine/results_model.hpp"

#include <tcl.h>

#include <optional>
#include <string>
#include <vector>

namespace qz::print {

// One row of the complete ranking of a competition.
struct RankingRow {
    std::string couple;
    std::string placeText;  // "3", "7-9" or the average with pref:print:placeAverage
    std::string name, school;
    std::string roundName;  // the round the couple reached
    std::string round;      // its id
    bool finalist = false;
};
using RankingRows = std::vector<RankingRow>;
// The complete ranking; nullopt when the final cannot be placed.
std::optional<RankingRows> competitionRanking(Tcl_Interp* interp, const CompetitionResults& results);

struct RoundSheetRow {
    std::string couple, name;
    bool prequalified = false;
    std::vector<std::vector<std::string>> marks;  // per dance of the sheet, per adjudicator; empty: none
    std::string total;  // "+" for a prequalified couple, empty while the marks are incomplete
    std::string kept;   // "Pre", "yes", "R" or empty
};
struct RoundSheetData {
    std::string roundName, nextRoundName, comment;
    std::vector<std::string> judges;  // the round's adjudicators in their stored order
    std::vector<std::string> dances;  // every dance of the competition
    std::vector<bool> danced;         // the dance counts in this round
    bool complete = false;
    bool selectedStored = false;
    int selected = 0, asked = 0, prequalified = 0;
    std::vector<RoundSheetRow> rows;
};
RoundSheetData roundSheetData(Tcl_Interp* interp, const CompetitionResults& results, const std::string& round,
                              bool byTotal);

struct FinaleDanceRow {
    bool excluded = false;
    std::vector<std::string> marks;      // per adjudicator (sorted order)
    std::vector<double> counts, sums;    // per place column
    std::string place;                   // place in the dance
};
struct FinaleDance {
    std::string name, abbreviation;
    std::vector<FinaleDanceRow> rows;  // per couple, in FinaleData::couples order
};
struct FinaleData {
    std::vector<std::string> couples;  // numeric order
    std::vector<std::string> byPlace;  // order of final place
    std::vector<std::string> judges;   // sorted
    std::vector<FinaleDance> dances;
    std::string comment;
};
// The final's lists and majority tables (its ranking and the explanation of rules 10 and 11 are
// the tables of engine/result_tables.hpp); nullopt when it cannot be placed (no
// couples, no adjudicators, marks incomplete).
std::optional<FinaleData> finaleData(Tcl_Interp* interp, const CompetitionResults& results);

// The display name of a round (round:<r>:name, else the engine's name).
std::string roundName(Tcl_Interp* interp, const std::string& folder, const std::string& round);
// A couple number list in numeric order, aliases right after their base number.
std::vector<std::string> numericOrder(std::vector<std::string> couples);
// A catalogue text filled with arguments.
std::string formatText(const Composer& c, const std::string& key, const std::vector<std::string>& args);
// A place as printed: whole numbers without decimals.
std::string placeText(double place);

}  // namespace qz::print
