/*
 * Turns the event's records into the sheets an adjudicator can fill in, checks the marks that come
 * back and writes them to the record. sheetForm builds one form with its couples, present marks
 * and the judge's position; openSheets does this for each open round and dance of a judge. The
 * checks and comparisons read only that form, which is a snapshot. writeSheet reads the marks
 * afresh but still uses the form's judge position, so a form built before the list of judges
 * changed would point at another judge's marks.
 */
#include "server/sheets.hpp"

#include "model/identifiers.hpp"
#include "scoring/heats.hpp"
#include "engine/marks_entry.hpp"
#include "engine/round_heats.hpp"
#include "engine/round_plan.hpp"
#include "engine/round_result.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace qz::server {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// A folder in mode "ten" is marked dance by dance, so it counts only together with a dance: "A.X"
// exists when A is such a folder and lists X, while "A" alone does not. For other folders it is
// the reverse.
bool recordExists(Tcl_Interp* interp, const std::string& competition) {
    if (competition.empty()) return false;
    const std::vector<std::string> folders = eventRecord(interp).getList("folders");
    const std::size_t dot = competition.find('.');
    const std::string parent = competition.substr(0, dot);
    if (!contains(folders, parent)) return false;
    Record p = folderRecord(interp, parent);
    const bool ten = p.get("mode") == "ten";
    if (dot == std::string::npos) return !ten;
    return ten && contains(p.getList("dances"), competition.substr(dot + 1));
}

std::string labelOf(Tcl_Interp* interp, const std::string& competition) {
    const std::size_t dot = competition.find('.');
    if (dot == std::string::npos) return folderRecord(interp, competition).get("label");
    return folderRecord(interp, competition.substr(0, dot)).get("label") + " - " + competition.substr(dot + 1);
}

}  // namespace

std::vector<std::string> markingRecords(Tcl_Interp* interp) {
    std::vector<std::string> out;
    for (const std::string& f : eventRecord(interp).getList("folders")) {
        Record folder = folderRecord(interp, f);
        if (folder.get("mode") == "ten") {
            for (const std::string& d : folder.getList("dances")) out.push_back(subFolderId(f, d));
        } else {
            out.push_back(f);
        }
    }
    return out;
}

// A round stays open until the next one in levels has couples: with levels a, b, finale, round a
// closes once couples are set for b. A round without couples of its own is not open, nor is one
// that levels does not list.
bool roundOpen(const Record& folder, const std::string& round) {
    const std::vector<std::string> levels = folder.getList("levels");
    auto it = std::find(levels.begin(), levels.end(), round);
    if (it == levels.end()) return false;
    if (folder.getList(id::couplesKey(round)).empty()) return false;
    if (round == "finale" || std::next(it) == levels.end()) return true;
    return folder.getList(id::couplesKey(*std::next(it))).empty();
}

Refusal sheetForm(Tcl_Interp* interp, const std::string& judge, const std::string& competition,
                  const std::string& round, const std::string& dance, SheetForm& out) {
    if (!recordExists(interp, competition)) return {"server:noSheet", {}};
    Record folder = folderRecord(interp, competition);
    if (!contains(folder.getList("levels"), round)) return {"server:noSheet", {}};
    if (!roundOpen(folder, round)) return {"server:roundClosed", {}};
    const std::vector<std::string> judges = folder.getList(id::judgesKey(round));
    auto j = std::find(judges.begin(), judges.end(), judge);
    if (j == judges.end()) return {"server:notJudge", {}};
    if (!contains(engine::roundDances(folder, round), dance)) return {"server:notDance", {}};

    out = SheetForm{};
    out.competition = competition;
    out.round = round;
    out.dance = dance;
    out.competitionLabel = labelOf(interp, competition);
    // The round's name as the tree shows it (typed by the scrutineer, or the catalogue's).
    out.roundName = folder.get(id::roundKey(round, "name"));
    if (out.roundName.empty()) out.roundName = engine::roundsGetName(folder, round);
    out.final = round == "finale";
    // The index of this judge in each couple's places and crosses, both when reading below and
    // later in writeSheet.
    out.judgePosition = static_cast<int>(j - judges.begin());
    const auto at = static_cast<std::size_t>(out.judgePosition);
    if (out.final) {
        std::vector<std::string> couples = folder.getList(id::couplesKey(round));
        id::sortCouples(couples);
        out.required = engine::highestAllowedPlace(folder, dance);
        for (const std::string& c : couples) {
            SheetCouple sc{c, 0, engine::isExcluded(folder, dance, c), 0};
            std::vector<double> places = engine::placesOf(folder, c, dance);
            sc.mark = at < places.size() ? places[at] : 0;
            out.couples.push_back(sc);
        }
        return {};
    }
    out.required = engine::requiredCrosses(folder, round);
    const engine::HeatSettings hs = engine::heatSettings(folder, round);
    const std::vector<std::string> ordered = engine::computeHeats(folder, round, hs);
    // The couples that dance are counted in a pass of their own, because inHeat needs the total
    // from its first call on.
    int dancing = 0;
    for (const std::string& c : ordered)
        if (!engine::isPrequalifiedFor(folder, round, c)) ++dancing;
    int index = 0;
    for (const std::string& c : ordered) {
        SheetCouple sc;
        sc.number = c;
        sc.fixed = engine::isPrequalifiedFor(folder, round, c);
        // index moves on only for couples that dance, so a prequalified couple takes up no place
        // in a heat. Its heat of -1 adds nothing to heats, as -1 + 1 is 0.
        sc.heat = sc.fixed ? -1 : scoring::inHeat(dancing, hs.size, hs.type, index++);
        out.heats = std::max(out.heats, sc.heat + 1);
        std::vector<int> crosses = engine::crossesOf(folder, round, c, dance);
        sc.mark = sc.fixed ? 1 : (at < crosses.size() ? crosses[at] : 0);
        out.couples.push_back(sc);
    }
    return {};
}

std::vector<SheetForm> openSheets(Tcl_Interp* interp, const std::string& judge) {
    std::vector<SheetForm> out;
    for (const std::string& competition : markingRecords(interp)) {
        Record folder = folderRecord(interp, competition);
        for (const std::string& round : folder.getList("levels")) {
            if (!roundOpen(folder, round) || !contains(folder.getList(id::judgesKey(round)), judge)) continue;
            for (const std::string& dance : engine::roundDances(folder, round)) {
                SheetForm f;
                if (!sheetForm(interp, judge, competition, round, dance, f)) out.push_back(std::move(f));
            }
        }
    }
    return out;
}

// The first fault found decides the refusal. The sent marks are gone through before the form's
// couples, so a wrong mark is reported ahead of a missing couple.
Refusal checkSheet(const SheetForm& form, const SheetMarks& marks) {
    std::map<std::string, const SheetCouple*> couples;
    for (const SheetCouple& c : form.couples) couples[c.number] = &c;
    std::set<std::string> seen;
    int crosses = 0;
    std::set<int> places;
    for (const auto& [couple, mark] : marks) {
        auto it = couples.find(couple);
        if (it == couples.end()) return {"server:unknownCouple", couple};
        if (it->second->fixed) return {"server:fixedCouple", couple};
        if (!seen.insert(couple).second) return {"server:coupleTwice", couple};
        if (form.final) {
            // The test for a whole number refuses 2.5 and, with the range, ensures that the casts
            // to int below lose nothing.
            if (mark != std::floor(mark) || mark < 1 || mark > form.required) return {"server:badPlace", couple};
            if (!places.insert(static_cast<int>(mark)).second) return {"server:placeTwice", std::to_string(static_cast<int>(mark))};
        } else {
            if (mark != 0 && mark != 1) return {"server:badCross", couple};
            crosses += static_cast<int>(mark);
        }
    }
    for (const SheetCouple& c : form.couples) {
        if (!c.fixed && !seen.count(c.number)) return {"server:missingCouple", c.number};
        if (c.fixed && !form.final) ++crosses;
    }
    // Prequalified couples count as crossed although they must not be sent: with 6 required and 2
    // prequalified, the sheet needs exactly 4 crosses.
    if (!form.final && crosses != form.required) return {"server:crossCount", std::to_string(crosses)};
    return {};
}

bool hasMarks(const SheetForm& form) {
    for (const SheetCouple& c : form.couples)
        if (!c.fixed && c.mark != 0) return true;
    return false;
}

SheetMarks currentMarks(const SheetForm& form) {
    SheetMarks out;
    for (const SheetCouple& c : form.couples)
        if (!c.fixed) out.emplace_back(c.number, c.mark);
    return out;
}

// A couple absent from marks counts as 0, and couples the form does not know are ignored, so this
// does not replace checkSheet.
bool sameMarks(const SheetForm& form, const SheetMarks& marks) {
    std::map<std::string, double> sent(marks.begin(), marks.end());
    for (const SheetCouple& c : form.couples) {
        if (c.fixed) continue;
        auto it = sent.find(c.number);
        if ((it == sent.end() ? 0.0 : it->second) != c.mark) return false;
    }
    return true;
}

// Checks nothing itself, so the marks must have passed checkSheet for this form. Marks equal to
// the stored ones are skipped, and the result tells whether anything changed.
bool writeSheet(Tcl_Interp* interp, const SheetForm& form, const SheetMarks& marks) {
    Record folder = folderRecord(interp, form.competition);
    bool changed = false;
    if (form.final) {
        for (const auto& [couple, place] : marks) {
            std::vector<double> now = engine::placesOf(folder, couple, form.dance);
            const auto at = static_cast<std::size_t>(form.judgePosition);
            if (at < now.size() && now[at] == place) continue;
            // The call stands to the left of || so that it runs for each couple; the other way
            // round, the first change would keep later places from being written.
            changed = engine::setPlace(folder, form.dance, couple, form.judgePosition, static_cast<int>(place)).changed || changed;
        }
        return changed;
    }
    changed = engine::prepareRoundMarks(folder, form.round, form.dance);
    for (const auto& [couple, cross] : marks) {
        std::vector<int> now = engine::crossesOf(folder, form.round, couple, form.dance);
        const auto at = static_cast<std::size_t>(form.judgePosition);
        // toggleCross is given no value to set, it flips what is there. Without this test, sending
        // a cross that is already stored would take it away.
        if (at < now.size() && now[at] == static_cast<int>(cross)) continue;
        changed = engine::toggleCross(folder, form.round, form.dance, couple, form.judgePosition).changed || changed;
    }
    return changed;
}

}  // namespace qz::server
