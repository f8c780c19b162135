// The marking sheets of an adjudicator on the records: which sheets he may fill in (the open
// rounds he judges, one sheet per dance), what a sheet shows (couples by heats, prequalified
// couples crossed and fixed, the number of crosses asked; or the places of a final), whether a
// sent sheet is complete and valid, and writing it through the same entry functions as the
// grids. No HTTP here: the server's routes call these on the interpreter's thread.
#pragma once

#include "model/record.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qz::server {

struct SheetCouple {
    std::string number;
    int heat = 0;          // preliminary rounds: the heat, from 0, as the heat list gives it
    bool fixed = false;    // prequalified (crossed, counted) or, in a final, excluded from the dance
    double mark = 0;       // the adjudicator's mark now in the event (cross 0/1, place)
};

// One sheet: a dance of a round, for one adjudicator.
struct SheetForm {
    std::string competition;       // record: folder3, or folder3.Waltz for a ten-dance competition
    std::string round, dance;
    std::string competitionLabel, roundName;
    bool final = false;
    int judgePosition = -1;        // in judges:<round>
    int required = 0;              // crosses asked (fixed ones included), or the highest place
    std::vector<SheetCouple> couples;  // heat order; a final: in number order
    int heats = 0;
};

// What the device sent: for each couple that is not fixed, its cross (0 or 1) or place.
using SheetMarks = std::vector<std::pair<std::string, double>>;

// A refusal: the key of the catalogue's text and its argument (a couple, a number), or none.
struct Refusal {
    std::string key;
    std::string arg;
    explicit operator bool() const { return !key.empty(); }
};

// The competitions' records that hold rounds: every competition of the event, and for a
// ten-dance competition its sub-competitions, one per dance.
// Reads: event(folders), folder<N>(mode, dances)
std::vector<std::string> markingRecords(Tcl_Interp* interp);

// Whether `round` of the record is open for marks: in levels, couples:<round> not empty and,
// for a preliminary round, not validated (the next round of levels has no couples).
// Reads: levels, couples:<round>, couples:<next>
bool roundOpen(const Record& folder, const std::string& round);

// The sheet of `judge` for one dance of a round, or the refusal: no such competition, round
// or dance (server:noSheet), the round closed or validated (server:roundClosed), an
// adjudicator who does not judge the round (server:notJudge), a dance not danced in the round
// (server:notDance).
// Reads: label, levels, couples:<round>, judges:<round>, dances, dances:<round>, round:<r>:nb,
//        round:<r>:name, notes:<round>:<couple>:<dance>, startIn:*, heats:<round>:*,
//        exclusion:finale:<dance>
Refusal sheetForm(Tcl_Interp* interp, const std::string& judge, const std::string& competition,
                  const std::string& round, const std::string& dance, SheetForm& out);

// Every sheet `judge` may fill in now, competition by competition, rounds in plan order.
std::vector<SheetForm> openSheets(Tcl_Interp* interp, const std::string& judge);

// The sent marks checked against the form: every couple of the sheet not fixed exactly once
// and nothing else (server:unknownCouple, server:missingCouple, server:fixedCouple), crosses 0
// or 1 whose count with the fixed ones is the number asked (server:crossCount), places whole
// numbers from 1 to the highest, each once (server:badPlace, server:placeTwice).
Refusal checkSheet(const SheetForm& form, const SheetMarks& marks);

// Whether the adjudicator's marks in the event for this dance hold anything beyond what a new
// grid holds (a cross of a couple not fixed, a place): the scrutineer typed them.
bool hasMarks(const SheetForm& form);
// Whether the marks in the event are exactly `marks`.
bool sameMarks(const SheetForm& form, const SheetMarks& marks);

// Writes the adjudicator's element of each notes:<round>:<couple>:<dance> list through the
// entry functions of the grids (toggleCross for each cross that differs, setPlace for each
// place), after preparing the round's lists as drawing the grid does. The form must have
// been checked. Gives whether anything changed.
// Writes: notes:<round>:<couple>:<dance>, gui(v:modified)
bool writeSheet(Tcl_Interp* interp, const SheetForm& form, const SheetMarks& marks);

// The adjudicator's current marks as a sheet (couples not fixed).
SheetMarks currentMarks(const SheetForm& form);

}  // namespace qz::server
