/*
 * Reads and changes the event as a whole through named records: the event, its competitions, and
 * the interface state that holds the modified flag, the file name and the attributes table. The
 * attributes exist twice, as a table the editor fills through storeAttribute and as keys of the
 * event; setAttributes copies event to table and syncAttributes copies table to event. Starting a
 * new event resets both sides, and the quick-new path then gives the event a file name, couples
 * and judges. The remaining functions build texts: usage lists, dance abbreviations, dates and
 * file names.
 */
#include "model/event_ops.hpp"

#include "model/couples.hpp"
#include "model/file_save.hpp"
#include "model/identifiers.hpp"
#include "model/judges.hpp"
#include "model/preference.hpp"

#include <cctype>

namespace qz::model {

namespace {

constexpr const char* kAttributesTable = "t:attributes";
// One flag per row of the table: 1 once its cell was filled (kept when emptied again).
constexpr const char* kAttributesFilled = "t:attributes:filled";
constexpr size_t kMaxListedUses = 4;

// Every array of the namespace whose name matches the glob pattern (names without namespace).
std::vector<std::string> recordNames(Tcl_Interp* interp, const std::string& pattern) {
    // The pattern is qualified, so the interpreter returns qualified names and the prefix can be
    // cut off by its length. The names are gathered before the caller touches a record, so
    // newEvent can clear records while walking the result.
    std::vector<std::string> out;
    tcl::Obj vars = tcl::eval(interp, {"info", "vars", "::skating::" + pattern});
    for (const auto& v : tcl::elements(vars)) {
        std::string name = v.str();
        name.erase(0, std::string("::skating::").size());
        if (Record(interp, name).exists()) out.push_back(name);
    }
    return out;
}

// The null interpreter keeps a failed conversion from leaving an error message behind. Tcl's own
// integer syntax applies: surrounding blanks and 0x10 are accepted, while an empty text or "12abc"
// is refused.
bool parseInt(const std::string& text, int& out) {
    tcl::Obj o(text);
    return Tcl_GetIntFromObj(nullptr, o.get(), &out) == TCL_OK;
}

}  // namespace

void markModified(Tcl_Interp* interp) { guiRecord(interp).set("v:modified", "1"); }

std::vector<CompetitionEntry> competitionEntries(Tcl_Interp* interp) {
    std::vector<CompetitionEntry> out;
    for (const auto& folder : eventRecord(interp).getList("folders")) {
        Record rec = folderRecord(interp, folder);
        std::string label = rec.get("label");
        // A ten-dance competition gives no entry of its own, only one per dance; with an empty
        // dance list it gives nothing.
        if (rec.get("mode") == "ten") {
            for (const auto& dance : rec.getList("dances"))
                out.push_back({subFolderId(folder, dance), folder, dance, label + " (" + dance + ")"});
        } else {
            out.push_back({folder, folder, "", label});
        }
    }
    return out;
}

std::string usedInMessage(Tcl_Interp* interp, const std::string& key,
                          const std::vector<std::string>& labels) {
    std::string text = msg(interp, key);
    for (size_t i = 0; i < labels.size(); ++i) {
        // Tested before appending, so four labels are listed in full, while with five or more the
        // fifth line becomes the dots.
        if (i == kMaxListedUses) {
            text += "\n  - ...";
            break;
        }
        text += "\n  - " + labels[i];
    }
    return text;
}

std::string firstLetters(Tcl_Interp* interp, const std::string& dance) {
    auto dances = preferenceList(interp, "pref:dances");
    auto shorts = preferenceList(interp, "pref:dances:short");
    for (size_t i = 0; i < dances.size(); ++i) {
        // The search ends at the first match even when its short form is missing or empty; the
        // initials below then serve, so "Viennese Waltz" gives VW.
        if (dances[i] == dance) {
            if (i < shorts.size() && !shorts[i].empty()) return shorts[i];
            break;
        }
    }
    // The first letter of each blank-separated word; "Rock'n Roll" is two words.
    std::string out;
    bool atWordStart = true;
    // The unsigned type matters: isspace and toupper are undefined for negative values, which
    // bytes of accented letters could otherwise give.
    for (unsigned char c : dance) {
        if (std::isspace(c)) {
            atWordStart = true;
        } else if (atWordStart) {
            out += static_cast<char>(std::toupper(c));
            atWordStart = false;
        }
    }
    return out;
}

const std::vector<std::string>& attributesList() {
    static const std::vector<std::string> list = {"_place",          "_organizer", "_member",
                                                  "_masterCeremony", "_chairman",  "_music",
                                                  "_scrutineer",     "_support"};
    return list;
}

void storeAttribute(Tcl_Interp* interp, std::size_t index, const std::string& value) {
    const std::size_t n = attributesList().size();
    if (index >= n) return;
    Record gui = guiRecord(interp);
    // The table may be absent or short, so it is padded before indexing. Padding comes before the
    // comparison, so storing an empty text in a cell that did not exist yet does not count as a
    // change.
    auto values = gui.getList(kAttributesTable);
    values.resize(std::max(values.size(), n));
    const bool changed = values[index] != value;
    values[index] = value;
    gui.setList(kAttributesTable, values);
    auto filled = gui.getList(kAttributesFilled);
    filled.resize(n, "0");
    // The flag is only raised here, not lowered: emptying a cell leaves it at 1, which lets
    // syncAttributes write an empty value instead of dropping the key.
    if (!value.empty()) filled[index] = "1";
    gui.setList(kAttributesFilled, filled);
    if (changed) markModified(interp);
}

void syncAttributes(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    Record gui = guiRecord(interp);
    // Without a table (never filled: no editor, no load) there is nothing to copy, and wiping
    // the event's attributes would lose values written directly into the record.
    if (!gui.has(kAttributesTable)) return;
    auto cells = gui.getList(kAttributesTable);
    auto filled = gui.getList(kAttributesFilled);
    // All attribute keys go first, so a row that is empty and was never filled ends up without a
    // key.
    event.unsetMatching("attributes:_*");
    const auto& names = attributesList();
    // A row whose cell was ever filled keeps its key, emptied or not.
    for (size_t i = 0; i < names.size() && i < cells.size(); ++i)
        if (!cells[i].empty() || (i < filled.size() && filled[i] == "1"))
            event.set(id::attributeKey(names[i]), cells[i]);
}

void setAttributes(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    std::vector<std::string> cells, filled;
    for (const auto& name : attributesList()) {
        cells.push_back(event.get(id::attributeKey(name)));
        // Presence is recorded apart from the value: a key holding an empty text gives an empty
        // cell with flag 1, and syncAttributes writes that key back.
        filled.push_back(event.has(id::attributeKey(name)) ? "1" : "0");
    }
    guiRecord(interp).setList(kAttributesTable, cells);
    guiRecord(interp).setList(kAttributesFilled, filled);
}

void newEvent(Tcl_Interp* interp) {
    // Competitions are found by record name, not through the event's folder list, so
    // sub-competitions and records no longer listed are cleared too.
    for (const auto& name : recordNames(interp, "folder*")) Record(interp, name).clear();
    Record event = eventRecord(interp);
    event.clear();
    for (const char* key : {"folders", "couples", "judges", "panels"}) event.setList(key, {});
    event.set("useCountry", "0");
    Record gui = guiRecord(interp);
    // From here on the table exists, so syncAttributes replaces the event's attributes with its
    // rows. Attributes written straight into the event must pass through setAttributes first to
    // survive that.
    gui.setList(kAttributesTable, std::vector<std::string>(attributesList().size()));
    gui.setList(kAttributesFilled, std::vector<std::string>(attributesList().size(), "0"));
    gui.set("v:filename", msg(interp, "noName"));
    gui.set("v:modified", "0");
    for (const char* key : {"v:lastselection", "v:folder", "v:round"}) gui.set(key, "");
    judgesSetMode(interp);
}

std::string proposedDate(Tcl_Interp* interp, std::time_t when) {
    static const char* const kEnglishMonths[] = {"January", "February", "March",     "April",
                                                 "May",     "June",     "July",      "August",
                                                 "September", "October", "November", "December"};
    std::string format = msg(interp, "dateFormat");
    // A text equal to its own key counts as no format.
    if (format == "dateFormat") format = "%B %d, %Y";
    // The C locale makes the clock write English month names, which the replacement below looks
    // for.
    std::string text =
        tcl::eval(interp, {"clock", "format", tcl::Obj(static_cast<long>(when)), "-format", format,
                           "-locale", "C"})
            .str();
    std::vector<std::string> months;
    try {
        if (auto m = msgRecord(interp).find("months")) months = tcl::splitList(*m);
    } catch (const tcl::Error&) {
        // A months text that is not a list leaves the English names.
    }
    // Fewer than twelve names would make the index below run past the end; extra names are
    // ignored.
    if (months.size() < 12) return text;
    // Replace in one pass so that a translated name containing an English one is not replaced
    // again.
    std::string out;
    size_t i = 0;
    // With "Mai" as the fifth name, "May 05" matches at position 0, adds "Mai" and skips three
    // bytes; the rest is copied byte by byte.
    while (i < text.size()) {
        bool replaced = false;
        for (int m = 0; m < 12; ++m) {
            std::string_view en = kEnglishMonths[m];
            if (std::string_view(text).substr(i).starts_with(en)) {
                out += months[static_cast<size_t>(m)];
                i += en.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string quickNewFileName(Tcl_Interp* interp, const std::string& title) {
    std::string name;
    for (unsigned char c : title) {
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 letters whole. "Spring: Cup."
        // becomes "Spring_ Cup." here, then loses its final dot and ends as "Spring_ Cup.ska".
        bool bad = c < 0x20 || c == 0x7f || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) !=
                                                std::string_view::npos;
        name += bad ? '_' : static_cast<char>(c);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    // No hidden file and no leading blank.
    while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(0, 1);
    // Without a usable title the event stays unnamed, so the first save asks for a name.
    if (name.empty()) return msg(interp, "noName");
    return name + ".ska";
}

bool quickNew(Tcl_Interp* interp, const std::string& from, const std::string& to,
              const std::string& judges) {
    int first = 0, last = 0, count = 0;
    // All three texts are parsed and range-checked before the first write, so a refusal leaves the
    // records as they were. The order of the couple limits is not checked: 20 to 10 is accepted.
    if (!parseInt(from, first) || !parseInt(to, last) || !parseInt(judges, count)) return false;
    auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    if (!within(first, kQuickCoupleMin, kQuickCoupleMax) || !within(last, kQuickCoupleMin, kQuickCoupleMax) ||
        !within(count, kQuickJudgesMin, kQuickJudgesMax))
        return false;
    // The title is read from the event, so it must be stored there before this call.
    std::string fileName = quickNewFileName(interp, eventRecord(interp).get("general:title"));
    Record gui = guiRecord(interp);
    gui.set("v:filename", fileName);
    // Proposed, not chosen: the first save asks when a file of that name already exists.
    if (fileName != msg(interp, "noName")) gui.set(file::kProposedNameKey, fileName);
    quickCreateCouples(interp, first, last, true);
    quickCreateJudges(interp, count, true);
    markModified(interp);
    return true;
}

}  // namespace qz::model
