/*
 * Turns single key presses into adjudicator selections, places and crosses. A key is classified by
 * name and sent, by the mode, to the handler for couples, adjudicators or a round; that handler
 * updates the gui record, stores marks through the engine and tells the view what to show. Nothing
 * is remembered in the object between keys: all of the state lives in the gui record, so each step
 * must write it before calling the next function that reads it. In particular, highlights are
 * removed before the selected adjudicator changes and drawn again afterwards.
 */
#include "ui/entry/fast_entry_core.hpp"

#include "model/identifiers.hpp"
#include "engine/marks_entry.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace qz::ui {

namespace {

using engine::EntryOutcome;

// The order of this list matters: v:judge is a position in it.
std::vector<std::string> judgesOf(const Record& folder, const std::string& round) {
    return folder.getList(id::judgesKey(round));
}

int positionOf(const std::vector<std::string>& list, const std::string& word) {
    auto it = std::find(list.begin(), list.end(), word);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// One code of two characters makes the whole list wait for a commit. With A, B and AB, even B is
// not looked up until Return, since a letter alone no longer tells whether the code is complete.
bool anyLongCode(const std::vector<std::string>& codes) {
    return std::any_of(codes.begin(), codes.end(), [](const std::string& c) { return c.size() > 1; });
}

}  // namespace

KeyInfo classifyKey(const std::string& keysym) {
    static const std::map<std::string, char> keypad = {
        {"KP_Insert", '0'}, {"KP_End", '1'},  {"KP_Down", '2'}, {"KP_Next", '3'},  {"KP_Left", '4'},
        {"KP_Begin", '5'},  {"KP_Right", '6'}, {"KP_Home", '7'}, {"KP_Up", '8'},    {"KP_Prior", '9'},
        {"KP_0", '0'}, {"KP_1", '1'}, {"KP_2", '2'}, {"KP_3", '3'}, {"KP_4", '4'},
        {"KP_5", '5'}, {"KP_6", '6'}, {"KP_7", '7'}, {"KP_8", '8'}, {"KP_9", '9'}};
    // The cast is needed because isdigit and isalpha are undefined for negative char values.
    if (keysym.size() == 1 && std::isdigit(static_cast<unsigned char>(keysym[0]))) return {KeyClass::Digit, keysym[0]};
    if (auto it = keypad.find(keysym); it != keypad.end()) return {KeyClass::Digit, it->second};
    // The keypad's decimal key is a commit with or without Num Lock, so numbers can be entered and
    // confirmed without leaving the keypad. The full stop of an alias therefore has to come from
    // the main keyboard.
    if (keysym == "space" || keysym == "comma" || keysym == "Return" || keysym == "KP_Enter" ||
        keysym == "KP_Delete" || keysym == "KP_Decimal")
        return {KeyClass::Commit, 0};
    if (keysym == "period") return {KeyClass::FullStop, '.'};
    // Only names of one character count as letters; Shift_L or F1 end up as Other.
    if (keysym.size() == 1 && std::isalpha(static_cast<unsigned char>(keysym[0])))
        return {KeyClass::Letter, static_cast<char>(std::toupper(static_cast<unsigned char>(keysym[0])))};
    return {KeyClass::Other, 0};
}

// v:folder and v:dance are not touched, so the caller has to set those itself. The view is not
// asked to redraw either; only its timer is stopped.
void FastEntry::setMode(const std::string& mode) {
    Record g = gui();
    g.set("v:mode", mode);
    g.set("v:judge", -1);
    g.set("v:judge:preselected", 0);
    g.set("v:byRank", 0);
    g.set("v:couple", "");
    g.set("v:judge:pending", "");
    g.set("v:ranking", 1);
    view_.cancelTimer();
}

void FastEntry::preselect(int judge) {
    Record g = gui();
    g.set("v:judge", judge);
    g.set("v:judge:preselected", 1);
}

void FastEntry::key(const std::string& keysym) {
    Record g = gui();
    const std::string mode = g.get("v:mode");
    // A non-zero v:inEdit suspends fast entry without losing its mode or what was typed.
    if (mode.empty() || g.getInt("v:inEdit") != 0) return;
    KeyInfo k = classifyKey(keysym);
    // Left before any state is touched, so pressing Shift on its own neither disturbs a half-typed
    // number nor restarts the timer.
    if (k.cls == KeyClass::Other) return;
    if (mode == "init:couples") keyCouplesMode(k);
    else if (mode == "init:judges") keyJudgesMode(k);
    else keyRoundMode(k);
}

// A couple number typed in the competition's couples tab: digits and full stops make the number
// (12.5 is an alias), a commit toggles it, a letter starts again.
void FastEntry::keyCouplesMode(const KeyInfo& k) {
    Record g = gui();
    switch (k.cls) {
    case KeyClass::Letter: g.set("v:couple", ""); return;
    case KeyClass::Digit:
    case KeyClass::FullStop: g.set("v:couple", g.get("v:couple") + k.ch); return;
    case KeyClass::Commit: {
        const std::string number = g.get("v:couple");
        // Emptied before the look-up, so that a refused number does not become the start of the
        // next one. The comparison is of text: 012 does not find couple 12.
        g.set("v:couple", "");
        auto couples = eventRecord(interp_).getList("couples");
        if (std::find(couples.begin(), couples.end(), number) == couples.end()) {
            view_.refuse("entry:unknownCouple");
            return;
        }
        view_.toggleCouple(g.get("v:folder"), number);
        return;
    }
    default: return;
    }
}

// An adjudicator code typed in the competition's adjudicators tab. With one-character codes a
// letter toggles at once; with two-character codes (A1, AB) the commit does.
void FastEntry::keyJudgesMode(const KeyInfo& k) {
    Record g = gui();
    const auto codes = eventRecord(interp_).getList("judges");
    const bool longCodes = anyLongCode(codes);
    // Clears the typed code whether it is known or not, so the next key starts a new one.
    auto attempt = [&](const std::string& code) {
        g.set("v:judge:pending", "");
        if (positionOf(codes, code) < 0) {
            view_.refuse("entry:unknownJudge");
            return;
        }
        view_.toggleJudge(g.get("v:folder"), code);
    };
    if (k.cls == KeyClass::Commit) {
        attempt(g.get("v:judge:pending"));
        return;
    }
    if (!longCodes) {
        if (k.cls == KeyClass::Letter) attempt(std::string(1, k.ch));
        else {
            g.set("v:judge:pending", "");
            view_.refuse("entry:unknownJudge");
        }
        return;
    }
    // With long codes the characters just collect: A then 1 makes A1, and nothing is looked up
    // until the commit.
    g.set("v:judge:pending", g.get("v:judge:pending") + k.ch);
}

// Makes the typed code the selected adjudicator. In a final with A at position 0, the first A sets
// v:judge to 0 with places in couple order, the second finds the same position and switches to
// couples in place order, the third switches back. If the program had preselected A, the first A
// only confirms it.
bool FastEntry::lookUpPending() {
    Record g = gui();
    Record folder = folderRecord(interp_, g.get("v:folder"));
    const std::string round = g.get("v:mode");
    const std::string code = g.get("v:judge:pending");
    const int position = positionOf(judgesOf(folder, round), code);
    const int current = g.getInt("v:judge", -1);
    bool known = position >= 0;
    view_.deselectAll();
    if (!known) {
        g.set("v:judge", -1);
    } else if (position == current && g.getInt("v:judge:preselected") == 0) {
        // The same adjudicator chosen again: the final switches between its two orders of entry.
        g.set("v:byRank", g.getInt("v:byRank") ? 0 : 1);
    } else {
        // A new choice, or the first choice of the adjudicator the program had selected.
        g.set("v:judge", position);
        g.set("v:byRank", 0);
    }
    if (known) g.set("v:judge:preselected", 0);
    // The digits and the position belonged to the previous choice, so entry starts again from the
    // first couple or place.
    g.set("v:couple", "");
    g.set("v:ranking", 1);
    g.set("v:judge:pending", "");
    // Must follow the changes to v:byRank and v:ranking, since it reads both; it moves on if the
    // first couples are excluded.
    if (round == "finale") adjustRanking();
    view_.showSelection();
    if (!known) view_.refuse("entry:unknownJudge");
    return known;
}

void FastEntry::keyRoundMode(const KeyInfo& k) {
    Record g = gui();
    if (g.get("v:dance").empty()) return;  // a result tab: no grid to enter into
    view_.restartTimer();
    const std::string round = g.get("v:mode");
    Record folder = folderRecord(interp_, g.get("v:folder"));
    const bool longCodes = anyLongCode(judgesOf(folder, round));
    // Taken before the key is handled: it says whether a code was already being typed when this
    // key arrived.
    const bool pending = !g.get("v:judge:pending").empty();

    // Selecting an adjudicator by its code.
    if (k.cls == KeyClass::Letter || (k.cls == KeyClass::Commit && pending)) {
        if (k.cls == KeyClass::Letter) g.set("v:judge:pending", g.get("v:judge:pending") + k.ch);
        if (!longCodes || k.cls == KeyClass::Commit) lookUpPending();
        else view_.showSelection();
        return;
    }
    const int judge = g.getInt("v:judge", -1);
    if (round == "finale" && g.getInt("v:byRank") == 0) {
        // A digit is a place only for an adjudicator the help line shows: while a code is
        // being typed (A1 after A) it belongs to the code, which the commit looks up.
        if (pending && longCodes && k.cls == KeyClass::Digit) {
            g.set("v:judge:pending", g.get("v:judge:pending") + k.ch);
            view_.showSelection();
            return;
        }
        // Letters, commits and the digits of long codes have returned by now. What can still
        // arrive with a code pending is a full stop, or a digit among one-character codes; the
        // code is looked up first and an unknown one ends the key.
        if (pending) {
            if (!lookUpPending()) return;
        } else if (judge < 0) {
            view_.refuse("entry:noJudge");
            return;
        }
        storePlaceByCouple(k);
        return;
    }
    // The last adjudicator is done, so a commit has no number to confirm and moves to the next
    // dance or the result instead.
    if (judge == -2 && k.cls == KeyClass::Commit) {
        view_.raiseTab(nextTab());
        return;
    }
    if (k.cls == KeyClass::Commit && judge >= 0) {
        commitNumber();
        return;
    }
    if (judge < 0 && !pending) {
        view_.refuse(judge == -2 ? "entry:roundDone" : "entry:noJudge");
        return;
    }
    if (k.cls == KeyClass::Digit) {
        g.set("v:couple", g.get("v:couple") + k.ch);
        // After A, a 1 may belong to a code or to a couple number, so it is added to both. The
        // commit settles it: with a code pending it is looked up as A1, and lookUpPending empties
        // the number.
        if (pending) g.set("v:judge:pending", g.get("v:judge:pending") + k.ch);
        view_.showSelection();
    }
}

// Final, places in the order of the couples: the digit is the place of the current couple.
void FastEntry::storePlaceByCouple(const KeyInfo& k) {
    Record g = gui();
    Record folder = folderRecord(interp_, g.get("v:folder"));
    const std::string dance = g.get("v:dance");
    const auto couples = folder.getList(id::couplesKey("finale"));
    const int ranking = g.getInt("v:ranking", 1);
    if (k.cls != KeyClass::Digit) {
        view_.refuse("entry:placeDigit");
        return;
    }
    // v:ranking counts from 1 here. Once no couple is left it stands one past the end, for
    // instance 7 with six couples.
    if (ranking < 1 || ranking > static_cast<int>(couples.size())) {
        view_.refuse("entry:judgeDone");
        return;
    }
    const int place = k.ch - '0';
    const std::string couple = couples[static_cast<std::size_t>(ranking - 1)];
    // Read from the record again, because keyRoundMode may have just selected this adjudicator.
    const int judge = g.getInt("v:judge", -1);
    EntryOutcome out = engine::setPlace(folder, dance, couple, judge, place);
    // The position is not advanced, so the next digit is for the same couple.
    if (!out.changed) {
        if (!out.refusal.empty()) view_.refuse(out.refusal);
        return;
    }
    // Stored before adjustRanking, which starts from the record: after the second couple it
    // becomes 3, and 4 if the third is excluded.
    g.set("v:ranking", ranking + 1);
    adjustRanking();
    view_.marksChanged(folder.name(), "finale", dance, couple, judge);
    view_.showSelection();
}

// A commit with an adjudicator selected: the number typed is a couple.
void FastEntry::commitNumber() {
    Record g = gui();
    Record folder = folderRecord(interp_, g.get("v:folder"));
    const std::string round = g.get("v:mode");
    const std::string dance = g.get("v:dance");
    const std::string couple = g.get("v:couple");
    const int judge = g.getInt("v:judge", -1);
    g.set("v:couple", "");
    auto couples = folder.getList(id::couplesKey(round));
    if (couple.empty() || std::find(couples.begin(), couples.end(), couple) == couples.end()) {
        view_.refuse("entry:notInRound");
        view_.showSelection();
        return;
    }
    // Reached with v:byRank at 1, as keyRoundMode sends the other order to storePlaceByCouple.
    // v:ranking is therefore the place to give and the number typed is the couple that gets it.
    if (round == "finale") {
        const int place = g.getInt("v:ranking", 1);
        if (place > engine::highestAllowedPlace(folder, dance)) {
            view_.refuse("entry:judgeDone");
            return;
        }
        EntryOutcome out = engine::setPlace(folder, dance, couple, judge, place);
        if (!out.changed) {
            if (!out.refusal.empty()) view_.refuse(out.refusal);
            view_.showSelection();
            return;
        }
        g.set("v:ranking", place + 1);
        adjustRanking();
        view_.marksChanged(folder.name(), round, dance, couple, judge);
        view_.showSelection();
        return;
    }
    EntryOutcome out = engine::toggleCross(folder, round, dance, couple, judge);
    if (!out.changed) {
        if (!out.refusal.empty()) view_.refuse(out.refusal);
        view_.showSelection();
        return;
    }
    view_.marksChanged(folder.name(), round, dance, couple, judge);
    // No showSelection here: crossToggled does it, after moving to the next adjudicator if this
    // one is complete.
    crossToggled(folder.name(), round, dance, judge);
}

void FastEntry::crossToggled(const std::string& folderId, const std::string& round, const std::string& dance,
                             int judge) {
    Record g = gui();
    // Crosses also come from the mouse and the grid's keyboard; one made outside the round,
    // competition and dance on display must not move the selection.
    if (g.get("v:mode") != round || g.get("v:folder") != folderId || g.get("v:dance") != dance) return;
    if (judge != g.getInt("v:judge", -1)) {
        view_.showSelection();
        return;
    }
    Record folder = folderRecord(interp_, folderId);
    // The test is for equality, so with 6 required both a sixth cross and the removal of a seventh
    // move on, while a seventh added does not.
    if (engine::judgeCrossCount(folder, round, dance, judge) != engine::requiredCrosses(folder, round)) {
        view_.showSelection();
        return;
    }
    const int judges = static_cast<int>(judgesOf(folder, round).size());
    view_.deselectAll();
    // With five adjudicators, position 3 is followed by 4, and 4 by -2.
    g.set("v:judge", judge + 1 < judges ? judge + 1 : -2);
    g.set("v:judge:preselected", 1);
    g.set("v:couple", "");
    view_.showSelection();
}

void FastEntry::selectJudgeByCode(const std::string& code) {
    Record g = gui();
    const std::string mode = g.get("v:mode");
    if (mode.empty() || mode.rfind("init:", 0) == 0) return;
    // Replaces anything half typed. Since the usual look-up follows, a second click on the same
    // heading in a final switches the order of entry.
    g.set("v:judge:pending", code);
    lookUpPending();
}

// The mode and dance remain, so typing a code takes up entry again where it was.
void FastEntry::timeout() {
    view_.deselectAll();
    gui().set("v:judge", -1);
}

void FastEntry::adjustRanking() {
    Record g = gui();
    if (g.get("v:mode") != "finale") return;
    Record folder = folderRecord(interp_, g.get("v:folder"));
    const std::string dance = g.get("v:dance");
    int ranking = g.getInt("v:ranking", 1);
    if (g.getInt("v:byRank")) {
        // A value above any real place, which makes commitNumber answer that the sheet is done. If
        // 6 is the highest place allowed, the 7 left after giving it becomes 100000.
        if (ranking > engine::highestAllowedPlace(folder, dance)) g.set("v:ranking", 100000);
        return;
    }
    const auto couples = folder.getList(id::couplesKey("finale"));
    // The bounds are tested before the couple is indexed. If the remaining couples are all
    // excluded, the loop stops one past the end.
    while (ranking >= 1 && ranking <= static_cast<int>(couples.size()) &&
           engine::isExcluded(folder, dance, couples[static_cast<std::size_t>(ranking - 1)]))
        ++ranking;
    g.set("v:ranking", ranking);
}

// The tab after the current dance among the competition's dances, or the round's result.
std::string FastEntry::nextTab() const {
    Record g = gui();
    Record folder = folderRecord(interp_, g.get("v:folder"));
    auto dances = folder.getList("dances");
    auto it = std::find(dances.begin(), dances.end(), g.get("v:dance"));
    // A dance missing from the competition's list is treated like the last one.
    if (it == dances.end() || it + 1 == dances.end()) return "result";
    std::string tab = *(it + 1);
    // Tab ids carry underscores for spaces: Slow Foxtrot becomes Slow_Foxtrot.
    std::replace(tab.begin(), tab.end(), ' ', '_');
    return tab;
}

}  // namespace qz::ui
