// Lists about the whole event and the enrollment sheets: the list of competitions, the panels
// of adjudicators, couples against competitions, adjudicators against competitions, and per
// competition the couples, adjudicators and dances of a chosen round. Composed on the page
// engine (composer.hpp) without writing a key of the event.
#pragma once

#include "output/print/composer.hpp"

#include <tcl.h>

#include <map>
#include <string>
#include <vector>

namespace qz::print {

// List of competitions (print:ps:competitions): label, couples, adjudicators of the final and
// the rounds' short names; a ten-dance competition with one row per dance below its own.
// Reads: event(folders); label, mode, dances, couples:names, judges:finale, levels of each
//        competition and of each dance's competition
void printCompetitionsList(Composer& c);

// Panels list (print:ps:panels): pref:print:panelsPerRow panels side by side, each a title bar
// with the panel's name over its adjudicators in stored order.
// Reads: event(panels, panel:name:<p>, panel:judges:<p>, name:<letter>), gui(pref:print:panelsPerRow)
void printPanelsList(Composer& c);

// How an adjudicator takes part in a competition on the enrollment tables. A ten-dance
// competition combines its dances: enrolled when ON in every dance, partly when ON (or partly
// on) in at least one but not all, not at all when ON in none.
enum class JudgeEnrollment { None, Partial, Full };
// Reads: mode, dances, levels, judges:<r>, judges:requested (of each dance's competition)
JudgeEnrollment judgeEnrollment(Tcl_Interp* interp, const std::string& folder, const std::string& judge);

// print:ps:enrollment:buildResults: per competition the places printed in the couples'
// enrollment: each couple's best place, for a ten-dance competition its overall place; "?" for
// every couple of a competition whose result cannot be computed (no final placed, a dance
// incomplete).
struct EnrollmentPlaces {
    bool computed = false;
    std::map<std::string, std::string> places;  // by start number
    std::string of(const std::string& couple) const;  // "?" when not computed
};
// Reads: what competitionResults reads, for every competition of event(folders)
std::map<std::string, EnrollmentPlaces> enrollmentPlaces(Tcl_Interp* interp);

// Couples against competitions (print:ps:enrollment:couples), order "number" or "alphabetic",
// grouped by school/club with pref:print:enrollment:bySchool, places with
// pref:print:enrollment:results.
// Reads: event(couples, name:<c>, school:<c>, useCountry, folders); label, mode, dances,
//        couples:names of each competition and dance; gui(pref:print:enrollment:*)
void printCouplesEnrollment(Composer& c, const std::string& order);

// Adjudicators against competitions (print:ps:enrollment:judges). When every adjudicator fits
// across the page, the table follows the adjudicators list just printed (Composer::lastSheetEnd)
// 50 below it; otherwise each page-wide group of adjudicators starts a new page.
// Reads: event(judges, folders), label of each competition, and what judgeEnrollment reads
void printJudgesEnrollment(Composer& c);

// One line of the per-competition enrollment's selection: a competition, or one dance of a
// ten-dance competition, with the rounds that can be printed.
struct EnrollmentLine {
    std::string folder;                    // "folder3", or "folder3.Samba"
    std::string label;                     // "Juniors", or "Juniors / Samba"
    std::vector<std::string> choices;      // "result" first when the final is placed, then the
                                           // rounds with couples from the last back to the first
    std::vector<std::string> choiceNames;  // the texts shown: "Result", round names
    bool use = false;
    int choice = 0;                        // index into choices
};
// The lines in event order, with the dialog's defaults: the first choice; checked when no
// competition is selected or the line belongs to the selected one; a line without choices is
// unchecked. When the table skating::enrollment holds use:<line> and round:<line> (the round's
// name, or "Result") they are taken instead.
// Reads: event(folders); label, mode, dances, levels, couples:<r>, round:<r>:name and the final
//        of each competition; skating::enrollment(use:<line>, round:<line>)
std::vector<EnrollmentLine> enrollmentLines(Tcl_Interp* interp, const std::string& selectedFolder,
                                            bool fromTable = true);
// Writes the choices back into the table skating::enrollment (what the dialog confirmed).
void storeEnrollmentLines(Tcl_Interp* interp, const std::vector<EnrollmentLine>& lines);
// Round button k of the dialog: the k-th choice counted from the end of each line's list
// (1 = the earliest round), or the first choice when the list is shorter.
void chooseRoundFromEnd(std::vector<EnrollmentLine>& lines, int k);

// Per-competition enrollment sheets (print:ps:enrollment:competitions) for the lines in use:
// couples of the chosen round (finalists by place for "result"), prequalified couples apart,
// the number to select, adjudicators and dances, per pref:print:enrollment:judges, :dances,
// :select and :pageBreak2.
void printCompetitionsEnrollment(Composer& c, const std::vector<EnrollmentLine>& lines);

// The job kinds of these sheets: event:competitions, event:panels, event:enrollment:couples,
// event:enrollment:judges (the adjudicators list, then the table), event:enrollment:competitions
// (the lines of enrollmentLines for the selected competition; `round`, when given, is chosen
// wherever a line offers it) and enrollment:round (the quick print: one competition and round,
// with adjudicators, dances and the number to select). The job guard of composeJob puts back
// the preferences these set.
bool isListJob(const std::string& kind);
bool composeListJob(Composer& c, const std::string& kind, const std::string& folder, const std::string& round);

// Installs print:ps:competitions, print:ps:panels, print:ps:enrollment:couples,
// print:ps:enrollment:judges, print:ps:enrollment:competitions and
// print:ps:enrollment:competition in `skating` for plug-ins; they draw into the current job.
void registerListCommands(Tcl_Interp* interp);

}  // namespace qz::print
