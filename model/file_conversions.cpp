#include "model/file_conversions.hpp"

#include "model/catalogue_keys.hpp"
#include "model/command.hpp"
#include "model/file_keys.hpp"
#include "model/identifiers.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"

#include <algorithm>
#include <regex>
#include <set>
#include <vector>

namespace qz::file {

namespace {

constexpr int kMaxJudgeSteps = 700;

// The ten-dance sub-competitions of a competition that exist (one per dance).
std::vector<Record> subCompetitions(Tcl_Interp* interp, const Record& competition) {
    std::vector<Record> subs;
    for (const auto& dance : competition.getList("dances")) {
        Record sub(interp, subFolderId(competition.name(), dance));
        if (sub.exists()) subs.push_back(sub);
    }
    return subs;
}

}  // namespace

JudgeRenumbering convertEvent(Tcl_Interp* interp, int version) {
    Record ev = eventRecord(interp);
    JudgeRenumbering given;
    if (version < 3) ev.setList("panels", {});
    if (version == 3 || version == 4) {
        // Judges were numbered per panel: give them ids A, B, ... in panel order, numbers in
        // text order within a panel.
        std::set<std::string> taken;
        std::vector<std::string> ids;
        for (const auto& panel : ev.getList("panels")) {
            std::vector<std::string> numbers = ev.getList(qz::id::judgesKey(panel));
            std::sort(numbers.begin(), numbers.end());
            for (const auto& number : numbers) {
                std::string id = "A";
                for (int step = 0; taken.count(id) && step < kMaxJudgeSteps; ++step)
                    id = qz::id::nextJudgeLetter(id);
                taken.insert(id);
                ids.push_back(id);
                given[{panel, number}] = id;
                std::string oldName = qz::id::oldJudgeNameKey(panel, number);
                if (auto name = ev.find(oldName)) {
                    ev.set(qz::id::nameKey(id), *name);
                    ev.unset(oldName);
                }
            }
            ev.unset(qz::id::judgesKey(panel));
        }
        ev.setList("panels", {});
        ev.setList("judges", ids);
    }
    if (version < 15) ev.set("useCountry", "0");
    return given;
}

void completeRoundKeys(Tcl_Interp* interp, const std::string& id) {
    static const char* const countBack[] = {"finale", "semi", "quarter", "eight", "16", "32",
                                            "64",     "128",  "256",     "512",   "1024"};
    Record f(interp, id);
    std::vector<std::string> levels = f.getList("levels");
    bool explicitNames = f.getInt("round:explicitNames", 1) != 0;
    for (const auto& r : qz::id::mainRounds()) {
        for (const char* field : {"use", "nb", "split"})
            if (!f.has(qz::id::roundKey(r, field))) f.set(qz::id::roundKey(r, field), "0");
        const std::string secondNb = qz::id::roundKey(qz::id::secondChanceId(r), "nb");
        if (!f.has(secondNb)) f.set(secondNb, "0");
        if (f.has(qz::id::roundKey(r, "name"))) continue;
        auto at = std::find(levels.begin(), levels.end(), r);
        std::string nameId = r;
        if (!explicitNames && at != levels.end()) {
            size_t fromEnd = static_cast<size_t>(levels.end() - at) - 1;
            if (fromEnd < std::size(countBack)) nameId = countBack[fromEnd];
        }
        f.set(qz::id::roundKey(r, "name"), msg(interp, roundNameMsgKey(nameId)));
    }
}

void convertCompetition(Tcl_Interp* interp, const std::string& id, int version,
                        const JudgeRenumbering& renumbering) {
    Record f(interp, id);
    // 5.1 Files before version 6 knew only ordinary competitions.
    if (version < 6) f.set("mode", "normal");
    const bool ten = f.get("mode") == "ten";
    std::vector<Record> subs = ten ? subCompetitions(interp, f) : std::vector<Record>{};
    // The records a step applies to when it names the sub-competitions of a ten-dance one.
    std::vector<Record> plain = ten ? subs : std::vector<Record>{f};
    std::vector<Record> withSubs = subs;
    withSubs.insert(withSubs.begin(), f);

    for (auto& r : plain)
        if (!r.has("judges:requested")) r.set("judges:requested", "");

    if (version < 7) {
        // The sub-competitions of a version 6 ten-dance competition need these keys as much as
        // the competition itself: without them the writer could not save them.
        for (auto& r : withSubs) {
            if (!r.has("round:generation")) r.set("round:generation", "auto");
            if (!r.has("round:explicitNames"))
                r.set("round:explicitNames", preference(interp, "pref:explicitNames"));
        }
    }
    if (version < 11)
        for (auto& r : plain) r.set("round:use50%rule", "0");

    // Complete the round plan without display; what the plan operation leaves missing is
    // completed here, so the writer always finds the keys of every round of `levels`.
    if (tcl::hasCommand(interp, "::skating::manage:rounds:generate"))
        tcl::eval(interp, {"skating::manage:rounds:generate", id, "io"});
    for (auto& r : plain) completeRoundKeys(interp, r.name());

    const bool hasLevels = f.has("levels");
    const std::vector<std::string> levels = f.getList("levels");
    if (version < 7 && hasLevels) {
        // One list of judges for the whole competition became one list per round.
        auto old = f.find("judges");
        for (const auto& r : levels) {
            if (old) f.set(qz::id::judgesKey(r), *old);
            else if (!f.has(qz::id::judgesKey(r))) f.set(qz::id::judgesKey(r), "");
        }
        f.unset("judges");
    }
    if (version < 8 && hasLevels) {
        for (const auto& r : levels)
            if (!f.keys(qz::id::heatsPattern(r)).empty()) f.set(qz::id::heatsKey(r, "couples"), "random");
    }
    if (version < 10) {
        for (auto& r : withSubs)
            if (auto all = r.find("couples:all")) r.set("couples:names", *all);
    }
    if (version < 2) {
        // Version 1 kept the marks of a final as notes:<couple>:<dance> and the selections of
        // a round as select:<...>.
        std::vector<std::string> oldNotes = f.keys("notes:*");
        static const std::regex roundDances("^[^:]*:dances$");
        for (const auto& key : f.keys("select:*")) {
            std::string rest = key.substr(7);
            std::string value = f.get(key);
            if (std::regex_match(rest, roundDances))
                f.set(qz::id::dancesKey(rest.substr(0, rest.size() - 7)), value);
            else
                f.set("notes:" + rest, value);
            f.unset(key);
        }
        for (const auto& key : oldNotes) {
            if (auto value = f.find(key)) {
                f.set("notes:finale:" + key.substr(6), *value);
                f.unset(key);
            }
        }
    }
    if (version == 3) {
        std::string panel = f.get("panel");
        for (const auto& key : f.keys("judges:*")) {
            std::vector<std::string> judges = f.getList(key);
            for (auto& j : judges) {
                auto it = renumbering.find({panel, j});
                if (it != renumbering.end()) j = it->second;
            }
            f.setList(key, judges);
        }
        f.unset("panel");
    }
    if (version < 13 && f.get("mode") == "normal" && !levels.empty()) {
        // Before version 13 every couple started in the first round.
        f.set(qz::id::startInKey(levels.front()), f.get("couples:all"));
        for (size_t i = 1; i < levels.size(); ++i) f.set(qz::id::startInKey(levels[i]), "");
    }
    if (version < 14)
        for (auto& r : withSubs) r.setList("panels", {});
}

}  // namespace qz::file
