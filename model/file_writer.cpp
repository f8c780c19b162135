// The competition file writer. The layout is fixed line by line so that two saves of the same
// event give the same bytes (files are compared and versioned by users); every value goes
// through the interpreter's own list-element quoting so that the reader's list parser gives it
// back unchanged, whatever braces, quotes, backslashes or blanks it holds.
#include "model/file_writer.hpp"

#include "model/file_reader.hpp"

#include "model/command.hpp"
#include "model/file_keys.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <functional>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <set>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <filesystem>
#include <string_view>
#include <unistd.h>
#include <unordered_map>

namespace qz::file {

namespace {

// All keys and values of one record, taken in one `array get`: the writer then sorts and
// looks up string views into the interpreter's own objects instead of asking per key.
class Snapshot {
public:
    Snapshot(Tcl_Interp* interp, const std::string& record) : name_(record) {
        list_ = tcl::eval(interp, {"array", "get", "::skating::" + record});
        int n = 0;
        Tcl_Obj** items = nullptr;
        if (Tcl_ListObjGetElements(nullptr, list_.get(), &n, &items) != TCL_OK)
            throw tcl::Error("cannot read record " + record);
        entries_.reserve(static_cast<size_t>(n / 2));
        for (int i = 0; i + 1 < n; i += 2) {
            int kl = 0, vl = 0;
            const char* k = Tcl_GetStringFromObj(items[i], &kl);
            const char* v = Tcl_GetStringFromObj(items[i + 1], &vl);
            Entry e{std::string_view(k, static_cast<size_t>(kl)),
                    std::string_view(v, static_cast<size_t>(vl))};
            // Marks are most of a record and are only ever walked in order: keep them out of
            // the lookup table.
            if (e.key.compare(0, 6, "notes:") == 0) notes_.push_back(e);
            else entries_.push_back(e);
        }
        map_.reserve(entries_.size());
        for (const auto& e : entries_) map_.emplace(e.key, e.value);
    }

    struct Entry {
        std::string_view key, value;
    };
    // Every key but the marks, and the marks (`notes:*`).
    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<Entry>& notes() const { return notes_; }
    const std::string& name() const { return name_; }

    const std::string_view* find(std::string_view key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The value, or the interpreter's own "no such element" error.
    std::string_view at(std::string_view key) const {
        if (auto* v = find(key)) return *v;
        throw tcl::Error("can't read \"skating::" + name_ + "(" + std::string(key) +
                         ")\": no such element in array");
    }
    std::string_view get(std::string_view key, std::string_view fallback = {}) const {
        auto* v = find(key);
        return v ? *v : fallback;
    }

private:
    std::string name_;
    tcl::Obj list_;
    std::vector<Entry> entries_, notes_;
    std::unordered_map<std::string_view, std::string_view> map_;
};

// A value the layout walks as a list.
std::vector<std::string> listValue(const Snapshot& rec, std::string_view key) {
    try {
        return tcl::splitList(rec.get(key));
    } catch (const tcl::Error& e) {
        throw InvalidListError(rec.name(), std::string(key), e.what());
    }
}

// The list, or nothing when the text is none.
std::optional<std::vector<std::string>> listOrNothing(std::string_view value) {
    try {
        return tcl::splitList(value);
    } catch (const tcl::Error&) {
        return std::nullopt;
    }
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// One body line: four blanks, the key and the value, both quoted. A body's first word is always
// `version` or `label`, so every key and value stands later in its list, where the list command
// leaves a leading '#' unquoted (`name:3 #hash`).
void line(std::string& out, std::string_view key, std::string_view value) {
    out += "    ";
    tcl::appendFileElement(out, key, tcl::ListPosition::Later);
    out += ' ';
    tcl::appendFileElement(out, value, tcl::ListPosition::Later);
    out += '\n';
}

// The event block, ending with "}" and two blank lines.
void writeEventBlock(Tcl_Interp* interp, std::string& out) {
    Snapshot ev(interp, "event");
    out += "event {\n    version ";
    out += std::to_string(kFileFormatVersion);
    out += "\n\n";

    // Couples are written in numeric order whatever order the list is kept in.
    std::vector<std::string> couples = listValue(ev, "couples");
    sortCouplesNumerically(couples);
    line(out, "couples", tcl::joinList(couples));
    line(out, "judges", ev.get("judges"));
    line(out, "panels", ev.get("panels"));
    for (const auto& p : listValue(ev, "panels")) {
        line(out, id::panelNameKey(p), ev.get(id::panelNameKey(p)));
        line(out, id::panelJudgesKey(p), ev.get(id::panelJudgesKey(p)));
    }
    line(out, "useCountry", ev.get("useCountry", "0"));
    // The ids of competitions in braces, as the layout has them; anything else a plug-in may
    // have put in the list is quoted like every other value, so that it reads back as it was.
    const std::vector<std::string> folders = listValue(ev, "folders");
    if (std::all_of(folders.begin(), folders.end(), [](const std::string& f) { return isCompetitionId(f); })) {
        out += "    folders {";
        bool first = true;
        for (const auto& f : folders) {
            if (!first) out += ' ';
            out += f;
            first = false;
        }
        out += "}\n";
    } else {
        line(out, "folders", tcl::joinList(folders));
    }
    out += '\n';

    for (const auto& c : couples) {
        line(out, id::nameKey(c), ev.get(id::nameKey(c)));
        line(out, id::schoolKey(c), ev.get(id::schoolKey(c)));
    }
    std::vector<std::string> judges = listValue(ev, "judges");
    std::stable_sort(judges.begin(), judges.end());
    for (const auto& j : judges) line(out, id::nameKey(j), ev.get(id::nameKey(j)));
    out += '\n';

    std::vector<std::string_view> general, attributes;
    for (const auto& e : ev.entries()) {
        if (startsWith(e.key, "general:")) general.push_back(e.key);
        else if (startsWith(e.key, "attributes:")) attributes.push_back(e.key);
    }
    std::sort(general.begin(), general.end());
    std::sort(attributes.begin(), attributes.end());
    for (auto k : general) line(out, k, ev.get(k));
    for (auto k : attributes) line(out, k, ev.get(k));
    out += "}\n\n\n";
}

// Order of the grouped keys: rank of the second component (unknown ids after the final), then
// the rest of the key as text.
struct GroupedKey {
    int rank;
    std::string_view rest;
    std::string_view key;
};

int rankOrLast(std::string_view round) {
    int r = qz::id::roundRank(round);
    return r < 0 ? 1000 : r;
}

void writeGroup(std::string& out, const Snapshot& rec, std::string_view prefix,
                Tcl_Interp* trimInterp = nullptr) {
    std::vector<GroupedKey> keys;
    for (const auto& e : rec.entries()) {
        if (!startsWith(e.key, prefix)) continue;
        auto parts = splitKey(e.key, 3);
        std::string_view round = parts.size() > 1 ? parts[1] : std::string_view{};
        std::string_view rest = parts.size() > 2 ? parts[2] : std::string_view{};
        keys.push_back({rankOrLast(round), rest, e.key});
    }
    std::sort(keys.begin(), keys.end(), [](const GroupedKey& a, const GroupedKey& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.rest != b.rest) return a.rest < b.rest;
        return a.key < b.key;
    });
    for (const auto& k : keys) {
        std::string_view value = rec.get(k.key);
        if (trimInterp) {
            // Comments are stored trimmed the way the interpreter trims (`string trim`).
            std::string trimmed =
                tcl::eval(trimInterp, {"string", "trim", tcl::Obj(value)}).str();
            line(out, k.key, trimmed);
        } else {
            line(out, k.key, value);
        }
    }
}

// A rule counter of the final result (`__11__` ... `__19__`): combined marks, never saved.
bool isRuleCounter(std::string_view component) {
    return component.size() == 6 && startsWith(component, "__1") && component[3] >= '0' &&
           component[3] <= '9' && component.substr(4) == "__";
}

// A marks key (`notes:...`) with an empty last component is never valid: composing drops it
// from the record itself.
bool isDroppedMarksKey(std::string_view key) { return !key.empty() && key.back() == ':'; }

void writeNotes(std::string& out, Tcl_Interp* interp, const Snapshot& snap) {
    Record rec(interp, snap.name());
    for (const auto& e : snap.notes())
        if (isDroppedMarksKey(e.key)) rec.unset(e.key);

    struct Note {
        int rank;
        std::string_view dance;
        bool numeric;
        double couple;
        std::string_view key, value;
    };
    std::vector<Note> notes;
    notes.reserve(snap.notes().size());
    for (const auto& e : snap.notes()) {
        if (isDroppedMarksKey(e.key)) continue;
        std::string_view last = e.key.substr(e.key.rfind(':') + 1);
        if (isRuleCounter(last)) continue;
        auto parts = splitKey(e.key, 4);
        Note n{rankOrLast(parts.size() > 1 ? parts[1] : std::string_view{}),
               parts.size() > 3 ? parts[3] : std::string_view{}, false, 0.0, e.key, e.value};
        if (parts.size() > 2) n.numeric = coupleValue(parts[2], n.couple);
        notes.push_back(n);
    }
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.dance != b.dance) return a.dance < b.dance;
        if (a.numeric != b.numeric) return a.numeric;
        if (a.couple != b.couple) return a.couple < b.couple;
        return a.key < b.key;
    });
    for (const auto& n : notes) line(out, n.key, n.value);
}

void writeAttributes(std::string& out, const Snapshot& rec) {
    std::vector<std::string_view> keys;
    for (const auto& e : rec.entries())
        if (startsWith(e.key, "attributes:")) keys.push_back(e.key);
    std::sort(keys.begin(), keys.end());
    for (auto k : keys) line(out, k, rec.get(k));
}

// One competition block of the normal layout; `sub` for a ten-dance sub-competition, which is
// always written as a normal competition.
void writeCompetitionBlock(Tcl_Interp* interp, std::string& out, const std::string& id, bool sub) {
    Snapshot rec(interp, id);
    tcl::appendFileElement(out, id, tcl::ListPosition::Later);  // "event" comes first
    out += " {\n";
    line(out, "label", rec.at("label"));
    line(out, "mode", rec.at("mode"));
    line(out, "dances", rec.at("dances"));
    writeAttributes(out, rec);

    if (!sub && rec.at("mode") == "ten") {
        out += "}\n\n";
        for (const auto& dance : listValue(rec, "dances"))
            writeCompetitionBlock(interp, out, subFolderId(id, dance), true);
        return;
    }

    line(out, "levels", rec.at("levels"));
    line(out, "round:generation", rec.at("round:generation"));
    line(out, "round:explicitNames", rec.at("round:explicitNames"));
    line(out, "round:use50%rule", rec.at("round:use50%rule"));

    for (const auto& r : listValue(rec, "levels")) {
        if (r.find('.') != std::string::npos) continue;  // second-chance rounds ride on their main round
        const std::string r2 = id::secondChanceId(r);
        auto field = [&](const std::string& round, const char* name) {
            const std::string key = id::roundKey(round, name);
            line(out, key, rec.at(key));
        };
        field(r, "use");
        std::string_view split = rec.at(id::roundKey(r, "split"));
        field(r, "split");
        for (const std::string* round : {&r, &r2})
            for (const char* f : {"nb", "nbSelected"})
                if (rec.has(id::roundKey(*round, f))) line(out, id::roundKey(*round, f), rec.get(id::roundKey(*round, f)));
        field(r, "name");
        if (split == "1") field(r2, "name");
    }

    writeGroup(out, rec, "dances:");
    writeGroup(out, rec, "comments:", interp);
    line(out, "panels", rec.at("panels"));
    writeGroup(out, rec, "judges:");
    writeGroup(out, rec, "couples:");
    writeGroup(out, rec, "startIn:");
    writeGroup(out, rec, "exclusion:");
    writeGroup(out, rec, "heats:");
    writeNotes(out, interp, rec);
    out += "}\n\n";
}

// Whether writeCompetitionBlock can compose the record: every key it reads with `at` is there
// and every value it walks as a list is one. It follows writeCompetitionBlock step by step
// (change the two together); `normal` receives the records it would write as a normal
// competition, the ones whose marks keys it would drop.
bool competitionComposable(Tcl_Interp* interp, const std::string& id, bool sub, std::vector<std::string>& normal) {
    Record rec(interp, id);
    for (const char* key : {"label", "mode", "dances"})
        if (!rec.has(key)) return false;
    if (!sub && rec.get("mode") == "ten") {
        std::optional<std::vector<std::string>> dances = listOrNothing(rec.get("dances"));
        if (!dances) return false;
        for (const auto& dance : *dances)
            if (!competitionComposable(interp, subFolderId(id, dance), true, normal)) return false;
        return true;
    }
    for (const char* key : {"levels", "round:generation", "round:explicitNames", "round:use50%rule", "panels"})
        if (!rec.has(key)) return false;
    std::optional<std::vector<std::string>> levels = listOrNothing(rec.get("levels"));
    if (!levels) return false;
    for (const auto& r : *levels) {
        if (r.find('.') != std::string::npos) continue;
        for (const char* field : {"use", "split", "name"})
            if (!rec.has(id::roundKey(r, field))) return false;
        if (rec.get(id::roundKey(r, "split")) == "1" && !rec.has(id::roundKey(id::secondChanceId(r), "name")))
            return false;
    }
    normal.push_back(id);
    return true;
}

void writeEmergencyRecord(Tcl_Interp* interp, std::string& out, const std::string& id) {
    Snapshot rec(interp, id);
    tcl::appendFileElement(out, id, tcl::ListPosition::Later);  // "event" comes first
    out += " {\n";
    for (const auto& e : rec.entries()) {
        if (startsWith(e.key, "t:") || startsWith(e.key, "prt:")) continue;
        line(out, e.key, e.value);
    }
    for (const auto& e : rec.notes()) line(out, e.key, e.value);
    out += "}\n\n";
}

// The event block when the normal one cannot be composed: every key of the event but t:* and
// prt:*, in text order, after the version.
void writeEmergencyEventBlock(Tcl_Interp* interp, std::string& out) {
    Snapshot ev(interp, "event");
    out += "event {\n    version ";
    out += std::to_string(kFileFormatVersion);
    out += "\n\n";
    std::vector<Snapshot::Entry> entries = ev.entries();
    entries.insert(entries.end(), ev.notes().begin(), ev.notes().end());
    std::sort(entries.begin(), entries.end(),
              [](const Snapshot::Entry& a, const Snapshot::Entry& b) { return a.key < b.key; });
    for (const auto& e : entries)
        if (e.key != "version" && !startsWith(e.key, "t:") && !startsWith(e.key, "prt:")) line(out, e.key, e.value);
    out += "}\n\n\n";
}

// The names of the arrays of namespace skating (`folder3`, `folder3.Waltz`, `event`, ...).
std::vector<std::string> recordNames(Tcl_Interp* interp) {
    std::vector<std::string> out;
    constexpr std::string_view ns = "::skating::";
    for (const auto& var : tcl::elements(tcl::eval(interp, {"info", "vars", "::skating::*"}))) {
        std::string name = var.str();
        if (!startsWith(name, ns)) continue;
        name.erase(0, ns.size());
        if (Record(interp, name).exists()) out.push_back(std::move(name));
    }
    return out;
}

std::string folderOf(const std::string& path) { return platform::folderOf(path); }

std::string systemReason(int error) {
    // The interpreter's wording of system errors ("permission denied").
    return Tcl_ErrnoMsg(error);
}

}  // namespace

bool composingDrops(std::string_view key) { return startsWith(key, "notes:") && isDroppedMarksKey(key); }

std::string formatNormal(Tcl_Interp* interp) {
    if (tcl::hasCommand(interp, "::skating::syncAttributes")) tcl::eval(interp, {"skating::syncAttributes"});
    return composeNormal(interp);
}

std::vector<std::string> normalPieces(Tcl_Interp* interp) {
    std::vector<std::string> pieces = {""};
    for (const auto& id : listValue(Snapshot(interp, "event"), "folders")) pieces.push_back(id);
    return pieces;
}

void composeNormalPiece(Tcl_Interp* interp, std::string& out, const std::string& piece) {
    if (piece.empty()) writeEventBlock(interp, out);
    else writeCompetitionBlock(interp, out, piece, false);
}

std::string composeNormal(Tcl_Interp* interp) {
    std::string out;
    out.reserve(1 << 16);
    writeEventBlock(interp, out);
    for (const auto& id : listValue(Snapshot(interp, "event"), "folders"))
        writeCompetitionBlock(interp, out, id, false);
    return tcl::toUtf8(out);
}

bool prepareNormalLayout(Tcl_Interp* interp, const DroppedMarksKeys* known) {
    // writeEventBlock and composeNormal: the lists they walk (a missing one is empty).
    Record ev = eventRecord(interp);
    for (const char* key : {"couples", "panels", "folders", "judges"})
        if (!listOrNothing(ev.get(key))) return false;
    std::vector<std::string> normal;
    for (const auto& id : ev.getList("folders"))
        if (!competitionComposable(interp, id, false, normal)) return false;
    // What writeNotes drops; nothing else of composing changes a record. A record the caller
    // knows the candidates of loses those that are there; the others are looked through, their
    // keys taken in one `array names` (the interpreter's own key objects, not copied) and
    // tested here: a glob pattern for "ends with a colon" costs the interpreter more still.
    for (const auto& id : normal) {
        Record rec(interp, id);
        if (known) {
            if (auto it = known->find(id); it != known->end()) {
                for (const auto& key : it->second) rec.unset(key);
                continue;
            }
        }
        tcl::Obj keys = tcl::eval(interp, {"array", "names", "::skating::" + id});
        int n = 0;
        Tcl_Obj** items = nullptr;
        Tcl_ListObjGetElements(nullptr, keys.get(), &n, &items);
        std::vector<std::string> dropped;
        for (int i = 0; i < n; ++i) {
            int len = 0;
            const char* k = Tcl_GetStringFromObj(items[i], &len);
            std::string_view view(k, static_cast<size_t>(len));
            if (composingDrops(view)) dropped.emplace_back(view);
        }
        for (const auto& key : dropped) rec.unset(key);
    }
    return true;
}

std::string formatEmergency(Tcl_Interp* interp) {
    std::string out;
    try {
        writeEventBlock(interp, out);
    } catch (const tcl::Error&) {
        out.clear();
        writeEmergencyEventBlock(interp, out);
    }
    std::vector<std::string> ids;
    if (auto listed = listOrNothing(eventRecord(interp).get("folders"))) {
        ids = std::move(*listed);
    } else {
        for (auto& name : recordNames(interp))
            if (isCompetitionId(name)) ids.push_back(std::move(name));
        std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;  // by number
        });
    }
    for (const auto& id : ids) {
        Record rec(interp, id);
        if (!rec.exists()) continue;
        writeEmergencyRecord(interp, out, id);
        if (rec.get("mode") != "ten") continue;
        std::vector<std::string> subs;
        if (auto dances = listOrNothing(rec.get("dances"))) {
            for (const auto& dance : *dances) subs.push_back(subFolderId(id, dance));
        } else {
            for (auto& name : recordNames(interp))
                if (startsWith(name, id + ".")) subs.push_back(std::move(name));
            std::sort(subs.begin(), subs.end());
        }
        for (const auto& sub : subs)
            if (Record(interp, sub).exists()) writeEmergencyRecord(interp, out, sub);
    }
    return tcl::toUtf8(out);
}

namespace {
int injectedError = 0;
int injectedCount = 0;
}  // namespace

void failWritesForTesting(int error, int count) {
    injectedError = error;
    injectedCount = count;
}

namespace {

// The process id of a name of our own temporary pattern `.<name>.tmp<pid>-<n>`, or 0.
long temporaryOwner(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    size_t dash = name.rfind('-');
    size_t tmp = name.rfind(".tmp", dash);
    if (dash == std::string_view::npos || tmp == std::string_view::npos || tmp < 1 || dash + 1 == name.size())
        return 0;
    auto digits = [](std::string_view d) {
        return !d.empty() && d.size() <= 9 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::string_view pid = name.substr(tmp + 4, dash - tmp - 4), attempt = name.substr(dash + 1);
    if (!digits(pid) || !digits(attempt)) return 0;
    return std::stol(std::string(pid));
}

void removeStaleTemporaries(const std::string& folder) {
    // A save killed half-way (power cut, kill -9) leaves its hidden temporary file behind. Only
    // files of our own pattern are touched, and only when no save can still be writing them: the
    // process named in the file is not running (this process writes one file at a time, so its
    // own leftovers are stale too), or the file is older than any save takes, in case the
    // number now names another process.
    namespace fs = std::filesystem;
    const time_t now = std::time(nullptr);
    std::error_code ec;
    for (fs::directory_iterator it(platform::toPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = platform::fromPath(it->path().filename());
        long pid = temporaryOwner(name);
        if (pid <= 0) continue;
        // Links and anything but plain files are left alone.
        std::error_code typeError;
        if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        std::string path = folder + "/" + name;
        long long modified = 0;
        if (!platform::modificationTime(path, modified)) continue;
        const double age = std::difftime(now, static_cast<time_t>(modified));
        const bool ownerGone = pid == platform::processId() || !platform::processRunning(pid);
        if (ownerGone || age > 15 * 60) platform::removeFile(path);
    }
}

// The folders already swept in the current batch (null: no batch, sweep every time).
thread_local std::set<std::string>* sweptFolders = nullptr;
thread_local int batchDepth = 0;

}  // namespace

WriteBatch::WriteBatch() {
    if (batchDepth++ == 0) sweptFolders = new std::set<std::string>;
}

WriteBatch::~WriteBatch() {
    if (--batchDepth == 0) {
        delete sweptFolders;
        sweptFolders = nullptr;
    }
}

void writeFileAtomically(const std::string& path, std::string_view content) {
    // The name as the system knows it; messages keep the name as the program shows it.
    const std::string target = tcl::toUtf8(path);
    std::string folder = folderOf(target);
    unsigned mode = 0666;
    bool replacing = platform::fileMode(target, mode);

    if (!sweptFolders || sweptFolders->insert(folder).second) removeStaleTemporaries(folder);
    // A hidden name in the same folder, so that the rename stays on one file system.
    std::string tail = platform::fileNameOf(target);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/." + tail + ".tmp" + std::to_string(platform::processId()) + "-" +
               std::to_string(attempt);
        fd = platform::openFile(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int e = errno;
        throw WriteError("couldn't open \"" + path + "\": " + systemReason(e), e, true);
    }
    if (replacing) platform::setFileMode(fd, mode);

    auto fail = [&](int e) {
        ::close(fd);
        platform::removeFile(temp);
        throw WriteError("error writing \"" + path + "\": " + systemReason(e), e, false);
    };
    if (injectedCount > 0) {
        --injectedCount;
        fail(injectedError);
    }
    if (int e = platform::writeAll(fd, content.data(), content.size())) fail(e);
    // Some file systems report a full disk only when the data is flushed.
    if (int e = platform::flushFile(fd)) fail(e);
    if (::close(fd) != 0) {
        int e = errno;
        platform::removeFile(temp);
        throw WriteError("error writing \"" + path + "\": " + systemReason(e), e, false);
    }
    // Replaces the previous file in one step (also on Windows, where a plain rename refuses an
    // existing target).
    if (int e = platform::replaceFile(temp, target)) {
        platform::removeFile(temp);
        throw WriteError("couldn't rename to \"" + path + "\": " + systemReason(e), e, false);
    }
}

std::string fileBase(const std::string& path) {
    auto slash = platform::lastSeparator(path);
    size_t tailStart = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.rfind('.');
    if (dot == std::string::npos || dot < tailStart) return path;
    return path.substr(0, dot);
}

std::string emergencyFileName(const std::string& eventFile) {
    std::string base = fileBase(eventFile);
    for (int n = 1; n <= 99; ++n) {
        std::string name = base + ".save" + std::to_string(n) + ".ska";
        if (!platform::exists(tcl::toUtf8(name))) return name;
    }
    return base + ".save99.ska";
}

namespace {

// The boxes for a file that cannot be created: the folder is not writable, or another reason.
void reportCannotCreate(Tcl_Interp* interp, FileUi& ui, const std::string& path, int error) {
    if (!platform::canWriteFolder(tcl::toUtf8(folderOf(path)))) {
        std::string text = msg(interp, "dlg:cannotWrite");
        auto pos = text.find("%s");
        if (pos != std::string::npos) text.replace(pos, 2, path);
        ui.showError(msg(interp, "dlg:error"), text);
    } else {
        ui.showError(msg(interp, "dlg:error"), msg(interp, "dlg:cantSave") + " '" + path +
                                                   "'.\n\n(" + systemReason(error) + ")");
    }
}

}  // namespace

namespace {
std::vector<SavedListener>& savedListeners() {
    static std::vector<SavedListener> listeners;
    return listeners;
}
}  // namespace

namespace {

bool saveText(Tcl_Interp* interp, const std::string& path, FileUi& ui, const std::function<std::string()>& compose) {
    // Check that the file can be created before composing the text, as opening comes first.
    std::string folder = folderOf(path);
    if (!platform::canWriteFolder(tcl::toUtf8(folder))) {
        reportCannotCreate(interp, ui, path, errno);
        return false;
    }
    std::string text = compose();
    try {
        writeFileAtomically(path, text);
    } catch (const WriteError& e) {
        if (!e.opening()) throw;
        reportCannotCreate(interp, ui, path, e.error());
        return false;
    }
    for (const SavedListener& l : savedListeners()) l(interp, path);
    return true;
}

}  // namespace

bool ioSave(Tcl_Interp* interp, const std::string& path, FileUi& ui) {
    return saveText(interp, path, ui, [&] { return formatNormal(interp); });
}

void addSavedListener(SavedListener listener) { savedListeners().push_back(std::move(listener)); }

std::string ioSaveDirty(Tcl_Interp* interp, const std::string& eventFile, FileUi& ui) {
    std::string name = emergencyFileName(eventFile);
    try {
        writeFileAtomically(name, formatEmergency(interp));
    } catch (const WriteError& e) {
        if (e.opening()) reportCannotCreate(interp, ui, name, e.error());
        else ui.showError(msg(interp, "dlg:error"), msg(interp, "dlg:errorWrite"));
        return {};
    }
    return name;
}

}  // namespace qz::file
