/*
 * Reads and changes the marks lists of a competition, crosses in preliminary rounds and places in
 * the final, each list holding one entry per judge in panel order. Changes by the user follow one
 * path: test the couple and judge, for crosses ask selectionCheck, rewrite the whole list, then
 * call markModified. Lists are brought to the panel's length as they are read, which is what makes
 * indexing by judge valid after the range test. Grid preparation writes lists too, but reports
 * this to its caller instead of marking the record modified.
 */
#include "engine/marks_entry.hpp"

#include "model/numbers.hpp"
#include "model/couples.hpp"
#include "model/identifiers.hpp"
#include "engine/marks_index.hpp"
#include "engine/round_keys.hpp"
#include "engine/selection_round.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace qz::engine {

namespace {

// The crosses of a stored list, `size` of them: 1 or 0, and 0 for a mark that is no cross
// (the round counts it so, and reports the list as incomplete until it is corrected).
std::vector<int> intsOf(const std::vector<std::string>& words, std::size_t size) {
    // Starting from zeros covers short lists, and entries past `size` are dropped: "1 2 x" read at
    // size 4 gives 1 0 0 0, since neither 2 nor x is a cross.
    std::vector<int> out(size, 0);
    for (std::size_t i = 0; i < std::min(size, words.size()); ++i)
        out[i] = crossValue(tcl::Obj(words[i]).get()).value_or(0);
    return out;
}

std::vector<std::string> wordsOf(const std::vector<int>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (int v : values) out.push_back(std::to_string(v));
    return out;
}

int judgeCount(const Record& folder, const std::string& round) {
    return static_cast<int>(folder.getList(judgesKey(round)).size());
}

bool inList(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

int requiredCrosses(const Record& folder, const std::string& round) {
    return folder.getInt(roundKey(round, "nb"));
}

std::vector<int> crossesOf(const Record& folder, const std::string& round, const std::string& couple,
                           const std::string& dance) {
    return intsOf(folder.getList(notesKey(round, couple, dance)), static_cast<std::size_t>(judgeCount(folder, round)));
}

int judgeCrossCount(const Record& folder, const std::string& round, const std::string& dance, int judge) {
    int count = 0;
    // Tested before the cast, which would turn a negative position into a huge index.
    if (judge < 0) return count;
    const auto at = static_cast<std::size_t>(judge);
    // Reading judge + 1 entries guarantees that the one at `judge` exists, so a couple with a
    // missing or short list simply adds 0.
    for (const std::string& couple : folder.getList(couplesKey(round))) {
        // The crosses as the grid reads them (crossesOf), so that the count agrees with it.
        count += intsOf(folder.getList(notesKey(round, couple, dance)), at + 1)[at];
    }
    return count;
}

bool isPrequalifiedFor(const Record& folder, const std::string& round, const std::string& couple) {
    return model::isPrequalified(folder.interp(), folder.name(), couple, round);
}

// Safe to repeat: a second call on unchanged records writes nothing and gives false. A list
// already stored for a couple that is not prequalified is kept as it stands, whatever its length.
bool prepareRoundMarks(Record& folder, const std::string& round, const std::string& dance) {
    const std::size_t judges = static_cast<std::size_t>(judgeCount(folder, round));
    bool wrote = false;
    for (const std::string& couple : folder.getList(couplesKey(round))) {
        const std::string key = notesKey(round, couple, dance);
        if (isPrequalifiedFor(folder, round, couple)) {
            std::vector<int> all(judges, 1);
            // The length needs its own test because intsOf cuts long lists: with 3 judges, "1 1 1
            // 1" reads as 1 1 1 and would pass as correct.
            if (!folder.has(key) || intsOf(folder.getList(key), judges) != all || folder.getList(key).size() != judges) {
                folder.setList(key, wordsOf(all));
                wrote = true;
            }
        } else if (!folder.has(key)) {
            folder.setList(key, wordsOf(std::vector<int>(judges, 0)));
            wrote = true;
        }
    }
    return wrote;
}

EntryOutcome toggleCross(Record& folder, const std::string& round, const std::string& dance,
                         const std::string& couple, int judge) {
    // The refusals come before selectionCheck, so that an entry that cannot be made never leads to
    // erasing later rounds.
    if (!inList(folder.getList(couplesKey(round)), couple)) return EntryOutcome::refused("entry:notInRound");
    if (isPrequalifiedFor(folder, round, couple)) return EntryOutcome::refused("entry:prequalified");
    if (judge < 0 || judge >= judgeCount(folder, round)) return EntryOutcome::refused("entry:noJudge");
    // Crosses of a round whose next round is chosen already: the user is asked first, and a Yes
    // erases the later rounds (the marks there no longer mean anything).
    if (!selectionCheck(folder, round)) return EntryOutcome::declined();
    // crossesOf returns one value per judge, so a short list is completed on the way: with 3
    // judges, "1" toggled at position 2 is stored as "1 0 1". A stored mark that is no cross reads
    // as 0 and is written back as 0.
    std::vector<int> marks = crossesOf(folder, round, couple, dance);
    marks[judge] = marks[judge] ? 0 : 1;
    folder.setList(notesKey(round, couple, dance), wordsOf(marks));
    markModified(folder.interp());
    return EntryOutcome::ok();
}

EntryOutcome invertJudgeCrosses(Record& folder, const std::string& round, const std::string& dance, int judge) {
    if (judge < 0 || judge >= judgeCount(folder, round)) return EntryOutcome::refused("entry:noJudge");
    // Asked once for the whole column, before the first list is written, so declining leaves every
    // couple untouched.
    if (!selectionCheck(folder, round)) return EntryOutcome::declined();
    for (const std::string& couple : folder.getList(couplesKey(round))) {
        // Their crosses are fixed at 1 for every judge, and prepareRoundMarks would put back any
        // that were cleared.
        if (isPrequalifiedFor(folder, round, couple)) continue;
        std::vector<int> marks = crossesOf(folder, round, couple, dance);
        marks[judge] = marks[judge] ? 0 : 1;
        folder.setList(notesKey(round, couple, dance), wordsOf(marks));
    }
    markModified(folder.interp());
    return EntryOutcome::ok();
}

EntryOutcome invertCoupleCrosses(Record& folder, const std::string& round, const std::string& dance,
                                 const std::string& couple) {
    if (!inList(folder.getList(couplesKey(round)), couple)) return EntryOutcome::refused("entry:notInRound");
    if (isPrequalifiedFor(folder, round, couple)) return EntryOutcome::refused("entry:prequalified");
    if (!selectionCheck(folder, round)) return EntryOutcome::declined();
    std::vector<int> marks = crossesOf(folder, round, couple, dance);
    // Each judge's mark flips on its own: 1 0 0 becomes 0 1 1, so the number of crosses changes as
    // well.
    for (int& m : marks) m = m ? 0 : 1;
    folder.setList(notesKey(round, couple, dance), wordsOf(marks));
    markModified(folder.interp());
    return EntryOutcome::ok();
}

std::vector<std::string> excludedCouples(const Record& folder, const std::string& dance) {
    return folder.getList(id::exclusionKey(dance));
}

bool isExcluded(const Record& folder, const std::string& dance, const std::string& couple) {
    return inList(excludedCouples(folder, dance), couple);
}

int highestAllowedPlace(const Record& folder, const std::string& dance) {
    const std::vector<std::string> finalists = folder.getList(couplesKey("finale"));
    // Only excluded couples that are in the final lower the limit: with 7 finalists and an
    // exclusion list of 3, one of them not a finalist, the highest place is 5.
    int excluded = 0;
    for (const std::string& c : excludedCouples(folder, dance))
        if (inList(finalists, c)) ++excluded;
    return static_cast<int>(finalists.size()) - excluded;
}

std::vector<double> placesOf(const Record& folder, const std::string& couple, const std::string& dance) {
    auto words = folder.getList(notesKey("finale", couple, dance));
    std::vector<double> out(static_cast<std::size_t>(judgeCount(folder, "finale")), 0.0);
    // strtod gives 0 for text that does not start with a number, so such an entry looks like a
    // place not given. Fractions are kept here.
    for (std::size_t i = 0; i < std::min(out.size(), words.size()); ++i) out[i] = std::strtod(words[i].c_str(), nullptr);
    return out;
}

// A place the judge already gave to another couple is accepted; duplicatePlaces reports it
// afterwards. No selectionCheck question is asked for the final.
EntryOutcome setPlace(Record& folder, const std::string& dance, const std::string& couple, int judge, int place) {
    if (!inList(folder.getList(couplesKey("finale")), couple)) return EntryOutcome::refused("entry:notInRound");
    if (isExcluded(folder, dance, couple)) return EntryOutcome::refused("entry:excluded");
    if (judge < 0 || judge >= judgeCount(folder, "finale")) return EntryOutcome::refused("entry:noJudge");
    if (place < 0 || place > highestAllowedPlace(folder, dance)) return EntryOutcome::refused("entry:placeTooHigh");
    const std::string key = notesKey("finale", couple, dance);
    std::vector<std::string> words = folder.getList(key);
    // Brings the list to the panel's length, so that the index below is valid and judges without a
    // mark hold "0". Unlike crosses, the other judges' entries keep their stored text.
    words.resize(static_cast<std::size_t>(judgeCount(folder, "finale")), "0");
    for (auto& w : words)
        if (w.empty()) w = "0";
    words[judge] = std::to_string(place);
    folder.setList(key, words);
    markModified(folder.interp());
    return EntryOutcome::ok();
}

// Counts the couples per place for one judge and keeps the places counted twice or more: 1 2 2 0 0
// gives {2}, as zeros are not places. A judge out of range gives an empty set.
std::set<int> duplicatePlaces(const Record& folder, const std::string& dance, int judge) {
    std::map<int, int> seen;
    for (const std::string& couple : folder.getList(couplesKey("finale"))) {
        if (isExcluded(folder, dance, couple)) continue;
        auto places = placesOf(folder, couple, dance);
        if (judge < 0 || static_cast<std::size_t>(judge) >= places.size()) continue;
        // The cast drops any fraction, so 2.5 is counted as place 2.
        int p = static_cast<int>(places[judge]);
        if (p > 0) ++seen[p];
    }
    std::set<int> out;
    for (auto [place, n] : seen)
        if (n > 1) out.insert(place);
    return out;
}

}  // namespace qz::engine
