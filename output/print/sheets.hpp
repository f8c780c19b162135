// The printed sheets, composed on the page engine (composer.hpp). Each adds its pages to the
// composer's job; none changes a saved key of the event (the job guard restores them).
#pragma once

#include "output/print/composer.hpp"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// A layout whose sheets cannot hold even 6-point numbers with the margins set: the message names
// the layout and the margins (the sheets are not composed).
struct LayoutTooSmall : std::runtime_error {
    explicit LayoutTooSmall(const std::string& message);
};

// Marks sheets of a round (print:ps:marksSheets) in a layout "portrait1", "portrait2",
// "portrait4", "landscape1", "landscape2" or "landscape4": the heat list first when
// pref:print:heats:print is 1, then (unless pref:print:heats:withSheets is 0) one sheet per
// adjudicator and dance, or per adjudicator with every dance when pref:print:sheets:compact is 1.
// `dances` overrides the round's dances. False for another layout or no round; throws
// LayoutTooSmall when the sheets would have no room for their boxes.
bool printMarksSheets(Composer& c, const SheetContext& s, const std::string& round, const std::string& layout,
                      const std::vector<std::string>& dances = {});
// The heat list of a round (print:ps:marksSheets:listHeats): heats of the planner when
// `computed`, else one group; the prequalified couples apart; the lists of adjudicators and
// dances below as pref:print:heats:lists asks. Pages of the orientation given, with header.
void printHeatList(Composer& c, const SheetContext& s, const std::string& round, Orientation orientation,
                   bool computed);
// The selection sentence of a round (print:ps:textNbToSelect): "Select 12 couples among the 24
// competing" with the prequalified couples left out and explained; for the final "6 couples".
std::string textNbToSelect(Composer& c, const std::string& folder, const std::string& round);

// The pieces of a marks sheet (print:ps:marksSheets:portrait:panel, :landscape:panel,
// :both:rounds, :both:roundsCompact, :both:finale, :boxesSize) for plug-ins.
struct MarksSheetPiece {
    std::string folder, round, layout;
};
// The frame of one sheet in `slot` (portrait or landscape shape); the y where its boxes start.
double drawMarksSheetFrame(Composer& c, Page& page, const MarksSheetPiece& piece, bool landscapeShape,
                           const std::string& judge, const std::string& dance, const Box& slot);
// The boxes of kind "rounds", "roundsCompact" or "finale" from y, fitted to the slot, with the
// selection sentence and the signature line; the box size (0: they do not fit, nothing drawn).
double drawMarksSheetBoxes(Composer& c, Page& page, const MarksSheetPiece& piece, const std::string& kind,
                           const Box& slot, double y);
// The fitting test for one font: boxes per row and box size (0 when they do not fit). Kinds
// "rounds", "roundsCompact", "finale", "finaleCompact".
std::pair<int, double> marksSheetBoxesSize(Composer& c, const std::string& layout, const std::string& kind, int n,
                                           const std::string& font, double w, double h, bool grid, int recall,
                                           int dances);

// print:ps:marksSheets, print:ps:marksSheets:listHeats, print:ps:textNbToSelect and the pieces
// above as interpreter commands for plug-ins; they draw into the current job (commands.hpp).
void registerMarksSheetsCommands(Tcl_Interp* interp);

// The orientation preference.
Orientation preferredOrientation(const Composer& c);

}  // namespace qz::print
