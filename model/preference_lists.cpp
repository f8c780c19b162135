/*
 * Edits the preference lists held in gui and supplies the fixed table of header format entries.
 * The functions that edit dances load both dance lists into a DanceLists, check the index or name,
 * change these copies and write them back with store(), so a refused edit leaves gui as it was. A
 * dance and its short name are tied by position alone, so an entry inserted, erased or appended in
 * one list needs the same step in the other. The attribute functions turn a value list into lines
 * of text and back.
 */
#include "model/preference_lists.hpp"
#include "model/preference.hpp"

#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"

#include <algorithm>
#include <cctype>

namespace qz::model {

namespace {

constexpr const char* kDances = "pref:dances";
constexpr const char* kShort = "pref:dances:short";

std::string upper(std::string s) {
    // Short names are ASCII abbreviations; other bytes (UTF-8 letters) are kept as typed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        // The parameter is unsigned because std::toupper is undefined for the negative values a
        // plain char can hold.
        return c < 0x80 ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
    });
    return s;
}

std::string trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// The two lists of the dances page; the short list is kept only when the preference exists.
struct DanceLists {
    std::vector<std::string> dances;
    std::optional<std::vector<std::string>> shorts;

    explicit DanceLists(Tcl_Interp* interp) : gui(guiRecord(interp)) {
        dances = gui.getList(kDances);
        if (gui.has(kShort)) {
            shorts = gui.getList(kShort);
            // A short list shorter than the dances (an older settings file) is padded so that
            // positions keep matching.
            if (shorts->size() < dances.size()) shorts->resize(dances.size());
        }
    }
    // Writes both lists back together. Without a short list in gui none is created, so shorts must
    // stay unset in that case.
    void store() {
        gui.setList(kDances, dances);
        if (shorts) gui.setList(kShort, *shorts);
    }
    Record gui;
};

}  // namespace

// Takes the entry out of both lists and, for a move, puts it back one place further up or down.
// The refusals stand before the first erase, so the index is valid from there on.
DanceAdjust dancesAdjust(Tcl_Interp* interp, int index, DanceMove move) {
    DanceLists lists(interp);
    const int n = static_cast<int>(lists.dances.size());
    if (index < 0 || index >= n) return {};
    if (move == DanceMove::Up && index == 0) return {};
    if (move == DanceMove::Down && index == n - 1) return {};
    std::string dance = lists.dances[static_cast<size_t>(index)];
    lists.dances.erase(lists.dances.begin() + index);
    std::string shortName;
    if (lists.shorts && index < static_cast<int>(lists.shorts->size())) {
        shortName = (*lists.shorts)[static_cast<size_t>(index)];
        lists.shorts->erase(lists.shorts->begin() + index);
    }
    DanceAdjust result{true, std::nullopt};
    if (move == DanceMove::Remove) {
        // Removing index 2 of A B C leaves two entries, and min(2, 1) selects B. Removing index 0
        // gives min(0, 1), the entry that moved up into its place.
        if (!lists.dances.empty()) result.select = std::min(index, static_cast<int>(lists.dances.size()) - 1);
    } else {
        // The target counts positions after the erase. Moving B down in A B C leaves A C, and
        // inserting at 2, the end, gives A C B.
        int to = move == DanceMove::Up ? index - 1 : index + 1;
        lists.dances.insert(lists.dances.begin() + to, dance);
        if (lists.shorts) lists.shorts->insert(lists.shorts->begin() + to, shortName);
        result.select = to;
    }
    lists.store();
    return result;
}

std::optional<int> dancesAppend(Tcl_Interp* interp, const std::string& name, const std::string& shortName) {
    std::string dance = trim(name);
    if (dance.empty()) return std::nullopt;
    DanceLists lists(interp);
    lists.dances.push_back(dance);
    if (lists.shorts) lists.shorts->push_back(upper(trim(shortName)));
    lists.store();
    return static_cast<int>(lists.dances.size()) - 1;
}

bool dancesReplace(Tcl_Interp* interp, int index, const std::string& name, const std::string& shortName) {
    std::string dance = trim(name);
    DanceLists lists(interp);
    if (index < 0 || index >= static_cast<int>(lists.dances.size())) return false;
    if (dance.empty() || lists.dances[static_cast<size_t>(index)] == kDanceSeparator) return false;
    lists.dances[static_cast<size_t>(index)] = dance;
    // The index was checked against the dances only; it fits the short list too because the
    // constructor padded that one to at least the same length.
    if (lists.shorts) (*lists.shorts)[static_cast<size_t>(index)] = upper(trim(shortName));
    lists.store();
    return true;
}

std::string danceShortName(Tcl_Interp* interp, int index) {
    std::vector<std::string> shorts = guiRecord(interp).getList(kShort);
    if (index < 0 || index >= static_cast<int>(shorts.size())) return "";
    return shorts[static_cast<size_t>(index)];
}

int dancesAddSeparator(Tcl_Interp* interp) {
    DanceLists lists(interp);
    lists.dances.push_back(kDanceSeparator);
    // The separator takes a place among the short names as well, or the names after it would shift
    // against their dances.
    if (lists.shorts) lists.shorts->push_back(kDanceSeparator);
    lists.store();
    return static_cast<int>(lists.dances.size()) - 1;
}

std::vector<std::string> editableAttributes(Tcl_Interp* interp) {
    return preferenceList(interp, "pref:attributes");
}

std::string attributeValuesText(Tcl_Interp* interp, const std::string& attribute) {
    std::vector<std::string> values = preferenceList(interp, id::prefAttributesKey(attribute));
    std::string text;
    for (const std::string& v : values) {
        // Empty values are skipped wherever they stand, so a list of a, empty, b, empty shows as
        // two lines, a and b.
        if (v.empty()) continue;
        if (!text.empty()) text += '\n';
        text += v;
    }
    return text;
}

void attributeValuesStore(Tcl_Interp* interp, const std::string& attribute, const std::string& text) {
    std::vector<std::string> values;
    size_t start = 0;
    // The test includes start == size, which gives one last empty piece after a closing line feed
    // and for empty text; it is dropped below. For "a\nb" start runs 0, 2, 4 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // trim also removes a carriage return, so lines ending in CR LF give the same values.
        std::string value = trim(text.substr(start, end - start));
        if (!value.empty()) values.push_back(value);
        start = end + 1;
    }
    // Added even when no line held a value, so the stored list has at least this one entry.
    values.emplace_back();
    guiRecord(interp).setList(id::prefAttributesKey(attribute), values);
}

const std::vector<FormatEntry>& formatEntries() {
    // Builds an entry for a line in three parts: zone "header1" becomes header1_l, header1_c and
    // header1_r. The lambda `single` keeps the zone name as it is.
    auto line = [](const char* key, int number, const std::string& zone, std::vector<std::string> fonts) {
        return FormatEntry{FormatEntry::Line, key, number, {zone + "_l", zone + "_c", zone + "_r"}, std::move(fonts), ""};
    };
    auto single = [](const char* key, int number, const std::string& zone, std::vector<std::string> fonts) {
        return FormatEntry{FormatEntry::Line, key, number, {zone}, std::move(fonts), ""};
    };
    const std::vector<std::string> titles = {"print:title", "print:subtitle"};
    const std::vector<std::string> normal = {"print:normal", "print:bold", "print:small"};
    const std::vector<std::string> sheet = {"font:folder", "font:title", "font:date"};
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Entries keep the order written here.
    static const std::vector<FormatEntry> entries = {
        line("format:header", 1, "header1", titles),
        line("format:header", 2, "header2", titles),
        line("format:header", 3, "header3", {"print:subtitle", "print:date", "print:normal"}),
        line("format:header", 4, "header4", normal),
        line("format:general", 1, "general1", normal),
        line("format:general", 2, "general2", normal),
        line("format:marksheet:portrait:header", 1, "mark_p_h1", sheet),
        line("format:marksheet:portrait:header", 2, "mark_p_h2", sheet),
        line("format:marksheet:portrait:footer", 0, "mark_p_f", sheet),
        single("format:marksheet:landscape:data", 1, "mark_l_f1", sheet),
        single("format:marksheet:landscape:data", 2, "mark_l_f2", sheet),
        line("format:marksheet:landscape:header", 1, "mark_l_h1", sheet),
        line("format:marksheet:landscape:header", 2, "mark_l_h2", sheet),
        FormatEntry{FormatEntry::Separator, "", 0, {}, {}, ""},
        FormatEntry{FormatEntry::Block, "format:block:idsf:report", 0, {}, {}, "idsf_report"},
    };
    return entries;
}

}  // namespace qz::model
