/*
 * Builds the overall result of a multi-dance competition from its per-dance sub-competitions, and
 * keeps the choice of dances that count. The main pass settles the counted dances, ranks each one,
 * combines the rankings into places per couple, and stores these in the parent record before the
 * final scoring runs on that record. The toggle changes only the stored choice and its flag, so
 * the overall result must be computed again afterwards. Two script commands expose both
 * operations.
 */
#include "engine/ten_dance.hpp"

#include "model/command.hpp"
#include "model/identifiers.hpp"
#include "engine/final_keys.hpp"
#include "engine/final_result.hpp"
#include "engine/folder_result.hpp"
#include "scoring/ten_dance.hpp"

#include <algorithm>
#include <numeric>

namespace qz::engine {

using scoring::Place;

namespace {

// The complete ranking of one dance's competition (empty while its final cannot be placed).
std::vector<scoring::DanceRanking> danceRanking(Tcl_Interp* interp, const std::string& sub) {
    std::vector<scoring::DanceRanking> out;
    Record record = folderRecord(interp, sub);
    const auto ranking = classFolderNormal(record);
    if (!ranking) return out;
    for (const auto& i : *ranking) {
        scoring::DanceRanking r;
        r.couple = i.couple;
        r.place = i.first;
        // The item is the text row that ends up in the dance's stored results, while the place set
        // above stays unformatted for the combined calculation.
        r.item = {i.couple, scoring::formatPlace(i.first), i.round, scoring::formatPlace(i.last),
                  scoring::formatPlace(i.place)};
        out.push_back(std::move(r));
    }
    // Replaces the ranking's order by couple order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return scoring::coupleLess(a.couple, b.couple);
    });
    return out;
}

}  // namespace

std::vector<OverallItem> classFolderTen(Record& competition, const tcl::Obj& progress) {
    Tcl_Interp* interp = competition.interp();
    // Counted dances: a dance since taken out of the competition no longer counts, and at
    // least one dance always does.
    const std::vector<std::string> dances = competition.getList("dances");
    std::vector<std::string> counted;
    for (const auto& d : competition.getList("v:overall:dances")) {
        // Keeps the stored order and drops unknown or repeated names: with dances A B C and a
        // stored list C X C, only C is counted.
        if (std::find(dances.begin(), dances.end(), d) != dances.end() &&
            std::find(counted.begin(), counted.end(), d) == counted.end()) {
            counted.push_back(d);
        }
    }
    if (counted.empty()) counted = dances;
    competition.setList("v:overall:dances", counted);
    // Every current dance gets its flag rewritten, so the flags agree with the cleaned list even
    // after the fallback to all dances.
    for (const auto& dance : dances) {
        const bool on = std::find(counted.begin(), counted.end(), dance) != counted.end();
        competition.set(overallFlagKey(dance), on ? "1" : "0");
    }

    std::vector<std::vector<scoring::DanceRanking>> perDance;
    for (const auto& dance : counted) {
        // A dance that cannot be placed still adds an empty ranking, which keeps perDance index
        // for index with counted.
        perDance.push_back(danceRanking(interp, subFolderId(competition.name(), dance)));
    }
    const scoring::TenDancePlaces places = scoring::tenDancePlaces(perDance);

    // Only counted dances are rewritten here; this loop leaves the stored results of a dance left
    // out as they were.
    for (std::size_t d = 0; d < counted.size(); ++d) {
        std::vector<std::string> items;
        for (const auto& r : places.rankings[d]) items.push_back(tcl::joinList(r.item));
        competition.setList(danceResultsKey(counted[d]), items);
    }

    for (const char* key : {"names", "all", "finale"}) {
        competition.setList(id::couplesKey(key), places.couples);
    }
    // Old derived keys go before the new places are written. In the other order the places:*
    // pattern would wipe the new ones, and without it couples no longer listed would keep old
    // places.
    competition.unsetMatching("prt:*");
    competition.unsetMatching("t:*");
    competition.unsetMatching("places:*");
    for (std::size_t c = 0; c < places.couples.size(); ++c) {
        competition.setList(placesKey(places.couples[c]), formatPlaces(places.places[c]));
    }

    const scoring::FinalResult result = classResult(competition, progress);

    // Sorts indices because couples, places, results and totals are parallel arrays. Results 2, 1,
    // 2 give the order 1, 0, 2: tied couples keep their earlier order.
    std::vector<int> order(places.couples.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return result.result[a] < result.result[b]; });
    std::vector<OverallItem> items;
    std::vector<std::string> stored;
    for (int c : order) {
        OverallItem item{places.couples[c], scoring::formatPlace(result.result[c]),
                         scoring::formatPlace(result.totals[c]),
                         tcl::joinList(formatPlaces(places.places[c]))};
        // The stored text must be made before the item is moved from.
        stored.push_back(tcl::joinList(item));
        items.push_back(std::move(item));
    }
    competition.setList("v:results", stored);
    return items;
}

bool tenOverallToggleDance(Record& competition, const std::string& dance) {
    const std::vector<std::string> dances = competition.getList("dances");
    if (std::find(dances.begin(), dances.end(), dance) == dances.end()) {
        throw tcl::Error("unknown dance \"" + dance + "\"");
    }
    // Without a stored choice every dance counts, so a first toggle with no flag set takes the
    // dance out.
    std::vector<std::string> counted = competition.has("v:overall:dances")
                                           ? competition.getList("v:overall:dances")
                                           : dances;
    const bool wasCounted = std::find(counted.begin(), counted.end(), dance) != counted.end();
    const std::string flagKey = overallFlagKey(dance);
    bool wanted = !wasCounted;
    // An existing flag states the wanted outcome, so repeating the call with the same flag changes
    // nothing; only a missing flag makes this a true toggle.
    if (auto flag = competition.find(flagKey)) wanted = *flag != "0" && !flag->empty();

    if (wanted) {
        if (!wasCounted) counted.push_back(dance);
    } else if (wasCounted && counted.size() > 1) {
        counted.erase(std::remove(counted.begin(), counted.end(), dance), counted.end());
    } else if (wasCounted) {
        wanted = true;  // the last counted dance cannot be left out
    }
    // The overall places are listed in the order of the competition's dances.
    std::vector<std::string> ordered;
    // A dance added again was appended at the end; this pass puts it back in its place. With
    // dances A B C, counted A C B becomes A B C.
    for (const auto& d : dances) {
        if (std::find(counted.begin(), counted.end(), d) != counted.end()) ordered.push_back(d);
    }
    competition.setList("v:overall:dances", ordered);
    competition.set(flagKey, wanted ? "1" : "0");
    return wanted;
}

void registerTenDanceCommands(Tcl_Interp* interp) {
    tcl::define(interp, "skating::ten:overall:toggleDance", [](const tcl::Args& a) {
        a.expect(2, 2, "competition dance");
        Record rec = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(tenOverallToggleDance(rec, a.str(1)) ? 1 : 0);
    });
    tcl::define(interp, "skating::class:folder:ten", [](const tcl::Args& a) {
        a.expect(1, 2, "competition ?progress?");
        Record rec = folderRecord(a.interp(), a.str(0));
        // Checked here because classFolderTen does not look at the mode itself and would overwrite
        // the record's couples and places.
        if (rec.get("mode") != "ten") {
            throw tcl::Error("competition \"" + rec.name() + "\" is not a ten-dance competition");
        }
        std::vector<tcl::Obj> items;
        for (const auto& item : classFolderTen(rec, a.size() == 2 ? a.obj(1) : tcl::Obj())) {
            items.push_back(tcl::list(item));
        }
        return tcl::list(items);
    });
}

}  // namespace qz::engine
