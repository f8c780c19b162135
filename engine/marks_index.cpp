#include "engine/marks_index.hpp"

#include "model/identifiers.hpp"
#include "model/numbers.hpp"

#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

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
    list.values.clear();
    list.outOfRange = false;
    // At most one mark per two characters: one allocation per vector, not one per doubling.
    list.crosses.reserve(static_cast<std::size_t>(len + 1) / 2);
    list.values.reserve(static_cast<std::size_t>(len + 1) / 2);
    while (true) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n')) ++p;
        if (p == end) break;
        const char* start = p;
        int v = 0;
        // Nine digits at most: a longer number is left to the checked reading below.
        while (p < end && *p >= '0' && *p <= '9' && p - start < 9) v = v * 10 + (*p++ - '0');
        std::size_t digits = static_cast<std::size_t>(p - start);
        if (digits == 0 || (digits > 1 && *start == '0')) return false;
        if (p < end && *p != ' ' && *p != '\t' && *p != '\n') return false;
        list.values.push_back(v);
        if (v > 1) list.outOfRange = true;
        list.crosses.push_back(v > 1 ? 0 : v);
    }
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

// The parsed rounds of one competition array and the elements that carry a trace for them.
// Each trace holds a share of it, so either the traces or the interpreter's registry may go
// first.
struct ArrayIndex {
    std::unordered_map<std::string, CachedRound> rounds;
    std::unordered_set<std::string> watched;
};

// The trace of one element: the key it keeps true in its index. The key is kept here because
// the names the interpreter hands a trace are those of the access (an alias's own name).
struct Watch {
    std::shared_ptr<ArrayIndex> index;
    std::string key;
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

// Notes that the marks list `key` changed in every round it belongs to.
void noteWritten(ArrayIndex& index, std::string_view k) {
    constexpr std::string_view prefix = "notes:";
    if (k.substr(0, prefix.size()) != prefix) return;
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
}

char* onListChange(ClientData data, Tcl_Interp*, const char*, const char*, int flags) {
    auto* watch = static_cast<Watch*>(data);
    noteWritten(*watch->index, watch->key);
    // An unset takes every trace of the element with it: the next read traces it again.
    if (flags & TCL_TRACE_UNSETS) {
        watch->index->watched.erase(watch->key);
        delete watch;
    }
    return nullptr;
}

// Looks up lists and traces each one read that carries no trace yet. The array's name is one
// object whose resolution the interpreter keeps, and every key is written into one reused
// object. Without an index (an array that does not exist) nothing is traced.
class ListReader {
public:
    ListReader(const Record& folder, std::shared_ptr<ArrayIndex> index)
        : interp_(folder.interp()),
          name_(folder.varName()),
          array_("::" + folder.varName()),
          key_(Tcl_NewObj()),
          index_(std::move(index)) {}
    MarksList read(const std::string& key) {
        Tcl_SetStringObj(key_.get(), key.data(), static_cast<int>(key.size()));
        return parseMarksList(Tcl_ObjGetVar2(interp_, array_.get(), key_.get(), TCL_GLOBAL_ONLY));
    }
    // Traces the list `key` unless it carries a trace already.
    void watch(const std::string& key) {
        if (!index_ || index_->watched.count(key)) return;
        auto* w = new Watch{index_, key};
        if (Tcl_TraceVar2(interp_, name_.c_str(), key.c_str(), TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS,
                          onListChange, w) == TCL_OK) {
            index_->watched.insert(key);
        } else {
            Tcl_ResetResult(interp_);
            delete w;
            untraced_ = true;
        }
    }
    // Whether what is read is kept in an index (and so traced).
    bool keeps() const { return index_ != nullptr; }
    // A list could not be traced: what was read must not be kept.
    bool untraced() const { return untraced_; }

private:
    Tcl_Interp* interp_;
    std::string name_;
    tcl::Obj array_;
    tcl::Obj key_;
    std::shared_ptr<ArrayIndex> index_;
    bool untraced_ = false;
};

std::shared_ptr<RoundMarks> readRound(ListReader& reader, const std::string& round,
                                      const std::vector<std::string>& couples,
                                      const std::vector<std::string>& dances) {
    auto out = std::make_shared<RoundMarks>();
    out->couples = couples;
    out->dances = dances;
    out->lists.reserve(couples.size() * dances.size());
    for (const auto& c : couples)
        for (const auto& d : dances) out->lists.push_back(reader.read(id::notesKey(round, c, d)));
    // Traced after all are read, so that the parsed lists lie together in memory.
    if (!reader.keeps()) return out;
    for (const auto& c : couples)
        for (const auto& d : dances) reader.watch(id::notesKey(round, c, d));
    return out;
}

// Reads again the lists written since the round was read. A key names its couple and dance as
// notes:<round>:<couple>:<dance>; a key of a couple or dance the round does not show is no
// list of it.
void rereadWritten(ListReader& reader, const std::string& round, CachedRound& cached) {
    if (cached.marks.use_count() > 1) cached.marks = std::make_shared<RoundMarks>(*cached.marks);
    RoundMarks& m = *cached.marks;
    const std::size_t skip = std::string_view("notes:").size() + round.size() + 1;
    std::vector<std::string> written;
    written.swap(cached.written);  // a plug-in's trace may write a list while this one is read
    for (const std::string& key : written) {
        // Every split of <couple>:<dance>, so that neither part needs to be free of colons.
        const std::string_view rest = std::string_view(key).substr(skip);
        for (std::size_t colon = rest.find(':'); colon != std::string_view::npos; colon = rest.find(':', colon + 1)) {
            auto couple = cached.coupleAt.find(std::string(rest.substr(0, colon)));
            if (couple == cached.coupleAt.end()) continue;
            const std::string_view dance = rest.substr(colon + 1);
            for (std::size_t d = 0; d < m.dances.size(); ++d)
                if (m.dances[d] == dance) {
                    m.lists[couple->second * m.dances.size() + d] = reader.read(key);
                    reader.watch(key);
                }
        }
    }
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
        const std::optional<int> cross = crossValue(items[i]);
        double d = 0;
        if (Tcl_GetDoubleFromObj(nullptr, items[i], &d) != TCL_OK || !std::isfinite(d)) d = 0;
        if (!cross) list.outOfRange = true;
        list.crosses[static_cast<std::size_t>(i)] = cross.value_or(0);
        list.values[static_cast<std::size_t>(i)] = d;
    }
    return list;
}

std::optional<int> crossValue(Tcl_Obj* mark) {
    // Read as a double: the interpreter's integer reading wraps numbers beyond an int
    // (-2147483649 gives 2147483647), a double holds every number exactly enough for 0 and 1.
    double d = 0;
    if (Tcl_GetDoubleFromObj(nullptr, mark, &d) != TCL_OK) return std::nullopt;
    if (d == 0) return 0;
    if (d == 1) return 1;
    return std::nullopt;
}

std::shared_ptr<const RoundMarks> roundMarks(const Record& folder, const std::string& round,
                                             const std::vector<std::string>& couples,
                                             const std::vector<std::string>& dances, bool keep) {
    if (couples.empty() || dances.empty()) {
        ListReader reader(folder, nullptr);
        return readRound(reader, round, couples, dances);
    }
    if (!keep) {
        // Read as the index would read it, from the same lists by the same parser, but left
        // out of the index: tracing every list of the event costs more than reading it.
        const Registry& r = registry(folder.interp());
        auto held = r.find(folder.varName());
        if (held == r.end() || !held->second->rounds.count(round)) {
            ListReader reader(folder, nullptr);
            return readRound(reader, round, couples, dances);
        }
    }
    std::shared_ptr<ArrayIndex>& slot = registry(folder.interp())[folder.varName()];
    if (!slot) slot = std::make_shared<ArrayIndex>();
    const std::shared_ptr<ArrayIndex> index = slot;
    CachedRound& cached = index->rounds[round];
    const bool readAll = !cached.marks || cached.stale || cached.marks->couples != couples || cached.marks->dances != dances;
    if (!readAll && cached.written.empty()) return cached.marks;
    // No array to trace (a trace would create it): read without keeping.
    if (!folder.exists()) {
        index->rounds.erase(round);
        ListReader reader(folder, nullptr);
        return readRound(reader, round, couples, dances);
    }
    ListReader reader(folder, index);
    if (readAll) {
        cached.written.clear();
        cached.stale = false;
        cached.marks = readRound(reader, round, couples, dances);
        cached.coupleAt.clear();
        for (std::size_t i = 0; i < couples.size(); ++i) cached.coupleAt.emplace(couples[i], i);
    } else {
        rereadWritten(reader, round, cached);
    }
    if (reader.untraced()) cached.stale = true;
    return cached.marks;
}

}  // namespace qz
