#include "engine/round_heats.hpp"

#include "model/command.hpp"
#include "model/preference.hpp"
#include "scoring/heats.hpp"
#include "engine/round_edit.hpp"
#include "engine/round_keys.hpp"
#include "scoring/round_plan.hpp"

#include <algorithm>
#include <unordered_set>

namespace qz::engine {

HeatSettings heatSettings(const Record& folder, const std::string& round) {
    HeatSettings s;
    const std::string size = id::heatsKey(round, "size");
    const std::string type = id::heatsKey(round, "type");
    const std::string grouping = id::heatsKey(round, "grouping");
    s.size = folder.has(size) ? folder.getInt(size, 12) : preferenceInt(folder.interp(), "pref:print:heats:size");
    s.type = folder.has(type) ? folder.get(type) : preference(folder.interp(), "pref:print:heats:type");
    s.grouping = folder.has(grouping) ? folder.get(grouping) : preference(folder.interp(), "pref:print:heats:grouping");
    return s;
}

namespace {

// The name under which a couple is entered: the entry of couples:names at the start number's
// position in couples:all, then name:<entry> of the event.
std::string coupleName(const Record& folder, const std::string& couple) {
    auto all = folder.getList("couples:all");
    auto names = folder.getList("couples:names");
    std::string entry = couple;
    for (std::size_t i = 0; i < all.size() && i < names.size(); ++i)
        if (all[i] == couple) entry = names[i];
    return eventRecord(folder.interp()).get(id::nameKey(entry));
}

scoring::Couples alphabeticOrder(const Record& folder, const scoring::Couples& couples) {
    // The interpreter compares without regard to case in every alphabet; lsort is stable.
    std::vector<tcl::Obj> pairs;
    for (const auto& c : couples) pairs.push_back(tcl::list({tcl::Obj(coupleName(folder, c)), tcl::Obj(c)}));
    tcl::Obj sorted = tcl::eval(folder.interp(), {"lsort", "-nocase", "-index", "0", tcl::list(pairs)});
    scoring::Couples out;
    for (const auto& p : tcl::elements(sorted)) out.push_back(tcl::elements(p)[1].str());
    return out;
}

}  // namespace

std::vector<std::string> computeHeats(const Record& folder, const std::string& round,
                                      const HeatSettings& settings) {
    auto prequalified = couplesPrequalified(folder, round);
    std::unordered_set<std::string> skip(prequalified.begin(), prequalified.end());
    scoring::Couples dancing;
    for (const auto& c : folder.getList(couplesKey(round)))
        if (!skip.count(c)) dancing.push_back(c);
    scoring::Couples ordered;
    if (settings.grouping == "alphabetic") {
        ordered = alphabeticOrder(folder, dancing);
    } else if (settings.grouping == "random") {
        ordered = scoring::randomOrder(dancing);
    } else {
        ordered = dancing;
        std::stable_sort(ordered.begin(), ordered.end(), scoring::coupleNumberLess);
    }
    // Prequalified couples follow the heats only when they are listed in the round.
    std::unordered_set<std::string> inRound;
    for (const auto& c : folder.getList(couplesKey(round))) inRound.insert(c);
    scoring::Couples after;
    for (const auto& c : prequalified)
        if (inRound.count(c)) after.push_back(c);
    return scoring::layOutHeats(ordered, after, settings.size, settings.type);
}

void registerHeatsCommands(Tcl_Interp* interp) {
    // computeHeats round size type grouping        (the competition is gui(v:folder))
    // computeHeats folder round ?size? ?type? ?grouping?
    // Competition ids (folder<N>) and round ids never look alike, so the first word tells the
    // two forms apart. Settings not given come from the round's heats: keys, then preferences.
    tcl::define(interp, "skating::computeHeats", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 5, "?folder? round ?size? ?type? ?grouping?");
        bool withFolder = scoring::roundRank(a.str(0)) < 30;
        if (withFolder) a.expect(2, 5, "?folder? round ?size? ?type? ?grouping?");
        const std::size_t at = withFolder ? 1 : 0;
        Record f = folderRecord(a.interp(), withFolder ? a.str(0) : guiRecord(a.interp()).get("v:folder"));
        std::string round = a.str(at);
        HeatSettings s = heatSettings(f, round);
        if (a.has(at + 1)) s.size = a.integer(at + 1, "size");
        if (a.has(at + 2)) s.type = a.str(at + 2);
        if (a.has(at + 3)) s.grouping = a.str(at + 3);
        return tcl::list(computeHeats(f, round, s));
    });
    tcl::define(interp, "skating::computeHeats:size", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(3, 3, "nb size type");
        auto h = scoring::computeHeatsSize(a.integer(0), a.integer(1), a.str(2));
        return tcl::list({tcl::Obj(h.nb1), tcl::Obj(h.size1), tcl::Obj(h.nb2), tcl::Obj(h.size2)});
    });
    tcl::define(interp, "skating::inHeat", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(4, 4, "nb size type index");
        return tcl::Obj(scoring::inHeat(a.integer(0), a.integer(1), a.str(2), a.integer(3)));
    });
}

}  // namespace qz::engine
