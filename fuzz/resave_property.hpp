// The property a save must keep, shared by the event-file fuzz target and the property test
// over generated and damaged events: the file written from the records reads back into exactly
// those records (every key the layout writes, with its value), and the results of every
// competition are the same before and after.
//
//   qz::resave::Records before = qz::resave::records(interp);    // after the save composed
//   ... read the saved file ...
//   std::string fault = qz::resave::compare(interp, before, qz::resave::records(interp));
//   if (fault.empty()) fault = qz::resave::compareResults(resultsBefore, qz::resave::results(interp));
#pragma once

#include "engine/results_model.hpp"
#include "model/file_keys.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qz::resave {

// Every key of the event and of each competition record (ten-dance sub-competitions too).
using Records = std::map<std::string, std::map<std::string, std::string>>;

inline Records records(Tcl_Interp* interp) {
    Records out;
    for (const auto& var : tcl::elements(tcl::eval(interp, {"info", "vars", "::skating::*"}))) {
        std::string name = var.str().substr(std::string("::skating::").size());
        if (name != "event" && name.rfind("folder", 0) != 0) continue;
        if (tcl::eval(interp, {"array", "exists", var}).str() != "1") continue;
        auto pairs = tcl::elements(tcl::eval(interp, {"array", "get", var}));
        auto& rec = out[name];
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) rec[pairs[i].str()] = pairs[i + 1].str();
    }
    return out;
}

namespace detail {

inline bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

inline std::vector<std::string> listOf(const std::string& text) {
    try {
        return tcl::splitList(text);
    } catch (const tcl::Error&) {
        return {};
    }
}

inline std::string get(const std::map<std::string, std::string>& rec, const std::string& key) {
    auto it = rec.find(key);
    return it == rec.end() ? std::string() : it->second;
}

// The keys the normal layout writes for a competition record (`parent`: a ten-dance one).
inline bool written(const std::map<std::string, std::string>& rec, const std::string& key, bool parent) {
    for (const char* fixed : {"label", "mode", "dances"})
        if (key == fixed) return true;
    if (startsWith(key, "attributes:")) return true;
    if (parent) return false;
    for (const char* fixed : {"levels", "panels", "round:generation", "round:explicitNames", "round:use50%rule"})
        if (key == fixed) return true;
    for (const char* group : {"dances:", "comments:", "judges:", "couples:", "startIn:", "exclusion:", "heats:"})
        if (startsWith(key, group)) return true;
    if (startsWith(key, "notes:")) {
        const std::string last = key.substr(key.rfind(':') + 1);
        const bool counter = last.size() == 6 && startsWith(last, "__1") && last.substr(4) == "__";
        return !last.empty() && !counter;
    }
    if (!startsWith(key, "round:")) return false;
    for (const auto& r : listOf(get(rec, "levels"))) {
        if (r.find('.') != std::string::npos) continue;
        const std::string r2 = id::secondChanceId(r);
        for (const char* f : {"use", "split", "name", "nb", "nbSelected"})
            if (key == id::roundKey(r, f)) return true;
        for (const char* f : {"nb", "nbSelected"})
            if (key == id::roundKey(r2, f)) return true;
        if (key == id::roundKey(r2, "name") && get(rec, id::roundKey(r, "split")) == "1") return true;
    }
    return false;
}

// Trimmed as the writer trims a comment: by the interpreter, which knows every blank.
inline std::string trimmed(Tcl_Interp* interp, const std::string& s) {
    return tcl::eval(interp, {"string", "trim", tcl::Obj(s)}).str();
}

}  // namespace detail

// Empty when `after` (the records read back from the saved file) holds exactly what the layout
// wrote of `before`; otherwise the first difference.
inline std::string compare(Tcl_Interp* interp, const Records& before, const Records& after) {
    using detail::get;
    auto ev = before.find("event");
    if (ev == before.end()) return "no event before";
    std::set<std::string> parents;
    for (const auto& id : detail::listOf(get(ev->second, "folders"))) {
        auto f = before.find(id);
        if (f != before.end() && get(f->second, "mode") == "ten") parents.insert(id);
    }
    // What was read back: nothing new, and every value the layout wrote as it was (a comment
    // trimmed).
    for (const auto& [name, rec] : after) {
        auto old = before.find(name);
        for (const auto& [key, value] : rec) {
            if (name == "event" && key == "version") continue;
            const bool had = old != before.end() && old->second.count(key);
            if (!had) {
                // Written with its default: the names and schools of listed couples and
                // judges, panel names, the country flag, every round key reading completes.
                if (name == "event" && (value.empty() || (key == "useCountry" && value == "0"))) continue;
                if (name != "event" && (detail::startsWith(key, "round:") || key == "judges:requested")) continue;
                return name + "(" + key + ") = \"" + value + "\" was not in the records saved";
            }
            // A key the layout does not write (a round outside the plan) is what reading
            // completes, not what was saved.
            if (name != "event" && !detail::written(old->second, key, parents.count(name) > 0)) continue;
            std::string expected = old->second.at(key);
            if (detail::startsWith(key, "comments:")) expected = detail::trimmed(interp, expected);
            // The couples of the event are kept in any order and written in numeric order.
            if (name == "event" && key == "couples") {
                std::vector<std::string> a = detail::listOf(value), b = detail::listOf(expected);
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                if (a == b) continue;
            }
            if (value != expected)
                return name + "(" + key + ") reads back as \"" + value + "\" instead of \"" + expected + "\"";
        }
    }
    // What was saved: every key the layout writes is there again.
    for (const auto& id : detail::listOf(get(ev->second, "folders"))) {
        std::vector<std::string> names = {id};
        if (parents.count(id))
            for (const auto& d : detail::listOf(get(before.at(id), "dances"))) names.push_back(subFolderId(id, d));
        for (const auto& name : names) {
            auto rec = before.find(name);
            if (rec == before.end()) continue;
            auto back = after.find(name);
            for (const auto& [key, value] : rec->second) {
                if (!detail::written(rec->second, key, name == id && parents.count(id))) continue;
                if (back == after.end() || !back->second.count(key)) return name + "(" + key + ") was lost";
            }
        }
    }
    return {};
}

// A digest of every competition's results: completeness, final places, ranking, round totals.
inline std::vector<std::string> results(Tcl_Interp* interp) {
    std::vector<std::string> out;
    std::vector<std::string> ids;
    try {
        ids = eventRecord(interp).getList("folders");
    } catch (const tcl::Error&) {
        return out;
    }
    for (const auto& id : ids) {
        std::string d = id + ":";
        try {
            CompetitionResults r = competitionResults(interp, id);
            d += r.complete() ? " complete" : " incomplete " + r.incomplete->round + "/" + r.incomplete->dance + "/" +
                                                 r.incomplete->reason + "/" + r.incomplete->key;
            if (const FinalResults* f = r.finalResults())
                for (std::size_t c = 0; c < f->couples.size(); ++c) d += " " + f->couples[c] + "=" + placeText(f->places[c]);
            for (const auto& item : r.ranking) d += " " + item.couple + "@" + placeText(item.place) + item.round;
            for (const auto& round : r.rounds)
                for (const auto& row : round.rows) d += " " + round.id + ":" + row.couple + "#" + std::to_string(row.total);
            for (const auto& o : r.overall) d += " " + o.couple + "~" + placeText(o.place);
        } catch (const tcl::Error& e) {
            d += std::string(" error ") + e.what();
        }
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace qz::resave
