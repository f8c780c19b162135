/*
 * Builds, completes and queries the plan of rounds of a competition, kept as keys of its record:
 * the ordered list levels, the round:<r>: settings and the judges:<r> panels. manageRoundsGenerate
 * sends a mode to one competition, or to each dance of a "ten" one, where
 * manageRoundsGenerateNormal rebuilds an automatic plan, fills in missing keys or leaves a manual
 * plan as it stands. Names and copied panels are worked out from the stored levels, so levels has
 * to be written before either. The Tcl commands at the end open the record from its id on each
 * call and pass on to these functions.
 */
#include "engine/round_plan.hpp"

#include "model/catalogue_keys.hpp"
#include "model/command.hpp"
#include "engine/round_keys.hpp"
#include "scoring/round_plan.hpp"

#include <algorithm>

namespace qz::engine {

namespace {

// A record without the key counts as having explicit names on.
bool explicitNames(const Record& folder) { return folder.getInt("round:explicitNames", 1) != 0; }

// Every round id the plan keys exist for: 128 ... semi, the pre-final and the final.
const std::vector<std::string>& allRoundIds() {
    static const std::vector<std::string> ids = {"128",     "64",   "32",        "16",    "eight",
                                                 "quarter", "semi", "prefinale", "finale"};
    return ids;
}

// The presence of a key is what counts, not its value: a marks list holding only zeros is still
// marks.
bool hasMarks(const Record& folder, const std::string& round) {
    return !folder.keys(notesPattern(round)).empty();
}

}  // namespace

// Works the name out afresh from levels and the explicit-names setting; a name stored in
// round:<r>:name is not consulted. The result can therefore change when levels does.
std::string roundsGetName(const Record& folder, const std::string& round) {
    auto id = scoring::namingId(folder.getList("levels"), round, explicitNames(folder));
    return msg(folder.interp(), roundNameMsgKey(id));
}

std::string roundsGetShortName(const Record& folder, const std::string& round) {
    auto id = scoring::namingId(folder.getList("levels"), round, explicitNames(folder));
    return msg(folder.interp(), roundShortNameMsgKey(id));
}

// Accepts r or r.2, since mainRound brings both back to the main round. The round part comes
// straight from that id, without namingId, so it does not depend on levels.
std::string chanceName(Tcl_Interp* interp, const std::string& round, bool second) {
    std::string chance = msg(interp, second ? "secondChance" : "firstChance");
    // Upper-case the first character with the interpreter, which knows every alphabet.
    std::string upper = tcl::eval(interp, {"string", "toupper", chance, "0", "0"}).str();
    return upper + " " + msg(interp, roundNameMsgKey(scoring::mainRound(round)));
}

// Overwrites the names of the rounds in levels, including names typed by hand; rounds outside
// levels keep theirs. The r.2 name is written along with r even when r is not split.
void manageRoundsExplicitNames(Record& folder) {
    Tcl_Interp* interp = folder.interp();
    bool named = explicitNames(folder);
    for (const auto& r : folder.getList("levels")) {
        // Already handled with its main round: for levels {semi semi.2 finale}, the pass for semi
        // writes both semi and semi.2.
        if (scoring::isSecondChance(r)) continue;
        std::string r2 = scoring::secondChance(r);
        if (named && folder.getInt(roundKey(r, "split")) != 0) {
            folder.set(roundKey(r, "name"), chanceName(interp, r, false));
            folder.set(roundKey(r2, "name"), chanceName(interp, r, true));
        } else {
            folder.set(roundKey(r, "name"), roundsGetName(folder, r));
            folder.set(roundKey(r2, "name"), roundsGetName(folder, r2));
        }
    }
}

// A missing panel is copied from the following round in levels, so that round needs its own panel
// first; the last round, or one absent from levels, starts with an empty one. Requested
// adjudicators are then appended.
void manageRoundsPropagateJudges(Record& folder, const std::string& round) {
    if (!folder.has(judgesKey(round))) {
        std::string next = nextInLevels(folder.getList("levels"), round);
        folder.setList(judgesKey(round),
                       next.empty() ? std::vector<std::string>{} : folder.getList(judgesKey(next)));
    }
    // Once the round has marks its panel is no longer extended, though a missing panel has still
    // been filled in above.
    if (hasMarks(folder, round)) return;
    auto judges = folder.getList(judgesKey(round));
    bool changed = false;
    for (const auto& j : folder.getList("judges:requested")) {
        // Skipping those already present makes repeated calls harmless: {A B} with {B C} requested
        // becomes {A B C}, and a second call writes nothing.
        if (!contains(judges, j)) {
            judges.push_back(j);
            changed = true;
        }
    }
    if (changed) folder.setList(judgesKey(round), judges);
}

void generateAutomaticPlan(Record& folder) {
    auto oldLevels = folder.getList("levels");
    // Has to be read before levels is replaced, as the table loop does not bring the pre-final
    // back by itself.
    bool hadPrefinale = contains(oldLevels, "prefinale");
    int n = static_cast<int>(folder.getList("couples:all").size());

    std::vector<std::string> levels;
    for (const auto& row : scoring::automaticPlanTable()) {
        std::string r = row.id;
        folder.set(roundKey(r, "split"), 0);
        // The comparison is strict: with a threshold of 12, 12 couples would leave the round out
        // and 13 would bring it in.
        if (n > row.usedAbove) {
            levels.push_back(r);
            folder.set(roundKey(r, "use"), 1);
            // A validated round keeps the number it was validated with.
            if (folder.getInt(roundKey(r, "nbSelected")) == 0) {
                folder.set(roundKey(r, "nb"), row.passOn);
                folder.set(roundKey(scoring::secondChance(r), "nb"), 0);
            }
        } else {
            folder.set(roundKey(r, "use"), 0);
            folder.set(roundKey(r, "nb"), 0);
            folder.set(roundKey(scoring::secondChance(r), "nb"), 0);
        }
    }
    // {semi finale} becomes {semi prefinale finale}. The pre-final is restored only in front of a
    // final that closes the plan; otherwise it is dropped.
    if (hadPrefinale && !levels.empty() && levels.back() == "finale")
        levels.insert(levels.end() - 1, "prefinale");
    // Stored before the loops below because roundsGetName and manageRoundsPropagateJudges read
    // levels from the record, not from the local vector.
    folder.setList("levels", levels);

    // Names count back from the end of the plan, so they are given once levels is complete.
    for (const auto& row : scoring::automaticPlanTable()) {
        std::string key = roundKey(row.id, "name");
        // Only missing names are filled, so a name typed by hand survives a regeneration.
        if (!folder.has(key)) folder.set(key, roundsGetName(folder, row.id));
    }
    // From the final backwards, so that a new round copies the adjudicators of the round
    // after it even when that round is new as well.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        manageRoundsPropagateJudges(folder, *it);
}

// Adds what is missing and changes no existing value; levels is read but never written.
void completeRoundKeys(Record& folder) {
    for (const auto& r : allRoundIds()) {
        for (const auto& key : {roundKey(r, "use"), roundKey(r, "nb"),
                                roundKey(scoring::secondChance(r), "nb"), roundKey(r, "split")})
            if (!folder.has(key)) folder.set(key, 0);
        if (!folder.has(roundKey(r, "name"))) folder.set(roundKey(r, "name"), roundsGetName(folder, r));
    }
    // The writer needs the second-chance name of every split round of the plan.
    Tcl_Interp* interp = folder.interp();
    for (const auto& r : folder.getList("levels")) {
        if (scoring::isSecondChance(r) || folder.getInt(roundKey(r, "split")) == 0) continue;
        std::string key = roundKey(scoring::secondChance(r), "name");
        if (!folder.has(key))
            folder.set(key, explicitNames(folder) ? chanceName(interp, r, true)
                                                  : roundsGetName(folder, scoring::secondChance(r)));
    }
}

// A missing round:generation counts as automatic. "io" leaves an existing plan in place and only
// completes its keys; the other modes rebuild an automatic plan. For a manual plan, "auto" changes
// nothing, while "create" and "force" just make sure the final has a panel.
void manageRoundsGenerateNormal(Record& folder, const std::string& mode) {
    bool automatic = folder.get("round:generation", "auto") == "auto";
    if (mode == "io") {
        // The test is for the key itself, so an empty levels list still counts as a plan and is
        // not regenerated.
        if (automatic && !folder.has("levels")) generateAutomaticPlan(folder);
        completeRoundKeys(folder);
        return;
    }
    // Checked before the plan type is considered, so a wrong mode is an error for manual plans
    // too.
    if (mode != "create" && mode != "auto" && mode != "force")
        throw tcl::Error("bad mode \"" + mode + "\": must be create, auto, force or io");
    if (automatic) {
        generateAutomaticPlan(folder);
        return;
    }
    // Manual plan: kept as the user edited it.
    if (mode == "create" || mode == "force") {
        if (!folder.has(judgesKey("finale"))) folder.setList(judgesKey("finale"), {});
    }
}

void manageRoundsGenerate(Tcl_Interp* interp, const std::string& folderId, const std::string& mode) {
    Record folder = folderRecord(interp, folderId);
    // For a "ten" competition the plans live in the dances' own records; the parent record gets
    // none.
    if (folder.get("mode", "normal") == "ten") {
        for (const auto& dance : folder.getList("dances")) {
            Record sub = folderRecord(interp, subFolderId(folderId, dance));
            manageRoundsGenerateNormal(sub, mode);
        }
        return;
    }
    manageRoundsGenerateNormal(folder, mode);
}

// Steps through the fixed order of rounds, with the pre-final included only when levels holds it.
// The answer may be a round the plan does not use.
std::string roundsNext(const Record& folder, const std::string& round, bool skipPrefinale) {
    bool withPrefinale = !skipPrefinale && contains(folder.getList("levels"), "prefinale");
    return scoring::roundsNext(round, withPrefinale);
}

std::string roundsPrevious(const Record& folder, const std::string& round, bool skipPrefinale) {
    bool withPrefinale = !skipPrefinale && contains(folder.getList("levels"), "prefinale");
    return scoring::roundsPrevious(round, withPrefinale);
}

// Couples entering a round: those passed on by the round before plus its second chance. If the
// quarter-final is used with nb 10 and .2 nb 2, the semi-final gets 12; if it is unused, all
// couples enter. A second-chance id gives the total of its main round.
int manageRoundsTotal(const Record& folder, const std::string& round) {
    int all = static_cast<int>(folder.getList("couples:all").size());
    std::string r = scoring::mainRound(round);
    if (r == "128") return all;
    std::string previous = scoring::roundsPrevious(r, false);
    // The lookup above runs with the pre-final switched off, so its predecessor is set by hand.
    if (r == "prefinale") previous = "semi";
    if (folder.getInt(roundKey(previous, "use")) == 0) return all;
    return folder.getInt(roundKey(previous, "nb")) +
           folder.getInt(roundKey(scoring::secondChance(previous), "nb"));
}

void registerRoundPlanCommands(Tcl_Interp* interp) {
    tcl::define(interp, "skating::manage:rounds:generate", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder mode");
        manageRoundsGenerate(a.interp(), a.str(0), a.str(1));
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::manage:rounds:generate:normal", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder mode");
        Record f = folderRecord(a.interp(), a.str(0));
        manageRoundsGenerateNormal(f, a.str(1));
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::manage:rounds:generate:ten", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder mode");
        Record f = folderRecord(a.interp(), a.str(0));
        // Goes straight to the dances without looking at the competition's mode key, unlike
        // manageRoundsGenerate.
        for (const auto& dance : f.getList("dances")) {
            Record sub = folderRecord(a.interp(), subFolderId(a.str(0), dance));
            manageRoundsGenerateNormal(sub, a.str(1));
        }
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::rounds:getName", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        return tcl::Obj(roundsGetName(folderRecord(a.interp(), a.str(0)), a.str(1)));
    });
    tcl::define(interp, "skating::rounds:getShortName", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        return tcl::Obj(
            roundsGetShortName(folderRecord(a.interp(), a.str(0)), a.str(1)));
    });
    tcl::define(interp, "skating::manage:rounds:explicitNames", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "folder");
        Record f = folderRecord(a.interp(), a.str(0));
        manageRoundsExplicitNames(f);
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::manage:rounds:propagateJudges", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        Record f = folderRecord(a.interp(), a.str(0));
        manageRoundsPropagateJudges(f, a.str(1));
        return tcl::Obj("");
    });
    tcl::define(interp, "skating::rounds:next", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 3, "folder round ?skipPrefinale?");
        // Without the third argument the pre-final is not skipped.
        return tcl::Obj(roundsNext(folderRecord(a.interp(), a.str(0)), a.str(1),
                                   (a.has(2) && a.boolean(2))));
    });
    tcl::define(interp, "skating::rounds:previous", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 3, "folder round ?skipPrefinale?");
        return tcl::Obj(roundsPrevious(folderRecord(a.interp(), a.str(0)),
                                       a.str(1), (a.has(2) && a.boolean(2))));
    });
    tcl::define(interp, "skating::manage:rounds:total", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 2, "folder round");
        return tcl::Obj(manageRoundsTotal(folderRecord(a.interp(), a.str(0)), a.str(1)));
    });
}

}  // namespace qz::engine
