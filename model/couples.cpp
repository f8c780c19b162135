#include "model/couples.hpp"

#include "model/identifiers.hpp"
#include "model/numbers.hpp"

#include <algorithm>

namespace qz::model {

namespace {

// The start number of a couple as a whole number (12.1 gives 12); 0 for text that has none,
// such as `1e26` or `inf` read from a file. Kept within int so that adding to it cannot overflow.
long wholeCouple(const std::string& couple) { return wholeNumber<int>(id::coupleValue(couple)).value_or(0); }

// Canonical form for comparisons; text that is not a couple number stays as it is.
std::string canonical(const std::string& couple) {
    auto n = id::normalizeCoupleNumber(couple);
    return n ? *n : couple;
}

// Position of the couple in a list of couple numbers (compared in canonical form), or -1.
long indexOfCouple(const std::vector<std::string>& list, const std::string& couple) {
    std::string c = canonical(couple);
    for (size_t i = 0; i < list.size(); ++i)
        if (canonical(list[i]) == c) return static_cast<long>(i);
    return -1;
}

bool hasCouple(const std::vector<std::string>& list, const std::string& couple) {
    return indexOfCouple(list, couple) >= 0;
}

// A whole-number couple that other entries share its start number with (its aliases).
bool hasAliases(const std::vector<std::string>& couples, const std::string& couple) {
    // An alias has no aliases of its own. The caller passes `couple` in canonical form, because
    // only the list's entries are normalized before the text comparison below.
    if (id::isAlias(couple)) return false;
    for (const auto& c : couples)
        if (id::isAlias(c) && id::startNumber(canonical(c)) == couple) return true;
    return false;
}

// Every record that may hold couples of the event: competitions, their sub-competitions, and
// the parents of ten-dance competitions (which receive couples: lists from the overall result).
std::vector<Record> coupleRecords(Tcl_Interp* interp) {
    std::vector<Record> out;
    for (const auto& folder : eventRecord(interp).getList("folders")) {
        Record rec = folderRecord(interp, folder);
        out.push_back(rec);
        // A ten-dance competition has one further record per dance. Without these a renumbering
        // would leave the old start number in the sub-competitions.
        if (rec.get("mode") == "ten")
            for (const auto& dance : rec.getList("dances"))
                out.push_back(folderRecord(interp, subFolderId(folder, dance)));
    }
    return out;
}

// The keys of a competition whose values are lists of start numbers.
std::vector<std::string> startNumberListKeys(const Record& rec) {
    std::vector<std::string> keys;
    // couples:names is left out because its entries may be aliases, which do not compare with
    // start numbers; renumberCouple rewrites that list itself.
    for (const char* pattern : {"couples:*", "startIn:*", "exclusion:*"})
        for (auto& k : rec.keys(pattern))
            if (k != "couples:names") keys.push_back(std::move(k));
    return keys;
}

// Replaces start number `from` by `to` in one competition: its start-number lists (re-sorted)
// and the couple component of its notes: keys.
// Reads/writes: couples:<x> (not names), startIn:<r>, exclusion:finale:<d>,
//               notes:<round>:<from>:<dance> → notes:<round>:<to>:<dance>
void moveStartNumber(Record& rec, const std::string& from, const std::string& to) {
    for (const auto& key : startNumberListKeys(rec)) {
        auto list = rec.getList(key);
        bool changed = false;
        for (auto& c : list)
            if (c == from) c = to, changed = true;
        if (!changed) continue;
        id::sortCouples(list);
        rec.setList(key, list);
        // The final's computed lists follow the order of couples:finale: they are computed
        // again from the marks, never left in the order of the old numbers.
        if (key == id::couplesKey("finale"))
            for (const char* computed : {"result", "totals", "rules"}) rec.unset(computed);
    }
    for (const auto& key : rec.keys("notes:*")) {
        auto parts = id::splitNotesKey(key);
        if (!parts || parts->couple != from) continue;
        std::string target = id::notesKey(parts->round, to, parts->dance);
        rec.setObj(target, rec.getObj(key));
        rec.unset(key);
    }
}

}  // namespace

std::vector<std::string> names2number(const std::vector<std::string>& couples) {
    std::vector<std::string> out;
    out.reserve(couples.size());
    for (const auto& c : couples) out.push_back(id::startNumber(c));
    return out;
}

namespace {
// Finds the entry by position: with couples:all {11 12} and couples:names {11 12.1}, start number
// 12 gives 12.1, whose name and school are then read from the event. The loop ends with the
// shorter list, and a number that is not found comes back unchanged.
std::string entryFor(Tcl_Interp* interp, const std::string& folder, const std::string& couple) {
    if (folder.empty()) return couple;
    Record rec = folderRecord(interp, folder);
    auto all = rec.getList("couples:all");
    auto names = rec.getList("couples:names");
    for (size_t i = 0; i < all.size() && i < names.size(); ++i)
        if (all[i] == couple) return names[i];
    return couple;
}
}  // namespace

std::string coupleName(Tcl_Interp* interp, const std::string& folder, const std::string& couple) {
    return eventRecord(interp).get(id::nameKey(entryFor(interp, folder, couple)));
}

std::string coupleSchool(Tcl_Interp* interp, const std::string& folder, const std::string& couple) {
    return eventRecord(interp).get(id::schoolKey(entryFor(interp, folder, couple)));
}

bool isPrequalified(Tcl_Interp* interp, const std::string& folder, const std::string& couple,
                    const std::string& round) {
    // A round of the plan is placed by its position in levels. One outside the plan is placed by
    // rank, and if it has no rank either (a negative value) no round counts as later and the
    // answer is false.
    Record rec = folderRecord(interp, folder);
    auto levels = rec.getList("levels");
    auto at = std::find(levels.begin(), levels.end(), round);
    const int rank = id::roundRank(round);
    for (auto it = levels.begin(); it != levels.end(); ++it) {
        // Later in levels; for a round outside the plan, later by rank.
        bool later = at != levels.end() ? it > at : (rank >= 0 && id::roundRank(*it) > rank);
        if (!later) continue;
        // The startIn lists hold start numbers and are compared as plain text, so an alias passed
        // as `couple` would not be found.
        auto starters = rec.getList(id::startInKey(*it));
        if (std::find(starters.begin(), starters.end(), couple) != starters.end()) return true;
    }
    return false;
}

Proposal proposeCoupleNumber(Tcl_Interp* interp, const std::string& above, const std::string& below) {
    auto couples = eventRecord(interp).getList("couples");
    auto whole = [](const std::string& c) { return wholeCouple(c); };
    const long a = above.empty() ? 0 : whole(above);
    const bool appending = below.empty();
    // Stays -1 when nothing fits between the rows: above 12 and below 13 leave no gap, while above
    // 12 and below 15 give 13.
    long candidate = -1;
    if (appending)
        candidate = a + 1;
    else if (whole(below) > a + 1)
        candidate = a + 1;
    // The number may fit the gap and still be in use elsewhere in the list. Appending after 12
    // when 13 exists and 40 is the largest gives 41 with bells; inserting a row in the same case
    // gives 41 without.
    if (candidate > 0 && !hasCouple(couples, std::to_string(candidate))) return {std::to_string(candidate), false};
    long largest = 0;
    for (const auto& c : couples) largest = std::max(largest, whole(c));
    return {std::to_string(largest + 1), appending};
}

Refusal validateNewCouple(Tcl_Interp* interp, const std::string& number) {
    auto n = id::matchesCouplePattern(number) ? id::normalizeCoupleNumber(number) : std::nullopt;
    if (!n) return msg(interp, "help:couples:error");
    auto couples = eventRecord(interp).getList("couples");
    if (hasCouple(couples, *n)) return msg(interp, "help:couples:error");
    // Together with the hasAliases checks in renumberCouple and removeCouple this keeps an alias
    // from being left without its root.
    if (id::isAlias(*n) && !hasCouple(couples, id::startNumber(*n)))
        return msg(interp, "help:couples:alias");
    return std::nullopt;
}

Refusal addCouple(Tcl_Interp* interp, const std::string& number, const std::string& name,
                  const std::string& school) {
    if (auto refused = validateNewCouple(interp, number)) return refused;
    // The value is certain to exist, as validateNewCouple has just refused text that cannot be
    // normalized.
    std::string n = *id::normalizeCoupleNumber(number);
    Record event = eventRecord(interp);
    event.lappend("couples", n);
    // The root's values are copied only when both arguments are empty. If either is given, both
    // are stored as passed, the empty one included.
    if (id::isAlias(n) && name.empty() && school.empty()) {
        std::string root = id::startNumber(n);
        event.set(id::nameKey(n), event.get(id::nameKey(root)));
        event.set(id::schoolKey(n), event.get(id::schoolKey(root)));
    } else {
        event.set(id::nameKey(n), name);
        event.set(id::schoolKey(n), school);
    }
    markModified(interp);
    return std::nullopt;
}

// Works in two stages: the checks come first and write nothing, so a refusal leaves all records as
// they were; then the event and after it the competitions are changed. An unknown `from` is an
// error of the caller and throws instead of returning a refusal.
Refusal renumberCouple(Tcl_Interp* interp, const std::string& fromText, const std::string& toText) {
    Record event = eventRecord(interp);
    auto couples = event.getList("couples");
    long at = indexOfCouple(couples, fromText);
    if (at < 0) throw tcl::Error("unknown couple \"" + fromText + "\"");
    // From here on the number is used as the event spells it, since the name and school keys are
    // looked up with that text.
    const std::string from = couples[static_cast<size_t>(at)];
    auto toNorm = id::normalizeCoupleNumber(toText);
    if (!toNorm) return msg(interp, "help:couples:error");
    const std::string to = *toNorm;
    // Must come before the test for a taken number, which would find the couple itself and refuse.
    if (canonical(from) == to) return std::nullopt;
    if (hasCouple(couples, to)) return msg(interp, "help:couples:error");
    if (hasAliases(couples, canonical(from))) return msg(interp, "help:couples:alias2");
    if (id::isAlias(to)) {
        std::string root = id::startNumber(to);
        // 12 cannot become 12.1, because the renumbering would take away the very root the alias
        // needs; the root has to be another couple.
        if (root == canonical(from) || !hasCouple(couples, root))
            return msg(interp, "help:couples:alias");
    }
    const std::string fromStart = id::startNumber(canonical(from));
    const std::string toStart = id::startNumber(to);

    // A competition that lists the couple must not end up with its new start number twice
    // (12.1 → 13.1 where couple 13 is entered too): refuse before changing anything.
    auto records = coupleRecords(interp);
    // From 12.1 to 12.2 the start number stays 12, so the start-number lists do not change and no
    // clash can arise.
    if (fromStart != toStart) {
        for (const auto& rec : records) {
            if (!hasCouple(rec.getList("couples:names"), from)) continue;
            auto all = rec.getList("couples:all");
            if (std::find(all.begin(), all.end(), toStart) != all.end())
                return msg(interp, "help:couples:error");
        }
    }

    couples[static_cast<size_t>(at)] = to;
    event.setList("couples", couples);
    // A missing name or school is stored as an empty string, so both keys exist under the new
    // number.
    for (auto key : {id::nameKey(from), id::schoolKey(from)}) {
        tcl::Obj value = event.getObj(key);
        event.unset(key);
        std::string target = key.starts_with("name:") ? id::nameKey(to) : id::schoolKey(to);
        event.setObj(target, value ? value : tcl::Obj(""));
    }

    for (auto& rec : records) {
        auto names = rec.getList("couples:names");
        long pos = indexOfCouple(names, from);
        if (pos >= 0) {
            names[static_cast<size_t>(pos)] = to;
            // entryFor pairs couples:names with couples:all by position. Both lists are sorted by
            // the same function after a change, which keeps the pairs together as long as no start
            // number occurs twice.
            id::sortCouples(names);
            rec.setList("couples:names", names);
        }
        // A whole-number couple owns its start number everywhere; an alias only where the
        // competition entered it under that alias.
        if (fromStart != toStart && (pos >= 0 || !id::isAlias(from)))
            moveStartNumber(rec, fromStart, toStart);
    }
    markModified(interp);
    return std::nullopt;
}

std::vector<std::string> coupleUses(Tcl_Interp* interp, const std::string& couple) {
    std::vector<std::string> labels;
    for (const auto& entry : competitionEntries(interp))
        if (hasCouple(folderRecord(interp, entry.id).getList("couples:names"), couple))
            labels.push_back(entry.label);
    return labels;
}

Refusal removeCouple(Tcl_Interp* interp, const std::string& couple) {
    Record event = eventRecord(interp);
    auto couples = event.getList("couples");
    long at = indexOfCouple(couples, couple);
    // A number that does not exist counts as removed already, so quickCreateCouples can walk
    // through a range without asking which numbers are in use.
    if (at < 0) return std::nullopt;
    const std::string number = couples[static_cast<size_t>(at)];
    // Aliases are checked before uses, so a root with aliases gets that message even when it is
    // also entered in a competition.
    if (hasAliases(couples, canonical(number))) return msg(interp, "dlg:coupleUseAlias");
    auto uses = coupleUses(interp, number);
    if (!uses.empty()) return usedInMessage(interp, "dlg:coupleUsed", uses);
    couples.erase(couples.begin() + at);
    event.setList("couples", couples);
    event.unset(id::nameKey(number));
    event.unset(id::schoolKey(number));
    markModified(interp);
    return std::nullopt;
}

Refusal removeAllCouples(Tcl_Interp* interp) {
    auto couples = eventRecord(interp).getList("couples");
    // Aliases first: a whole-number couple cannot go while its aliases exist.
    std::stable_partition(couples.begin(), couples.end(),
                          [](const std::string& c) { return id::isAlias(c); });
    // The reordered list is only a copy that sets the order of removal. removeCouple reads and
    // writes the event's own list, so couples left after a refusal keep their order there.
    for (const auto& c : couples)
        if (auto refused = removeCouple(interp, c)) return refused;
    return std::nullopt;
}

std::string couplesClipboardText(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    std::string out;
    for (const auto& c : event.getList("couples"))
        out += c + "\t" + event.get(id::nameKey(c)) + "\t" + event.get(id::schoolKey(c)) + "\n";
    return out;
}

// Gives one piece more than there are separators: "a" and an empty piece for "a\n", and a single
// empty piece for empty text. Callers that read lines have to drop that last empty piece
// themselves.
std::vector<std::string> splitAt(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(sep, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

namespace {

// The non-empty lines of a clipboard text, without their line ends, with their line numbers
// (counted from 1 in the whole text).
std::vector<std::pair<std::size_t, std::string>> clipboardLines(const std::string& text) {
    std::vector<std::pair<std::size_t, std::string>> lines;
    std::size_t number = 0;
    for (auto line : splitAt(text, '\n')) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) lines.emplace_back(number, line);
    }
    return lines;
}

// The line must hold something other than blanks and tabs; otherwise `b` is npos and substr
// throws. Leading blanks are skipped, and the word ends at the first blank or tab.
std::string firstWord(const std::string& line) {
    size_t b = line.find_first_not_of(" \t");
    size_t e = line.find_first_of(" \t", b);
    return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

std::string trimmed(const std::string& text) {
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

struct PastedCouple {
    std::string number, name, school;
};

// A help text of the catalogue (a text and its style) as plain text.
std::string plainHelp(Tcl_Interp* interp, const std::string& key) {
    std::string text = msg(interp, key);
    try {
        auto words = tcl::splitList(text);
        if (words.size() == 2 && words[1] == "red") return words[0];
    } catch (const tcl::Error&) {
    }
    return text;
}

// The couples of a clipboard text, checked as the couples table checks a typed number, against
// the couples `existing`. A line is "number<tab>name<tab>school"; a line without a tab is the
// number, blanks and the name. A refusal names the line that could not be taken.
Refusal readPasted(Tcl_Interp* interp, const std::string& text, const std::vector<std::string>& existing,
                   std::vector<PastedCouple>& out) {
    auto lines = clipboardLines(text);
    if (lines.empty()) return msg(interp, "help:couples:paste1");
    auto refuse = [&](const std::string& key, const std::pair<std::size_t, std::string>& line) {
        std::string shown = line.second;
        std::replace(shown.begin(), shown.end(), '\t', ' ');
        // pasteLine: "line %s: %s", the line's number then its text.
        std::string where = msg(interp, "pasteLine");
        for (const std::string& arg : {std::to_string(line.first), shown})
            if (auto at = where.find("%s"); at != std::string::npos) where.replace(at, 2, arg);
        return plainHelp(interp, key) + " (" + where + ")";
    };
    std::vector<std::string> numbers;
    for (const auto& line : lines) {
        PastedCouple c;
        std::string first;
        if (line.second.find('\t') != std::string::npos) {
            auto fields = splitAt(line.second, '\t');
            first = trimmed(fields[0]);
            c.name = fields.size() > 1 ? fields[1] : "";
            c.school = fields.size() > 2 ? fields[2] : "";
        } else {
            first = firstWord(line.second);
            c.name = trimmed(line.second.substr(line.second.find(first) + first.size()));
        }
        auto n = id::matchesCouplePattern(first) ? id::normalizeCoupleNumber(first) : std::nullopt;
        if (!n) return refuse("help:couples:paste1", line);
        if (hasCouple(numbers, *n)) return refuse("help:couples:paste2", line);
        if (hasCouple(existing, *n)) return refuse("help:couples:paste3", line);
        c.number = *n;
        numbers.push_back(*n);
        out.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!id::isAlias(out[i].number)) continue;
        std::string root = id::startNumber(out[i].number);
        if (!hasCouple(existing, root) && !hasCouple(numbers, root)) return refuse("help:couples:alias", lines[i]);
    }
    return std::nullopt;
}

void addPasted(Tcl_Interp* interp, const std::vector<PastedCouple>& pasted) {
    Record event = eventRecord(interp);
    auto couples = event.getList("couples");
    for (const auto& c : pasted) {
        couples.push_back(c.number);
        event.set(id::nameKey(c.number), c.name);
        event.set(id::schoolKey(c.number), c.school);
    }
    event.setList("couples", couples);
    markModified(interp);
}

}  // namespace

Refusal pasteCouples(Tcl_Interp* interp, const std::string& text) {
    Record event = eventRecord(interp);
    auto couples = event.getList("couples");
    // The placeholder couple 1 of a new event gives way to the pasted couples.
    const bool placeholder = couples.size() == 1 && couples[0] == "1" && event.get(id::nameKey("1")).empty() &&
                             event.get(id::schoolKey("1")).empty() && coupleUses(interp, "1").empty();
    if (placeholder) couples.clear();
    std::vector<PastedCouple> pasted;
    if (auto refused = readPasted(interp, text, couples, pasted)) return refused;
    if (placeholder) removeCouple(interp, "1");
    addPasted(interp, pasted);
    return std::nullopt;
}

Refusal replaceAllCouples(Tcl_Interp* interp, const std::string& text, bool* removalRefused) {
    if (removalRefused) *removalRefused = false;
    // Everything is checked before anything changes: the pasted lines as for an empty event,
    // then every couple's removal.
    std::vector<PastedCouple> pasted;
    if (auto refused = readPasted(interp, text, {}, pasted)) return refused;
    for (const auto& c : eventRecord(interp).getList("couples")) {
        auto uses = coupleUses(interp, c);
        if (!uses.empty()) {
            if (removalRefused) *removalRefused = true;
            return usedInMessage(interp, "dlg:coupleUsed", uses);
        }
    }
    if (auto refused = removeAllCouples(interp)) {
        if (removalRefused) *removalRefused = true;
        return refused;
    }
    addPasted(interp, pasted);
    return std::nullopt;
}

bool anyAlias(Tcl_Interp* interp) {
    auto couples = eventRecord(interp).getList("couples");
    return std::any_of(couples.begin(), couples.end(), [](const std::string& c) { return id::isAlias(c); });
}

// 7 gives group 0, 250 and 250.1 give 2, and 1250 gives 12, which is clamped to 9. Text without a
// number counts as 0 and lands in group 0.
int coupleGroup(const std::string& couple) {
    long n = wholeCouple(couple);
    return static_cast<int>(std::clamp(n / 100, 0L, 9L));
}

Refusal regroupCouples(Tcl_Interp* interp, const std::vector<std::pair<std::string, int>>& groups) {
    // With aliases present renumberCouple would refuse to move their root in the middle of the
    // moves, so they are ruled out before the first change.
    if (anyAlias(interp)) return msg(interp, "help:couples:error");
    Record event = eventRecord(interp);
    auto couples = event.getList("couples");
    constexpr int kGroups = 10;
    // Per group: {name, couple} pairs in the order of event(couples).
    std::vector<std::vector<tcl::Obj>> members(kGroups);
    for (const auto& c : couples) {
        // The couple's present group is the default. If `groups` names a couple more than once the
        // last pair counts, and groups outside 0 to 9 are clamped.
        int group = coupleGroup(c);
        for (const auto& [couple, g] : groups)
            if (canonical(couple) == canonical(c)) group = std::clamp(g, 0, kGroups - 1);
        // The name comes first because lsort below compares element 0; element 1 carries the
        // number along.
        members[static_cast<size_t>(group)].push_back(tcl::list({event.get(id::nameKey(c)), c}));
    }
    // Moves are only collected while the groups are checked, so a later group that is too large
    // can still be refused with nothing changed.
    std::vector<std::pair<std::string, std::string>> moves;  // old, new
    for (int k = 0; k < kGroups; ++k) {
        auto& list = members[static_cast<size_t>(k)];
        if (list.empty()) continue;
        const long first = k == 0 ? 11 : k * 100L + 1;
        // Group 0 has the 89 numbers 11 to 99, other groups have 99. In group 3, 99 couples end at
        // 301 + 99 - 1 = 399 and fit; 100 would end at 400 and are refused.
        if (first + static_cast<long>(list.size()) - 1 > k * 100L + 99) return msg(interp, "help:couples:error");
        // The interpreter's dictionary order; lsort is stable, so equal names keep their order.
        tcl::Obj sorted = tcl::eval(interp, {"lsort", "-dictionary", "-index", "0", tcl::list(list)});
        long number = first;
        for (const auto& item : tcl::elements(sorted)) {
            std::string couple = tcl::elements(item)[1].str();
            std::string target = std::to_string(number++);
            if (canonical(couple) != target) moves.emplace_back(couple, target);
        }
    }
    // renumberCouple refuses a number in use, so 301 and 302 could not swap directly. This pass
    // makes them 10301 and 10302, the next one 302 and 301. Targets reach 999 at most, well below
    // the temporary numbers.
    for (const auto& [from, to] : moves)
        if (auto refused = renumberCouple(interp, from, std::to_string(wholeCouple(from) + 10000)))
            return refused;
    // The temporary number is worked out again from the old one, so both passes must use the same
    // offset.
    for (const auto& [from, to] : moves)
        if (auto refused = renumberCouple(interp, std::to_string(wholeCouple(from) + 10000), to))
            return refused;
    return std::nullopt;
}

std::vector<std::string> existingCouplesInRange(Tcl_Interp* interp, int from, int to) {
    std::vector<std::string> out;
    for (const auto& c : eventRecord(interp).getList("couples")) {
        if (id::isAlias(c)) continue;
        const long n = std::atol(c.c_str());
        if (n >= from && n <= to) out.push_back(c);
    }
    return out;
}

Refusal quickCreateCouples(Tcl_Interp* interp, int from, int to, bool force, bool keepExisting) {
    // Start numbers have at most four digits.
    from = std::max(from, 0);
    to = std::min(to, 9999);
    Record event = eventRecord(interp);
    if (!force && !keepExisting) {
        for (int n = from; n <= to; ++n)
            if (auto refused = removeCouple(interp, std::to_string(n))) return refused;
    }
    auto couples = event.getList("couples");
    const std::string label = msg(interp, "Couple");
    for (int n = from; n <= to; ++n) {
        std::string number = std::to_string(n);
        if (keepExisting && hasCouple(couples, number)) continue;
        if (!hasCouple(couples, number)) couples.push_back(number);
        event.set(id::nameKey(number), label + " " + number);
        event.set(id::schoolKey(number), "");
    }
    event.setList("couples", couples);
    if (from <= to) markModified(interp);
    return std::nullopt;
}

}  // namespace qz::model
