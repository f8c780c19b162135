/*
 * Builds the complete ranking of a competition from its folder record and exposes it as two Tcl
 * commands. The final is computed first, then its stored places start the ranking and the earlier
 * rounds extend it. Both commands share one handler, except that a folder in mode "ten" is passed
 * on to a separate Tcl command.
 */
#include "scoring/records/folder_result.hpp"

#include "scoring/records/final_dance.hpp"
#include "scoring/records/final_result.hpp"
#include "scoring/records/round_keys.hpp"
#include "scoring/records/round_result.hpp"

namespace qz::engine {

// Reads the final's places from "result", paired by position with the finale's couples, so that
// list must be up to date before the call.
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
    // Last round first, because computePlaces skips couples already ranked: with 6 finalists and
    // 12 couples in the round before, the other 6 share places from 7 to 12.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        if (*it == "finale") continue;
        if (!folder.has(couplesKey(*it))) continue;  // a round not danced yet ranks nobody
        auto result = classRoundResult(folder, *it, true);
        // A round without a usable stored result is computed here and written back, so ranking can
        // modify the folder.
        if (!result) {
            result = computeRoundResultOf(folder, *it, roundDances(folder, *it));
            folder.setObj(resultKey(*it), roundResultObj(*result));
        }
        scoring::computePlaces(*result, *it, state);
    }
    return scoring::finishRanking(std::move(state));
}

// Gives nullopt, before computing anything, when the final has no couples or classDances fails;
// the commands turn that into an empty string.
std::optional<scoring::Ranking> classFolderNormal(Record& folder, const std::string& progress) {
    if (folder.getList(couplesKey("finale")).empty()) return std::nullopt;
    if (!classDances(folder)) return std::nullopt;
    classResult(folder, progress.empty() ? tcl::Obj() : tcl::Obj(progress));
    return rankFromFinal(folder);
}

namespace {
std::string arg(std::span<Tcl_Obj* const> objv, std::size_t i) { return tcl::Obj(objv[i]).str(); }
}  // namespace

void registerFolderResultCommands(Tcl_Interp* interp) {
    auto normal = [](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
        if (objv.size() < 2 || objv.size() > 3) tcl::wrongArgs(ip, objv, 1, "folder ?progress?");
        Record f = folderRecord(ip, arg(objv, 1));
        auto ranking = classFolderNormal(f, objv.size() > 2 ? arg(objv, 2) : std::string());
        return ranking ? rankingObj(*ranking) : tcl::Obj("");
    };
    tcl::defineCommand(interp, "skating::class:folder:normal", normal);
    tcl::defineCommand(interp, "skating::class:folder",
                       [normal](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
                           if (objv.size() < 2 || objv.size() > 3) tcl::wrongArgs(ip, objv, 1, "folder ?progress?");
                           Record f = folderRecord(ip, arg(objv, 1));
                           // A folder without a stored mode counts as normal.
                           if (f.get("mode", "normal") == "ten") {
                               std::vector<tcl::Obj> words = {"skating::class:folder:ten", arg(objv, 1)};
                               if (objv.size() > 2) words.emplace_back(arg(objv, 2));
                               return tcl::eval(ip, words);
                           }
                           return normal(ip, objv);
                       });
}

}  // namespace qz::engine
