/*
 * Adds an extra round before the final to a competition's plan and takes it out again. Membership
 * of levels decides whether the round exists; its own keys are filled from those of the semi-final
 * when it is inserted. The guard on the semi-final runs before the first write here, so a refusal
 * ends the creation early. Two interpreter commands wrap the operations and give 1 or 0.
 */
#include "engine/round_prefinale.hpp"

#include "model/command.hpp"
#include "engine/round_keys.hpp"
#include "engine/round_ui.hpp"
#include "engine/selection_round.hpp"

#include <algorithm>

namespace qz::engine {

bool resultPrefinaleCreate(Record& folder) {
    auto levels = folder.getList("levels");
    if (contains(levels, "prefinale")) return false;
    if (!selectionCheck(folder, "semi")) return false;
    // Read a second time because the check ran on the same record in between: a copy taken before
    // it could put an outdated plan back.
    levels = folder.getList("levels");
    auto finale = std::find(levels.begin(), levels.end(), "finale");
    // insert places the round in front of the iterator, so semi finale becomes semi prefinale
    // finale.
    levels.insert(finale, "prefinale");
    folder.setList("levels", levels);
    folder.set(roundKey("prefinale", "use"), 1);
    folder.set(roundKey("prefinale", "split"), 0);
    folder.set(roundKey("prefinale", "nb"), folder.get(roundKey("semi", "nb"), "0"));
    folder.set(roundKey("prefinale.2", "nb"), 0);
    folder.set(roundKey("prefinale", "name"), msg(folder.interp(), "round:prefinale"));
    folder.setList(judgesKey("prefinale"), folder.getList(judgesKey("semi")));
    markModified(folder.interp());
    adjustTreeColor(folder.interp(), folder.name());
    return true;
}

bool resultPrefinaleRemove(Record& folder, const std::string& round) {
    auto levels = folder.getList("levels");
    if (!contains(levels, "prefinale") || round == "prefinale" || round == "finale") return false;
    levels.erase(std::find(levels.begin(), levels.end(), "prefinale"));
    folder.setList("levels", levels);
    // Of the round's settings only use is reset; nb, split and the name stay until a later
    // creation overwrites them.
    folder.set(roundKey("prefinale", "use"), 0);
    folder.unset(judgesKey("prefinale"));
    return true;
}

void registerPrefinaleCommands(Tcl_Interp* interp) {
    tcl::define(interp, "skating::result:prefinale:create", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "folder");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(resultPrefinaleCreate(f) ? 1 : 0);
    });
    tcl::define(interp, "skating::result:prefinale:remove", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 2, "folder ?round?");
        Record f = folderRecord(a.interp(), a.str(0));
        return tcl::Obj(resultPrefinaleRemove(f, a.size() > 1 ? a.str(1) : "") ? 1 : 0);
    });
}

}  // namespace qz::engine
