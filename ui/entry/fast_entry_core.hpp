// Fast entry: copying adjudicators' sheets with the keyboard alone. The state machine is plain
// C++ over the records; what it shows (highlights, tabs, the bell and the help line) goes
// through FastEntryView, which the window implements and tests replace with a recorder.
//
// State (all in gui): v:mode ("" off, init:couples, init:judges, or a round id), v:judge (the
// adjudicator's position in judges:<round>; -1 none; -2 the last one completed its crosses),
// v:byRank (final: 0 places typed in couple order, 1 couples typed in place order), v:couple
// (digits typed), v:judge:pending (adjudicator code typed), v:ranking (final: position of the
// current couple from 1, or the current place), v:judge:preselected (1 while the adjudicator
// selected is the one the program chose, on raising a dance tab or moving on after the
// required crosses: its letter then selects it as a new choice instead of switching the
// final's order of entry). The round, dance and competition worked on are v:round, v:dance,
// v:folder.
#pragma once

#include "model/record.hpp"

#include <string>

namespace qz::ui {

enum class KeyClass { Digit, Commit, FullStop, Letter, Other };
struct KeyInfo {
    KeyClass cls = KeyClass::Other;
    char ch = 0;  // the digit, or the letter in upper case
};
// The class of a key by the name the windowing system gives it (keypad keys without Num Lock
// count as their digits: KP_Insert 0, KP_End 1, ... KP_Prior 9).
KeyInfo classifyKey(const std::string& keysym);

class FastEntryView {
public:
    virtual ~FastEntryView() = default;
    // A refused key: the bell, and the help text msg(key) in red on the entry's help line.
    virtual void refuse(const std::string& helpKey) = 0;
    // Shows the selected adjudicator and the current couple or place (fastentry:selectJudge,
    // fastentry:selectRanking) / removes those highlights (fastentry:deselectAll).
    virtual void showSelection() = 0;
    virtual void deselectAll() = 0;
    // The marks of a round changed through fast entry: repaint, recompute, highlight.
    virtual void marksChanged(const std::string& folder, const std::string& round, const std::string& dance,
                              const std::string& couple, int judge) = 0;
    // Raises a notebook tab of the round (a dance's tab id, or "result").
    virtual void raiseTab(const std::string& tab) = 0;
    // The competition manager's modes: toggles a couple or an adjudicator in the competition.
    virtual void toggleCouple(const std::string& folder, const std::string& couple) = 0;
    virtual void toggleJudge(const std::string& folder, const std::string& judge) = 0;
    // The five-minute reset: (re)starts or cancels the single pending timer, which calls
    // FastEntry::timeout when it runs out.
    virtual void restartTimer() = 0;
    virtual void cancelTimer() = 0;
};

class FastEntry {
public:
    FastEntry(Tcl_Interp* interp, FastEntryView& view) : interp_(interp), view_(view) {}

    // fastentry:mode: sets the mode and resets the whole state.
    void setMode(const std::string& mode);
    // fastentry: handles one key by its name.
    void key(const std::string& keysym);
    // A click on an adjudicator's heading: as if its code and Return had been typed.
    void selectJudgeByCode(const std::string& code);
    // The program selects an adjudicator for the scrutineer (a dance tab raised, the grid's
    // keyboard cursor left): typing that adjudicator's letter chooses it afresh.
    void preselect(int judge);
    // Called after any cross of the round was set or cleared (by fast entry, mouse or grid
    // keyboard): when the adjudicator now has the required crosses, fast entry moves on to
    // the next one (or to -2 after the last).
    void crossToggled(const std::string& folder, const std::string& round, const std::string& dance, int judge);
    // The five-minute reset ran out.
    void timeout();

    // The current position of a final's entry (v:ranking) moved past excluded couples, or
    // past the last place (100000) when places by couple are given (fastentry:adjustRanking).
    void adjustRanking();

private:
    Record gui() const { return guiRecord(interp_); }
    void keyCouplesMode(const KeyInfo& k);
    void keyJudgesMode(const KeyInfo& k);
    void keyRoundMode(const KeyInfo& k);
    // Looks the pending code up in judges:<round>; gives false (with the bell) when unknown.
    bool lookUpPending();
    void storePlaceByCouple(const KeyInfo& k);
    void commitNumber();
    std::string nextTab() const;

    Tcl_Interp* interp_;
    FastEntryView& view_;
};

}  // namespace qz::ui
