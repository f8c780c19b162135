#include "model/file_repair.hpp"

#include "model/catalogue_keys.hpp"
#include "model/excerpt.hpp"
#include "model/folders.hpp"
#include "model/identifiers.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"

#include <initializer_list>

namespace qz::file {

namespace {

// A catalogue text with each `%s` replaced by the next of `args`.
std::string fill(std::string text, std::initializer_list<std::string> args) {
    std::size_t from = 0;
    for (const auto& arg : args) {
        auto pos = text.find("%s", from);
        if (pos == std::string::npos) break;
        text.replace(pos, 2, arg);
        from = pos + arg.size();
    }
    return text;
}

class Repairer {
public:
    explicit Repairer(Tcl_Interp* interp) : interp_(interp) {}

    std::vector<std::string> run() {
        Record ev = eventRecord(interp_);
        if (!ev.has("folders")) ev.setList("folders", {});
        std::vector<std::string> kept;
        for (const auto& id : ev.getList("folders")) {
            Record f(interp_, id);
            if (!f.exists()) {
                note(fill(msg(interp_, "repair:noRecord"), {id}));
                continue;
            }
            kept.push_back(id);
            competition(f);
        }
        if (kept.size() != ev.getList("folders").size()) ev.setList("folders", kept);
        return std::move(lines_);
    }

private:
    // Sets a missing key to its default and notes it.
    void fillKey(Record& r, const std::string& key, const std::string& value, const std::string& shown) {
        if (r.has(key)) return;
        r.set(key, value);
        if (!quiet_) note(fill(msg(interp_, "repair:key"), {r.name(), key, shown}));
    }
    void fillKey(Record& r, const std::string& key, const std::string& value) { fillKey(r, key, value, value); }

    void competition(Record& f) {
        if (auto mode = f.find("mode"); mode && *mode != "normal" && *mode != "ten") {
            note(fill(msg(interp_, "repair:value"), {f.name(), "mode", excerpt(*mode), "normal"}));
            f.set("mode", "normal");
        }
        fillKey(f, "mode", "normal");
        fillKey(f, "label", msg(interp_, "newCompetition"));
        fillKey(f, "dances", "", "{}");
        if (f.get("mode") != "ten") {
            plan(f);
            return;
        }
        // Each dance of a ten-dance competition is a competition of its own.
        for (const auto& dance : f.getList("dances")) {
            const std::string id = subFolderId(f.name(), dance);
            Record sub(interp_, id);
            try {
                // No record, or only the round keys that reading gave it: the file has nothing
                // of this dance, which is said once.
                const bool none = !sub.exists() || (!sub.has("mode") && !sub.has("label") && !sub.has("dances"));
                if (!sub.exists()) model::folderInitNormal(interp_, id, f.get("label"), {dance});
                if (none) note(fill(msg(interp_, "repair:noDance"), {f.name(), dance}));
                quiet_ = none;
                fillKey(sub, "mode", "normal");
                fillKey(sub, "label", f.get("label"));
                fillKey(sub, "dances", tcl::joinList({dance}));
                plan(sub);
                quiet_ = false;
            } catch (const tcl::Error&) {
                quiet_ = false;
                // A dance name the interpreter cannot hold as a record (`a::b`): the reader's
                // test that the event can be saved refuses the file with the reason.
            }
        }
    }

    // The keys of a round plan the writer reads.
    void plan(Record& f) {
        fillKey(f, "levels", "", "{}");
        fillKey(f, "round:generation", "auto");
        fillKey(f, "round:explicitNames", preference(interp_, "pref:explicitNames"));
        fillKey(f, "round:use50%rule", "1");
        fillKey(f, "panels", "", "{}");
        fillKey(f, "judges:requested", "", "{}");
        for (const auto& r : f.getList("levels")) {
            if (r.find('.') != std::string::npos) continue;
            fillKey(f, id::roundKey(r, "use"), "1");
            fillKey(f, id::roundKey(r, "split"), "0");
            fillKey(f, id::roundKey(r, "name"), roundName(r));
            if (f.get(id::roundKey(r, "split")) == "1") {
                std::string chance = msg(interp_, "secondChance");
                std::string upper = tcl::eval(interp_, {"string", "toupper", chance, "0", "0"}).str();
                fillKey(f, id::roundKey(id::secondChanceId(r), "name"), upper + " " + roundName(r));
            }
        }
    }

    // The catalogue's name of a round, or its id for a round the catalogue does not name.
    std::string roundName(const std::string& round) const {
        const std::string key = roundNameMsgKey(round);
        std::string name = msg(interp_, key);
        return name == key ? round : name;
    }

    void note(std::string line) { lines_.push_back(std::move(line)); }

    Tcl_Interp* interp_;
    std::vector<std::string> lines_;
    bool quiet_ = false;  // the record is reported as a whole
};

}  // namespace

std::vector<std::string> repairForSaving(Tcl_Interp* interp) { return Repairer(interp).run(); }

std::string repairedText(Tcl_Interp* interp, const std::vector<std::string>& repairs) {
    constexpr std::size_t kShown = 12;
    std::string list;
    for (std::size_t i = 0; i < repairs.size() && i < kShown; ++i) list += "  - " + repairs[i] + "\n";
    if (repairs.size() > kShown) list += "  ...\n";
    if (!list.empty()) list.pop_back();
    return fill(msg(interp, "dlg:repaired"), {list});
}

}  // namespace qz::file
