// The printed sheets, composed on the page engine (composer.hpp). Each adds its pages to the
// composer's job; none changes a saved key of the event (the job guard restores them).
#pragma once

#include "output/print/composer.hpp"

#include <string>

namespace qz::print {

// What the job says about the competition being printed.
struct SheetContext {
    std::string folder;  // competition id ("folder3", or "folder3.Waltz" for one dance of a ten-dance one)
    bool ten = false;     // a ten-dance competition
    bool subten = false;  // one dance of a ten-dance competition
    std::string danceHeader;  // for a dance of a ten-dance competition printed in full: the dance
};

// Competition sheet (print:ps:event): the ranking of every couple with results, or the plain
// lists of adjudicators and couples. An empty folder is the event itself.
void printEventSheet(Composer& c, const SheetContext& s, bool withResult, const std::string& subtitle = {});
// Preliminary round sheet (print:ps:round).
void printRoundSheet(Composer& c, const SheetContext& s, const std::string& round);
// Final sheet (print:ps:finale); when the final cannot be placed, a page saying so.
void printFinaleSheet(Composer& c, const SheetContext& s);
// Competition summary (print:ps:summary), order "place" or "couple".
void printSummarySheet(Composer& c, const SheetContext& s, const std::string& order, const std::string& header = {});
// Ten-dance overall ranking (print:ps:result:ten) and summary (print:ps:summary:ten).
void printTenRanking(Composer& c, const SheetContext& s);
void printTenSummary(Composer& c, const SheetContext& s, const std::string& order);

// Marks sheets of a round (print:ps:marksSheets) in a layout "portrait1", "portrait2" or
// "portrait4": one sheet per adjudicator and dance. False for another layout or no round.
bool printMarksSheets(Composer& c, const SheetContext& s, const std::string& round, const std::string& layout);

// The orientation preference.
Orientation preferredOrientation(const Composer& c);

}  // namespace qz::print
