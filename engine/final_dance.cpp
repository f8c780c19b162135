#include "engine/final_dance.hpp"

#include "model/command.hpp"
#include "model/identifiers.hpp"
#include "engine/final_keys.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace qz::engine {

using scoring::Couples;
using scoring::MarkList;
using scoring::Place;

namespace {

constexpr const char* kStateKey = "qz::engine::workingState";

void deleteState(ClientData data, Tcl_Interp*) { delete static_cast<WorkingState*>(data); }

// The position of each couple in couples:finale; a couple listed twice keeps its first position.
std::unordered_map<std::string, int> indexOf(const Couples& couples) {
    std::unordered_map<std::string, int> index;
    for (std::size_t i = 0; i < couples.size(); ++i) index.emplace(couples[i], static_cast<int>(i));
    return index;
}

std::vector<int> groupIndices(const Couples& couples, const std::vector<std::string>& group) {
    const auto index = indexOf(couples);
    std::vector<int> out;
    out.reserve(group.size());
    for (const auto& c : group) {
        auto it = index.find(c);
        if (it == index.end()) throw tcl::Error("couple \"" + c + "\" is not in the final");
        out.push_back(it->second);
    }
    return out;
}

// The excluded couples of a dance that are couples of the final, once each.
std::vector<std::string> excludedCouples(const Record& competition, const std::string& dance,
                                         const Couples& couples) {
    std::vector<std::string> out;
    for (const auto& c : competition.getList(id::exclusionKey(dance))) {
        if (std::find(couples.begin(), couples.end(), c) != couples.end() &&
            std::find(out.begin(), out.end(), c) == out.end()) {
            out.push_back(c);
        }
    }
    return out;
}

void markModified(Tcl_Interp* interp) { guiRecord(interp).set("v:modified", 1); }

void writeTabulations(Record& competition, const std::vector<scoring::Tabulation>& tabs,
                      const Couples& couples) {
    for (std::size_t k = 0; k < tabs.size(); ++k) {
        if (!tabs[k].empty()) {
            competition.set(tabulationKey(static_cast<int>(k) + 1), formatTabulation(tabs[k], couples));
        }
    }
}

// Explanation lists of the dance as stored, padded to N elements with `fill`.
std::vector<double> readList(const Record& competition, const std::string& key, int n, double fill) {
    std::vector<double> v = parsePlaces(competition.getList(key));
    v.resize(static_cast<std::size_t>(n), fill);
    return v;
}

bool isCombinedDance(const std::string& dance) {
    return dance.size() > 4 && dance.rfind("__", 0) == 0 && dance.compare(dance.size() - 2, 2, "__") == 0;
}

}  // namespace

WorkingState& workingState(Tcl_Interp* interp) {
    auto* state = static_cast<WorkingState*>(Tcl_GetAssocData(interp, kStateKey, nullptr));
    if (!state) {
        state = new WorkingState;
        Tcl_SetAssocData(interp, kStateKey, deleteState, state);
    }
    return *state;
}

namespace {

// ---- Dances kept between calls -------------------------------------------------------------

// What one competition record's dances were read as, and the values this file last wrote into
// it. Every object is held, so its value cannot change and its address cannot be reused.
struct KeptReading {
    std::vector<tcl::Obj> inputs;  // couples:finale, judges:finale, exclusion:finale:<d>, notes per couple
    std::shared_ptr<DanceReading> reading;
};
// What a written value was made from: a slot of one reading's placing (the reading fixes the
// marks, hence the placing), or plain numbers.
struct Source {
    std::shared_ptr<const DanceReading> reading;
    std::size_t slot = 0;
    std::vector<double> numbers;
    bool operator==(const Source&) const = default;
};
struct KeptWrite {
    tcl::Obj value;  // the object stored, as long as the element holds it
    Source source;
};
struct KeptArray {
    unsigned long used = 0;
    std::unordered_map<std::string, KeptReading> dances;
    std::unordered_map<std::string, KeptWrite> writes;
};
// The competitions worked on last; the least recently used goes when there are more.
struct Kept {
    unsigned long clock = 0;
    std::unordered_map<std::string, std::shared_ptr<KeptArray>> arrays;
};
constexpr std::size_t kKeptArrays = 16;
constexpr const char* kKeptKey = "qz::engine::keptDances";

std::shared_ptr<KeptArray> keptArray(const Record& record) {
    Tcl_Interp* interp = record.interp();
    auto* kept = static_cast<Kept*>(Tcl_GetAssocData(interp, kKeptKey, nullptr));
    if (!kept) {
        kept = new Kept;
        Tcl_SetAssocData(
            interp, kKeptKey, [](ClientData data, Tcl_Interp*) { delete static_cast<Kept*>(data); }, kept);
    }
    auto it = kept->arrays.find(record.varName());
    if (it == kept->arrays.end()) {
        if (kept->arrays.size() >= kKeptArrays) {
            auto oldest = std::min_element(kept->arrays.begin(), kept->arrays.end(),
                                           [](const auto& a, const auto& b) { return a.second->used < b.second->used; });
            kept->arrays.erase(oldest);
        }
        it = kept->arrays.emplace(record.varName(), std::make_shared<KeptArray>()).first;
    }
    it->second->used = ++kept->clock;
    return it->second;
}

// Reads elements of one record: the array's name is one object whose resolution the
// interpreter keeps, every key is written into one reused object.
class ElementReader {
public:
    explicit ElementReader(const Record& record)
        : interp_(record.interp()),
          array_(record.varName().rfind("::", 0) == 0 ? record.varName() : "::" + record.varName()),
          key_(Tcl_NewObj()) {}
    tcl::Obj operator()(const std::string& key) {
        Tcl_SetStringObj(key_.get(), key.data(), static_cast<int>(key.size()));
        return tcl::Obj(Tcl_ObjGetVar2(interp_, array_.get(), key_.get(), TCL_GLOBAL_ONLY));
    }

private:
    Tcl_Interp* interp_;
    tcl::Obj array_, key_;
};

// A list value's words, as Record::getList gives them (and throws them).
std::vector<std::string> wordsOf(Tcl_Interp* interp, const tcl::Obj& value) {
    if (!value) return {};
    int n = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(interp, value.get(), &n, &items) != TCL_OK) throw tcl::Error(Tcl_GetStringResult(interp));
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        int len = 0;
        const char* w = Tcl_GetStringFromObj(items[i], &len);
        out.emplace_back(w, static_cast<std::size_t>(len));
    }
    return out;
}

// Writes values into a competition record, leaving out every element that still holds the
// very object this writer stored there from the same source: such an element holds that value
// (see DanceReading). Any other write in between (a plug-in, class:dance:part, an unset, the
// record read again from a file) puts another object there, and the value is written again.
// `make` gives the value, only when it is written.
class KeptWriter {
public:
    explicit KeptWriter(Record& record) : record_(record), kept_(keptArray(record)) {}
    template <class Make>
    void write(const std::string& key, Source source, Make make) {
        Tcl_Interp* interp = record_.interp();
        const char* var = record_.varName().c_str();
        Tcl_Obj* now = Tcl_GetVar2Ex(interp, var, key.c_str(), TCL_GLOBAL_ONLY);
        auto at = kept_->writes.find(key);
        if (at != kept_->writes.end() && now && now == at->second.value.get() && at->second.source == source) return;
        tcl::Obj value = make();
        Tcl_Obj* stored = Tcl_SetVar2Ex(interp, var, key.c_str(), value.get(), TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
        if (!stored) {
            kept_->writes.erase(key);
            throw tcl::Error(Tcl_GetStringResult(interp));
        }
        // A write trace may have stored another value: then nothing is known of the element.
        if (stored == value.get()) kept_->writes[key] = KeptWrite{std::move(value), std::move(source)};
        else kept_->writes.erase(key);
    }

private:
    Record& record_;
    std::shared_ptr<KeptArray> kept_;
};

// A marks list as readFinalDance reads it: no marks when the value is no list.
bool marksOf(const tcl::Obj& value, MarkList& marks) {
    if (!value) return false;
    try {
        marks = parsePlaces(tcl::splitList(value.str()));
    } catch (const tcl::Error&) {
        return false;  // a value that is no list (typed by a plug-in) gives no marks
    }
    return true;
}

}  // namespace

const scoring::DancePlacing& DanceReading::placing() const {
    if (!placing_) placing_ = scoring::placeDance(dance_.marks, static_cast<int>(dance_.judges.size()));
    return *placing_;
}

bool DanceReading::complete() const {
    if (!complete_) {
        if (!hasCouples_ || dance_.judges.empty()) {
            complete_ = false;
        } else {
            std::vector<const MarkList*> marks;
            marks.reserve(dance_.marks.size());
            for (std::size_t i = 0; i < dance_.marks.size(); ++i) marks.push_back(dance_.hasMarks[i] ? &dance_.marks[i] : nullptr);
            std::vector<std::string> excluded;
            for (const auto& c : wordsOf(interp_, exclusion_))
                if (std::find(dance_.couples.begin(), dance_.couples.end(), c) != dance_.couples.end() &&
                    std::find(excluded.begin(), excluded.end(), c) == excluded.end())
                    excluded.push_back(c);
            complete_ = scoring::danceComplete(marks, static_cast<int>(dance_.judges.size()), static_cast<int>(excluded.size()));
        }
    }
    return *complete_;
}

std::shared_ptr<const DanceReading> readDance(const Record& competition, const std::string& dance) {
    Tcl_Interp* interp = competition.interp();
    const std::shared_ptr<KeptArray> kept = keptArray(competition);
    KeptReading& k = kept->dances[dance];
    ElementReader element(competition);
    std::vector<tcl::Obj> inputs{element(id::couplesKey("finale")), element(id::judgesKey("finale")),
                                 element(id::exclusionKey(dance))};
    const bool sameCouples = k.reading && k.inputs[0].get() == inputs[0].get();
    const Couples couples = sameCouples ? k.reading->dance_.couples : wordsOf(interp, inputs[0]);
    inputs.reserve(3 + couples.size());
    for (const auto& c : couples) inputs.push_back(element(id::notesKey("finale", c, dance)));
    if (sameCouples && k.inputs.size() == inputs.size() &&
        std::equal(inputs.begin(), inputs.end(), k.inputs.begin(), [](const tcl::Obj& a, const tcl::Obj& b) { return a.get() == b.get(); }))
        return k.reading;
    auto reading = std::make_shared<DanceReading>();
    FinalDance& out = reading->dance_;
    out.couples = couples;
    out.judges = wordsOf(interp, inputs[1]);
    out.marks.reserve(couples.size());
    for (std::size_t c = 0; c < couples.size(); ++c) {
        MarkList marks;
        out.hasMarks.push_back(marksOf(inputs[3 + c], marks));
        out.marks.push_back(std::move(marks));
    }
    reading->hasCouples_ = static_cast<bool>(inputs[0]);
    reading->interp_ = interp;
    reading->exclusion_ = inputs[2];
    k.inputs = std::move(inputs);
    k.reading = reading;
    return reading;
}

FinalDance readFinalDance(const Record& competition, const std::string& dance) {
    return readDance(competition, dance)->dance();
}

bool checkDance(const Record& competition, const std::string& dance) {
    return readDance(competition, dance)->complete();
}

std::string outOfRangePlaceKey(const Record& competition, const std::string& dance) {
    const std::vector<std::string> couples = competition.getList(id::couplesKey("finale"));
    const std::size_t judges = competition.getList(id::judgesKey("finale")).size();
    const double n = static_cast<double>(couples.size());
    for (const auto& c : couples) {
        const std::string key = id::notesKey("finale", c, dance);
        auto text = competition.find(key);
        if (!text) continue;
        std::vector<std::string> words;
        try {
            words = tcl::splitList(*text);
        } catch (const tcl::Error&) {
            return key;
        }
        for (std::size_t j = 0; j < words.size() && j < judges; ++j) {
            double place = 0;
            if (!scoring::parsePlace(words[j], place)) return key;
            if (place != 0 && !(place >= 1 && place <= n)) return key;
        }
    }
    return {};
}

namespace {

using Reading = std::shared_ptr<const DanceReading>;

// The explanation lists of a placed dance.
void writeExplanations(KeptWriter& w, const std::string& dance, const Reading& reading) {
    const Couples& couples = reading->dance().couples;
    const scoring::DancePlacing& placing = reading->placing();
    for (std::size_t c = 0; c < couples.size(); ++c) {
        const scoring::Explanation& e = placing.explanations[c];
        w.write(markPlusKey(dance, couples[c]), {reading, 2 * c, {}}, [&] { return tcl::list(formatPlaces(e.markPlus)); });
        w.write(markTotalKey(dance, couples[c]), {reading, 2 * c + 1, {}}, [&] { return tcl::list(formatPlaces(e.markTotal)); });
    }
}

// The working values of the dance placed last: t:place:<couple>, its tabulations t:<k>+ (no
// other key matching t:*+ stays) and the shared working state.
void writeWorking(Record& competition, KeptWriter& w, const Reading& reading) {
    const Couples& couples = reading->dance().couples;
    const scoring::DancePlacing& placing = reading->placing();
    const std::size_t n = couples.size();
    std::unordered_set<std::string> written;
    for (const auto& c : couples) written.insert(placeKey(c));
    for (std::size_t k = 0; k < placing.tabulations.size(); ++k)
        if (!placing.tabulations[k].empty()) written.insert(tabulationKey(static_cast<int>(k) + 1));
    for (const auto& key : competition.keys("t:*+"))
        if (!written.count(key)) competition.unset(key);
    for (std::size_t c = 0; c < n; ++c)
        w.write(placeKey(couples[c]), {reading, 2 * n + c, {}}, [&] { return tcl::Obj(scoring::formatPlace(placing.places[c])); });
    for (std::size_t k = 0; k < placing.tabulations.size(); ++k)
        if (!placing.tabulations[k].empty())
            w.write(tabulationKey(static_cast<int>(k) + 1), {reading, 3 * n + k, {}},
                    [&] { return tcl::Obj(formatTabulation(placing.tabulations[k], couples)); });

    WorkingState& state = workingState(competition.interp());
    state.couples = static_cast<int>(n);
    state.majority = placing.majority;
    state.place = state.couples + 1;
    state.column = 1;
    state.valid = false;  // the computation is over
}

}  // namespace

scoring::DancePlacing classDance(Record& competition, const std::string& dance) {
    const Reading reading = readDance(competition, dance);
    const scoring::DancePlacing& placing = reading->placing();
    KeptWriter w(competition);
    writeExplanations(w, dance, reading);
    writeWorking(competition, w, reading);
    return placing;
}

namespace {

// Everything class:dance:part and class:dance:placeOrBetter work on, read from the records.
struct PartContext {
    FinalDance dance;
    scoring::ColumnCounts counts;
    std::vector<scoring::Explanation> lists;
    scoring::PlacingState state;
};

PartContext readPart(Record& competition, const std::string& dance) {
    PartContext ctx;
    ctx.dance = readFinalDance(competition, dance);
    const int n = static_cast<int>(ctx.dance.couples.size());
    ctx.counts = scoring::ColumnCounts(ctx.dance.marks, n);
    // A dance's lists start at zeros, the lists of a rule counter at -1 (nothing to show).
    const double fill = isCombinedDance(dance) ? -1.0 : 0.0;
    for (const auto& c : ctx.dance.couples) {
        ctx.lists.push_back({readList(competition, markPlusKey(dance, c), n, fill),
                             readList(competition, markTotalKey(dance, c), n, fill)});
    }
    ctx.state.couples = n;
    ctx.state.places.reserve(n);
    int placed = 0;
    for (const auto& c : ctx.dance.couples) {
        double p = 0;
        if (!scoring::parsePlace(competition.get(placeKey(c), "0"), p)) p = 0;
        ctx.state.places.push_back(p);
        if (p != 0) ++placed;
    }
    // Every award covers as many places as couples, so the place under review follows the
    // couples already placed; the majority is the panel's, or that of the combined dance.
    ctx.state.place = placed + 1;
    ctx.state.majority = isCombinedDance(dance) ? competition.getInt("t:majority", 0)
                                                : scoring::majorityOf(ctx.dance.judges.size());
    // The column carries over from the previous step of the same computation.
    const WorkingState& shared = workingState(competition.interp());
    ctx.state.column = shared.valid && shared.couples == n && shared.column >= 1 && shared.column <= n
                           ? shared.column
                           : 1;
    ctx.state.explanations = &ctx.lists;
    return ctx;
}

void writePart(Record& competition, const std::string& dance, const PartContext& ctx,
               const std::vector<int>& group) {
    for (int c : group) {
        const std::string& couple = ctx.dance.couples[c];
        competition.set(placeKey(couple), scoring::formatPlace(ctx.state.places[c]));
        competition.setList(markPlusKey(dance, couple), formatPlaces(ctx.lists[c].markPlus));
        competition.setList(markTotalKey(dance, couple), formatPlaces(ctx.lists[c].markTotal));
    }
    writeTabulations(competition, ctx.state.tabulations, ctx.dance.couples);
}

}  // namespace

void classDancePart(Record& competition, const std::vector<std::string>& group,
                    const std::string& dance, int rule) {
    PartContext ctx = readPart(competition, dance);
    const std::vector<int> indices = groupIndices(ctx.dance.couples, group);
    scoring::placeGroup(ctx.state, ctx.counts, indices, rule != 0);
    writePart(competition, dance, ctx, indices);
    WorkingState& shared = workingState(competition.interp());
    shared.couples = ctx.state.couples;
    shared.majority = ctx.state.majority;
    shared.place = ctx.state.place;
    shared.column = ctx.state.column;
    shared.valid = true;
}

std::string classDancePlaceOrBetter(Record& competition, const std::vector<std::string>& group,
                                    const std::string& dance, int column) {
    PartContext ctx = readPart(competition, dance);
    const std::vector<int> indices = groupIndices(ctx.dance.couples, group);
    const scoring::Tabulation tab = scoring::placeOrBetter(ctx.state, ctx.counts, indices, column);
    writePart(competition, dance, ctx, indices);
    return formatTabulation(tab, ctx.dance.couples);
}

bool classDances(Record& competition) {
    const std::vector<std::string> dances = competition.getList("dances");
    if (competition.get("mode", "normal") == "ten") {
        for (const auto& dance : dances) {
            Record sub = folderRecord(competition.interp(), subFolderId(competition.name(), dance));
            if (!checkDance(sub, dance)) return false;
            classDance(sub, dance);
        }
        return true;
    }
    if (!competition.has(id::couplesKey("finale"))) return false;
    const Couples couples = competition.getList(id::couplesKey("finale"));
    // The dances are read (each read again only when its marks changed), then what placing
    // them one after the other leaves in the record is written: every placed dance's
    // explanation lists, the last one's working values, each couple's places so far. Values
    // an element holds already are not written again.
    std::vector<std::pair<std::string, Reading>> placed;
    auto write = [&] {
        KeptWriter w(competition);
        std::vector<std::vector<double>> places(couples.size());
        for (const auto& [dance, reading] : placed) {
            writeExplanations(w, dance, reading);
            for (std::size_t c = 0; c < couples.size(); ++c) places[c].push_back(reading->placing().places[c]);
        }
        if (!placed.empty()) writeWorking(competition, w, placed.back().second);
        for (std::size_t c = 0; c < couples.size(); ++c)
            w.write(placesKey(couples[c]), {nullptr, 0, places[c]}, [&] { return tcl::list(formatPlaces(places[c])); });
    };
    bool complete = true;
    try {
        for (const auto& dance : dances) {
            Reading reading = readDance(competition, dance);
            if (!reading->complete()) {
                complete = false;
                break;
            }
            reading->placing();
            placed.emplace_back(dance, std::move(reading));
        }
    } catch (...) {
        write();  // the dances placed before the one that could not be read
        throw;
    }
    write();
    return complete;
}

// ---- Exclusions --------------------------------------------------------------------------

namespace {

void requireFinalist(const Couples& couples, const std::string& couple) {
    if (std::find(couples.begin(), couples.end(), couple) == couples.end()) {
        throw tcl::Error("couple \"" + couple + "\" is not in the final");
    }
}

// Every excluded couple gets the current average mark from every adjudicator.
void setAverageForAll(Record& competition, const std::string& dance) {
    const Couples couples = competition.getList(id::couplesKey("finale"));
    for (const auto& c : excludedCouples(competition, dance, couples)) {
        finaleExclusionSetAverageNote(competition, dance, c);
    }
}

}  // namespace

void finaleExclusionSetAverageNote(Record& competition, const std::string& dance,
                                   const std::string& couple) {
    const Couples couples = competition.getList(id::couplesKey("finale"));
    requireFinalist(couples, couple);
    const std::size_t judges = competition.getList(id::judgesKey("finale")).size();
    const int excluded = static_cast<int>(excludedCouples(competition, dance, couples).size());
    const std::string mark =
        scoring::formatPlace(scoring::averageMark(static_cast<int>(couples.size()), std::max(excluded, 1)));
    competition.setList(id::notesKey("finale", couple, dance), std::vector<std::string>(judges, mark));
    markModified(competition.interp());
}

void finaleExclusionActivate(Record& competition, const std::string& dance, const std::string& couple) {
    const Couples couples = competition.getList(id::couplesKey("finale"));
    requireFinalist(couples, couple);
    std::vector<std::string> list = competition.getList(id::exclusionKey(dance));
    if (std::find(list.begin(), list.end(), couple) == list.end()) list.push_back(couple);
    competition.setList(id::exclusionKey(dance), list);

    // The place N-E+1 is no longer given by the adjudicators: the first mark equal to it in
    // each couple's list is taken back.
    const int excluded = static_cast<int>(excludedCouples(competition, dance, couples).size());
    const double freed = static_cast<double>(couples.size()) - excluded + 1;
    for (const auto& c : couples) {
        const std::string key = id::notesKey("finale", c, dance);
        if (!competition.has(key)) continue;
        std::vector<std::string> marks = competition.getList(key);
        for (auto& m : marks) {
            double v = 0;
            if (scoring::parsePlace(m, v) && v == freed) {
                m = "0";
                competition.setList(key, marks);
                break;
            }
        }
    }
    setAverageForAll(competition, dance);
    markModified(competition.interp());
}

void finaleExclusionDeactivate(Record& competition, const std::string& dance, const std::string& couple) {
    const Couples couples = competition.getList(id::couplesKey("finale"));
    requireFinalist(couples, couple);
    std::vector<std::string> list = competition.getList(id::exclusionKey(dance));
    // Taking back a couple that is not excluded must not wipe its marks.
    if (std::find(list.begin(), list.end(), couple) == list.end()) return;
    list.erase(std::remove(list.begin(), list.end(), couple), list.end());
    competition.setList(id::exclusionKey(dance), list);
    // Its marks are entered again from scratch.
    const std::size_t judges = competition.getList(id::judgesKey("finale")).size();
    competition.setList(id::notesKey("finale", couple, dance), std::vector<std::string>(judges, "0"));
    setAverageForAll(competition, dance);
    markModified(competition.interp());
}

void finaleExclusionToggle(Record& competition, const std::string& dance, const std::string& couple) {
    const std::vector<std::string> list = competition.getList(id::exclusionKey(dance));
    if (std::find(list.begin(), list.end(), couple) == list.end()) {
        finaleExclusionActivate(competition, dance, couple);
    } else {
        finaleExclusionDeactivate(competition, dance, couple);
    }
    // The places follow the new marks at once when the dance is still complete; the view
    // redraws from them.
    if (checkDance(competition, dance)) classDance(competition, dance);
}

// ---- Interpreter commands ----------------------------------------------------------------

namespace {

scoring::Entry entryArg(const tcl::Args& a, std::size_t i) {
    const auto words = a.list(i);
    if (words.size() < 3) throw tcl::Error("bad tabulation entry \"" + a.str(i) + "\"");
    scoring::Entry e;
    double count = 0;
    if (!scoring::parsePlace(words[1], count) || !scoring::parsePlace(words[2], e.sum)) {
        throw tcl::Error("bad tabulation entry \"" + a.str(i) + "\"");
    }
    e.count = static_cast<int>(count);
    return e;
}

}  // namespace

void registerFinalDanceCommands(Tcl_Interp* interp) {
    // check:dance competition dance (the form competition finale dance is accepted as well).
    tcl::define(interp, "skating::check:dance", [](const tcl::Args& a) {
        if (a.size() == 3 && a.str(1) == "finale") {
            return tcl::Obj(checkDance(folderRecord(a.interp(), a.str(0)), a.str(2)) ? 1 : 0);
        }
        a.expect(2, 2, "competition dance");
        return tcl::Obj(checkDance(folderRecord(a.interp(), a.str(0)), a.str(1)) ? 1 : 0);
    });
    tcl::define(interp, "skating::class:dance", [](const tcl::Args& a) {
        a.expect(2, 2, "competition dance");
        Record rec = folderRecord(a.interp(), a.str(0));
        classDance(rec, a.str(1));
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::class:dance:part", [](const tcl::Args& a) {
        a.expect(3, 4, "competition group dance ?rule?");
        Record rec = folderRecord(a.interp(), a.str(0));
        const int rule = a.size() == 4 ? a.integer(3) : 0;
        classDancePart(rec, a.list(1), a.str(2), rule);
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::class:dance:placeOrBetter", [](const tcl::Args& a) {
        a.expect(4, 4, "competition group dance column");
        Record rec = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(classDancePlaceOrBetter(rec, a.list(1), a.str(2), a.integer(3)));
    });
    tcl::define(interp, "skating::class:sort", [](const tcl::Args& a) {
        a.expect(2, 2, "entry1 entry2");
        return tcl::Obj(scoring::compareEntries(entryArg(a, 0), entryArg(a, 1)));
    });
    tcl::define(interp, "skating::class:dances", [](const tcl::Args& a) {
        a.expect(1, 1, "competition");
        Record rec = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(classDances(rec) ? 1 : 0);
    });
    using Update = void (*)(Record&, const std::string&, const std::string&);
    const std::pair<const char*, Update> exclusions[] = {
        {"skating::finale:exclusion:toggle", finaleExclusionToggle},
        {"skating::finale:exclusion:activate", finaleExclusionActivate},
        {"skating::finale:exclusion:deactivate", finaleExclusionDeactivate},
        {"skating::finale:exclusion:setAverageNote", finaleExclusionSetAverageNote},
    };
    for (const auto& exclusion : exclusions) {
        const Update update = exclusion.second;
        tcl::define(interp, exclusion.first, [update](const tcl::Args& a) {
            a.expect(3, 3, "competition dance couple");
            Record rec = folderRecord(a.interp(), a.str(0));
            update(rec, a.str(1), a.str(2));
            return tcl::Obj("");
        });
    }
}

}  // namespace qz::engine
