// The event-day windows: the crosses grids of preliminary rounds, the final's marks views and
// adjudicator tabs, the result pages, and fast entry. They meet here.
#pragma once

#include "ui/entry/fast_entry_core.hpp"
#include "scoring/placing.hpp"
#include "engine/result_tables.hpp"
#include "ui/tk.hpp"

#include <map>
#include <vector>

#include <string>

namespace qz::ui {

// The fast entry of the main window (one per interpreter).
FastEntry& fastEntry(Tcl_Interp* interp);

// A refused entry: the bell and, for 2000 ms, msg(helpKey) in red on the help line of the page
// shown (when the page has one).
void entryRefuse(Tcl_Interp* interp, const std::string& helpKey);
// The help line of a marks page: a label under the grid that says what fast entry waits for.
std::string makeHelpLine(Tcl_Interp* interp, const std::string& parent);
void refreshHelpLine(Tcl_Interp* interp);

// Preliminary round grids (round_grid.cpp).
void registerRoundGridCommands(Tcl_Interp* interp);
// The grid of a round and dance ("" when not built).
std::string roundGridPath(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                          const std::string& dance);
// Repaints after marks changed elsewhere (fast entry) and highlights couple and adjudicator.
void roundGridMarksChanged(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                           const std::string& dance, const std::string& couple, int judge);
// Redraws every preliminary grid on the screen (a preference that changes them was set).
void roundGridsRedraw(Tcl_Interp* interp);
// Draws the grid again when it is shown (marks written from elsewhere: a sheet sent from a
// phone), else only the round's result.
void roundGridRedraw(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                     const std::string& dance);
// fastentry:selectJudge / deselectAll for a preliminary round's grid.
void roundGridShowJudge(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                        const std::string& dance, int judge, bool on);

// The round's result (round_result.cpp): availability, tab colour and the page, after any change.
void registerRoundResultCommands(Tcl_Interp* interp);
bool roundResultChanged(Tcl_Interp* interp, const std::string& folder, const std::string& round);

// The final (final_view.cpp, final_judge.cpp, ranking_view.cpp).
void registerFinalViewCommands(Tcl_Interp* interp);
void registerFinalJudgeCommands(Tcl_Interp* interp);
void registerRankingCommands(Tcl_Interp* interp);
// After a place changed: the dance's view, the adjudicator tabs and the result tab.
void finalMarksChanged(Tcl_Interp* interp, const std::string& folder, const std::string& dance);
// fastentry:selectJudge / selectRanking / deselectAll on a final's dance view.
void finalViewShowSelection(Tcl_Interp* interp, const std::string& folder, const std::string& dance, bool on);
// Redraws every final dance view on the screen (a preference that changes them was set).
void finalViewsRedraw(Tcl_Interp* interp);
// ranking:check: the final's result tab enabled and green when every dance is complete.
bool rankingCheck(Tcl_Interp* interp, const std::string& folder);

class Canvas;
// Draws the tables of rules 10 and 11 under y (columns colW wide, `tail` more after the last);
// gives the bottom.
int drawRuleTables(Canvas& cv, Tcl_Interp* interp, int y, const qz::RuleTables& tables, int colW, int tail);

// Results of a competition (results_view.cpp) and of a ten-dance competition.
void registerResultsViewCommands(Tcl_Interp* interp);

void registerFastEntryCommands(Tcl_Interp* interp);

// The event-day windows' commands, all at once.
void registerEntryCommands(Tcl_Interp* interp);

}  // namespace qz::ui

#include <map>
#include <set>
#include <utility>

namespace qz::ui {

// The views of a registry keyed by (interpreter, widget path) are forgotten with their
// interpreter: a later interpreter at the same address never finds a stale view.
template <class Map>
void forgetWithInterp(Tcl_Interp* interp, Map& map) {
    static std::set<Tcl_Interp*> watched;
    if (!watched.insert(interp).second) return;
    Tcl_CallWhenDeleted(
        interp,
        [](ClientData data, Tcl_Interp* gone) {
            auto* m = static_cast<Map*>(data);
            for (auto it = m->begin(); it != m->end();)
                it = it->first.first == gone ? m->erase(it) : std::next(it);
            watched.erase(gone);
        },
        &map);
}

}  // namespace qz::ui
