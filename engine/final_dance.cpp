#include "engine/final_dance.hpp"

#include "model/command.hpp"
#include "model/identifiers.hpp"
#include "engine/final_keys.hpp"

#include <algorithm>
#include <unordered_map>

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

FinalDance readFinalDance(const Record& competition, const std::string& dance) {
    FinalDance out;
    out.couples = competition.getList(id::couplesKey("finale"));
    out.judges = competition.getList(id::judgesKey("finale"));
    out.marks.reserve(out.couples.size());
    for (const auto& c : out.couples) {
        auto text = competition.find(id::notesKey("finale", c, dance));
        MarkList marks;
        bool readable = text.has_value();
        if (readable) {
            try {
                marks = parsePlaces(tcl::splitList(*text));
            } catch (const tcl::Error&) {
                readable = false;  // a value that is no list (typed by a plug-in) gives no marks
            }
        }
        out.hasMarks.push_back(readable);
        out.marks.push_back(std::move(marks));
    }
    return out;
}

bool checkDance(const Record& competition, const std::string& dance) {
    if (!competition.has(id::couplesKey("finale"))) return false;
    const FinalDance d = readFinalDance(competition, dance);
    if (d.judges.empty()) return false;
    std::vector<const MarkList*> marks;
    marks.reserve(d.marks.size());
    for (std::size_t i = 0; i < d.marks.size(); ++i) {
        marks.push_back(d.hasMarks[i] ? &d.marks[i] : nullptr);
    }
    const int excluded = static_cast<int>(excludedCouples(competition, dance, d.couples).size());
    return scoring::danceComplete(marks, static_cast<int>(d.judges.size()), excluded);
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

scoring::DancePlacing classDance(Record& competition, const std::string& dance) {
    const FinalDance d = readFinalDance(competition, dance);
    scoring::DancePlacing placing = scoring::placeDance(d.marks, static_cast<int>(d.judges.size()));

    competition.unsetMatching("t:*+");
    for (std::size_t c = 0; c < d.couples.size(); ++c) {
        const std::string& couple = d.couples[c];
        competition.set(placeKey(couple), scoring::formatPlace(placing.places[c]));
        competition.setList(markPlusKey(dance, couple), formatPlaces(placing.explanations[c].markPlus));
        competition.setList(markTotalKey(dance, couple), formatPlaces(placing.explanations[c].markTotal));
    }
    writeTabulations(competition, placing.tabulations, d.couples);

    WorkingState& state = workingState(competition.interp());
    state.couples = static_cast<int>(d.couples.size());
    state.majority = placing.majority;
    state.place = state.couples + 1;
    state.column = 1;
    state.valid = false;  // the computation is over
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
    std::vector<std::vector<std::string>> places(couples.size());
    for (const auto& c : couples) competition.setList(placesKey(c), {});
    for (const auto& dance : dances) {
        if (!checkDance(competition, dance)) return false;
        const scoring::DancePlacing placing = classDance(competition, dance);
        for (std::size_t c = 0; c < couples.size(); ++c) {
            places[c].push_back(scoring::formatPlace(placing.places[c]));
            competition.setList(placesKey(couples[c]), places[c]);
        }
    }
    return true;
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
