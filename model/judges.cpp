/*
 * Maintains the event's list of judges, their names and the lists that refer to them in
 * competitions and panels. Edits go through the event record; after the list is written,
 * judgesSetMode sorts it and refreshes the global flag for two-character ids, then the event is
 * marked modified. Expected failures come back as a message, and an empty result means success or
 * nothing to do. Use in a competition blocks ordinary removal, whereas panel lists are simply
 * cleaned up.
 */
#include "model/judges.hpp"

#include "model/identifiers.hpp"

#include <algorithm>
#include <cctype>

namespace qz::model {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Every judges: list of every competition and sub-competition, and every panel's list.
template <typename F>
void forEachJudgeList(Tcl_Interp* interp, F&& f) {
    // The callback gets the record together with the key, so it can write a changed list back
    // where it came from.
    for (const auto& entry : competitionEntries(interp)) {
        Record rec = folderRecord(interp, entry.id);
        for (const auto& key : rec.keys("judges:*")) f(rec, key);
    }
    Record event = eventRecord(interp);
    for (const auto& key : event.keys("panel:judges:*")) f(event, key);
}

}  // namespace

// Call it after the list has been stored, because it reads the list from the record and not from
// the caller.
void judgesSetMode(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    auto judges = event.getList("judges");
    id::sortJudges(judges);
    // Without this test, an event that has no judges key would gain an empty one.
    if (event.has("judges")) event.setList("judges", judges);
    // One two-character id is enough: A, B, AA sets the flag to 1, and removing AA later sets it
    // back to 0.
    bool longMode = std::any_of(judges.begin(), judges.end(),
                                [](const std::string& j) { return j.size() > 1; });
    tcl::setVar(interp, "::judgesLongMode", tcl::Obj(longMode ? 1 : 0));
}

// With judges A, B, C: above C and nothing below gives D. Between A and B the successor B does not
// fit, so the letter after the highest is proposed, again D. The second value is true only when
// `below` is empty and the direct successor could not be used.
Proposal proposeJudgeLetter(Tcl_Interp* interp, const std::string& above, const std::string& below) {
    auto judges = eventRecord(interp).getList("judges");
    const bool appending = below.empty();
    std::string candidate = id::nextJudgeLetter(above);
    // nextJudgeLetter stops at the end of the sequence (ZZ gives ZZ): no letter fits then.
    bool fits = candidate != above && (appending || id::compareJudges(candidate, below) < 0);
    if (fits && !contains(judges, candidate)) return {candidate, false};
    // Sorts a local list only; the stored order is left alone, and back() is now the highest id.
    id::sortJudges(judges);
    return {id::nextJudgeLetter(judges.empty() ? std::string() : judges.back()), appending};
}

// Both refusals come before the first write. The new id is appended at the end and judgesSetMode
// moves it to its place.
Refusal addJudge(Tcl_Interp* interp, const std::string& judge, const std::string& name) {
    Record event = eventRecord(interp);
    if (!id::isJudgeId(judge) || contains(event.getList("judges"), judge))
        return msg(interp, "help:judges:error");
    event.lappend("judges", judge);
    event.set(id::nameKey(judge), name);
    judgesSetMode(interp);
    markModified(interp);
    return std::nullopt;
}

Refusal renameJudge(Tcl_Interp* interp, const std::string& from, const std::string& to) {
    Record event = eventRecord(interp);
    auto judges = event.getList("judges");
    auto at = std::find(judges.begin(), judges.end(), from);
    // An unknown judge is an error of the caller, hence an exception and not a message for the
    // user.
    if (at == judges.end()) throw tcl::Error("unknown judge \"" + from + "\"");
    // Must precede the duplicate test, which would otherwise find the judge's own letter and
    // refuse.
    if (from == to) return std::nullopt;
    if (!id::isJudgeId(to) || contains(judges, to)) return msg(interp, "help:judges:error");

    *at = to;
    event.setList("judges", judges);
    // Fetched before the old key is unset; a judge without a stored name gets an empty one under
    // the new letter.
    tcl::Obj name = event.getObj(id::nameKey(from));
    event.unset(id::nameKey(from));
    event.setObj(id::nameKey(to), name ? name : tcl::Obj(""));
    // Only the event's own list is re-sorted. Renaming B to D in A B C gives A C D there, while a
    // round's list becomes A D C.
    judgesSetMode(interp);
    // In place: the position of a judge in judges:<round> is the position of his marks.
    forEachJudgeList(interp, [&](Record& rec, const std::string& key) {
        auto list = rec.getList(key);
        bool changed = false;
        for (auto& j : list)
            if (j == from) j = to, changed = true;
        if (changed) rec.setList(key, list);
    });
    markModified(interp);
    return std::nullopt;
}

// Gives one label for each competition entry that uses the judge, however many of its lists name
// him. Panels do not count as use.
std::vector<std::string> judgeUses(Tcl_Interp* interp, const std::string& judge) {
    std::vector<std::string> labels;
    for (const auto& entry : competitionEntries(interp)) {
        Record rec = folderRecord(interp, entry.id);
        for (const auto& key : rec.keys("judges:*")) {
            if (contains(rec.getList(key), judge)) {
                labels.push_back(entry.label);
                break;
            }
        }
    }
    return labels;
}

// The use check comes before any write, so a refused judge keeps his letter, name and panels. An
// unknown letter is no error and leaves the modified flag alone.
Refusal removeJudge(Tcl_Interp* interp, const std::string& judge) {
    Record event = eventRecord(interp);
    auto judges = event.getList("judges");
    auto at = std::find(judges.begin(), judges.end(), judge);
    if (at == judges.end()) return std::nullopt;
    auto uses = judgeUses(interp, judge);
    if (!uses.empty()) return usedInMessage(interp, "dlg:judgeUsed", uses);
    judges.erase(at);
    event.setList("judges", judges);
    event.unset(id::nameKey(judge));
    // Panels were not part of the use check, so the letter has to be taken out of them here; lists
    // without it are not rewritten.
    for (const auto& key : event.keys("panel:judges:*")) {
        auto list = event.getList(key);
        auto end = std::remove(list.begin(), list.end(), judge);
        if (end != list.end()) {
            list.erase(end, list.end());
            event.setList(key, list);
        }
    }
    judgesSetMode(interp);
    markModified(interp);
    return std::nullopt;
}

// Stops at the first judge in use, by which time those before him are gone. A caller that wants
// all or nothing checks judgeUses first, as quickCreateJudges does.
Refusal removeAllJudges(Tcl_Interp* interp) {
    for (const auto& judge : eventRecord(interp).getList("judges"))
        if (auto refused = removeJudge(interp, judge)) return refused;
    return std::nullopt;
}

// One line per judge, letter, tab, name: the layout pasteJudges reads back.
std::string judgesClipboardText(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    std::string out;
    for (const auto& j : event.getList("judges")) out += j + "\t" + event.get(id::nameKey(j)) + "\n";
    return out;
}

// Reads all rows first, then checks them all, then writes, so a bad row never leaves earlier rows
// added. A row "b", tab, "Ann" gives letter B and name Ann; a row without a tab gives an empty
// name.
Refusal pasteJudges(Tcl_Interp* interp, const std::string& text) {
    std::vector<std::pair<std::string, std::string>> rows;  // letter, name
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // One past the size ends the loop once the last line, which may lack a newline, has been
        // handled.
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        size_t tab = line.find('\t');
        std::string letter = line.substr(0, tab);
        size_t b = letter.find_first_not_of(" "), e = letter.find_last_not_of(" ");
        letter = b == std::string::npos ? std::string() : letter.substr(b, e - b + 1);
        // The cast is needed because toupper is undefined for negative char values, which
        // non-ASCII bytes can be.
        for (auto& c : letter) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Cuts at the first tab only; further tabs stay in the name, and its spaces are not
        // trimmed.
        rows.emplace_back(letter, tab == std::string::npos ? std::string() : line.substr(tab + 1));
    }
    if (rows.empty()) return msg(interp, "help:judges:paste1");
    Record event = eventRecord(interp);
    auto judges = event.getList("judges");
    // A single unnamed A counts as an empty list, so that a pasted A does not clash with it.
    if (judges.size() == 1 && judges[0] == "A" && event.get(id::nameKey("A")).empty()) {
        removeJudge(interp, "A");
        // Read again and not just cleared, since removal is refused when a competition uses A.
        judges = event.getList("judges");
    }
    // Collects the letters of the paste itself, to tell a letter repeated in the text from one the
    // event already has.
    std::vector<std::string> seen;
    for (const auto& [letter, name] : rows) {
        if (!id::isJudgeId(letter)) return msg(interp, "help:judges:paste4");
        if (contains(seen, letter)) return msg(interp, "help:judges:paste2");
        if (contains(judges, letter)) return msg(interp, "help:judges:paste3");
        seen.push_back(letter);
    }
    for (const auto& [letter, name] : rows) {
        judges.push_back(letter);
        event.set(id::nameKey(letter), name);
    }
    event.setList("judges", judges);
    judgesSetMode(interp);
    markModified(interp);
    return std::nullopt;
}

// The judges a quick creation would replace, for asking beforehand; a lone unnamed A does not
// count.
std::vector<std::string> judgesQuickCreateReplaces(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    std::vector<std::string> judges = event.getList("judges");
    if (judges.size() == 1 && judges[0] == "A" && event.get(id::nameKey("A")).empty()) return {};
    return judges;
}

// Replaces the whole list by `count` judges from A on; 28 gives A to Z, AA and AB. Without
// `force`, one judge in use refuses everything; with it, use is not checked and the competitions'
// own lists stay as they are.
Refusal quickCreateJudges(Tcl_Interp* interp, int count, bool force) {
    Record event = eventRecord(interp);
    if (count < 1 || count > kCreateJudgesMax)
        return msg(interp, "help:judges:nb");
    if (!force) {
        // Everything is checked before anything is removed.
        for (const auto& judge : event.getList("judges"))
            if (auto uses = judgeUses(interp, judge); !uses.empty()) return usedInMessage(interp, "dlg:judgeUsed", uses);
        if (auto refused = removeAllJudges(interp)) return refused;
    } else {
        // The names go first, while the old list still says which keys exist; the list itself is
        // overwritten below.
        for (const auto& judge : event.getList("judges")) event.unset(id::nameKey(judge));
        for (const auto& key : event.keys("panel:judges:*")) event.setList(key, {});
    }
    std::vector<std::string> judges;
    const std::string label = msg(interp, "judge");
    std::string letter = "A";
    for (int i = 0; i < count; ++i) {
        if (contains(judges, letter)) break;  // the sequence stops at ZZ
        judges.push_back(letter);
        // The default name is the translated word for a judge followed by the letter.
        event.set(id::nameKey(letter), label + " " + letter);
        letter = id::nextJudgeLetter(letter);
    }
    event.setList("judges", judges);
    judgesSetMode(interp);
    markModified(interp);
    return std::nullopt;
}

}  // namespace qz::model
