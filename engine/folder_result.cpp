/*
 * Builds the full ranking of a competition held in a record. The final is computed first and
 * leaves its places in `result`; these start a ranking state, to which the earlier rounds are
 * added from the last back to the first. The Tcl commands at the end wrap this and hand a
 * competition in "ten" mode to a separate command.
 */
#include "engine/folder_result.hpp"

#include "model/command.hpp"
#include "engine/final_dance.hpp"
#include "engine/final_result.hpp"
#include "engine/round_keys.hpp"
#include "engine/round_result.hpp"

namespace qz::engine {

scoring::Ranking rankFromFinal(Record& folder) {
    scoring::Couples finalists = folder.getList(couplesKey("finale"));
    std::vector<scoring::Place> places;
    for (const auto& p : folder.getList("result")) {
        scoring::Place v = 0;
        scoring::parsePlace(p, v);
        places.push_back(v);
    }
    scoring::RankingState state = scoring::startRanking(finalists, places);
    auto levels = folder.getList("levels");
    // One state passes through computePlaces round after round, so the order matters: with levels
    // 1, 2, finale, round 2 is ranked before round 1.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        if (*it == "finale") continue;
        if (!folder.has(couplesKey(*it))) continue;  // a round not danced yet ranks nobody
        // Only a round whose result rests on its marks ranks its couples: complete, or decided
        // by the next round's couples after it was danced.
        const std::string next = nextInLevels(levels, *it);
        const bool decided = !next.empty() && folder.has(couplesKey(next)) && roundDanced(folder, *it);
        if (!decided) {
            // A single unfinished dance leaves out the whole round; after the first one, && stops
            // further checkRound calls.
            bool complete = true;
            for (const auto& d : roundDances(folder, *it)) complete = complete && checkRound(folder, d, *it);
            if (!complete) continue;
        }
        auto result = classRoundResult(folder, *it, true);
        // When no result comes back, it is computed over the same dances and stored under the
        // round's result key.
        if (!result) {
            result = computeRoundResultOf(folder, *it, roundDances(folder, *it));
            folder.setObj(resultKey(*it), roundResultObj(*result));
        }
        scoring::computePlaces(*result, *it, state);
    }
    return scoring::finishRanking(std::move(state));
}

std::optional<scoring::Ranking> classFolderNormal(Record& folder, const std::string& progress) {
    if (folder.getList(couplesKey("finale")).empty()) return std::nullopt;
    if (!classDances(folder)) return std::nullopt;
    // Must run before rankFromFinal, which takes the final's places from the `result` written
    // here.
    classResult(folder, progress.empty() ? tcl::Obj() : tcl::Obj(progress));
    return rankFromFinal(folder);
}

void registerFolderResultCommands(Tcl_Interp* interp) {
    auto normal = [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 2, "folder ?progress?");
        Record f = folderRecord(a.interp(), a.str(0));
        auto ranking = classFolderNormal(f, a.size() > 1 ? a.str(1) : std::string());
        return ranking ? rankingObj(*ranking) : tcl::Obj("");
    };
    tcl::define(interp, "skating::class:folder:normal", normal);
    tcl::define(interp, "skating::class:folder", [normal](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 2, "folder ?progress?");
        Record f = folderRecord(a.interp(), a.str(0));
        // A competition without a mode counts as normal.
        if (f.get("mode", "normal") == "ten") {
            std::vector<tcl::Obj> words = {"skating::class:folder:ten", a.str(0)};
            if (a.size() > 1) words.emplace_back(a.str(1));
            return tcl::eval(a.interp(), words);
        }
        return normal(a);
    });
}

}  // namespace qz::engine
