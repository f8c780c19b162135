/*
 * Reads, checks and saves the competition templates, turns a choice of templates into competitions
 * of the open event, and edits the dance sets kept in the preferences. Template lines go from the
 * file through parseTemplate into a global Tcl list, and are parsed again when a competition is
 * created. Templates and competitions are tied together only by equal labels, which
 * templatePreselection works out afresh for the questions and for applyTemplateChoice. The
 * callers' selection flags are matched to the template list by index, so that list must not change
 * between showing a choice and applying it.
 */
#include "model/templates.hpp"
#include "model/preference.hpp"

#include "model/excerpt.hpp"
#include "model/file_writer.hpp"
#include "model/folders.hpp"
#include "model/identifiers.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qz::model {

namespace fs = std::filesystem;

namespace {

// Holds the accepted template lines as a Tcl list, one line of text per element, not parsed
// templates.
constexpr const char* kTemplatesVar = "::templates";
constexpr const char* kFileVar = "::fileTemplates";

// The carriage return is among the characters removed, so lines ending in CR LF lose it here after
// getline has taken the LF.
std::string trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> currentTemplates(Tcl_Interp* interp) {
    tcl::Obj v(Tcl_GetVar2Ex(interp, kTemplatesVar, nullptr, TCL_GLOBAL_ONLY));
    if (!v) return {};
    std::vector<std::string> out;
    for (const auto& e : tcl::elements(v)) out.push_back(e.str());
    return out;
}

std::string folderOf(const std::string& file) { return platform::folderOf(file); }

// Gives back the id itself when the list holds it and empty text otherwise, not an index; the
// callers use it as a test of membership.
std::string listPosition(Tcl_Interp* interp, const std::string& set) {
    auto ids = preferenceList(interp, "pref:templates");
    auto at = std::find(ids.begin(), ids.end(), set);
    return at == ids.end() ? std::string() : *at;
}


}  // namespace

// A line is a list of label, dances, attributes and mode: "{Cup A} {Samba Rumba} {x 1 y 2} ten"
// gives two dances and the pairs x=1 and y=2. Malformed inner lists throw as well, while an empty
// label or an empty dance list is accepted.
Template parseTemplate(const std::string& line) {
    auto parts = tcl::splitList(line);
    if (parts.size() != 4) throw tcl::Error("bad template \"" + excerpt(line) + "\": four elements expected");
    Template t;
    t.label = parts[0];
    t.dances = tcl::splitList(parts[1]);
    auto attrs = tcl::splitList(parts[2]);
    if (attrs.size() % 2 != 0) throw tcl::Error("bad template \"" + excerpt(line) + "\": attributes must pair up");
    for (size_t i = 0; i < attrs.size(); i += 2) t.attributes.emplace_back(attrs[i], attrs[i + 1]);
    t.mode = parts[3];
    if (t.mode != "normal" && t.mode != "ten")
        throw tcl::Error("bad template \"" + excerpt(line) + "\": unknown mode \"" + excerpt(t.mode) + "\"");
    return t;
}

// The reverse of parseTemplate. The dances and attributes are joined into lists first, so that
// each becomes a single quoted element of the outer list.
std::string formatTemplate(const Template& t) {
    std::vector<std::string> attrs;
    for (const auto& [name, value] : t.attributes) {
        attrs.push_back(name);
        attrs.push_back(value);
    }
    return tcl::joinList({t.label, tcl::joinList(t.dances), tcl::joinList(attrs), t.mode});
}

// Makes display text only: the dances read as "Samba, Rumba" and the attributes as "x=1 / y=2". It
// is not quoted and cannot be parsed back.
TemplateRow templateRow(const Template& t) {
    TemplateRow row{t.label, {}, {}, t.mode == "ten"};
    for (size_t i = 0; i < t.dances.size(); ++i) row.dances += (i ? ", " : "") + t.dances[i];
    for (size_t i = 0; i < t.attributes.size(); ++i)
        row.attributes += (i ? " / " : "") + t.attributes[i].first + "=" + t.attributes[i].second;
    return row;
}

// An absolute name is taken as it is; any other is looked up in the data folder beside the
// program, or under the current folder when the program's path is not set.
std::string templatesFilePath(Tcl_Interp* interp) {
    std::string name = preference(interp, "pref:templates:file");
    if (platform::isAbsolute(name)) return name;
    return tcl::getVar(interp, "::pathExecutable", ".") + "/data/" + name;
}

std::optional<std::string> readTemplatesText(const std::string& file) {
    std::error_code ec;
    // Opening a folder as a stream succeeds on some systems, so it is ruled out first.
    if (fs::is_directory(platform::toPath(file), ec)) return std::nullopt;
    std::ifstream in(platform::toPath(file), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets the fail state on bytes, not on in, so it gives empty text rather than
    // nullopt.
    if (in.bad()) return std::nullopt;
    std::string text = bytes.str();
    // A byte order mark would otherwise become part of the first template's label.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return tcl::fromUtf8(text);
}

// A message can come back although the load partly worked: the good lines are stored and the bad
// ones listed. A file that does not exist is no failure, and the templates already in memory then
// stay, as they also do when the file cannot be read.
Refusal loadTemplates(Tcl_Interp* interp, const std::string& file) {
    if (!Tcl_GetVar2Ex(interp, kTemplatesVar, nullptr, TCL_GLOBAL_ONLY))
        tcl::setVar(interp, kTemplatesVar, tcl::list(std::vector<std::string>{}));
    tcl::setVar(interp, kFileVar, tcl::Obj(file));
    std::error_code ec;
    if (!fs::exists(platform::toPath(file), ec)) return std::nullopt;
    auto text = readTemplatesText(file);
    if (!text) return msg(interp, "dlg:templatesFailed") + " (" + file + ")";
    // Each line is checked on its own: a bad line is reported with its number and left out,
    // the good ones stay usable.
    std::vector<std::string> lines;
    std::string bad;
    std::istringstream in(*text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines are counted too, so the number reported is the one an editor shows.
        ++number;
        std::string t = trim(line);
        if (t.empty()) continue;
        try {
            // Parsed only as a check, with the result dropped; the line itself is stored and
            // parsed again by applyTemplateChoice.
            parseTemplate(t);
            lines.push_back(std::move(t));
        } catch (const tcl::Error&) {
            std::string label = msg(interp, "dlg:templatesLine");
            if (auto p = label.find("%d"); p != std::string::npos) label.replace(p, 2, std::to_string(number));
            bad += "\n" + label + " " + t;
        }
    }
    tcl::setVar(interp, kTemplatesVar, tcl::list(lines));
    if (!bad.empty()) return msg(interp, "dlg:templatesFailed") + " (" + file + ")\n" + bad;
    return std::nullopt;
}

// The folder is tested first, then the backup is made, the file written and finally loaded again,
// so the templates in memory match the file. The text is not checked before writing: a message
// about bad lines from the reload means that the file has been saved with them in it.
Refusal saveTemplates(Tcl_Interp* interp, const std::string& file, const std::string& text,
                      bool backup) {
    std::string folder = folderOf(file);
    if (!platform::canWriteFolder(folder)) {
        std::string m = msg(interp, "dlg:cannotWrite");
        if (auto p = m.find("%s"); p != std::string::npos) m.replace(p, 2, file);
        return m;
    }
    auto cantSave = [&](int err) {
        // The interpreter's wording of the system's reason, as for competition files.
        return msg(interp, "dlg:cantSave") + " '" + file + "'.\n\n(" + Tcl_ErrnoMsg(err) + ")";
    };
    // Outer blank space is dropped and one line end added, while text with nothing else in it
    // gives an empty file.
    std::string body = tcl::toUtf8(trim(text));
    if (!body.empty()) body += '\n';
    std::error_code ec;
    if (backup && platform::exists(file)) {
        // The previous file becomes <file>.bak, linked or copied so that the file itself stays
        // in place until the new text replaces it in one step (a failure is ignored).
        std::string bak = file + ".bak";
        platform::removeFile(bak);
        if (!platform::linkFile(file, bak))
            fs::copy_file(platform::toPath(file), platform::toPath(bak), fs::copy_options::overwrite_existing, ec);
    }
    // Written to a synced temporary file and renamed over the target only once complete.
    try {
        file::writeFileAtomically(file, body);
    } catch (const file::WriteError& e) {
        return cantSave(e.error());
    }
    return loadTemplates(interp, file);
}

// The result has one entry per template line, in the same order, with the folders of the
// competitions that carry its label. An empty entry means that the template has no competition
// yet.
std::vector<std::vector<std::string>> templatePreselection(Tcl_Interp* interp) {
    auto lines = currentTemplates(interp);
    std::vector<std::string> labels;
    for (const auto& line : lines) {
        std::string label;
        try {
            auto parts = tcl::splitList(line);
            if (!parts.empty()) label = parts[0];
        } catch (const tcl::Error&) {
        }
        // A line that cannot be split still gets an empty label, which keeps the indexes equal to
        // those of lines; empty labels are skipped in the match below.
        labels.push_back(label);
    }
    std::vector<std::vector<std::string>> pre(lines.size());
    for (const auto& folder : eventRecord(interp).getList("folders")) {
        std::string label = folderRecord(interp, folder).get("label");
        for (size_t i = 0; i < labels.size(); ++i) {
            // The template of a competition is the one with its very label (case kept): a
            // label that only occurs inside a longer name belongs to another competition.
            if (!labels[i].empty() && label == labels[i]) {
                pre[i].push_back(folder);
                // When two templates share a label, the first takes all the competitions and the
                // second stays empty, so no folder is listed twice.
                break;
            }
        }
    }
    return pre;
}

// The number selected picks among three wordings, for none, one and several. Both numbers are
// handed to Tcl's format command, so the message text decides which of them appear.
std::string templateSelectionText(Tcl_Interp* interp, int selected) {
    const char* key = selected == 0 ? "compSelected0" : (selected == 1 ? "compSelected1" : "compSelected2");
    int competitions = static_cast<int>(eventRecord(interp).getList("folders").size());
    return tcl::eval(interp, {"format", msg(interp, key), selected, competitions}).str();
}

// True when a template that has competitions is not selected. Indexes beyond the end of selected
// count as not selected, here and in the two functions below.
bool templateChoiceDeletes(Tcl_Interp* interp, const std::vector<bool>& selected) {
    auto pre = templatePreselection(interp);
    for (size_t i = 0; i < pre.size(); ++i)
        if (!pre[i].empty() && (i >= selected.size() || !selected[i])) return true;
    return false;
}

// Lists the labels of the competitions that applyTemplateChoice would delete for the same
// selection. Empty text means that nothing would be deleted and no question is needed.
std::string templateDeleteQuestion(Tcl_Interp* interp, const std::vector<bool>& selected) {
    auto pre = templatePreselection(interp);
    std::string names;
    for (size_t i = 0; i < pre.size(); ++i)
        if (i >= selected.size() || !selected[i])
            for (const auto& folder : pre[i]) names += "\n" + folderRecord(interp, folder).get("label");
    if (names.empty()) return {};
    return msg(interp, "dlg:confirmDelete2") + "\n" + names;
}

// Brings the event in line with the selection: competitions of unselected templates are deleted,
// selected templates without one get a new one, and selected templates that have competitions are
// left as they are. Returns the ids of the new competitions in template order.
std::vector<std::string> applyTemplateChoice(Tcl_Interp* interp, const std::vector<bool>& selected) {
    auto lines = currentTemplates(interp);
    auto pre = templatePreselection(interp);
    auto isSelected = [&](size_t i) { return i < selected.size() && selected[i]; };

    // Every template to create is checked before anything changes.
    std::vector<std::pair<size_t, Template>> toCreate;
    // parseTemplate throws on a bad line, and doing it here means that this happens before the
    // deletions below.
    for (size_t i = 0; i < lines.size(); ++i)
        if (isSelected(i) && pre[i].empty()) toCreate.emplace_back(i, parseTemplate(lines[i]));

    for (size_t i = 0; i < pre.size(); ++i)
        if (!isSelected(i))
            for (const auto& folder : pre[i]) folderDelete(interp, folder);

    std::vector<std::string> created;
    for (const auto& [index, t] : toCreate) {
        markModified(interp);
        std::string id = folderGetFreeId(interp);
        folderRemoveRecords(interp, {id});
        std::string before;
        // Looks for the next later template that is selected and already had competitions, and
        // takes its first folder as the place to insert before. With templates 0 to 3, all
        // selected, where 0 and 3 have competitions, both 1 and 2 go before the first folder of 3.
        // Unselected templates are passed over because their folders have just been deleted. If
        // none is found, before stays empty.
        for (size_t j = index + 1; j < pre.size() && before.empty(); ++j)
            if (!pre[j].empty() && isSelected(j)) before = pre[j].front();
        insertFolder(interp, id, before);
        Record rec = folderRecord(interp, id);
        for (const auto& [name, value] : t.attributes) rec.set(id::attributeKey(name), value);
        if (t.mode == "ten")
            folderInitTen(interp, id, t.label, t.dances);
        else
            folderInitNormal(interp, id, t.label, t.dances);
        folderAddRecords(interp, id);
        created.push_back(id);
    }
    // The remembered selection may name a competition deleted above, so it is emptied, even if
    // nothing was created.
    Record gui = guiRecord(interp);
    for (const char* key : {"v:lastselection", "v:folder", "v:round"}) gui.set(key, "");
    return created;
}

// The new id is one more than the largest numeric id: "0", "2" and "x" give "3", and an empty list
// gives "0". Gaps are not filled. The set starts with an empty name and no dances.
std::string danceSetAdd(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    auto ids = preferenceList(interp, "pref:templates");
    long largest = -1;
    for (const auto& id : ids) {
        char* end = nullptr;
        long v = std::strtol(id.c_str(), &end, 10);
        // Only an id that is a number to its last character counts, so "3a" is ignored.
        if (end != id.c_str() && *end == '\0') largest = std::max(largest, v);
    }
    std::string set = std::to_string(largest + 1);
    gui.lappend("pref:templates", set);
    gui.set(id::templateNameKey(set), "");
    gui.setList(id::templateDancesKey(set), {});
    return set;
}

// A set without dances gives empty text, which tells the caller that it can be removed without
// asking.
std::string danceSetRemoveQuestion(Tcl_Interp* interp, const std::string& set) {
    Record gui = guiRecord(interp);
    if (gui.getList(id::templateDancesKey(set)).empty()) return {};
    return msg(interp, "dlg:removeTemplate") + "'" + gui.get(id::templateNameKey(set)) + "' ?";
}

// The id leaves the list and both of its keys are unset, so a later set that gets the same number
// does not inherit them. No question is asked here; that is the part of danceSetRemoveQuestion.
void danceSetRemove(Tcl_Interp* interp, const std::string& set) {
    Record gui = guiRecord(interp);
    auto ids = preferenceList(interp, "pref:templates");
    ids.erase(std::remove(ids.begin(), ids.end(), set), ids.end());
    gui.setList("pref:templates", ids);
    gui.unset(id::templateNameKey(set));
    gui.unset(id::templateDancesKey(set));
}

void danceSetRename(Tcl_Interp* interp, const std::string& set, const std::string& name) {
    if (listPosition(interp, set).empty()) throw tcl::Error("unknown dance set \"" + set + "\"");
    guiRecord(interp).set(id::templateNameKey(set), name);
}

// Rows count from 1, and the row after the last one adds a dance. With three dances, text in row 4
// appends, row 5 is refused, and empty text in row 2 removes that dance and moves the third up.
// False means that nothing was changed, whereas an unknown set throws.
bool danceSetEditCell(Tcl_Interp* interp, const std::string& set, int row, const std::string& text) {
    if (listPosition(interp, set).empty()) throw tcl::Error("unknown dance set \"" + set + "\"");
    Record gui = guiRecord(interp);
    auto dances = gui.getList(id::templateDancesKey(set));
    std::string dance = trim(text);
    const int count = static_cast<int>(dances.size());
    if (row < 1 || row > kMaxSetDances) return false;
    if (dance.empty()) {
        if (row > count) return false;
        dances.erase(dances.begin() + (row - 1));
    } else if (row == count + 1) {
        dances.push_back(dance);
    } else if (row <= count) {
        dances[static_cast<size_t>(row - 1)] = dance;
    } else {
        return false;
    }
    gui.setList(id::templateDancesKey(set), dances);
    return true;
}

// Swaps the set with the one delta places away; with a delta of 2 the set in between keeps its
// place. A target outside the list or an unknown set gives false and changes nothing.
bool danceSetMove(Tcl_Interp* interp, const std::string& set, int delta) {
    Record gui = guiRecord(interp);
    auto ids = preferenceList(interp, "pref:templates");
    auto at = std::find(ids.begin(), ids.end(), set);
    if (at == ids.end()) return false;
    long i = at - ids.begin(), j = i + delta;
    if (j < 0 || j >= static_cast<long>(ids.size())) return false;
    std::swap(ids[static_cast<size_t>(i)], ids[static_cast<size_t>(j)]);
    gui.setList("pref:templates", ids);
    return true;
}

bool danceSetMoveDance(Tcl_Interp* interp, const std::string& set, int row, int delta) {
    Record gui = guiRecord(interp);
    auto dances = gui.getList(id::templateDancesKey(set));
    // The row counts from 1 and the index from 0: row 2 with delta -1 swaps indexes 1 and 0. Both
    // ends are tested before the swap, so an empty list is refused too.
    long i = row - 1, j = i + delta;
    if (i < 0 || i >= static_cast<long>(dances.size()) || j < 0 || j >= static_cast<long>(dances.size()))
        return false;
    std::swap(dances[static_cast<size_t>(i)], dances[static_cast<size_t>(j)]);
    gui.setList(id::templateDancesKey(set), dances);
    return true;
}

}  // namespace qz::model
