#include "scoring/records/marks_index.hpp"

#include "model/identifiers.hpp"
#include "model/numbers.hpp"

#include <unordered_map>

namespace qz {

namespace {

// The usual marks list, plain decimal numbers without leading zeros separated by blanks, read
// from its text: one pass over a few contiguous bytes instead of one object per mark. Anything
// else (a sign, a point, braces, an octal-looking 08) is left to the interpreter's own rules.
bool readPlainCrosses(Tcl_Obj* o, MarksList& list) {
    int len = 0;
    const char* p = Tcl_GetStringFromObj(o, &len);
    const char* end = p + len;
    list.crosses.clear();
    while (true) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n')) ++p;
        if (p == end) break;
        const char* start = p;
        int v = 0;
        while (p < end && *p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
        std::size_t digits = static_cast<std::size_t>(p - start);
        if (digits == 0 || digits > 9 || (digits > 1 && *start == '0')) return false;
        if (p < end && *p != ' ' && *p != '\t' && *p != '\n') return false;
        list.crosses.push_back(v);
    }
    list.values.assign(list.crosses.begin(), list.crosses.end());
    return true;
}

// One round as last read, and the marks lists written since: typing a mark re-reads that one
// list, not the round's thousands.
struct CachedRound {
    std::shared_ptr<RoundMarks> marks;
    std::unordered_map<std::string, std::size_t> coupleAt;  // couple -> row of `marks`
    std::vector<std::string> written;                         // keys written or unset since
    bool stale = false;                                        // read it all again
};

// The parsed rounds of one competition array. The trace that keeps it true holds a share of
// it, so either the trace or the interpreter's registry may go first.
struct ArrayIndex {
    bool traced = false;
    std::unordered_map<std::string, CachedRound> rounds;
};

using Registry = std::unordered_map<std::string, std::shared_ptr<ArrayIndex>>;

constexpr const char* kAssocKey = "qz::marksIndex";

Registry& registry(Tcl_Interp* interp) {
    if (void* data = Tcl_GetAssocData(interp, kAssocKey, nullptr)) return *static_cast<Registry*>(data);
    auto* r = new Registry;
    Tcl_SetAssocData(
        interp, kAssocKey, [](ClientData data, Tcl_Interp*) { delete static_cast<Registry*>(data); }, r);
    return *r;
}

// Drops the rounds whose marks list `key` is (every round when the array itself goes).
char* onArrayChange(ClientData data, Tcl_Interp*, const char*, const char* key, int flags) {
    auto* share = static_cast<std::shared_ptr<ArrayIndex>*>(data);
    ArrayIndex& index = **share;
    if (flags & TCL_TRACE_DESTROYED) {
        // The array is gone: the next read installs a new trace on whatever array takes its name.
        index.traced = false;
        index.rounds.clear();
        delete share;
        return nullptr;
    }
    if (!key) {
        index.rounds.clear();
        return nullptr;
    }
    const std::string_view k(key);
    constexpr std::string_view prefix = "notes:";
    if (k.substr(0, prefix.size()) != prefix) return nullptr;
    for (auto& [round, cached] : index.rounds) {
        if (cached.stale || k.size() <= prefix.size() + round.size() ||
            k.compare(prefix.size(), round.size(), round) != 0 || k[prefix.size() + round.size()] != ':')
            continue;
        // Many lists written at once (a file read, a round's marks cleared): read it all again.
        if (cached.marks && cached.written.size() >= cached.marks->lists.size() / 8 + 16) {
            cached.stale = true;
            cached.written.clear();
        } else {
            cached.written.emplace_back(k);
        }
    }
    return nullptr;
}

ArrayIndex& arrayIndex(const Record& folder) {
    Registry& reg = registry(folder.interp());
    std::shared_ptr<ArrayIndex>& slot = reg[folder.varName()];
    if (!slot || !slot->traced) {
        slot = std::make_shared<ArrayIndex>();
        auto* share = new std::shared_ptr<ArrayIndex>(slot);
        if (Tcl_TraceVar2(folder.interp(), folder.varName().c_str(), nullptr,
                          TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS, onArrayChange, share) == TCL_OK) {
            slot->traced = true;
        } else {
            delete share;
        }
    }
    return *slot;
}

// Looks up one list: the array's name is one object whose resolution the interpreter keeps,
// and every key is written into one reused object.
class ListReader {
public:
    explicit ListReader(const Record& folder)
        : interp_(folder.interp()), array_("::" + folder.varName()), key_(Tcl_NewObj()) {}
    MarksList read(const std::string& key) {
        Tcl_SetStringObj(key_.get(), key.data(), static_cast<int>(key.size()));
        return parseMarksList(Tcl_ObjGetVar2(interp_, array_.get(), key_.get(), TCL_GLOBAL_ONLY));
    }

private:
    Tcl_Interp* interp_;
    tcl::Obj array_;
    tcl::Obj key_;
};

std::shared_ptr<RoundMarks> readRound(const Record& folder, const std::string& round,
                                      const std::vector<std::string>& couples,
                                      const std::vector<std::string>& dances) {
    auto out = std::make_shared<RoundMarks>();
    out->couples = couples;
    out->dances = dances;
    out->lists.reserve(couples.size() * dances.size());
    ListReader reader(folder);
    for (const auto& c : couples)
        for (const auto& d : dances) out->lists.push_back(reader.read(id::notesKey(round, c, d)));
    return out;
}

// Reads again the lists written since the round was read. A key names its couple and dance as
// notes:<round>:<couple>:<dance>; a key of a couple or dance the round does not show is no
// list of it.
void rereadWritten(const Record& folder, const std::string& round, CachedRound& cached) {
    if (cached.marks.use_count() > 1) cached.marks = std::make_shared<RoundMarks>(*cached.marks);
    RoundMarks& m = *cached.marks;
    ListReader reader(folder);
    const std::size_t skip = std::string_view("notes:").size() + round.size() + 1;
    for (const std::string& key : cached.written) {
        // Every split of <couple>:<dance>, so that neither part needs to be free of colons.
        const std::string_view rest = std::string_view(key).substr(skip);
        for (std::size_t colon = rest.find(':'); colon != std::string_view::npos; colon = rest.find(':', colon + 1)) {
            auto couple = cached.coupleAt.find(std::string(rest.substr(0, colon)));
            if (couple == cached.coupleAt.end()) continue;
            const std::string_view dance = rest.substr(colon + 1);
            for (std::size_t d = 0; d < m.dances.size(); ++d)
                if (m.dances[d] == dance) m.lists[couple->second * m.dances.size() + d] = reader.read(key);
        }
    }
    cached.written.clear();
}

}  // namespace

MarksList parseMarksList(Tcl_Obj* o) {
    MarksList list;
    if (!o) return list;
    list.present = true;
    if (readPlainCrosses(o, list)) return list;
    int n = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(nullptr, o, &n, &items) != TCL_OK) return list;
    list.crosses.resize(static_cast<std::size_t>(n));
    list.values.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        int v = 0;
        double d = 0;
        if (Tcl_GetIntFromObj(nullptr, items[i], &v) == TCL_OK) {
            d = v;
        } else if (Tcl_GetDoubleFromObj(nullptr, items[i], &d) == TCL_OK) {
            v = wholeNumberOr(d, 0);
        } else {
            d = 0;
        }
        list.crosses[static_cast<std::size_t>(i)] = v;
        list.values[static_cast<std::size_t>(i)] = d;
    }
    return list;
}

std::shared_ptr<const RoundMarks> roundMarks(const Record& folder, const std::string& round,
                                             const std::vector<std::string>& couples,
                                             const std::vector<std::string>& dances) {
    // Nothing to read: no list, and no trace on an array that may not exist.
    if (couples.empty() || dances.empty()) return readRound(folder, round, couples, dances);
    ArrayIndex& index = arrayIndex(folder);
    if (!index.traced) return readRound(folder, round, couples, dances);
    CachedRound& cached = index.rounds[round];
    if (!cached.marks || cached.stale || cached.marks->couples != couples || cached.marks->dances != dances) {
        cached.marks = readRound(folder, round, couples, dances);
        cached.coupleAt.clear();
        for (std::size_t i = 0; i < couples.size(); ++i) cached.coupleAt.emplace(couples[i], i);
        cached.written.clear();
        cached.stale = false;
    } else if (!cached.written.empty()) {
        rereadWritten(folder, round, cached);
    }
    return cached.marks;
}

}  // namespace qz
