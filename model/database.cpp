#include "model/database.hpp"

#include "model/file_writer.hpp"
#include "model/identifiers.hpp"
#include "model/preference.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "model/couples.hpp"

namespace qz::model {

namespace {

Record dbRecord(Tcl_Interp* interp) { return Record(interp, "db"); }

std::string lower(std::string s) {
    // The interpreter's case folding, so that accented capitals compare like their small letters.
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    Tcl_DStringAppend(&ds, s.data(), static_cast<int>(s.size()));
    // Tcl_UtfToLower changes the buffer in place and returns the new length in bytes, which may be
    // smaller than before, so `n` and not the old size bounds the copy.
    int n = Tcl_UtfToLower(Tcl_DStringValue(&ds));
    std::string out(Tcl_DStringValue(&ds), static_cast<size_t>(n));
    Tcl_DStringFree(&ds);
    return out;
}

// The generic name of each list: a name that begins, ignoring case, with this text and a blank
// is one the program made up ("Couple 12") and is never kept in the file.
std::string genericPrefix(Tcl_Interp* interp, const std::string& list) {
    if (list == "judges") return msg(interp, "judge") + " ";
    if (list == "couples") return msg(interp, "Couple") + " ";
    if (list == "schools") return msg(interp, "school") + " ";
    return {};
}

bool isGeneric(const std::string& name, const std::string& prefixLower) {
    // Expects the prefix already in lower case; an empty one, as for an unknown list, matches
    // nothing. With the prefix "couple " the name "Couple 12" is generic, while "Couple" alone is
    // too short and is kept.
    if (prefixLower.empty() || name.size() < prefixLower.size()) return false;
    return lower(name).compare(0, prefixLower.size(), prefixLower) == 0;
}

// The names of one list as written and exported: sorted, without empty and generic names and
// without an entry equal to the one before it.
std::vector<std::string> cleaned(Tcl_Interp* interp, const std::string& list) {
    std::string prefix = lower(genericPrefix(interp, list));
    std::vector<std::string> out;
    for (auto& name : dictionarySorted(interp, dbRecord(interp).getList(list))) {
        if (name.empty() || isGeneric(name, prefix)) continue;
        if (!out.empty() && out.back() == name) continue;
        out.push_back(std::move(name));
    }
    return out;
}

// One name as it stands in the file: between braces when that reads back as the same text,
// else quoted by the interpreter's list-element rule.
std::string fileElement(const std::string& name) {
    std::string braced = "{" + name + "}";
    try {
        // Braces fail in two ways: "a}b" gives text that is no valid list, and "a} {b" reads back
        // as two elements. Both fall through to the quoting below.
        auto back = tcl::splitList(braced);
        if (back.size() == 1 && back[0] == name) return braced;
    } catch (const tcl::Error&) {
    }
    return tcl::quoteElement(name);
}

// The names each list of the database holds, kept between openings: every opened event adds
// its names unless the very same text is there, and a database that grows over the years must
// not make each opening read all of it again. The set is built once (when the file is read, or
// at the first look-up after the list changed); a trace on the list's element notes any write
// that does not come through the set (a plug-in, `array set`, the editor's replacements, an
// unset), and the next look-up builds the set again.
struct NameSet {
    std::string var;   // the array's qualified name
    std::string list;  // judges, couples or schools
    std::unordered_set<std::string> names;
    bool valid = false;
    bool traced = false;
    bool writing = false;  // our own append: the set already has the name
};

struct NameSets {
    std::vector<std::shared_ptr<NameSet>> lists;
};

constexpr const char* kNameSetsKey = "qz::databaseNames";

char* onNamesChange(ClientData data, Tcl_Interp*, const char*, const char*, int flags) {
    auto* held = static_cast<std::shared_ptr<NameSet>*>(data);
    NameSet& set = **held;
    if (!set.writing) {
        set.valid = false;
        set.names.clear();
    }
    // An unset takes the element's traces with it: the next look-up traces it again.
    if (flags & TCL_TRACE_UNSETS) {
        set.traced = false;
        delete held;
    }
    return nullptr;
}

std::shared_ptr<NameSet> nameSet(Tcl_Interp* interp, const Record& db, const std::string& list) {
    auto* sets = static_cast<NameSets*>(Tcl_GetAssocData(interp, kNameSetsKey, nullptr));
    if (!sets) {
        sets = new NameSets;
        Tcl_SetAssocData(
            interp, kNameSetsKey, [](ClientData data, Tcl_Interp*) { delete static_cast<NameSets*>(data); }, sets);
    }
    for (auto& s : sets->lists)
        if (s->list == list && s->var == db.varName()) return s;
    auto s = std::make_shared<NameSet>();
    s->var = db.varName();
    s->list = list;
    sets->lists.push_back(s);
    return s;
}

// One list of the database while names are added to it: adding the names of an event of n
// couples to a database of m names costs n once the set exists, never n * m.
class NameAppender {
public:
    NameAppender(Record& db, const std::string& list)
        : db_(db), list_(list), held_(nameSet(db.interp(), db, list)), set_(*held_) {
        if (!set_.traced) {
            auto* held = new std::shared_ptr<NameSet>(held_);
            if (Tcl_TraceVar2(db_.interp(), set_.var.c_str(), list_.c_str(),
                              TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS, onNamesChange, held) == TCL_OK) {
                set_.traced = true;
            } else {
                Tcl_ResetResult(db_.interp());
                delete held;
                set_.valid = false;
            }
        }
        if (!set_.valid || !set_.traced) {
            set_.names.clear();
            for (auto& name : db_.getList(list_)) set_.names.insert(std::move(name));
            set_.valid = set_.traced;
        }
    }
    void add(const std::string& name) {
        if (name.empty() || set_.names.count(name)) return;
        set_.writing = true;
        try {
            db_.lappend(list_, name);
        } catch (...) {
            set_.writing = false;
            throw;
        }
        set_.writing = false;
        set_.names.insert(name);
    }

private:
    Record& db_;
    std::string list_;
    std::shared_ptr<NameSet> held_;
    NameSet& set_;
};

void appendUnique(Record& db, const std::string& list, const std::string& name) {
    NameAppender(db, list).add(name);
}

void setDbModified(Tcl_Interp* interp) { guiRecord(interp).set("v:db:modified", 1); }

// Unlike clipboardLines this keeps blank lines and drops just the empty piece after a final line
// feed: "a\r\nb\r\n" gives a and b, and empty text gives no lines.
std::vector<std::string> textLines(const std::string& text) {
    auto lines = splitAt(text, '\n');
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The titles come from msg, so an export is recognized on import only while msg gives the same
// words as when it was made.
std::string headerLine(Tcl_Interp* interp) {
    return msg(interp, "Couple") + "\t" + msg(interp, "school") + "\t" + msg(interp, "judge");
}
std::string hyphenLine() {
    std::string run(30, '-');
    return run + "\t" + run + "\t" + run;
}

}  // namespace

const std::vector<std::string>& databaseLists() {
    // Sets the order of the sections in the file. The columns of the exported text have an order
    // of their own: couples, schools, judges.
    static const std::vector<std::string> lists{"judges", "couples", "schools"};
    return lists;
}

std::vector<std::string> dictionarySorted(Tcl_Interp* interp, const std::vector<std::string>& names) {
    if (names.size() < 2) return names;
    return tcl::splitList(tcl::eval(interp, {"lsort", "-dictionary", tcl::list(names)}).str());
}

Refusal databaseStart(Tcl_Interp* interp) {
    Record db = dbRecord(interp);
    for (const auto& list : databaseLists()) db.setList(list, {});
    const std::string file = preference(interp, "pref:db");
    if (file.empty() || !platform::exists(file)) return std::nullopt;
    const std::string failed = msg(interp, "dlg:loadDBFailed") + " (";
    // A folder opens like a file but reads as nothing: it is no database.
    std::error_code ec;
    if (std::filesystem::is_directory(platform::toPath(file), ec)) return failed + std::strerror(EISDIR) + ")";
    std::ifstream in(platform::toPath(file), std::ios::binary);
    if (!in) return failed + std::strerror(errno) + ")";
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return failed + std::strerror(errno) + ")";
    std::vector<tcl::Obj> sections;
    try {
        sections = tcl::elements(tcl::Obj(tcl::fromUtf8(bytes.str())));
    } catch (const tcl::Error&) {
        return failed + "?\?\?)";
    }
    // Each list is set once with all its names (appending them one by one would run the
    // list's trace for every name); sections of one name add up in file order.
    std::vector<std::pair<std::string, std::vector<tcl::Obj>>> read;
    auto store = [&] {
        for (auto& [name, objs] : read) {
            std::vector<tcl::Obj> all;
            if (tcl::Obj old = db.getObj(name)) all = tcl::elements(old);
            all.insert(all.end(), objs.begin(), objs.end());
            db.setObj(name, tcl::list(all));
        }
    };
    for (size_t i = 0; i < sections.size(); i += 2) {
        std::string name = sections[i].str();
        if (i + 1 >= sections.size()) break;
        std::vector<tcl::Obj> names;
        try {
            names = tcl::elements(sections[i + 1]);
        } catch (const tcl::Error&) {
            store();
            return failed + "?\?\?)";
        }
        auto at = std::find_if(read.begin(), read.end(), [&](const auto& r) { return r.first == name; });
        if (at == read.end()) at = read.insert(read.end(), {name, {}});
        at->second.insert(at->second.end(), names.begin(), names.end());
    }
    store();
    // The sets of names the openings look up are part of reading the file.
    for (const auto& list : databaseLists()) NameAppender(db, list);
    return std::nullopt;
}

// The result is itself a list that databaseStart can read: each list name is followed by a braced
// list with one name to a line, where tabs and line feeds only separate elements.
std::string databaseFileText(Tcl_Interp* interp) {
    std::string out;
    bool first = true;
    for (const auto& list : databaseLists()) {
        if (!first) out += "\n";
        first = false;
        out += list + " {\n";
        for (const auto& name : cleaned(interp, list)) out += "\t" + fileElement(name) + "\n";
        out += "}\n";
    }
    return out;
}

Refusal databaseSave(Tcl_Interp* interp) {
    const std::string file = preference(interp, "pref:db");
    const std::string failed = msg(interp, "dlg:saveDBFailed");
    if (file.empty()) return failed;
    const bool exists = platform::exists(file);
    // A read-only database is neither backed up nor replaced; the user is told it was not saved.
    if (exists && !platform::canWriteFile(file)) return failed;
    const std::string backup = file + ".bak";
    bool backedUp = exists && platform::replaceFile(file, backup) == 0;
    try {
        file::writeFileAtomically(file, tcl::toUtf8(databaseFileText(interp)));
    } catch (const tcl::Error&) {
        if (backedUp) platform::replaceFile(backup, file);
        return failed;
    }
    guiRecord(interp).set("v:db:modified", 0);
    return std::nullopt;
}

void databaseRefreshWithFile(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    Record db = dbRecord(interp);
    NameAppender judges(db, "judges"), couples(db, "couples"), schools(db, "schools");
    for (const auto& judge : event.getList("judges")) judges.add(event.get(id::nameKey(judge)));
    for (const auto& couple : event.getList("couples")) {
        couples.add(event.get(id::nameKey(couple)));
        schools.add(event.get(id::schoolKey(couple)));
    }
}

void databaseUpdateJudges(Tcl_Interp* interp, const std::string& judge) {
    Record db = dbRecord(interp);
    appendUnique(db, "judges", eventRecord(interp).get(id::nameKey(judge)));
}

void databaseUpdateCouples(Tcl_Interp* interp, const std::string& couple) {
    Record db = dbRecord(interp);
    Record event = eventRecord(interp);
    appendUnique(db, "couples", event.get(id::nameKey(couple)));
    appendUnique(db, "schools", event.get(id::schoolKey(couple)));
}

std::string databaseExportText(Tcl_Interp* interp) {
    auto couples = cleaned(interp, "couples");
    auto schools = cleaned(interp, "schools");
    auto judges = cleaned(interp, "judges");
    std::string out = headerLine(interp) + "\n" + hyphenLine() + "\n";
    // The columns are sorted separately, so a row does not tie a couple to its school. Three
    // couples, one school and two judges give three rows, the last with two empty cells.
    size_t rows = std::max({couples.size(), schools.size(), judges.size()});
    auto cellAt = [](const std::vector<std::string>& v, size_t i) { return i < v.size() ? v[i] : std::string(); };
    for (size_t i = 0; i < rows; ++i)
        out += cellAt(couples, i) + "\t" + cellAt(schools, i) + "\t" + cellAt(judges, i) + "\n";
    return out;
}

bool databaseHasExportHeader(Tcl_Interp* interp, const std::string& text) {
    auto lines = textLines(text);
    return lines.size() >= 2 && lines[0] == headerLine(interp) && lines[1] == hyphenLine();
}

// Looks at the lists as held in memory, so generic names that an export would leave out count too.
bool databaseHasNames(Tcl_Interp* interp) {
    Record db = dbRecord(interp);
    for (const auto& list : databaseLists())
        if (!db.getList(list).empty()) return true;
    return false;
}

bool databaseTextHasNames(Tcl_Interp* interp, const std::string& text) {
    auto lines = textLines(text);
    for (size_t i = databaseHasExportHeader(interp, text) ? 2 : 0; i < lines.size(); ++i)
        for (const auto& field : splitAt(lines[i], '\t'))
            if (field.find_first_not_of(" \t\r") != std::string::npos) return true;
    return false;
}

bool databaseImportText(Tcl_Interp* interp, const std::string& text) {
    // A text without a single name replaces nothing: the database stays as it was.
    if (!databaseTextHasNames(interp, text)) return false;
    auto lines = textLines(text);
    // The two header lines are skipped only when they are the export's: a plain spreadsheet
    // selection loses none of its rows.
    size_t first = databaseHasExportHeader(interp, text) ? 2 : 0;
    Record db = dbRecord(interp);
    for (const auto& list : databaseLists()) db.setList(list, {});
    NameAppender couples(db, "couples"), schools(db, "schools"), judges(db, "judges");
    for (size_t i = first; i < lines.size(); ++i) {
        auto fields = splitAt(lines[i], '\t');
        fields.resize(std::max<size_t>(fields.size(), 3));
        couples.add(fields[0]);
        schools.add(fields[1]);
        judges.add(fields[2]);
    }
    setDbModified(interp);
    return true;
}

void databaseReplaceName(Tcl_Interp* interp, const std::string& list, const std::string& previous,
                         const std::string& name) {
    Record db = dbRecord(interp);
    auto names = db.getList(list);
    // An empty `previous` stands for a new name, which goes to the front, as does one whose
    // previous text is no longer in the list. An empty `name` is stored as it is; cleaned and
    // databaseCompletion pass over it.
    auto at = previous.empty() ? names.end() : std::find(names.begin(), names.end(), previous);
    if (at != names.end()) *at = name;
    else names.insert(names.begin(), name);
    db.setList(list, names);
    setDbModified(interp);
}

void databaseAddSchool(Tcl_Interp* interp, const std::string& school) {
    Record db = dbRecord(interp);
    auto names = db.getList("schools");
    if (!school.empty() && std::find(names.begin(), names.end(), school) == names.end()) {
        names.insert(names.begin(), school);
        db.setList("schools", names);
    }
    setDbModified(interp);
}

std::vector<std::string> databaseCompletion(Tcl_Interp* interp, const std::string& list,
                                            const std::string& stem) {
    // Both sides are folded to lower case, so the stem matches in either case. An empty stem
    // matches every name that is not empty.
    std::string stemLower = lower(stem);
    std::vector<std::string> out;
    for (const auto& name : dbRecord(interp).getList(list))
        if (!name.empty() && lower(name).compare(0, stemLower.size(), stemLower) == 0) out.push_back(name);
    out = dictionarySorted(interp, out);
    // Equal names can occur because databaseStart and databaseReplaceName do not look for
    // duplicates. std::unique drops only neighbours, so the sort has to come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace qz::model
